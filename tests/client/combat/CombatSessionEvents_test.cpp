/*
 * Checks how the combat session applies the events of a battle: turns, players coming to an end,
 * equipment, action hints, item use, traps and deaths. Each test calls one of the session's event
 * methods and then compares three records: the effects the session played, the lines the EventView
 * received as game screen and the steps the gui took. The unit and player data are checked next to
 * them. The echo language writes keys and arguments instead of sentences, so expected texts show
 * which key was used. A few plain tests cover the rule functions without a battle.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "client/combat/BattleFixture.h"
#include "client/combat/CombatEventRules.h"
#include "client/items/ItemFixtures.h"
#include "client/items/StuffKinds.h"
#include "client/protocol/CombatHandlers.h"
#include "gui/RichText.h"
#include "support/LogCapture.h"

namespace {

using Lines = std::vector<std::string>;

// The battle's screen as a list of what it was asked to show; each unit it
// shows also notes the session's action item at that moment.
class EventView : public CombatView {
public:
    // Only a reference is kept, so the session has to outlive the view's last call to
    // SetCurrentUnit.
    explicit EventView(const CombatSession& session) : m_session(session) {}

    void HandleInput() override {}
    void RefreshPlayerList() override { lines.push_back("players"); }
    // A null unit is a proper call, written as "unit none". The item is noted here because a test
    // can then tell whether the session had already changed it when it asked for the redraw.
    void SetCurrentUnit(const IntrusivePtr<CombatUnit>& unit) override
    {
        lines.push_back("unit " + (unit ? std::to_string(unit->GetUnitId()) : std::string("none")));
        itemsSeen.push_back(m_session.GetItemPrototypeId());
    }
    void AddLogMessage(const std::string& text) override { lines.push_back("log " + text); }
    void AskQuit() override {}
    void SetMyTurn(bool myTurn) override { lines.push_back(myTurn ? "my turn" : "other turn"); }
    void ShowCenterMessage(const std::string& text, int32_t delayMs) override
    {
        lines.push_back("centre +" + std::to_string(delayMs) + " " + text);
    }
    void ShowObjective(const std::string& text) override { lines.push_back("objective " + text); }

    // The lines that start with the prefix, in order.
    Lines Starting(const std::string& prefix) const
    {
        Lines found;
        // The comparison covers just the prefix length from position 0, so a line shorter than the
        // prefix does not match and needs no check of its own.
        for (const std::string& line : lines)
            if (line.compare(0, prefix.size(), prefix) == 0)
                found.push_back(line);
        return found;
    }

    Lines lines;
    std::vector<uint16_t> itemsSeen;

private:
    const CombatSession& m_session;
};

// Joins a battle to an EventView. In the default setup it is the own player's turn and unit 1101
// is selected, which many expected lines rely on.
class CombatEvents : public BattleFixture {
protected:
    CombatEvents()
    {
        session->SetGameScreen(view);
        // An old hand by default; the objective tests make a newcomer.
        game.GetLobbyData().profile->gamesWon = 1;
    }
    // Core is shared by all tests, and the inactive window test ends with it switched off, so it
    // is switched on again here.
    ~CombatEvents() override { Core::Instance()->SetActive(true); }

    IntrusivePtr<GamePlayer> Player(int64_t playerId) const { return session->GetPlayers()->FindPlayer(playerId); }
    // The turn text of another player, as the echo language writes it.
    std::string OtherTurnText(int64_t playerId) const
    {
        // The colour goes into the mark-up as a signed decimal number, so one with the top bit set
        // reads as negative; 0xFFFFFFFF would be -1. The name is escaped, and the empty colour tag
        // after it ends the colouring.
        const GamePlayer& player = *Player(playerId);
        return "otherturn(#{!" + std::to_string(int32_t(TeamColour(int8_t(player.colourIndex)))) + "}" +
               EscapeMarkup(player.profile->name) + "#{!})";
    }
    bool PopupsClosed() const
    {
        // The first closable popup stands for all of them. The steps add up over a test, so they
        // must be cleared before the event whose effect is asked for.
        const std::string first = std::string("RemoveScreens ") + CombatSession::ClosablePopups[0];
        return std::find(gui->steps.begin(), gui->steps.end(), first) != gui->steps.end();
    }
    // What the session played, floated and scrolled to; the pointer, its
    // hint and the cost label that a change of the action mode draws again
    // are left out.
    Lines Shown() const
    {
        Lines shown;
        for (const std::string& line : session->effects)
            for (const char* kind : {"sound ", "fade ", "scroll "})
                if (line.compare(0, std::strlen(kind), kind) == 0)
                    shown.push_back(line);
        return shown;
    }
    // The battle's players are those again, each with a whole turn.
    void RestorePlayers(const GamePlayers& players)
    {
        // A new list is needed because a player who quits has been taken out of the old one. The
        // caller's own copy of the players keeps their objects alive meanwhile.
        IntrusivePtr<GamePlayerList> list(new GamePlayerList());
        for (const IntrusivePtr<GamePlayer>& player : players) {
            player->turnTimeLeft = 30000;
            list->Add(player);
        }
        session->SetPlayers(list);
    }
    // What the unit's container holds of the stuff id.
    std::string Item(int64_t unitId, int64_t stuffId) const
    {
        // A used-up item is a null pointer here, so callers can compare both outcomes as text.
        IntrusivePtr<StuffItem> item = UnitOf(unitId)->GetContainer()->FindStuff(stuffId);
        return item ? "count " + std::to_string(item->GetCount()) : "gone";
    }

    EchoLanguage language;
    // The base class has built the session by now, and member initialisers run before the
    // constructor's body, so the view is ready when the body hands it to the session.
    IntrusivePtr<EventView> view{new EventView(*session)};
};

// --- The rules ---

TEST(ActionHintKeys, OnlyTheTableNamesAText)
{
    // Indexes 1 to 5 have a key; the neighbours 0 and 6 and the ends of the range must give the
    // empty string, so the index has to be checked on both sides before it picks an entry.
    const struct {
        int32_t index;
        const char* key;
    } cases[] = {
        {0, ""},
        {1, "hint.action_door_open"},
        {2, "hint.action_door_closed"},
        {3, "hint.action_items_taken"},
        {4, "hint.action_item_exchange"},
        {5, "hint.action_inv_interract"},
        {6, ""},
        {7, ""},
        {-1, ""},
        {-2, ""},
        {-128, ""},
        {std::numeric_limits<int32_t>::max(), ""},
        {std::numeric_limits<int32_t>::min(), ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ActionHintKey(c.index), c.key) << c.index;
}

// The wins must be exactly 0, which is why -1 is refused as well. Then either there are no losses,
// whatever the statistic says, or the statistic is below 1200000: with three losses 1199999 still
// counts and 1200000 no longer does.
TEST(ObjectiveLine, ANewcomerHasWonNothingAndLostNothingOrPlayedLittle)
{
    const struct {
        int32_t won;
        int32_t lost;
        int64_t statisticD;
        bool wanted;
    } cases[] = {
        {0, 0, 0, true},
        {0, 0, 5000000, true},
        {0, 3, 1199999, true},
        {0, 3, 1200000, false},
        {0, 3, 5000000, false},
        {1, 0, 0, false},
        {-1, 0, 0, false},
    };
    for (const auto& c : cases) {
        PlayerProfile profile(0, "P", 1);
        profile.gamesWon = c.won;
        profile.gamesLost = c.lost;
        profile.statisticD = c.statisticD;
        EXPECT_EQ(WantsObjectiveLine(profile), c.wanted) << c.won << " " << c.lost << " " << c.statisticD;
    }
}

// The second argument says whether the turn is the own one; only false adds the text about
// waiting.
TEST_F(CombatEvents, TheObjectiveLineAddsTheWordToWaitOnAnotherPlayersTurn)
{
    EXPECT_EQ(BuildObjectiveLine("youturn", true), "objective:youturn");
    EXPECT_EQ(BuildObjectiveLine("otherturn(x)", false), "objective:otherturn(x):waitturn");
}

// A negative result is allowed, 3000 - 5000 = -2000. What must not happen is signed overflow: from
// the smallest value plus 4999 a cut of 5000 would end one below the range, so the result stays at
// the smallest value.
TEST(TurnTime, LoweringStopsAtTheSmallestTime)
{
    const int32_t least = std::numeric_limits<int32_t>::min();
    const struct {
        int32_t left;
        int32_t cut;
        int32_t expected;
    } cases[] = {
        {30000, 5000, 25000},
        {3000, 5000, -2000},
        {least + 4999, 5000, least},
        {least, 5000, least},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LowerTurnTime(c.left, c.cut), c.expected) << c.left;
}

// --- Turns ---

TEST_F(CombatEvents, ATurnOfAnUnknownPlayerClearsTheTurnsStateButAnnouncesNothing)
{
    // Way points, an extra view and a permitted move are set up so that the turn change has
    // something to clear.
    const std::vector<Point16> path{OwnACell(), Point16(3, 2)};
    session->SetWayPoints(new WayPointManager(path, *session));
    session->GetExtraViewPoints().push_back(ViewerRecord{OwnACell(), EnemyCell(), 3});
    session->SetMoveAllowed(true);
    const int64_t busyBefore = session->GetBusyUntil();

    // An unknown id is still accepted as the owner of the turn; only the parts that need the
    // player's data are left out.
    EXPECT_TRUE(session->OnTurnChange(4242, 20000));

    EXPECT_EQ(session->GetTurnPlayerId(), 4242);
    // The path preview went.
    EXPECT_FALSE(session->IsMoveAllowed());
    EXPECT_FALSE(session->GetPathPreview());
    EXPECT_FALSE(session->GetWayPoints());
    EXPECT_TRUE(session->GetExtraViewPoints().empty());
    EXPECT_EQ(session->GetSelectedUnitId(), kOwnA);
    EXPECT_EQ(session->GetBusyUntil(), busyBefore);
    EXPECT_TRUE(Shown().empty());
    EXPECT_TRUE(view->Starting("centre").empty());
    EXPECT_TRUE(view->Starting("log").empty());
    EXPECT_TRUE(view->Starting("objective").empty());
    // The list of players is drawn first and the current unit last, after the turn's state has
    // been changed.
    EXPECT_EQ(view->lines.front(), "players");
    EXPECT_EQ(view->Starting("other turn"), Lines{"other turn"});
    EXPECT_EQ(view->lines.back(), "unit 1101");
    for (int64_t playerId : {kOwnPlayer, kAllyPlayer, kEnemyPlayer})
        EXPECT_EQ(Player(playerId)->turnTimeLeft, 30000);
    // The own turn has ended: its popups went.
    EXPECT_TRUE(PopupsClosed());
}

// Without a list of players the call fails before it changes anything, so the turn stays with the
// own player and the screen is not touched.
TEST_F(CombatEvents, ATurnWithoutPlayersIsRefused)
{
    session->SetPlayers(nullptr);
    EXPECT_FALSE(session->OnTurnChange(kOwnPlayer, 20000));
    EXPECT_EQ(session->GetTurnPlayerId(), kOwnPlayer);
    EXPECT_TRUE(view->lines.empty());
}

// Both passes expect the same sound, texts and selection; only the window alert depends on whether
// the window is active.
TEST_F(CombatEvents, TheOwnTurnWaitsForClicksPlaysSelectsAndCallsBackAnInactiveWindow)
{
    for (bool active : {true, false}) {
        SCOPED_TRACE(active ? "active" : "inactive");
        // The turn has to come from someone else and no unit may be selected, or the change of
        // turn and the new selection would not show.
        SetTurn(kEnemyPlayer);
        session->SetSelectedUnitId(0);
        session->effects.clear();
        view->lines.clear();
        gui->steps.clear();
        game.SetWindowAlert(false);
        Core::Instance()->SetActive(active);

        EXPECT_TRUE(session->OnTurnChange(kOwnPlayer, 25000));

        EXPECT_TRUE(session->IsOwnTurn());
        EXPECT_EQ(Player(kOwnPlayer)->turnTimeLeft, 25000);
        // The wait is compared with Now(), whereas the queue holds in the other tests are measured
        // with GameNow().
        EXPECT_EQ(session->GetBusyUntil(), Now() + CombatSession::TurnStartBusyTime);
        EXPECT_EQ(session->Effects("sound "), Lines{"sound /sound/startround.ogg"});
        EXPECT_EQ(session->GetSelectedUnitId(), kOwnA);
        // The alert is expected only when the window is inactive, as a player who is looking at
        // the game needs no call.
        EXPECT_EQ(game.IsWindowAlertOn(), !active);
        EXPECT_EQ(view->Starting("centre"), Lines{"centre +0 youturn"});
        EXPECT_EQ(view->Starting("log"), Lines{"log youturn"});
        EXPECT_EQ(view->Starting("my turn"), Lines{"my turn"});
        EXPECT_EQ(view->lines.back(), "unit 1101");
        EXPECT_TRUE(PopupsClosed());
    }
}

TEST_F(CombatEvents, AnotherPlayersTurnNamesHimInHisColour)
{
    const struct {
        const char* name;
        uint8_t colourIndex;
    } cases[] = {
        {"Bob", 3},
        // Mark-up and a format in a name stay text.
        {"#{!0xFFFF0000}%s%n", 0},
        {"Eve", 0xC8},
    };
    // The last index, 0xC8, is 200 and turns into -56 when it is cast to int8_t for the colour
    // lookup, so the colour function has to cope with a negative index.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Starting from the ally's turn keeps the own player out of both sides of the change; the
        // popups depend on that.
        SetTurn(kAllyPlayer);
        Player(kEnemyPlayer)->profile->name = c.name;
        Player(kEnemyPlayer)->colourIndex = c.colourIndex;
        session->effects.clear();
        view->lines.clear();
        gui->steps.clear();
        const int64_t busyBefore = session->GetBusyUntil();

        EXPECT_TRUE(session->OnTurnChange(kEnemyPlayer, 15000));

        const std::string text = OtherTurnText(kEnemyPlayer);
        EXPECT_NE(text.find(EscapeMarkup(c.name)), std::string::npos);
        EXPECT_EQ(view->Starting("centre"), Lines{"centre +0 " + text});
        EXPECT_EQ(view->Starting("log"), Lines{"log " + text});
        EXPECT_EQ(view->Starting("other turn"), Lines{"other turn"});
        EXPECT_EQ(Player(kEnemyPlayer)->turnTimeLeft, 15000);
        EXPECT_TRUE(Shown().empty());
        EXPECT_EQ(session->GetBusyUntil(), busyBefore);
        // Neither the old nor the new turn was the own one: the popups stay.
        EXPECT_FALSE(PopupsClosed());
    }
}

// Combines the newcomer rule with the owner of the turn. With four losses a statistic of 100 still
// brings the line and 2000000 does not, and an unknown player brings none even for a newcomer.
TEST_F(CombatEvents, ANewcomerIsToldTheObjectiveAtEveryTurn)
{
    const struct {
        int32_t won;
        int32_t lost;
        int64_t statisticD;
        int64_t turnPlayer;
        bool shown;
    } cases[] = {
        {0, 0, 0, kOwnPlayer, true},
        {0, 0, 0, kEnemyPlayer, true},
        {0, 4, 100, kEnemyPlayer, true},
        {0, 4, 2000000, kOwnPlayer, false},
        {2, 0, 0, kOwnPlayer, false},
        {0, 0, 0, 4242, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.won << " " << c.lost << " " << c.statisticD << " " << c.turnPlayer);
        PlayerProfile& profile = *game.GetLobbyData().profile;
        profile.gamesWon = c.won;
        profile.gamesLost = c.lost;
        profile.statisticD = c.statisticD;
        // Each case starts from the same turn, so the previous case's player does not matter.
        SetTurn(kAllyPlayer);
        view->lines.clear();

        EXPECT_TRUE(session->OnTurnChange(c.turnPlayer, 20000));

        if (!c.shown) {
            EXPECT_TRUE(view->Starting("objective").empty());
            continue;
        }
        // On another player's turn the line ends with the text about waiting; on the own turn it
        // does not.
        const std::string turnText =
            c.turnPlayer == kOwnPlayer ? "youturn" : OtherTurnText(c.turnPlayer) + ":waitturn";
        EXPECT_EQ(view->Starting("objective"), Lines{"objective objective:" + turnText});
    }
}

// --- Players ---

TEST_F(CombatEvents, AStatusChangeIsKeptAndShown)
{
    EXPECT_TRUE(session->OnPlayerStatus(kEnemyPlayer, 2));
    EXPECT_EQ(Player(kEnemyPlayer)->status, 2);
    EXPECT_EQ(view->lines, Lines{"players"});

    view->lines.clear();
    // For an unknown player the call reports failure and the list on the screen is not drawn
    // again.
    EXPECT_FALSE(session->OnPlayerStatus(4242, 3));
    EXPECT_TRUE(view->lines.empty());
}

// Once the enemy has gone one team is left. The own player's turn time is cut in any case, but the
// line about collecting items appears only if it is the own turn.
TEST_F(CombatEvents, WhenTheLastEnemyLeavesTheOwnSideMayCollectItemsInAShorterTurn)
{
    const struct {
        const char* name;
        int64_t turnPlayer;
        const char* objective;
    } cases[] = {
        {"P9", kOwnPlayer, "objective CanCollectItems"},
        {"#{!0xFF00FF00}%s", kOwnPlayer, "objective CanCollectItems"},
        {"P9", kAllyPlayer, nullptr},
    };
    // Copied before the first player quits; RestorePlayers uses it to rebuild the battle for each
    // case.
    const GamePlayers players = session->GetPlayers()->GetPlayers();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RestorePlayers(players);
        Player(kEnemyPlayer)->profile->name = c.name;
        SetTurn(c.turnPlayer);
        view->lines.clear();
        gui->steps.clear();

        EXPECT_TRUE(session->OnPlayerQuit(kEnemyPlayer));

        EXPECT_FALSE(Player(kEnemyPlayer));
        EXPECT_EQ(session->GetPlayers()->GetPlayers().size(), 2u);
        // The name is escaped in the log line, so mark-up in it is shown as text.
        EXPECT_EQ(view->Starting("log"), Lines{"log playerquit(" + EscapeMarkup(c.name) + ")"});
        EXPECT_EQ(view->Starting("objective"), c.objective ? Lines{c.objective} : Lines{});
        // Only the own player's clock is shortened; the ally keeps the full 30000, even when it is
        // his turn.
        EXPECT_EQ(Player(kOwnPlayer)->turnTimeLeft, 30000 - CombatSession::SingleTeamTurnCut);
        EXPECT_EQ(Player(kAllyPlayer)->turnTimeLeft, 30000);
        EXPECT_EQ(view->lines.back(), "players");
        // Only the own player's leaving closes the popups.
        EXPECT_FALSE(PopupsClosed());
    }
}

// The ally shares the own team, so after he leaves there are still two teams and neither the cut
// nor the objective line may come.
TEST_F(CombatEvents, WhileTwoTeamsRemainTheTurnStaysWhole)
{
    EXPECT_TRUE(session->OnPlayerQuit(kAllyPlayer));
    EXPECT_EQ(view->Starting("log"), Lines{"log playerquit(P8)"});
    EXPECT_TRUE(view->Starting("objective").empty());
    EXPECT_EQ(Player(kOwnPlayer)->turnTimeLeft, 30000);

    view->lines.clear();
    EXPECT_FALSE(session->OnPlayerQuit(4242));
    EXPECT_TRUE(view->lines.empty());
    EXPECT_EQ(session->GetPlayers()->GetPlayers().size(), 2u);
}

// The own player's record goes as well, so the session has to work out that it was the own one and
// close the popups.
TEST_F(CombatEvents, TheOwnPlayersLeavingClosesThePopups)
{
    EXPECT_TRUE(session->OnPlayerQuit(kOwnPlayer));
    EXPECT_TRUE(PopupsClosed());
    EXPECT_FALSE(Player(kOwnPlayer));
}

// --- Units ---

TEST_F(CombatEvents, AUnitsNewEquipmentReachesItsRecordAndFigure)
{
    // All three values differ from one another, so slots mixed up on the way to the record would
    // be noticed.
    EquippedStuffInfo equipment;
    equipment.weapons[0].prototypeId = int16_t(kRifle);
    equipment.weapons[1].prototypeId = int16_t(kPistol);
    equipment.armorId = 7;
    EXPECT_TRUE(session->OnUnitState(kEnemy, equipment));
    EXPECT_EQ(UnitOf(kEnemy)->GetEquipment().weapons[0].prototypeId, int16_t(kRifle));
    EXPECT_EQ(UnitOf(kEnemy)->GetEquipment().weapons[1].prototypeId, int16_t(kPistol));
    EXPECT_EQ(UnitOf(kEnemy)->GetEquipment().armorId, 7);

    EXPECT_FALSE(session->OnUnitState(4242, equipment));
}

// The points are taken over in every case. The floating text and the queue hold need both a key
// for the index and the own turn.
TEST_F(CombatEvents, AnActionHintFloatsOnlyForATextOnTheOwnTurn)
{
    const struct {
        int8_t index;
        int64_t turnPlayer;
        const char* fade;
    } cases[] = {
        {1, kOwnPlayer, "door_open"},
        {2, kOwnPlayer, "door_closed"},
        {3, kOwnPlayer, "items_taken"},
        {4, kOwnPlayer, "item_exchange"},
        {5, kOwnPlayer, "inv_interract"},
        {1, kEnemyPlayer, nullptr},
        {0, kOwnPlayer, nullptr},
        {6, kOwnPlayer, nullptr},
        {-1, kOwnPlayer, nullptr},
        {7, kOwnPlayer, nullptr},
        {-2, kOwnPlayer, nullptr},
        {-128, kOwnPlayer, nullptr},
        {127, kOwnPlayer, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << int32_t(c.index) << " turn " << c.turnPlayer);
        SetTurn(c.turnPlayer);
        // The previous case has left 4 and 3 behind; without this reset the check of the new
        // points would prove nothing.
        SetPoints(kOwnA, 10, 10);
        session->effects.clear();
        view->lines.clear();
        // Cases with a text move the hold forward, so the value to keep is read anew for each
        // case.
        const int64_t holdBefore = session->GetQueueHoldUntil();

        EXPECT_TRUE(session->ShowActionHint(kOwnA, 4, 3, c.index));

        EXPECT_EQ(UnitOf(kOwnA)->GetState().movePoints, 4);
        EXPECT_EQ(UnitOf(kOwnA)->GetState().commonPoints, 3);
        const std::string cell = RecordingSession::Cell(OwnACell());
        EXPECT_EQ(session->effects, c.fade ? Lines{"fade " + cell + " +0 " + c.fade} : Lines{});
        EXPECT_EQ(session->GetQueueHoldUntil(),
                  c.fade ? GameNow() + CombatSession::ActionHintHoldTime : holdBefore);
        // The unit is the selected one, so its panel is drawn again even when no text floats.
        EXPECT_EQ(view->lines, Lines{"unit 1101"});
    }
}

// The text depends on whose turn it is and not on whose unit it is, so it floats over an ally too.
// The panel shows the selected unit and has no need to change.
TEST_F(CombatEvents, AnActionHintOfAnotherUnitLeavesThePanelAlone)
{
    EXPECT_TRUE(session->ShowActionHint(kAlly, 2, 1, 1));
    EXPECT_EQ(UnitOf(kAlly)->GetState().movePoints, 2);
    EXPECT_EQ(UnitOf(kAlly)->GetState().commonPoints, 1);
    EXPECT_EQ(session->effects, Lines{"fade " + RecordingSession::Cell(AllyCell()) + " +0 door_open"});
    EXPECT_TRUE(view->lines.empty());

    session->effects.clear();
    EXPECT_FALSE(session->ShowActionHint(4242, 2, 1, 1));
    EXPECT_TRUE(session->effects.empty());
}

// A switch swaps slots 1 and 2, charges the common points and must set the action item before the
// screen redraws the unit; the first item noted by the view proves that order.
TEST_F(CombatEvents, AWeaponSwitchSwapsTheSlotsAndTakesTheWeaponNowInHand)
{
    const int64_t rifle = Give(kOwnA, kRifle, 1, 1);
    const int16_t cost = UnitOf(kOwnA)->GetActionCost(CombatUnit::ActionSwitchWeapon);
    // A cost of 0 would make the check of the points below pass without any charge.
    ASSERT_GT(cost, 0);

    // Slot 2 empty: the hand is bare.
    EXPECT_TRUE(session->SwitchWeapon(kOwnA));
    // Bound once and read again after the second switch, as the unit keeps the same record.
    const Unit& record = *UnitOf(kOwnA)->GetUnit();
    EXPECT_EQ(record.GetEquippedStuffId(1), 0u);
    EXPECT_EQ(record.GetEquippedStuffId(2), uint64_t(rifle));
    ASSERT_FALSE(view->itemsSeen.empty());
    EXPECT_EQ(view->itemsSeen.front(), CombatUnit::kBareHandsPrototype);
    // The mode left again takes the selected unit's weapon in hand.
    EXPECT_EQ(session->GetItemPrototypeId(), CombatUnit::kBareHandsPrototype);
    EXPECT_EQ(UnitOf(kOwnA)->GetState().commonPoints, 10 - cost);
    EXPECT_EQ(UnitOf(kOwnA)->GetState().movePoints, 10);
    const std::string cell = RecordingSession::Cell(OwnACell());
    EXPECT_EQ(Shown(), (Lines{"sound /sound/switchweapon.ogg", "fade " + cell + " +0 switch_weapon"}));
    EXPECT_EQ(view->lines.front(), "unit 1101");

    // And back.
    const int64_t pistol = Give(kOwnA, kPistol, 1, 1);
    view->itemsSeen.clear();
    EXPECT_TRUE(session->SwitchWeapon(kOwnA));
    EXPECT_EQ(record.GetEquippedStuffId(1), uint64_t(rifle));
    EXPECT_EQ(record.GetEquippedStuffId(2), uint64_t(pistol));
    ASSERT_FALSE(view->itemsSeen.empty());
    EXPECT_EQ(view->itemsSeen.front(), kRifle);
    EXPECT_EQ(session->GetItemPrototypeId(), kRifle);
}

// The sound belongs to any unit's switch, while the floating text needs the own turn. An unknown
// unit brings neither.
TEST_F(CombatEvents, AWeaponSwitchOnAnotherTurnOrOfNobodyFloatsNothing)
{
    SetTurn(kEnemyPlayer);
    EXPECT_TRUE(session->SwitchWeapon(kEnemy));
    EXPECT_EQ(Shown(), Lines{"sound /sound/switchweapon.ogg"});

    session->effects.clear();
    view->lines.clear();
    EXPECT_FALSE(session->SwitchWeapon(4242));
    EXPECT_TRUE(Shown().empty());
    EXPECT_TRUE(view->lines.empty());
}

// --- Items ---

TEST_F(CombatEvents, AnItemUseChargesOnlyAnOwnUnitAndOnlyAnOpticWidensTheView)
{
    const Point16 target(9, 5);
    // Three separate conditions are covered: the charge depends on the unit being the own
    // player's, the added view on the item being an optic, and the redraw on the unit being the
    // selected one. Unit 1102 is charged without a redraw because 1101 is selected.
    const struct {
        const char* name;
        int64_t unitId;
        uint16_t prototype;
        bool charged;
        bool viewAdded;
        Lines screen;
    } cases[] = {
        {"own optic", kOwnA, kOptic, true, true, {"unit 1101"}},
        {"own unit not selected", kOwnB, kOptic, true, true, {}},
        {"ally optic", kAlly, kOptic, false, true, {}},
        {"enemy optic", kEnemy, kOptic, false, true, {}},
        {"own medikit", kOwnA, kMedikit, true, false, {"unit 1101"}},
        {"ally rifle", kAlly, kRifle, false, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetPoints(c.unitId, 10, 10);
        // Emptied for each case, so the size checked below counts only the view of this use.
        session->GetExtraViewPoints().clear();
        session->SetOpticViewChanged(false);
        session->effects.clear();
        view->lines.clear();

        EXPECT_TRUE(session->OnItemApplied(c.unitId, target, int16_t(c.prototype)));

        const IntrusivePtr<CombatUnit> unit = UnitOf(c.unitId);
        // A fresh item of the same prototype gives the expected cost, worked out with the user's
        // own stats, so no number is fixed in the test.
        StuffItem used;
        used.SetPrototype(c.prototype);
        const int16_t cost = used.GetUseCost(&unit->GetStats());
        ASSERT_GT(cost, 0);
        EXPECT_EQ(unit->GetState().commonPoints, c.charged ? 10 - cost : 10);
        EXPECT_EQ(unit->GetState().movePoints, 10);
        EXPECT_EQ(session->effects, Lines{"scroll " + RecordingSession::Cell(target)});
        EXPECT_EQ(session->IsOpticViewChanged(), c.viewAdded);
        const std::vector<ViewerRecord>& views = session->GetExtraViewPoints();
        ASSERT_EQ(views.size(), c.viewAdded ? 1u : 0u);
        if (c.viewAdded) {
            EXPECT_EQ(views[0].eye, unit->GetCell());
            EXPECT_EQ(views[0].centre, target);
            const IntrusivePtr<StuffPrototype> optic = StuffRepository::Instance()->FindStuffPrototype(int16_t(kOptic));
            // The cast is right because the prototype looked up is the optic's; for another kind
            // of item it would be undefined behaviour.
            const float radius = static_cast<const OpticPrototype&>(*optic).GetViewRadius(&unit->GetStats());
            // The radius is rounded to the nearest whole cell, halves upward: 7.4 gives 7 and 7.5
            // gives 8.
            EXPECT_EQ(views[0].radius, int16_t(std::floor(radius + 0.5f)));
        }
        EXPECT_EQ(view->lines, c.screen);
    }
}

// Both the unit and the prototype have to be known before anything is charged, scrolled or added;
// the untouched 10 points show that the refusal comes first.
TEST_F(CombatEvents, AnItemUseOfAnUnknownUnitOrPrototypeIsRefused)
{
    EXPECT_FALSE(session->OnItemApplied(4242, EnemyCell(), int16_t(kOptic)));
    EXPECT_FALSE(session->OnItemApplied(kOwnA, EnemyCell(), 4321));
    EXPECT_FALSE(session->OnItemApplied(kOwnA, EnemyCell(), -1));
    EXPECT_TRUE(session->effects.empty());
    EXPECT_TRUE(session->GetExtraViewPoints().empty());
    EXPECT_EQ(UnitOf(kOwnA)->GetState().commonPoints, 10);
}

TEST_F(CombatEvents, OpticViewsStopAtTheirLimitUntilTheNextTurn)
{
    // A reference to the session's own vector, so it follows each view that is added and also the
    // clearing at the change of turn.
    std::vector<ViewerRecord>& views = session->GetExtraViewPoints();
    // The loop ends when the limit is reached and not after a fixed count. Both coordinates stay
    // within 0 to 11; n = 25 gives the cell (1,2).
    for (int16_t n = 0; views.size() < CombatSession::MaxExtraViewPoints; ++n)
        EXPECT_TRUE(session->OnItemApplied(kAlly, Point16(n % 12, n / 12 % 12), int16_t(kOptic)));
    const Point16 last = views.back().centre;
    LogCapture log;

    // A use beyond the limit still succeeds; only its view is dropped, and a warning is logged.
    // The last view stays the one added before.
    EXPECT_TRUE(session->OnItemApplied(kAlly, EnemyCell(), int16_t(kOptic)));
    EXPECT_EQ(views.size(), CombatSession::MaxExtraViewPoints);
    EXPECT_EQ(views.back().centre, last);
    const std::string limit = std::to_string(CombatSession::MaxExtraViewPoints);
    EXPECT_TRUE(log.Has(LogLevel::Warning, "Optic view of unit 2101 dropped: " + limit + " views this turn already"));

    // The change of turn empties the list, which makes room for new views.
    EXPECT_TRUE(session->OnTurnChange(kEnemyPlayer, 20000));
    EXPECT_TRUE(views.empty());
    EXPECT_TRUE(session->OnItemApplied(kAlly, EnemyCell(), int16_t(kOptic)));
    EXPECT_EQ(views.size(), 1u);
}

// The two stacks hold the same kind of item, so the id alone decides which one shrinks. The pair
// goes from 2 to 1 and then disappears, and a single item goes at its first use.
TEST_F(CombatEvents, EachUseOfAnItemLowersItsCountAndTheLastRemovesIt)
{
    const int64_t single = Give(kOwnB, kMedikit, 1);
    const int64_t pair = Give(kOwnB, kMedikit, 2);
    // Read before the first use, because the item asked for its cost is gone later in the test.
    const int16_t cost = UnitOf(kOwnB)->GetContainer()->FindStuff(single)->GetUseCost(&UnitOf(kOwnB)->GetStats());
    ASSERT_GT(cost, 0);

    EXPECT_TRUE(session->OnStuffRemoved(kOwnB, pair));
    EXPECT_EQ(Item(kOwnB, pair), "count 1");
    EXPECT_EQ(UnitOf(kOwnB)->GetState().commonPoints, 10 - cost);
    EXPECT_EQ(view->lines, Lines{"unit 1102"});

    EXPECT_TRUE(session->OnStuffRemoved(kOwnB, single));
    EXPECT_EQ(Item(kOwnB, single), "gone");
    EXPECT_EQ(Item(kOwnB, pair), "count 1");
    // Each use is charged, whether the stack remains or goes, so two uses leave 10 - 2 * cost.
    EXPECT_EQ(UnitOf(kOwnB)->GetState().commonPoints, 10 - 2 * cost);

    EXPECT_TRUE(session->OnStuffRemoved(kOwnB, pair));
    EXPECT_EQ(Item(kOwnB, pair), "gone");
    EXPECT_TRUE(UnitOf(kOwnB)->GetContainer()->GetItems().empty());
}

// The return value tells two cases apart: a missing item in an own unit's container is accepted
// quietly, while a unit of another side or an unknown one is refused. None of them costs points.
TEST_F(CombatEvents, AUseOfAnItemThatIsNotThereOrOfAnotherSidesUnitChangesNothing)
{
    const int64_t kit = Give(kOwnA, kMedikit, 1);
    Give(kAlly, kMedikit, 1);
    view->lines.clear();

    // The id lies far above the two just given out, so no container holds it. The ally's kit has
    // the next id after the own one, which is why kit + 1 names it below.
    EXPECT_TRUE(session->OnStuffRemoved(kOwnA, kit + 100));
    EXPECT_FALSE(session->OnStuffRemoved(kAlly, kit + 1));
    EXPECT_FALSE(session->OnStuffRemoved(4242, kit));

    EXPECT_EQ(Item(kOwnA, kit), "count 1");
    EXPECT_EQ(Item(kAlly, kit + 1), "count 1");
    EXPECT_EQ(UnitOf(kOwnA)->GetState().commonPoints, 10);
    EXPECT_TRUE(view->lines.empty());
}

// --- Traps ---

TEST_F(CombatEvents, APlacedTrapLeavesTheOwnContainersOnlyWhenTheOwnPlayerSetIt)
{
    // The sound is for the own team's known players, but the item goes only when the own player
    // set the trap. In all four cases a map object is added, even for an unknown player.
    const struct {
        const char* name;
        int64_t playerId;
        int16_t team;
        bool sound;
        bool removed;
    } cases[] = {
        {"own", kOwnPlayer, kOwnTeam, true, true},
        {"ally", kAllyPlayer, kOwnTeam, true, false},
        {"enemy", kEnemyPlayer, kEnemyTeam, false, false},
        {"unknown player", 4242, kOwnTeam, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int64_t trap = Give(kOwnB, kMineTrap, 1);
        session->effects.clear();
        view->lines.clear();
        // Earlier cases have left their objects behind, so the check asks for one more than before
        // instead of a fixed number.
        const size_t objectsBefore = session->GetMapObjects()->GetAll().size();

        EXPECT_TRUE(session->OnTrapPlaced(c.playerId, c.team, int16_t(kMineTrap), trap, 1));

        EXPECT_EQ(Item(kOwnB, trap), c.removed ? "gone" : "count 1");
        EXPECT_EQ(session->effects, c.sound ? Lines{"sound /sound/trap_placed.ogg"} : Lines{});
        // The trap came from unit 1102, yet the line names 1101: the screen draws the selected
        // unit again, not the one that lost the item.
        EXPECT_EQ(view->lines, c.removed ? Lines{"unit 1101"} : Lines{});
        ASSERT_EQ(session->GetMapObjects()->GetAll().size(), objectsBefore + 1);
        const IntrusivePtr<MapObject> object = session->GetMapObjects()->Find(uint64_t(trap));
        ASSERT_TRUE(object);
        // The trap starts off the map; the call has no cell to give it.
        EXPECT_EQ(object->GetCell(), Point16(-1, -1));
        EXPECT_EQ(object->GetPrototypeId(), kMineTrap);
        EXPECT_EQ(object->GetTeam(), c.team);
        EXPECT_EQ(object->GetValue(), c.playerId);
        EXPECT_EQ(object->GetKind(), 1);
    }
}

// The search through the own units stops at the first match, so an id that appears twice costs one
// item and not two.
TEST_F(CombatEvents, TheOwnPlayersTrapLeavesOnlyTheFirstContainerThatHoldsIt)
{
    const int64_t trap = Give(kOwnA, kMineTrap, 1);
    // The same id in the second unit's container, as a server might send.
    IntrusivePtr<StuffItem> copy = new StuffItem();
    copy->SetPrototype(kMineTrap);
    copy->SetId(trap);
    UnitOf(kOwnB)->GetContainer()->AddStuff(copy, -1);

    EXPECT_TRUE(session->OnTrapPlaced(kOwnPlayer, kOwnTeam, int16_t(kMineTrap), trap, 0));
    EXPECT_EQ(Item(kOwnA, trap), "gone");
    EXPECT_EQ(Item(kOwnB, trap), "count 1");
}

// The sound and the map object do not depend on a selection; only the removal from the container
// does.
TEST_F(CombatEvents, WithoutASelectedUnitTheOwnTrapStaysInTheContainer)
{
    const int64_t trap = Give(kOwnA, kMineTrap, 1);
    session->SetSelectedUnitId(0);
    EXPECT_TRUE(session->OnTrapPlaced(kOwnPlayer, kOwnTeam, int16_t(kMineTrap), trap, 0));
    EXPECT_EQ(Item(kOwnA, trap), "count 1");
    EXPECT_EQ(session->effects, Lines{"sound /sound/trap_placed.ogg"});
    EXPECT_TRUE(session->GetMapObjects()->Find(uint64_t(trap)));
}

} // namespace

// What the handlers announce through the combat link (the winner, flags)
// reaches the game screen's log and middle; without a screen it goes nowhere.
TEST_F(CombatEvents, HandlerAnnouncementsReachTheGameScreen)
{
    // Called through the base class, which is the way a handler that knows only the link would
    // reach the session.
    CombatLink& link = *session;
    link.AddLogMessage("flag taken");
    link.ShowCenterMessage("P8 wins");
    EXPECT_EQ(view->lines, (Lines{"log flag taken", "centre +0 P8 wins"}));

    // The view itself is still alive through the fixture, so its unchanged line count shows that
    // nothing is sent once the session has let go of it.
    session->SetGameScreen(nullptr);
    link.AddLogMessage("lost");
    link.ShowCenterMessage("lost");
    EXPECT_EQ(view->lines.size(), 2u);
}

// The selected unit's death leaves the game screen showing no unit and
// nothing selected; another unit's death leaves both as they are.
TEST_F(CombatEvents, TheSelectedUnitsDeathShowsNoUnit)
{
    const struct {
        const char* what;
        int64_t dies;
        Lines shown;
        int64_t selectedAfter;
    } cases[] = {
        {"the selected unit", kOwnA, {"unit none"}, 0},
        {"another own unit", kOwnB, {}, kOwnA},
        {"an enemy", kEnemy, {}, kOwnA},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Exactly one of the three has 0 hit points in each pass; the others go back to 50,
        // including the one that died in the pass before.
        for (int64_t unitId : {kOwnA, kOwnB, kEnemy})
            UnitOf(unitId)->GetState().hitPoints = unitId == c.dies ? 0 : 50;
        // The first case leaves nothing selected, so the selection is set again before each death.
        session->SetSelectedUnitId(kOwnA);
        view->lines.clear();
        session->RemoveDeadUnits();
        EXPECT_EQ(view->Starting("unit "), c.shown);
        EXPECT_EQ(session->GetSelectedUnitId(), c.selectedAfter);
        EXPECT_NE(UnitOf(c.dies)->GetRemovalTime(), 0);
    }
}
