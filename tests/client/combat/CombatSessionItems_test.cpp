/*
 * Drives a recording battle session through hovering, item use, exchange buttons and the end of a
 * walk. Each test arranges cells, points, turn and belongings with the fixture's helpers, calls
 * the session, and then reads what came of it: the effects record for cursors, hints and fading
 * texts, the sent list for datagrams, and the action mode. The record, the sent list and the mode
 * outlive a single call, so they have to be cleared or reset before a step whose result is checked
 * on its own.
 */
#include "client/combat/BattleFixture.h"

#include "client/combat/CombatView.h"
#include "client/units/UnitFaceManager.h"
#include "gui/LanguageManager.h"
#include "peer/PeerPayload.h"

namespace {

std::string LocalText(const char* key)
{
    return LanguageManager::Instance()->GetLocalText(key);
}

// The battle's screen as far as the exchange buttons need one: a root to
// hang them under.
class BareGameScreen : public CombatView {
public:
    void RefreshPlayerList() override {}
    void SetCurrentUnit(const IntrusivePtr<CombatUnit>&) override {}
    void AddLogMessage(const std::string&) override {}
    void AskQuit() override {}
};

class SessionItems : public BattleFixture {
protected:
    // The pointer over the cell, from a clean record.
    void Hover(const Point16& cell)
    {
        // HasEffect searches the whole record, so a cursor left from an earlier hover would still
        // match if this were not cleared.
        session->effects.clear();
        session->SetHoveredCell(cell);
        session->RefreshCursor();
    }
    bool HasEffect(const std::string& line) const
    {
        return std::find(session->effects.begin(), session->effects.end(), line) != session->effects.end();
    }
    std::vector<std::string> Hints() const { return session->Effects("hint "); }

    std::vector<IntrusivePtr<GUIComponent>> ExchangeButtons() const
    {
        std::vector<IntrusivePtr<GUIComponent>> buttons;
        // Only direct children of the root are looked at, and a button is known by its
        // untranslated caption key. A button hung deeper or captioned with finished text would not
        // be counted.
        for (const IntrusivePtr<GUIComponent>& child : screen->GetRootNode()->GetChildren())
            if (child->GetCaption() == "#{btn_change}")
                buttons.push_back(child);
        return buttons;
    }

    // Only the exchange button test hands this screen to the session.
    IntrusivePtr<BareGameScreen> screen{new BareGameScreen()};
};

} // namespace

// Ctrl makes a team-mate beside the unit a target; one further away is
// not, as a click opens its inventory.
TEST_F(SessionItems, CtrlMakesAnOwnUnitAWeaponTarget)
{
    Give(kOwnA, kRifle, 1, 1);
    Give(kOwnA, kRifleAmmo, 30);
    session->SetActionMode(CombatSession::NoActionMode, kRifle);
    const Point16 beside(2, 3);
    Place(kOwnB, beside);

    Hover(beside);
    EXPECT_EQ(session->LastCursor(), "hand") << "a team-mate is no target without Ctrl";
    EXPECT_FALSE(HasEffect("cursor /object/cursor/target.xml"));

    HoldCtrl(true);
    ASSERT_TRUE(session->IsControlHeld());
    Hover(beside);
    EXPECT_TRUE(HasEffect("cursor /object/cursor/target.xml"));
    // The target cursor need not be the last one recorded, since the attack check may set its own
    // after it. That is why the line above searches the record, while this one only rules out the
    // plain team-mate cursor.
    EXPECT_NE(session->LastCursor(), "hand") << "the attack check's answer stays";
    EXPECT_EQ(Hints().back(), "hint node") << "the unit's hint carries the attack check";

    Place(kOwnB, OwnBCell());
    Hover(OwnBCell());
    // Ctrl is let go only after the hover, so the checks below still judge a hover made with Ctrl
    // held. Swapping the two lines would test the plain case instead.
    HoldCtrl(false);
    EXPECT_FALSE(HasEffect("cursor /object/cursor/target.xml")) << "two cells away";
    EXPECT_EQ(session->LastCursor(), "/object/cursor/openinventory.xml");
    EXPECT_EQ(Hints().back(), "hint node") << "the unit's own hint";
}

TEST_F(SessionItems, AMedikitHealsADiagonalNeighbourButNotOneTwoCellsAway)
{
    Give(kOwnA, kMedikit);
    session->SetActionMode(CombatSession::MedikitTargetMode, kMedikit);
    ItemHintSource medikit;
    medikit.SetPrototype(kMedikit);
    // The expected amount is worked out from the healer's stats, not the patient's, so the test
    // needs no fixed number and follows the item data.
    const std::string heal = std::to_string(medikit.GetHealAmount(&UnitOf(kOwnA)->GetStats()));
    ASSERT_NE(LocalText("hint.usemedikiterror"), "");
    // Distances count from the selected unit at (2, 2): (3, 1) is one step in both directions,
    // about 1.41, and is healed, while (2, 4) is 2.0 away and refused. The enemy row is within
    // reach, so there it is the side that refuses.
    const struct {
        const char* name;
        int64_t unit;
        Point16 cell;
        const char* cursor;
        bool heals;
    } cases[] = {
        {"team-mate diagonally beside (1.41)", kOwnB, Point16(3, 1), "/object/cursor/cure.xml", true},
        {"ally beside", kAlly, AllyCell(), "/object/cursor/cure.xml", true},
        {"team-mate two cells away (2.0)", kOwnB, Point16(2, 4), "/object/cursor/arrowdisabled.xml", false},
        {"enemy beside", kEnemy, Point16(1, 2), "/object/cursor/arrowdisabled.xml", false},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        Place(test.unit, test.cell);
        Hover(test.cell);
        EXPECT_EQ(session->LastCursor(), test.cursor);
        ASSERT_FALSE(Hints().empty());
        const std::string hint = Hints().back();
        if (test.heals) {
            EXPECT_NE(hint.find(heal), std::string::npos) << hint;
            EXPECT_EQ(hint.find('%'), std::string::npos) << "every conversion filled: " << hint;
        } else {
            EXPECT_EQ(hint, "hint " + LocalText("hint.usemedikiterror"));
        }
    }
    // With nobody on the cell the medikit mode gives its general instruction and the plain arrow,
    // not the error shown for a wrong target.
    Hover(Point16(9, 2));
    EXPECT_EQ(session->LastCursor(), "arrow");
    EXPECT_EQ(Hints().back(), "hint " + LocalText("hint.usemedikithint"));
}

TEST_F(SessionItems, APlantedTrapNearbyRefusesPlanting)
{
    // The id of the carried item is kept because the planting datagram names the item by it, after
    // the unit's id.
    const int64_t trap = Give(kOwnA, kMineTrap, 3);
    ASSERT_NE(LocalText("hint.action_planttrap_err"), "");
    // Here the unit moves and the planted trap stays. Nearness refuses at 0 and 1.41 cells and
    // allows at 2.0, the same two distances that decide the medikit's reach.
    const struct {
        const char* name;
        Point16 cell;
        bool planted;
    } cases[] = {
        {"diagonally beside the trap (1.41)", Point16(5, 3), false},
        {"on the trap", TrapCell(), false},
        {"two cells away in a line (2.0)", Point16(6, 4), true},
        {"far away", Point16(1, 9), true},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        Place(kOwnA, test.cell);
        sent.clear();
        session->effects.clear();
        // The refused rows run first and leave a hold behind, so a successful planting is compared
        // with the value just before the call, not with zero.
        const int64_t holdBefore = session->GetQueueHoldUntil();
        EXPECT_EQ(session->UseItem(kMineTrap, 0), test.planted);
        if (test.planted) {
            ASSERT_EQ(SentIds(), (std::vector<int16_t>{223}));
            EXPECT_EQ(sent[0].payload, PeerWriter().Int(kOwnA).Int(trap).Get());
            EXPECT_TRUE(session->Effects("fade ").empty());
            EXPECT_EQ(session->GetQueueHoldUntil(), holdBefore);
        } else {
            EXPECT_TRUE(sent.empty());
            // The refusal appears over the cell where the unit stands and holds the queue until
            // 200 past the present game time. Nothing is sent.
            EXPECT_EQ(session->Effects("fade "), (std::vector<std::string>{
                                                     "fade " + RecordingSession::Cell(test.cell) + " +0 " +
                                                     LocalText("hint.action_planttrap_err")}));
            EXPECT_EQ(session->GetQueueHoldUntil(), GameNow() + 200);
        }
    }
}

TEST_F(SessionItems, StandingOnABagPicksItUpOnlyWithThePoints)
{
    Place(kOwnA, BagCell());
    const int16_t cost = UnitOf(kOwnA)->GetActionCost(CombatUnit::ActionExchange);
    ASSERT_GT(cost, 0);
    const std::string bagHint = BagItem()->GetStateHint();
    ASSERT_NE(bagHint, "");

    // The last argument sets the common points, and these alone decide. With 0 in the other pool
    // and exactly the cost here the bag can be picked up; below, 10 in the other pool do not make
    // up for one common point too few.
    SetPoints(kOwnA, 0, int8_t(cost));
    Hover(BagCell());
    EXPECT_EQ(session->LastCursor(), "/object/cursor/pick.xml");
    EXPECT_EQ(Hints().back(), "hint " + bagHint);

    SetPoints(kOwnA, 10, int8_t(cost - 1));
    Hover(BagCell());
    EXPECT_EQ(session->LastCursor(), "/object/cursor/openinventory.xml");
    EXPECT_FALSE(HasEffect("hint " + bagHint)) << "too few points: the bag's hint is not offered";
}

TEST_F(SessionItems, CellsShowWhatAClickWouldDoThere)
{
    // A unit's hint is recorded as "hint node", an object's with its text. An empty cell still
    // records a hint without text, so each row has a last hint to compare and an old one cannot
    // linger.
    const struct {
        const char* name;
        Point16 cell;
        const char* cursor;
        std::string hint;
    } cases[] = {
        {"the selected unit", OwnACell(), "/object/cursor/openinventory.xml", "hint node"},
        {"a team-mate", OwnBCell(), "hand", "hint node"},
        {"the enemy", EnemyCell(), "arrow", "hint node"},
        {"the chest", ChestCell(), "/object/cursor/opencontainer.xml", "hint " + ChestItem()->GetStateHint()},
        {"the door", DoorCell(), "/object/cursor/opendoor.xml", "hint " + DoorItem()->GetStateHint()},
        {"an enemy's trap", TrapCell(), "arrow", "hint " + LocalText("hint.object_enemy")},
        {"an empty cell", Point16(9, 2), "arrow", "hint "},
        {"outside the level", Point16(12, 3), "arrow", "hint "},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        Hover(test.cell);
        EXPECT_EQ(session->LastCursor(), test.cursor);
        EXPECT_EQ(Hints().back(), test.hint);
    }
}

TEST_F(SessionItems, AnOwnObjectsHintIsForTheSelectedUnitsOwnValues)
{
    const Point16 cell(9, 9);
    IntrusivePtr<MapObject> mine = session->GetMapObjects()->Add(kMineTrap, 5002, cell, kOwnTeam, kOwnPlayer, 7);
    const IntrusivePtr<CombatUnit> selected = UnitOf(kOwnA);
    // Set before the hover, because the session builds its hint then. The expected text is built
    // afterwards from the same stats, so both see the skill at 40.
    selected->GetStats().skills[SkillTrap] = 40;

    Hover(cell);
    const std::string own = mine->BuildHint(&selected->GetStats(), int16_t(selected->GetLevel()), kOwnTeam);
    EXPECT_NE(own.find(LocalText("hint.object_friendly")), std::string::npos);
    EXPECT_EQ(Hints().back(), "hint " + own);

    // Without a selected unit the stats become null and the level 0, but the own team is still
    // passed on.
    session->SetSelectedUnitId(0);
    Hover(cell);
    EXPECT_EQ(Hints().back(), "hint " + mine->BuildHint(nullptr, 0, kOwnTeam)) << "no unit, no values";
}

TEST_F(SessionItems, AMedikitHealsItselfAtOnceOrAimsAtATeamMate)
{
    const int64_t medikit = Give(kOwnA, kMedikit);
    EXPECT_TRUE(session->UseItem(kMedikit, 0));
    ASSERT_EQ(SentIds(), (std::vector<int16_t>{221}));
    // The unit's id stands twice because it is healer and patient at once; the item's id follows.
    EXPECT_EQ(sent[0].payload, PeerWriter().Int(kOwnA).Int(kOwnA).Int(medikit).Get());
    EXPECT_EQ(session->GetActionMode(), CombatSession::NoActionMode);

    sent.clear();
    // The second argument picks the way of use: 0 heals the unit itself and sends at once, 1 only
    // enters the target mode and remembers the prototype, with nothing sent yet.
    EXPECT_TRUE(session->UseItem(kMedikit, 1));
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(session->GetActionMode(), CombatSession::MedikitTargetMode);
    EXPECT_EQ(session->GetItemPrototypeId(), kMedikit);
}

TEST_F(SessionItems, ItemsAreRefusedWithoutTheirUseOrTheTurn)
{
    Give(kOwnA, kMedikit);
    Give(kOwnA, kGrenade, 3);
    Give(kOwnA, kOptic);
    // The turn column holds the id of the player whose turn it is. The other pool stays at 10
    // throughout, so the rows with one point fail for want of common points.
    const struct {
        const char* name;
        uint16_t item;
        int8_t commonPoints;
        int64_t turn;
        bool used;
        int32_t mode;
    } cases[] = {
        {"optic", kOptic, 10, kOwnPlayer, true, CombatSession::OpticMode},
        {"optic on another player's turn", kOptic, 10, kEnemyPlayer, false, CombatSession::NoActionMode},
        {"optic with one point", kOptic, 1, kOwnPlayer, false, CombatSession::NoActionMode},
        {"medikit with one point", kMedikit, 1, kOwnPlayer, false, CombatSession::NoActionMode},
        {"grenade without the throwing perk", kGrenade, 10, kOwnPlayer, false, CombatSession::NoActionMode},
        {"an item the unit does not carry", kPistol, 10, kOwnPlayer, false, CombatSession::NoActionMode},
        {"no item", 0, 10, kOwnPlayer, false, CombatSession::NoActionMode},
        {"an unknown prototype", 60000, 10, kOwnPlayer, false, CombatSession::NoActionMode},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        // The first row leaves the session in OpticMode. Without this reset the refused rows after
        // it would read that old mode and fail.
        session->SetActionMode(CombatSession::NoActionMode, 0);
        SetPoints(kOwnA, 10, test.commonPoints);
        SetTurn(test.turn);
        EXPECT_EQ(session->UseItem(test.item, 1), test.used);
        EXPECT_EQ(session->GetActionMode(), test.mode);
        EXPECT_TRUE(sent.empty());
    }

    SetTurn(kOwnPlayer);
    SetPoints(kOwnA, 10, 10);
    // The grenade given at the start was refused in the loop with the same turn and points. This
    // effect is what now lets it be aimed.
    UnitOf(kOwnA)->GetStats().effects[EffectGrenadeInventory] = 1;
    EXPECT_TRUE(session->UseItem(kGrenade, 0));
    EXPECT_EQ(session->GetActionMode(), CombatSession::FireAtCellMode);
    EXPECT_EQ(session->GetItemPrototypeId(), kGrenade);
}

TEST_F(SessionItems, TheFirstWeaponSlotAimsOnlyAnExplosive)
{
    const struct {
        uint16_t weapon;
        int64_t turn;
        bool aims;
    } cases[] = {{kLauncher, kOwnPlayer, true}, {kRifle, kOwnPlayer, false}, {kLauncher, kEnemyPlayer, false}};
    for (const auto& test : cases) {
        SCOPED_TRACE(test.weapon);
        session->SetActionMode(CombatSession::NoActionMode, 0);
        Give(kOwnA, test.weapon, 1, 1);
        SetTurn(test.turn);
        EXPECT_EQ(session->UseWeaponSlot1(), test.aims);
        EXPECT_EQ(session->GetActionMode(),
                  test.aims ? CombatSession::FireAtCellMode : CombatSession::NoActionMode);
    }
}

TEST_F(SessionItems, OneTeamMateBesideGetsAnExchangeButtonWhenThePointsAllowIt)
{
    session->SetGameScreen(screen);
    Place(kOwnB, Point16(2, 3));
    const int16_t cost = UnitOf(kOwnA)->GetActionCost(CombatUnit::ActionExchangePreview);
    // The second row gives one common point and expects no button, which holds only if the price
    // is above 1.
    ASSERT_GT(cost, 1);
    // The row that shows a button comes first, so the next one also proves that a refused call
    // takes away the button left standing before it.
    const struct {
        const char* name;
        int8_t commonPoints;
        bool hide;
        int64_t turn;
        size_t buttons;
    } cases[] = {
        {"enough points", int8_t(cost), false, kOwnPlayer, 1},
        {"one common point", 1, false, kOwnPlayer, 0},
        {"hidden", 10, true, kOwnPlayer, 0},
        {"another player's turn", 10, false, kEnemyPlayer, 0},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        SetPoints(kOwnA, 10, test.commonPoints);
        SetTurn(test.turn);
        EXPECT_EQ(session->ShowExchangeButtons(test.hide), test.buttons > 0);
        const std::vector<IntrusivePtr<GUIComponent>> buttons = ExchangeButtons();
        ASSERT_EQ(buttons.size(), test.buttons) << "the ally beside is another player's";
        for (const IntrusivePtr<GUIComponent>& button : buttons) {
            // The tag carries the team-mate's slot in the lobby data, not its unit id.
            EXPECT_EQ(button->GetTag(), game.GetLobbyData().FindUnitSlot(kOwnB));
            EXPECT_EQ(button->GetHint(), LocalText("hint.exchange_items"));
            EXPECT_EQ(button->GetWidth(), 22);
            EXPECT_EQ(button->GetHeight(), 22);
            ASSERT_TRUE(button->GetNode());
            const QuadGeometry& quad = button->GetNode()->GetQuad();
            // The drawn size is the quad's size times the node's scale, so a quad 44 wide would
            // need a scale of 0.5 to come out at 22.
            const Vector2 scale = button->GetNode()->GetBoundScale();
            EXPECT_FLOAT_EQ(quad.width * scale.x, 22.0f) << "drawn as wide as it catches the pointer";
            EXPECT_FLOAT_EQ(quad.height * scale.y, 22.0f);
        }
    }

    SetTurn(kOwnPlayer);
    SetPoints(kOwnA, 10, 10);
    Place(kOwnB, OwnBCell());
    EXPECT_FALSE(session->ShowExchangeButtons(false)) << "two cells away";
    Place(kOwnB, Point16(3, 1));
    EXPECT_TRUE(session->ShowExchangeButtons(false));
    // A click asks this battle's client for the exchange, whichever session
    // the program holds.
    ASSERT_EQ(ExchangeButtons().size(), 1u);
    // Were both the same session, the checks below could not tell which of them the click had
    // used.
    ASSERT_NE(session.Get(), CombatSession::Instance());
    sent.clear();
    ExchangeButtons()[0]->Click(true);
    ASSERT_EQ(SentIds(), std::vector<int16_t>{214});
    EXPECT_EQ(sent[0].payload, PeerWriter().Int(kOwnA).Int(kOwnB).Get());
    session->Clear();
    EXPECT_TRUE(ExchangeButtons().empty()) << "the battle's end takes them away";
}

TEST_F(SessionItems, WalkingPosesEndHalfASecondAfterTheLastStart)
{
    const IntrusivePtr<MapUnit>& figure = UnitOf(kOwnB)->GetMapNode();
    ASSERT_TRUE(figure);
    session->SetActionMode(CombatSession::MedikitTargetMode, kMedikit);
    figure->SetMotion(3, FaceWalking);
    session->SetLastMoveStart(GameNow());

    // No time passes between the start and this step, so exactly WalkingPoseTime has gone by. The
    // pose ends only once more than that has passed, which the further step of 1 brings about.
    Advance(CombatSession::WalkingPoseTime);
    session->FinishWalking();
    EXPECT_EQ(figure->GetFigure()->GetMotion(), FaceWalking) << "not earlier";
    EXPECT_EQ(session->GetActionMode(), CombatSession::MedikitTargetMode);

    Advance(1);
    session->FinishWalking();
    EXPECT_EQ(figure->GetFigure()->GetMotion(), FaceStanding);
    EXPECT_EQ(figure->GetFigure()->GetDirection(), 3);
    // Ending the pose also sets the start time back to 0, so a new start has to be set before the
    // next round below.
    EXPECT_EQ(session->GetLastMoveStart(), 0);
    EXPECT_EQ(session->GetActionMode(), CombatSession::NoActionMode) << "the own turn's walk is over";

    // Another player's figures stand too, but the own mode stays.
    session->SetActionMode(CombatSession::OpticMode, kOptic);
    SetTurn(kEnemyPlayer);
    UnitOf(kEnemy)->GetMapNode()->SetMotion(1, FaceWalking);
    session->SetLastMoveStart(GameNow());
    Advance(CombatSession::WalkingPoseTime + 1);
    // This round goes through CheckMapCrc instead of calling FinishWalking, which shows that the
    // check ends overdue poses as well.
    session->CheckMapCrc();
    EXPECT_EQ(UnitOf(kEnemy)->GetMapNode()->GetFigure()->GetMotion(), FaceStanding);
    EXPECT_EQ(session->GetActionMode(), CombatSession::OpticMode);
}

// A step whose answer is shown later than the walking pose lasts (it
// waits behind the queue's hold on a busy server or machine) pauses a walk
// with cells still to go: the figure stands, the walk keeps its cells, and
// the late answer sends the next step. A walk with none left ends with the
// pose.
TEST_F(SessionItems, AStepAnsweredLatePausesTheWalkRatherThanEndingIt)
{
    const IntrusivePtr<MapUnit>& figure = UnitOf(kOwnA)->GetMapNode();
    session->SetWayPoints(new WayPointManager({OwnACell(), Point16(1, 2), Point16(1, 3), Point16(1, 4)}, *session));
    // The test keeps its own reference so that it can recognise the walk later and still read its
    // cells, whatever the session does with its pointer.
    const IntrusivePtr<WayPointManager> walk = session->GetWayPoints();
    walk->Step();
    // The server puts the unit on the first cell: its figure walks, and the
    // second step goes out.
    Place(kOwnA, Point16(1, 2));
    figure->SetMotion(2, FaceWalking);
    session->SetLastMoveStart(GameNow());
    // The route began with the unit's own cell. After this second step (1, 3) is the cell asked
    // for and only (1, 4) is left in the list.
    walk->Step();
    ASSERT_EQ(walk->GetCurrentWayPoint(), Point16(1, 3));

    // The answer has come and waits behind the hold.
    session->QueueDatagram(new Command(WayPointManager::MapItemUpdateCommand));
    // The hold lasts 400 longer than the pose and the clock then moves 200 past the pose, so the
    // figure is due to stand while the answer has another 200 to wait.
    session->HoldQueueFor(int32_t(CombatSession::WalkingPoseTime) + 400);
    Advance(CombatSession::WalkingPoseTime + 200);
    session->FinishWalking();
    EXPECT_EQ(figure->GetFigure()->GetMotion(), FaceStanding);
    ASSERT_EQ(session->GetWayPoints(), walk) << "the walk goes on";
    EXPECT_EQ(walk->GetWayPoints(), std::vector<Point16>{Point16(1, 4)});

    // The late answer: the last step goes, and the walk then ends.
    session->ClearCommandQueue();
    Place(kOwnA, Point16(1, 3));
    walk->Step();
    EXPECT_EQ(walk->GetCurrentWayPoint(), Point16(1, 4));
    EXPECT_TRUE(walk->GetWayPoints().empty());
    Place(kOwnA, Point16(1, 4));
    figure->SetMotion(2, FaceWalking);
    session->SetLastMoveStart(GameNow());
    // The same expiry as before now meets an empty list, so the session lets go of the walk
    // instead of pausing it.
    Advance(CombatSession::WalkingPoseTime + 1);
    session->CheckMapCrc();
    EXPECT_FALSE(session->GetWayPoints());
    EXPECT_EQ(figure->GetFigure()->GetMotion(), FaceStanding);
}
