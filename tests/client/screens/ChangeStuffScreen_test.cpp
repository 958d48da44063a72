/*
 * Drives the exchange screen, which moves items between a unit's pack (side 0) and another
 * container (side 1), by calling its click handlers directly. The checks then read the two
 * containers, the widgets and the commands kept by the recording client. The fixture fills the
 * lobby data and the combat session first; OpenExchange puts a screen over that state, and
 * CloseAll takes it away, which is when the requests go out. Container contents can therefore be
 * checked while the screen is open, but sent commands only after CloseAll.
 */
#include "client/screens/unit/ChangeStuffScreen.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "client/combat/CombatSession.h"
#include "client/items/ContainerIds.h"
#include "client/items/ItemFixtures.h"
#include "client/items/NameTables.h"
#include "client/items/PlayerProfile.h"
#include "client/protocol/ClientLoopback.h"
#include "client/screens/ScreenGuiLink.h"
#include "client/screens/EffectHelper.h"
#include "demo/DemoScreens.h"
#include "gui/ScreenFixture.h"
#include "peer/PeerItemRecords.h"
#include "peer/PeerPayload.h"
#include "platform/NullAudioDevice.h"
#include "sound/SoundRepository.h"

namespace {

const int64_t kPlayerId = 70;
const int64_t kUnitIds[3] = {701, 702, 703};
const int64_t kBagId = 4000;
// Fixture prototypes: a weapon of weight 3, a medkit.
const uint16_t kWeapon = 200;
const uint16_t kMedkit = 300;
// Set both on the items made here and on the peer's records; the payload comparison needs the two
// to agree.
const int16_t kAttrition = 77;
const float kCarryLimit = 40.0f;

IntrusivePtr<StuffItem> Item(uint16_t prototype, int64_t id)
{
    IntrusivePtr<StuffItem> item = MakeItem(prototype, id);
    item->SetAttrition(kAttrition);
    item->SetCount(1);
    return item;
}

IntrusivePtr<GameContainer> Box(int64_t id, int16_t capacity, const std::vector<IntrusivePtr<StuffItem>>& items)
{
    IntrusivePtr<GameContainer> box(new GameContainer(id, capacity));
    // Position -1 appends, so the items stand in the order given. The tests count on this when
    // they name a cell by its index.
    for (const IntrusivePtr<StuffItem>& item : items)
        box->AddStuff(item, -1);
    return box;
}


// The own player (no experience) with three units in a battle the test
// makes: unit 701 carries a weapon (id 1, worn as first weapon) and a medkit
// (id 2); the others a medkit each. The demo's recording client is the
// game client, the battle its combat link.
class ChangeStuff : public ScreenTest {
protected:
    ChangeStuff()
    {
        // The hint flag is static and outlives a screen, so without this reset an earlier test in
        // the same process would decide whether the hint shows.
        ChangeStuffScreen::ResetContainerHint();
        world.client.SetGuiLink(gui);
        world.client.SetCombatLink(battle);
        battle->SetInCombat(true);
        LobbyData& lobby = world.client.GetLobbyData();
        lobby.profile = new PlayerProfile(0, "Own", 1);
        lobby.profile->playerId = kPlayerId;
        CombatUnitList::Units fighters;
        for (int32_t slot = 0; slot < 3; ++slot) {
            lobby.profile->teamUnitIds[slot] = kUnitIds[slot];
            lobby.units[slot] = new Unit(uint64_t(kPlayerId), uint64_t(kUnitIds[slot]));
            // The medkit's id is ten times the unit's: 7010, 7020 and 7030. Later checks tell by
            // it whose pack they are looking at.
            lobby.unitContainers[slot] = Box(kUnitIds[slot], 10, {Item(kMedkit, kUnitIds[slot] * 10)});
            IntrusivePtr<CombatUnit> fighter(new CombatUnit());
            fighter->SetUnit(lobby.units[slot]);
            fighter->GetStats().features[FeatureMaxStuffWeight] = kCarryLimit;
            fighters.push_back(fighter);
        }
        // Replaces the pack the loop gave unit 701, so medkit 7010 is gone and its items are 1 and
        // 2.
        lobby.unitContainers[0] = Box(kUnitIds[0], 10, {Item(kWeapon, 1), Item(kMedkit, 2)});
        // Both arguments are 1: item 1 is worn in slot 1, the index FindSlotIndex gives for it
        // later.
        lobby.units[0]->SetEquippedStuffId(1, 1);
        battle->SetUnits(new CombatUnitList(fighters));
    }

    // The screens send their requests as they leave: while the client lives.
    ~ChangeStuff() override { CloseAll(); }

    IntrusivePtr<ChangeStuffScreen> OpenExchange(const IntrusivePtr<GameContainer>& bag)
    {
        // False leaves unit switching off; the test outside a battle passes true. The own side is
        // named by its slot in the lobby data, the other side is handed over as a container.
        IntrusivePtr<ChangeStuffScreen> screen = new ChangeStuffScreen(false, world.client, *battle);
        screens->AddScreen(screen, 0);
        screen->SetSides(0, -1, bag);
        Frames(3);
        return screen;
    }

    void CloseAll()
    {
        // Removal is not complete when RemoveAll returns: the screen leaves, and sends, during the
        // frames that follow. Reading the sent commands before them would find nothing.
        screens->RemoveAll();
        Frames(2);
    }

    // Returns copies in the order of sending, so a later ClearSent does not disturb a result
    // already taken.
    std::vector<RecordingGameClient::SentCommand> SentOf(int16_t id) const
    {
        std::vector<RecordingGameClient::SentCommand> found;
        for (const RecordingGameClient::SentCommand& sent : world.client.GetSent()) {
            if (sent.id == id)
                found.push_back(sent);
        }
        return found;
    }

    ItemPrototypes prototypes;
    // Members are built in the order declared, and each of these needs the one before: the device
    // takes the output, the sounds take the device, the effects take the sounds.
    std::shared_ptr<NullAudioDevice> output = std::make_shared<NullAudioDevice>();
    IntrusivePtr<AudioSoundDevice> device{new AudioSoundDevice(Core::Instance()->GetSystemTimer(), output)};
    SoundRepository sounds{Core::Instance()->GetTaskManager(), device};
    EffectHelper effects{sounds, Core::Instance()->GetSystemTimer()};
    DemoWorld world{input};
    IntrusivePtr<RecordingGui> gui{new RecordingGui()};
    IntrusivePtr<CombatSession> battle{new CombatSession()};
};

} // namespace

// The request carries the own unit's id and both sides in their wire form,
// own side first: bytes built by the peer's writer, a medkit record of 14
// bytes and a weapon record of 27.
TEST_F(ChangeStuff, ClosingInBattleSendsBothSidesEvenUnchanged)
{
    // The size is written out beside the peer's records as a second check. The empty case's 32
    // bytes are 8 for the unit's id and 12 for each of the two containers; the filled case adds
    // its records: 32 + 27 + 14 + 14 = 87.
    struct Case {
        const char* name;
        std::vector<IntrusivePtr<StuffItem>> own;
        std::vector<IntrusivePtr<StuffItem>> bag;
        std::vector<PeerStuffItem> peerOwn;
        std::vector<PeerStuffItem> peerBag;
        size_t size;
    };
    PeerStuffItem medkit = PeerStuffItem::Plain(2, kMedkit, PeerMedikit);
    medkit.attrition = kAttrition;
    PeerStuffItem weapon = PeerStuffItem::Weapon(1, kWeapon);
    weapon.attrition = kAttrition;
    // Copied after the attrition was set, so the two medkits differ in nothing but the id.
    PeerStuffItem bagMedkit = medkit;
    bagMedkit.id = 9;
    const std::vector<Case> cases = {
        {"Empty", {}, {}, {}, {}, 32},
        {"WeaponAndMedkitBesideAMedkit", {Item(kWeapon, 1), Item(kMedkit, 2)}, {Item(kMedkit, 9)}, {weapon, medkit},
         {bagMedkit}, 32 + 27 + 14 + 14},
    };
    for (const Case& test : cases) {
        world.client.ClearSent();
        // Must come before OpenExchange, which passes just slot 0 for the own side; the pack
        // itself is found through the lobby data.
        world.client.GetLobbyData().unitContainers[0] = Box(kUnitIds[0], 10, test.own);
        OpenExchange(Box(kBagId, 8, test.bag));
        // The screen closes on the first of CloseAll's frames, one step of 16 ms from now, so the
        // busy time counts from that frame and not from the call.
        const int64_t closing = Core::Instance()->GetSystemTimer()->GetTime() + 16;
        CloseAll();
        EXPECT_EQ(battle->GetBusyUntil(), closing + ChangeStuffScreen::kCloseBusyTime) << test.name;
        const std::vector<RecordingGameClient::SentCommand> sent = SentOf(215);
        // An assertion that stops the test, since the checks below read the first element.
        ASSERT_EQ(sent.size(), 1u) << test.name;
        PeerWriter expected;
        // The unit's id 701 goes out twice: here on its own, then again as the id of the pack.
        expected.Int(kUnitIds[0]);
        PeerContainer own;
        own.id = kUnitIds[0];
        own.capacity = 10;
        own.items = test.peerOwn;
        own.Write(expected);
        PeerContainer bag;
        bag.id = kBagId;
        bag.capacity = 8;
        bag.items = test.peerBag;
        bag.Write(expected);
        EXPECT_EQ(sent[0].payload, expected.Get()) << test.name;
        EXPECT_EQ(sent[0].payload.size(), test.size) << test.name;
    }
}

TEST_F(ChangeStuff, RightClickKeepsThePositionAndIsSentAtClose)
{
    IntrusivePtr<GameContainer> bag = Box(kBagId, 8, {Item(kMedkit, 20), Item(kMedkit, 21), Item(kMedkit, 22)});
    IntrusivePtr<ChangeStuffScreen> screen = OpenExchange(bag);
    // Added behind the screen's back, so the list does not know item 3 until RefreshPanel(0)
    // rebuilds it; cell 2 would otherwise have no entry to click.
    world.client.GetLobbyData().unitContainers[0]->AddStuff(Item(kMedkit, 3), -1);
    screen->RefreshPanel(0);
    screen->OnCellRightClick(0, 2);
    // The item keeps its index: from cell 2 of the pack it goes to position 2 of the bag, pushing
    // 22 back, instead of to the end.
    EXPECT_EQ(StuffIds(*bag), (std::vector<int64_t>{20, 21, 3, 22}));
    EXPECT_EQ(StuffIds(*screen->GetContainer(0)), (std::vector<int64_t>{1, 2}));
    EXPECT_EQ(screen->GetList(1)->GetItemCount(), 4);
    // A list entry's value is the id of the item it shows.
    EXPECT_EQ(screen->GetList(1)->GetItem(2)->GetValue(), 3);
    EXPECT_EQ(gui->steps.back(), "PlaySound /sound/stuffput.ogg");
}

// A full side takes a held item only in exchange for the item it is put on.
TEST_F(ChangeStuff, PuttingOntoAFullContainerSwaps)
{
    // A capacity of 2 with two items makes the bag full from the start, which is what forces the
    // exchange below.
    IntrusivePtr<GameContainer> bag = Box(kBagId, 2, {Item(kMedkit, 20), Item(kMedkit, 21)});
    IntrusivePtr<ChangeStuffScreen> screen = OpenExchange(bag);
    screen->OnCellClick(0, 1);
    ASSERT_TRUE(screen->GetHeld().IsHeld());
    EXPECT_TRUE(screen->GetDragPicture());
    EXPECT_EQ(screen->GetList(0)->GetItemCount(), 1) << "the picked entry left the list";
    // Cell 5 lies behind the two entries, so there is no item to swap with and the hold must go
    // on.
    screen->OnCellClick(1, 5);
    EXPECT_TRUE(screen->GetHeld().IsHeld()) << "an empty cell of a full side takes nothing";
    screen->OnCellClick(1, 0);
    EXPECT_FALSE(screen->GetHeld().IsHeld());
    EXPECT_FALSE(screen->GetDragPicture());
    // Medkit 2 stands where 20 stood, and 20 went into the pack in return, so both sides keep
    // their count of two.
    EXPECT_EQ(StuffIds(*bag), (std::vector<int64_t>{2, 21}));
    EXPECT_EQ(StuffIds(*screen->GetContainer(0)), (std::vector<int64_t>{1, 20}));
    EXPECT_TRUE(screen->IsChanged());
}

// The worn weapon carries its slot's marker and leaves the unit's figure as
// soon as it leaves the unit.
TEST_F(ChangeStuff, TheWeaponLeavesTheFigureWhenMoved)
{
    IntrusivePtr<GameContainer> bag = Box(kBagId, 8, {});
    IntrusivePtr<ChangeStuffScreen> screen = OpenExchange(bag);
    // The arguments are the item's id and the side. Slot index 1 corresponds to weapons[0] of the
    // figure below.
    EXPECT_EQ(screen->FindSlotIndex(1, 0), 1);
    EXPECT_EQ(screen->FindSlotIndex(1, 1), -1) << "a container side wears nothing";
    ASSERT_TRUE(screen->GetFigure(0));
    EXPECT_EQ(screen->GetFigure(0)->GetEquippedStuff().weapons[0].prototypeId, int16_t(kWeapon));
    screen->OnCellRightClick(0, 0);
    EXPECT_EQ(StuffIds(*bag), (std::vector<int64_t>{1}));
    EXPECT_EQ(screen->GetFigure(0)->GetEquippedStuff().weapons[0].prototypeId, 0);
    // Nothing equips the weapon again here; the return of item 1 to the pack is enough for the
    // figure to hold it.
    screen->OnCellRightClick(1, 0);
    EXPECT_EQ(screen->GetFigure(0)->GetEquippedStuff().weapons[0].prototypeId, int16_t(kWeapon))
        << "back in the unit, still worn";
}

TEST_F(ChangeStuff, OverweightShowsOnTheUnitSideOnly)
{
    // 13 weapons of 3 weigh 39 of 40.
    std::vector<IntrusivePtr<StuffItem>> load;
    for (int64_t id = 100; id < 113; ++id)
        load.push_back(Item(kWeapon, id));
    // With 20 places for 13 or 14 weapons the count never gets in the way, so weight alone decides
    // what the marks show.
    world.client.GetLobbyData().unitContainers[0] = Box(kUnitIds[0], 20, load);
    IntrusivePtr<GameContainer> bag = Box(kBagId, 8, {Item(kWeapon, 20), Item(kWeapon, 21)});
    IntrusivePtr<ChangeStuffScreen> screen = OpenExchange(bag);
    IntrusivePtr<GUIComponent> mark = screen->GetComponent("leftoverweight");
    IntrusivePtr<GUIComponent> value = screen->GetComponent("leftweightvalue");
    EXPECT_FALSE(mark->IsVisible());
    EXPECT_EQ(value->GetCaption(), "39/40");
    // The fourteenth weapon brings the pack to 14 * 3 = 42 of 40, and leaves one weapon of weight
    // 3 in the bag.
    screen->OnCellRightClick(1, 0);
    EXPECT_TRUE(mark->IsVisible()) << "the move is still allowed";
    EXPECT_EQ(value->GetCaption(), "42/40");
    EXPECT_EQ(value->GetLastActionName(), "highlight");
    EXPECT_FALSE(screen->GetComponent("rightoverweight")->IsVisible());
    EXPECT_EQ(screen->GetComponent("rightweightvalue")->GetCaption(), "3") << "a container has no limit";
    EXPECT_EQ(screen->GetComponent("rightcountvalue")->GetCaption(), "1/8");
    // Moving one weapon back returns the pack to 39, under the limit, so the mark and the
    // highlight have to go again.
    screen->OnCellRightClick(0, 0);
    EXPECT_FALSE(mark->IsVisible());
    EXPECT_EQ(value->GetLastActionName(), "unhighlight");
}

// The hint bubbles of the first container show once per run, to a player
// without experience.
TEST_F(ChangeStuff, FirstContainerHintsOncePerRun)
{
    IntrusivePtr<ChangeStuffScreen> first = OpenExchange(Box(kBagId, 8, {Item(kMedkit, 20)}));
    EXPECT_TRUE(first->GetContainerHint());
    EXPECT_TRUE(ChangeStuffScreen::IsContainerHintShown());
    EXPECT_TRUE(first->IsHintPending());
    // Moves everything from the bag into the pack; the pending hint ends with the last item.
    first->MoveAll(1);
    EXPECT_FALSE(first->IsHintPending()) << "the container is empty";
    CloseAll();

    // A different container id, so the missing hint comes from the flag for the whole run and not
    // from having seen this container before.
    IntrusivePtr<ChangeStuffScreen> second = OpenExchange(Box(kBagId + 1, 8, {Item(kMedkit, 21)}));
    EXPECT_FALSE(second->GetContainerHint());
    EXPECT_FALSE(second->IsHintPending());
    CloseAll();

    // Clears the flag first: without this the hint would be missing for the veteran because it was
    // already shown, and the experience would go untested.
    ChangeStuffScreen::ResetContainerHint();
    world.client.GetLobbyData().profile->experience = 5;
    IntrusivePtr<ChangeStuffScreen> veteran = OpenExchange(Box(kBagId + 2, 8, {Item(kMedkit, 22)}));
    EXPECT_FALSE(veteran->GetContainerHint()) << "a player with experience needs no hint";
}

// A second exchange answer while an item is held shows the new sides: the
// hold ends, so the next click picks up instead of putting down an item of
// a container no longer shown.
TEST_F(ChangeStuff, ASecondAnswerEndsTheHold)
{
    // The panel is opened through the link here, not by OpenExchange, because it is the link that
    // must reuse the open screen on the second call.
    ScreenGuiLink link;
    IntrusivePtr<GameContainer> first = Box(kBagId, 8, {Item(kMedkit, 20)});
    link.BuildContainerPanel(0, -1, first);
    Frames(2);
    IntrusivePtr<ChangeStuffScreen> screen =
        dynamic_cast<ChangeStuffScreen*>(screens->FindScreen(ChangeStuffScreenName).Get());
    ASSERT_TRUE(screen);
    screen->OnCellClick(1, 0);
    ASSERT_TRUE(screen->GetHeld().IsHeld());

    IntrusivePtr<GameContainer> second = Box(kBagId + 1, 8, {Item(kMedkit, 30), Item(kMedkit, 31)});
    link.BuildContainerPanel(1, -1, second);
    EXPECT_EQ(screens->GetScreens().size(), 1u) << "the open screen shows the new sides";
    EXPECT_EQ(screen->GetOwnSlot(), 1);
    EXPECT_FALSE(screen->GetHeld().IsHeld());
    EXPECT_FALSE(screen->GetDragPicture());
    screen->OnCellClick(1, 1);
    ASSERT_TRUE(screen->GetHeld().IsHeld());
    EXPECT_EQ(screen->GetHeld().item->GetId(), 31);
    // Item 20 was held when the sides changed; it is still in its container, so ending the hold
    // loses nothing.
    EXPECT_EQ(StuffIds(*first), (std::vector<int64_t>{20}));
    // Unit 702 still has its own medkit alone: the click after the change put nothing down in its
    // pack.
    EXPECT_EQ(StuffIds(*screen->GetContainer(0)), (std::vector<int64_t>{7020}));
}

// Outside a battle the other side may be the storage; closing sends the
// whole stuff (57) only after a change, and never 215.
TEST_F(ChangeStuff, OutsideBattleTheTransferGoesOnlyAfterAChange)
{
    battle->SetInCombat(false);
    world.client.GetLobbyData().storage = Box(kPlayerId, 50, {Item(kMedkit, 40)});
    // The unchanged run comes first, while the storage still has medkit 40 for the second run to
    // move. Both runs share the same containers.
    for (bool change : {false, true}) {
        world.client.ClearSent();
        IntrusivePtr<ChangeStuffScreen> screen = new ChangeStuffScreen(true, world.client, *battle);
        screens->AddScreen(screen, 0);
        // A null container outside a battle stands for the storage, as the check of
        // GetContainer(1) shows.
        screen->SetSides(2, -1, nullptr);
        Frames(2);
        EXPECT_EQ(screen->GetContainer(1), world.client.GetLobbyData().storage);
        EXPECT_TRUE(screen->GetComponent("icon1")->IsVisible()) << "unit switching shows every unit";
        if (change)
            screen->MoveAll(1);
        CloseAll();
        EXPECT_EQ(SentOf(57).size(), change ? 1u : 0u) << change;
        EXPECT_TRUE(SentOf(215).empty());
    }
    EXPECT_EQ(StuffIds(*world.client.GetLobbyData().unitContainers[2]), (std::vector<int64_t>{7030, 40}));
}

namespace {

// The battle's screen as far as the unit panel goes: which units it was
// given to show.
class PanelView : public CombatView {
public:
    void RefreshPlayerList() override {}
    // Records each call, even one with a null unit, so the size of the list counts the calls.
    void SetCurrentUnit(const IntrusivePtr<CombatUnit>& unit) override { shown.push_back(unit); }
    void AddLogMessage(const std::string&) override {}
    void AskQuit() override {}
    std::vector<IntrusivePtr<CombatUnit>> shown;
};

} // namespace

// The stuff of the selected unit may have changed: closing gives the game
// screen's panel that unit again, only in a battle with a unit selected.
TEST_F(ChangeStuff, ClosingInBattleShowsTheSelectedUnitOnThePanelAgain)
{
    IntrusivePtr<PanelView> view(new PanelView());
    battle->SetGameScreen(view);
    struct Row {
        bool inCombat;
        int64_t selected;
        size_t shown;
    };
    // The selected unit is 702 while the exchange opens on 701, so the first row also shows that
    // the panel gets the selected unit and not the one whose pack was open. An id of 0 means no
    // selection.
    const Row rows[] = {{true, kUnitIds[1], 1}, {true, 0, 0}, {false, kUnitIds[1], 0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.inCombat << " " << row.selected);
        battle->SetInCombat(row.inCombat);
        OpenExchange(Box(kBagId, 8, {}));
        battle->SetSelectedUnitId(row.selected);
        // Cleared after opening and selecting, so that only what closing does is counted.
        view->shown.clear();
        CloseAll();
        ASSERT_EQ(view->shown.size(), row.shown);
        if (row.shown != 0) {
            ASSERT_TRUE(view->shown[0]);
            EXPECT_EQ(int64_t(view->shown[0]->GetUnitId()), kUnitIds[1]);
        }
    }
    // The fixture's destructor closes screens once more after this body; by then the battle must
    // no longer refer to the test's view.
    battle->SetGameScreen(nullptr);
}
