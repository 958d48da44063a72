/*
 * Runs the battle screen against a client and a session that record what it asks of them. Battle
 * joins the two. A test opens the screen, feeds it frames through Step or moves the fixture's
 * mouse and keys, then reads the recorded steps, the commands sent and the boxes drawn. Open
 * empties both records, so what they hold afterwards was caused by the test. Scroll position and
 * map size live in the shared MapView, which the destructor resets. Toolbar adds units with items
 * for the row of actions and the weapon slots.
 */
#include "client/screens/battle/GameScreen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "client/combat/CombatSession.h"
#include "client/items/ItemFixtures.h"
#include "client/items/PlayerProfile.h"
#include "client/levelgen/LocationManager.h"
#include "client/mapview/MapView.h"
#include "client/protocol/WordFilter.h"
#include "client/screens/EffectHelper.h"
#include "client/screens/battle/GameScreenTexts.h"
#include "client/units/Unit.h"
#include "demo/DemoScreens.h"
#include "gui/KeyCodes.h"
#include "gui/LanguageManager.h"
#include "gui/MessageBoxScreen.h"
#include "gui/ScreenFixture.h"
#include "gui/ScrollBar.h"
#include "peer/PeerPayload.h"
#include "platform/NullAudioDevice.h"
#include "sound/SoundRepository.h"
#include "gui/ScreenCheck.h"

namespace {

const char kLobbyLocations[] = "tests/client/fixtures/lobby/locations.xml";
const char kAreaMusic[] = "tests/client/fixtures/music/click.xml";
// The constructor gives this id to the profile and to the session's turn, so the own player is on
// turn from the start.
const int64_t kGameOwnId = 501;
const uint8_t kOwnTeam = 1;
const int16_t kMapSide = 50;
// Windows virtual keys.
const int kControlKey = 17;

// A battle that records what the screen asks of it.
class RecordingSession : public CombatSession {
public:
    // Each request is recorded before anything else happens. It reaches the real battle just when
    // previews is set; otherwise true comes back and no preview is made, which lets most tests do
    // without units.
    bool HoverCell(const Point16& cell, bool force) override
    {
        steps.push_back("hover " + Cell(cell) + (force ? " force" : ""));
        return previews ? CombatSession::HoverCell(cell, force) : true;
    }
    void RefreshCursor() override { steps.push_back("cursor"); }
    // A click ends in the record: nobody walks or shoots, so tests may click on cells of a battle
    // without units.
    void OnClick(const Point16& cell, bool left, bool fromWalk) override
    {
        steps.push_back(std::string("click ") + Cell(cell) + (left ? " left" : " right") + (fromWalk ? " walk" : ""));
    }
    // Reports success without changing the selection. Tests that need a selected unit set it
    // themselves with SetSelectedUnitId.
    bool SelectUnit(int64_t unitId) override
    {
        steps.push_back("select " + std::to_string(unitId));
        return true;
    }
    bool SelectNextUnit(bool includeSpent, bool keepCurrent) override
    {
        steps.push_back(std::string("next") + (includeSpent ? " all" : "") + (keepCurrent ? " keep" : ""));
        return true;
    }
    void OpenInventory(int64_t unitId) override
    {
        steps.push_back("inventory " + std::to_string(unitId));
        // Calling an empty std::function throws, and most tests leave the hook unset. The step is
        // recorded first, so it stands before whatever the opened screen causes.
        if (openInventory)
            openInventory();
    }
    void PlaySound(const std::string& name) override { steps.push_back("sound " + name); }
    bool RequestSwitchWeapon() override
    {
        steps.push_back("swap");
        return true;
    }
    // Counts requests, also those it answers with no picture. Each success hands out a new node,
    // so a test can tell by the pointer whether the toolbar's picture was replaced.
    bool BuildMinimapPicture(IntrusivePtr<SceneNode>& picture) override
    {
        ++minimapBuilds;
        picture = minimap ? new SceneNode() : nullptr;
        return minimap;
    }

    // Recorder and expectations share this spelling, for example "5,7". A cleared hover reads
    // "-1,-1".
    static std::string Cell(const Point16& cell) { return std::to_string(cell.x) + "," + std::to_string(cell.y); }
    // Only the steps of one kind, in order.
    std::vector<std::string> Steps(const std::string& kind) const
    {
        std::vector<std::string> found;
        for (const std::string& step : steps) {
            // A comparison of the beginning, so "hover" finds plain and forced hovers alike. A
            // kind that is also the start of another one would mix the two.
            if (step.compare(0, kind.size(), kind) == 0)
                found.push_back(step);
        }
        return found;
    }

    // Steps of all kinds in the order of the calls. The list grows until a test clears it.
    std::vector<std::string> steps;
    // The battle's own previews follow the hover.
    bool previews = false;
    bool minimap = false;
    // Opens a screen over the battle's, as the program's inventory does.
    std::function<void()> openInventory;
    int32_t minimapBuilds = 0;
};

// The battle screen on the demo's recording client with a session of the
// test's own, over a 50 x 50 map whose layer stands at the origin.
class Battle : public ScreenTest {
protected:
    Battle()
    {
        // The members declared further down are complete before this body runs, so client, profile
        // and session can be joined here.
        world.client.SetCombatLink(session);
        profile->playerId = kGameOwnId;
        profile->areaId = 21;
        world.client.GetLobbyData().profile = profile;
        session->SetOwnTeam(kOwnTeam);
        session->SetTurnPlayerId(kGameOwnId);
        // The map view is one instance for the whole process, so its state would otherwise carry
        // over from one test to the next.
        MapView::Instance()->SetMapSize(kMapSide, kMapSide, nullptr);
    }
    ~Battle() override
    {
        // A failed ASSERT leaves a test at once, possibly between holding and releasing the key,
        // so it is let go here in any case.
        graphics->Hold(kControlKey, false);
        // The screen goes before the session, sounds and music it uses.
        screens.reset();
        // The task manager comes from Core and not from this fixture, yet the sound repository was
        // built on it. It is emptied while the fixture's members still exist.
        IntrusivePtr<TaskManager> tasks = Core::Instance()->GetTaskManager();
        tasks->RemoveAll();
        tasks->Update();
        MapView::Instance()->Reset();
    }

    // Open and shown, with nothing asked of the session yet.
    IntrusivePtr<GameScreen> Open()
    {
        IntrusivePtr<GameScreen> screen = new GameScreen(world.client, *session, locations);
        screens->AddScreen(screen, 0);
        // Lets the opening of the screen run its course before anything is measured.
        Frames(20);
        // Opening asks things of the session by itself. With both records emptied, tests can
        // compare complete lists with what they did.
        session->steps.clear();
        world.client.ClearSent();
        return screen;
    }

    // Sets the cursor alone and leaves buttons and keys at their defaults, so a step with a plain
    // At is also how a press ends.
    static GameInputFrame At(float x, float y)
    {
        GameInputFrame frame;
        frame.cursor = Vector2(x, y);
        return frame;
    }
    // A left or right press and release at the point, each a frame.
    void ClickAt(GameScreen& screen, const Vector2& point, bool left)
    {
        GameInputFrame frame = At(point.x, point.y);
        (left ? frame.leftDown : frame.rightDown) = true;
        screen.Step(frame);
        screen.Step(At(point.x, point.y));
    }
    // The key held for a frame, then let go for a frame.
    void Tap(GameScreen& screen, int32_t key)
    {
        // The cursor goes to the middle of the view with the key. A test whose pointer must stay
        // elsewhere cannot use this helper and calls the screen's method directly.
        GameInputFrame frame = At(0, 0);
        frame.key = key;
        screen.Step(frame);
        screen.Step(At(0, 0));
    }

    void AddUnits(uint64_t owner, uint8_t team, int32_t alive, int32_t dead)
    {
        if (!session->GetUnits())
            session->SetUnits(new CombatUnitList());
        // Works on a copy of the list and hands the session a new one. A unit's id is ten times
        // the owner plus its place in the whole list: three own units at the front become 5010,
        // 5011 and 5012. Ids are sure to differ between neighbouring owners while the list has no
        // more than ten units.
        CombatUnitList::Units units = session->GetUnits()->GetUnits();
        for (int32_t i = 0; i < alive + dead; ++i) {
            IntrusivePtr<CombatUnit> unit = new CombatUnit();
            unit->SetUnit(new Unit(owner, owner * 10 + uint64_t(units.size())));
            unit->SetTeam(team);
            unit->GetState().hitPoints = i < alive ? 20 : 0;
            units.push_back(unit);
        }
        session->SetUnits(new CombatUnitList(units));
    }

    // A unit of the team on the cell with the common points, carrying the
    // items (prototype and count, -1 for the prototype's), the first in hand.
    IntrusivePtr<CombatUnit> AddArmedUnit(uint8_t team, const Point16& cell, int8_t points,
                                          const std::vector<std::pair<uint16_t, int16_t>>& stuff)
    {
        // Copes with a session that has no list yet. The own player is entered as owner for
        // whichever team is asked for, so in these tests it is the team that separates friend from
        // enemy.
        CombatUnitList::Units units = session->GetUnits() ? session->GetUnits()->GetUnits() : CombatUnitList::Units();
        IntrusivePtr<CombatUnit> unit = new CombatUnit();
        unit->SetUnit(new Unit(uint64_t(kGameOwnId), uint64_t(kGameOwnId * 10 + int64_t(units.size()))));
        unit->SetTeam(team);
        unit->SetCell(cell);
        unit->GetState().hitPoints = 20;
        unit->GetState().commonPoints = points;
        IntrusivePtr<GameContainer> container = new GameContainer(int64_t(units.size()) + 1, 40);
        for (const auto& carried : stuff) {
            // Item ids count up from 1 with the container, so a test can equip a carried item by
            // its place in the list.
            IntrusivePtr<StuffItem> item = MakeItem(carried.first, int64_t(container->GetCount()) + 1);
            if (carried.second >= 0)
                item->SetCount(carried.second);
            container->AddStuff(item, -1);
        }
        unit->SetContainer(container);
        // The first item has id 1. A unit that carries nothing has no such item, so the call is
        // left out for it.
        if (container->GetCount() > 0)
            unit->GetUnit()->SetEquippedStuffId(1, 1);
        units.push_back(unit);
        session->SetUnits(new CombatUnitList(units));
        return unit;
    }

    // The cast gives null if the top screen is something else, so the result also answers whether
    // a question is open.
    IntrusivePtr<MessageBoxScreen> TopBox() const
    {
        IntrusivePtr<ScreenBase> top = screens->GetTopScreen();
        return IntrusivePtr<MessageBoxScreen>(dynamic_cast<MessageBoxScreen*>(top.Get()));
    }
    // Says yes to the box on top and waits until it has gone.
    void AnswerYes()
    {
        IntrusivePtr<MessageBoxScreen> box = TopBox();
        // A failed ASSERT in a helper returns from the helper alone, and the test that called it
        // goes on.
        ASSERT_TRUE(box);
        Click(box->GetComponent("yesbutton"));
        // A box takes some frames to close, and the limit turns one that stays open into a failure
        // instead of an endless loop. The box is kept by pointer because TopBox may by then return
        // the next question.
        for (int frame = 0; frame < 100 && IsOpen(box.Get()); ++frame)
            Frame();
        ASSERT_FALSE(IsOpen(box.Get()));
        // Gives the answer a frame to take effect before the caller looks for a sent command or a
        // second question.
        Frame();
    }
    // Lists the commands since Open or the last ClearSent in the order sent. In the tests below
    // 201 follows the last yes to quitting, 212 the end of the turn and 222 the suicide.
    std::vector<int16_t> SentIds() const
    {
        std::vector<int16_t> ids;
        for (const RecordingGameClient::SentCommand& sent : world.client.GetSent())
            ids.push_back(sent.id);
        return ids;
    }
    static std::string Local(const char* key) { return LanguageManager::Instance()->GetLocalText(key); }

    // The order of these members matters: the device plays into the output, the sounds use the
    // device and the effects use the sounds. C++ builds them from top to bottom and destroys them
    // in reverse, so each one outlives its users.
    std::shared_ptr<NullAudioDevice> output = std::make_shared<NullAudioDevice>();
    IntrusivePtr<AudioSoundDevice> device{new AudioSoundDevice(Core::Instance()->GetSystemTimer(), output)};
    SoundRepository sounds{Core::Instance()->GetTaskManager(), device};
    EffectHelper effects{sounds, Core::Instance()->GetSystemTimer()};
    DemoWorld world{input};
    IntrusivePtr<RecordingSession> session{new RecordingSession()};
    IntrusivePtr<PlayerProfile> profile{new PlayerProfile(0, DemoWorld::CannedAccountName, 1)};
    LocationManager locations{kLobbyLocations};
    // The chat line's filter, the instance while the test runs.
    WordFilter filter{"tests/client/fixtures/wordfilter/phrases.xml"};
};

TEST_F(Battle, TheLayoutHoldsEveryNamedControlAndTheChatStartsHidden)
{
    {
        // A screen that was never shown already answers these questions. The inner block drops the
        // test's pointer to it before Open makes the screen used in the rest of the test.
        IntrusivePtr<GameScreen> unshown = new GameScreen(world.client, *session, locations);
        EXPECT_EQ(unshown->GetMinimapCell(), Point16(-1, -1));
        EXPECT_TRUE(unshown->IsSayingToAll());
    }
    IntrusivePtr<GameScreen> screen = Open();
    for (const char* name : {"quitbutton", "optionsbutton", "nextunitbutton", "closechatbutton", "chatroot",
                             "chatbutton", "debugmsg", "toolbar"})
        EXPECT_TRUE(screen->GetComponent(name)) << name;
    for (const std::string& name : ToolbarButtonSet::ControlNames())
        EXPECT_TRUE(screen->GetToolbar()->GetControl(name)) << name;
    EXPECT_TRUE(screen->GetComponent("inputbox")->FindComponent("editbox"));
    EXPECT_FALSE(screen->GetComponent("chatroot")->IsVisible());
    EXPECT_FALSE(screen->GetComponent("inputbox")->IsVisible());
    EXPECT_TRUE(screen->GetChatLog());
    EXPECT_TRUE(screen->GetToolbar()->GetPlayerList());
    EXPECT_EQ(screen->GetRootNode(), screen->GetRoot());
    IntrusivePtr<GUIComponent> hint = screen->GetComponent("weaponslot2hint");
    ASSERT_TRUE(hint->GetNode());
    EXPECT_EQ(hint->GetNode()->GetAlpha(), 0) << "the hint fades in on hover only";
    EXPECT_FALSE(log.Has(LogLevel::Warning, "")) << "no control is missing";
}

TEST_F(Battle, TheCursorFiveBeyondTheRightBorderMovesTheTargetByMinus35ThreeBeyondItNot)
{
    IntrusivePtr<GameScreen> screen = Open();
    MapView* view = MapView::Instance();
    // The numbers pass through EdgeScroll and ScrollTarget: 385 is 5 beyond the border and gives
    // -35, 382 is 2 beyond and too short to count, -388 gives a scroll of -8 and so +56.
    struct Case {
        float x;
        float moved;
    } cases[] = {{385, -35}, {382, 0}, {-388, 56}, {0, 0}};
    for (const Case& c : cases) {
        // Sets the target back, so that no case sees the previous one's scroll. The expected value
        // is based on the position the view has now, not on its old target.
        ASSERT_TRUE(view->SetScrollTarget(Vector2(0, 0)));
        const Vector2 position = view->GetScrollPosition();
        screen->Step(At(c.x, 0));
        EXPECT_FLOAT_EQ(view->GetScrollTarget().x, position.x + c.moved) << c.x;
        EXPECT_FLOAT_EQ(view->GetScrollTarget().y, position.y) << c.x;
    }
    // Over a component at the border the edge does not scroll.
    const Vector3 quit = screen->GetComponent("quitbutton")->GetWorldPosition();
    ASSERT_TRUE(view->SetScrollTarget(Vector2(0, 0)));
    // The height -285 is 5 beyond the top border and would scroll on its own, but the quit button
    // lies there. The assertion after the step confirms that the point really hits a component,
    // without which an unmoved target would prove little.
    screen->Step(At(quit.x, -285));
    ASSERT_TRUE(screen->HasComponentAt(Vector2(quit.x, -285)));
    EXPECT_FLOAT_EQ(view->GetScrollTarget().y, 0);
}

TEST_F(Battle, ArrowsScrollEveryFrameOnlyWhileTheChatLineIsClosed)
{
    IntrusivePtr<GameScreen> screen = Open();
    MapView* view = MapView::Instance();
    GameInputFrame left = At(395, 0); // beyond the border too: the arrow wins
    left.arrowLeft = true;
    // Two frames with the key held both scroll: arrows repeat while held, unlike the keys that act
    // once on their press.
    for (int frame = 0; frame < 2; ++frame) {
        ASSERT_TRUE(view->SetScrollTarget(Vector2(0, 0)));
        screen->Step(left);
        EXPECT_FLOAT_EQ(view->GetScrollTarget().x, view->GetScrollPosition().x + 210) << frame;
    }
    // The chat line opens on Enter; the arrows then move the caret, not the map.
    Tap(*screen, KEY_RETURN);
    ASSERT_TRUE(screen->GetComponent("inputbox")->IsVisible());
    GameInputFrame held = At(0, 0);
    held.arrowLeft = true;
    // With the cursor in the middle no edge scroll can interfere, so a target still at 0 shows
    // that the open chat line keeps the arrow from the map.
    ASSERT_TRUE(view->SetScrollTarget(Vector2(0, 0)));
    screen->Step(held);
    EXPECT_FLOAT_EQ(view->GetScrollTarget().x, 0);
    // Closed again with Escape, they scroll once more.
    Tap(*screen, KEY_ESCAPE);
    ASSERT_FALSE(screen->GetComponent("inputbox")->IsVisible());
    screen->Step(held);
    EXPECT_FLOAT_EQ(view->GetScrollTarget().x, view->GetScrollPosition().x + 210);
}

TEST_F(Battle, ClicksOverAComponentTheLogCornerOrTheMinimapNeverReachTheMap)
{
    IntrusivePtr<GameScreen> screen = Open();
    // Positions of controls are read from the screen, so the layout may move the button without a
    // change here.
    const Vector3 end = screen->GetComponent("endbutton")->GetWorldPosition();
    // The point (-250, 200) lies on the upper border of the log zone, which does not belong to it,
    // so a click there reaches the map.
    struct Case {
        const char* where;
        Vector2 point;
        bool reaches;
    } cases[] = {
        {"end button", {end.x, end.y}, false}, {"log corner", {-300, 250}, false}, {"minimap", {-300, -200}, false},
        {"map", {100, 40}, true},              {"map beside the log corner", {-250, 200}, true},
    };
    for (const Case& c : cases) {
        for (bool left : {true, false}) {
            // Returning to the middle first makes the next move a change that yields a hover. The
            // record is cleared after it, so the first hover found belongs to the point under
            // test.
            screen->Step(At(0, 0));
            session->steps.clear();
            ClickAt(*screen, c.point, left);
            // The expected cell comes from the same map view as the screen's own, so it holds
            // wherever the map stands.
            const std::string cell = RecordingSession::Cell(MapView::Instance()->ScreenToCell(c.point, true));
            const std::vector<std::string> expected = {"click " + cell + (left ? " left" : " right")};
            EXPECT_EQ(session->Steps("click"), c.reaches ? expected : std::vector<std::string>()) << c.where;
            // The hover preview is cleared where clicks do not reach.
            ASSERT_FALSE(session->Steps("hover").empty()) << c.where;
            EXPECT_EQ(session->Steps("hover").front(), "hover " + (c.reaches ? cell : std::string("-1,-1"))) << c.where;
        }
    }
    EXPECT_TRUE(screen->IsOverHud(Vector2(end.x, end.y)));
    EXPECT_TRUE(screen->IsOverHud(Vector2(-300, 250)));
    EXPECT_FALSE(screen->IsOverHud(Vector2(100, 40)));
}

// The player list takes no pointer events, yet its names lie over the map:
// pointing at one previews nothing and a click walks nobody; the map below
// its last name still answers.
TEST_F(Battle, ThePlayerListsNamesAreNoWayOntoTheMap)
{
    IntrusivePtr<GameScreen> screen = Open();
    const IntrusivePtr<TextList>& list = screen->GetToolbar()->GetPlayerList();
    list->AddLine("Haldor [5]");
    list->AddLine("Ylva [5]");
    const Vector2 centre = list->GetComponent()->GetHitCentre();
    // The list is placed by its centre, hence half its height up to the top edge. The middle of
    // row n, counted from 0, is the top plus n + 0.5 rows: with two names added, 0.5 and 1.5 hit
    // names and 3.5 hits an empty row.
    const float top = centre.y - float(list->GetHeight()) / 2.0f;
    // The second name is pointed at 2 from the list's left edge: a row in use counts over the full
    // width of the list, not just where its letters are.
    struct Case {
        const char* where;
        Vector2 point;
        bool reaches;
    } cases[] = {
        {"first name", {centre.x, top + list->GetRowHeight() * 0.5f}, false},
        {"second name's left end", {centre.x - float(list->GetWidth()) / 2.0f + 2.0f, top + list->GetRowHeight() * 1.5f},
         false},
        {"below the names", {centre.x, top + list->GetRowHeight() * 3.5f}, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(screen->IsOverHud(c.point), !c.reaches) << c.where;
        for (bool left : {true, false}) {
            screen->Step(At(0, 0));
            session->steps.clear();
            ClickAt(*screen, c.point, left);
            EXPECT_EQ(session->Steps("click").size(), c.reaches ? 1u : 0u) << c.where;
            ASSERT_FALSE(session->Steps("hover").empty()) << c.where;
            const std::string cell = RecordingSession::Cell(MapView::Instance()->ScreenToCell(c.point, true));
            EXPECT_EQ(session->Steps("hover").front(), "hover " + (c.reaches ? cell : std::string("-1,-1"))) << c.where;
        }
    }
}

// The player list's rows in use lie over the map's top edge: pointing at
// its first row scrolls nothing, while the edge beside the list, or where
// the list has no row, still scrolls.
TEST_F(Battle, NoEdgeScrollOverThePlayerListsRows)
{
    IntrusivePtr<GameScreen> screen = Open();
    MapView* view = MapView::Instance();
    const IntrusivePtr<TextList>& list = screen->GetToolbar()->GetPlayerList();
    const Vector2 centre = list->GetComponent()->GetHitCentre();
    const float top = centre.y - float(list->GetHeight()) / 2.0f;
    // Two below the top edge is inside the first row and has to lie above -280, or the edge scroll
    // would not be at work there at all. The assertions that follow make sure the layout still
    // fulfils this.
    const Vector2 firstRow(centre.x, top + 2.0f);
    const Vector2 besideList(0.0f, top + 2.0f);
    ASSERT_LT(firstRow.y, -280.0f) << "the first row lies in the top band";
    ASSERT_FALSE(screen->HasComponentAt(firstRow));
    ASSERT_FALSE(screen->IsOverHud(besideList));
    // Measures one step from a fresh target. The smallest scroll that counts moves the target by
    // more than 21, so half a unit separates moved from unmoved. The check inside is an EXPECT
    // because ASSERT cannot be used in a function that returns a value.
    const auto scrolls = [&](const Vector2& point) {
        EXPECT_TRUE(view->SetScrollTarget(Vector2(0, 0)));
        const Vector2 position = view->GetScrollPosition();
        screen->Step(At(point.x, point.y));
        return (view->GetScrollTarget() - position).Length() > 0.5f;
    };
    // The same point is tried before and after a line is added, so the row in use is the sole
    // difference between the two results.
    EXPECT_TRUE(scrolls(firstRow)) << "no row in use yet";
    list->AddLine("Haldor [5]");
    EXPECT_FALSE(scrolls(firstRow)) << "over the own line";
    EXPECT_TRUE(scrolls(besideList));
}

// The camera moving under a pointer that stays put on the map (the own
// turn's start) redoes the preview of the cell under it, whose cost label
// stands in the view; a still camera, or a pointer over the panel, does not.
TEST_F(Battle, ACameraMovingUnderAStillPointerRedoesThePreview)
{
    IntrusivePtr<GameScreen> screen = Open();
    MapView* view = MapView::Instance();
    const Vector2 point(100.0f, 40.0f);
    const Vector3 end = screen->GetComponent("endbutton")->GetWorldPosition();
    // The first step brings the pointer onto the map and causes a preview. It is cleared, so the
    // next step shows what an unchanged pointer and camera do.
    screen->Step(At(point.x, point.y));
    session->steps.clear();
    screen->Step(At(point.x, point.y));
    EXPECT_TRUE(session->Steps("hover").empty()) << "a still pointer and camera";

    // A few pixels, often the same cell: its preview is redone all the same.
    view->SetScrollPosition(view->GetScrollPosition() + Vector2(6.0f, 3.0f));
    // Worked out after the camera has moved, because the same point of the view may now lie over
    // another cell.
    const std::string cell = RecordingSession::Cell(view->ScreenToCell(point, true));
    screen->Step(At(point.x, point.y));
    EXPECT_EQ(session->Steps("hover"), std::vector<std::string>{"hover " + cell + " force"});
    session->steps.clear();
    screen->Step(At(point.x, point.y));
    EXPECT_TRUE(session->Steps("hover").empty()) << "once the camera stands";

    screen->Step(At(end.x, end.y));
    session->steps.clear();
    view->SetScrollPosition(view->GetScrollPosition() + Vector2(6.0f, 3.0f));
    screen->Step(At(end.x, end.y));
    // No hover at all would pass as well. What must not appear is the preview of a cell.
    for (const std::string& step : session->Steps("hover"))
        EXPECT_EQ(step, "hover -1,-1") << "the panel previews nothing";
}

// The chat window opening under a pointer that stays put ends the map's
// preview (its path and cost label) at once; closed again, the cell under
// the pointer is previewed again.
TEST_F(Battle, AWindowOpeningUnderAStillPointerEndsThePreview)
{
    IntrusivePtr<GameScreen> screen = Open();
    // The hidden window already has its position, so the pointer can be placed where it is going
    // to open.
    const Vector3 window = screen->GetComponent("chatroot")->GetWorldPosition();
    const Vector2 point(window.x, window.y);
    const std::string cell = RecordingSession::Cell(MapView::Instance()->ScreenToCell(point, true));
    screen->Step(At(point.x, point.y));
    ASSERT_EQ(session->Steps("hover"), std::vector<std::string>{"hover " + cell});
    session->steps.clear();
    // Called directly and not through Tap, which would move the pointer to the middle and spoil
    // the condition that it stays put.
    screen->ToggleChat();
    screen->Step(At(point.x, point.y));
    EXPECT_EQ(session->Steps("hover"), std::vector<std::string>{"hover -1,-1"});
    screen->Step(At(point.x, point.y));
    EXPECT_EQ(session->Steps("hover").size(), 1u) << "once, not every frame";
    session->steps.clear();
    screen->ToggleChat();
    screen->Step(At(point.x, point.y));
    EXPECT_EQ(session->Steps("hover"), std::vector<std::string>{"hover " + cell});
}

TEST_F(Battle, HoldingTheLeftButtonOverTheMinimapCentresItsCell)
{
    IntrusivePtr<GameScreen> screen = Open();
    MapView* view = MapView::Instance();
    // The point is 20 to the right of the minimap's centre at (-300, -200), so it names a cell
    // other than the map's middle and the target has to move.
    GameInputFrame frame = At(-280, -200);
    frame.leftDown = true;
    screen->Step(frame);
    const Point16 cell = screen->GetMinimapCell();
    ASSERT_NE(cell, Point16(-1, -1));
    const Vector2 centre = view->CellToScreen(cell, false);
    // To bring a cell to the middle the map moves by the opposite of the cell's place, hence the
    // minus on both axes.
    EXPECT_FLOAT_EQ(view->GetScrollTarget().x, -centre.x);
    EXPECT_FLOAT_EQ(view->GetScrollTarget().y, -centre.y);
}

TEST_F(Battle, KeysActOnceOnTheirPressTheGraveOnItsRelease)
{
    IntrusivePtr<GameScreen> screen = Open();
    IntrusivePtr<Unit> own = new Unit(kGameOwnId, 7001);
    // The unit stands in slot 1 and slot 0 stays empty. The number keys count from 1, so 2 selects
    // this unit and 1 finds none.
    world.client.GetLobbyData().units[1] = own;
    GameInputFrame tab = At(0, 0);
    tab.key = KEY_TAB;
    screen->Step(tab);
    screen->Step(tab); // held: no second selection
    EXPECT_EQ(session->Steps("next"), std::vector<std::string>({"next all"}));
    Tap(*screen, KEY_2);
    Tap(*screen, KEY_1); // no unit in slot 0
    EXPECT_EQ(session->Steps("select"), std::vector<std::string>({"select 7001"}));
    Tap(*screen, KEY_Q);
    EXPECT_EQ(session->Steps("swap"), std::vector<std::string>({"swap"}));
    Tap(*screen, KEY_I);
    EXPECT_EQ(session->Steps("inventory"), std::vector<std::string>({"inventory 0"}));

    IntrusivePtr<GUIComponent> chat = screen->GetComponent("chatroot");
    GameInputFrame grave = At(0, 0);
    grave.key = KEY_GRAVE;
    screen->Step(grave);
    EXPECT_FALSE(chat->IsVisible()) << "not while held";
    screen->Step(At(0, 0));
    EXPECT_TRUE(chat->IsVisible());
    Tap(*screen, KEY_ESCAPE);
    EXPECT_FALSE(chat->IsVisible());
    // With the chat line open the letters are typing.
    Tap(*screen, KEY_RETURN);
    session->steps.clear();
    for (int32_t key : {KEY_Q, KEY_I, KEY_2, KEY_E})
        Tap(*screen, key);
    EXPECT_TRUE(session->steps.empty());
    EXPECT_FALSE(TopBox());
}

TEST_F(Battle, TheDebugLineShowsTheHoveredCell)
{
    IntrusivePtr<GameScreen> screen = Open();
    screen->Step(At(100, 40));
    const Point16 cell = MapView::Instance()->ScreenToCell(Vector2(100, 40), true);
    EXPECT_EQ(screen->GetComponent("debugmsg")->GetCaption(), std::to_string(cell.x) + " : " + std::to_string(cell.y));
}

TEST_F(Battle, TheObjectiveLineShowsInPlaceOfTheDebugLine)
{
    IntrusivePtr<GameScreen> screen = Open();
    IntrusivePtr<GUIComponent> objective = screen->GetComponent("objective");
    ASSERT_TRUE(objective);
    EXPECT_FALSE(objective->IsVisible());
    EXPECT_TRUE(screen->GetComponent("debugmsg")->IsVisible());
    // Two texts in a row show that a later objective replaces the earlier one and that the debug
    // line stays hidden.
    for (const char* text : {"Beat them all.", "Collect what lies about."}) {
        screen->ShowObjective(text);
        EXPECT_EQ(objective->GetCaption(), text);
        EXPECT_TRUE(objective->IsVisible());
        EXPECT_FALSE(screen->GetComponent("debugmsg")->IsVisible());
    }
}

TEST_F(Battle, QuitAsksOnceEarlyOrWithNoOwnUnitAliveAndTwiceBesideLivingTeamMates)
{
    struct Case {
        const char* what;
        int64_t sinceStart;
        int32_t ownAlive;
        int32_t ownDead;
        int32_t matesAlive;
        int32_t questions;
    } cases[] = {
        {"within the first minute", 30000, 3, 0, 3, 1},
        {"all own units dead", 120000, 0, 3, 3, 1},
        {"team-mates fight on", 120000, 2, 1, 3, 2},
        {"no team-mates", 120000, 3, 0, 0, 1},
    };
    for (const Case& c : cases) {
        // Each case starts without units and then gets its own, the team-mates and three living
        // enemies. The enemies are the same in all cases, so a count that wrongly took them for
        // team-mates would show in the cases that expect one question.
        session->SetUnits(nullptr);
        AddUnits(kGameOwnId, kOwnTeam, c.ownAlive, c.ownDead);
        AddUnits(kGameOwnId + 1, kOwnTeam, c.matesAlive, 0);
        AddUnits(kGameOwnId + 2, kOwnTeam + 1, 3, 0);
        IntrusivePtr<GameScreen> screen = Open();
        // The start is set back from the present time after Open, so the frames spent on opening
        // do not count towards the battle's length.
        session->SetBattleStartTime(Core::Instance()->GetGameTimer()->GetTime() - c.sinceStart);
        Click(screen->GetComponent("quitbutton"));
        Frame();
        ASSERT_TRUE(TopBox()) << c.what;
        const IntrusivePtr<GUIComponent> label = TopBox()->GetComponent("messagetext");
        // The first question carries the warning once more than 60000 ms have passed and an own
        // unit lives. Team-mates play no part in it: the last case warns and still asks once.
        const bool warned = c.sinceStart > 60000 && c.ownAlive != 0;
        const std::string question =
            Local("Screen.Game.quitpopup") + (warned ? Local("Screen.Game.quitwarning1") : "");
        EXPECT_EQ(label->GetCaption(), question) << c.what;
        // The drawn lines stay within the label's width across the box; a
        // question wider than that takes more than one line.
        const IntrusivePtr<Font> font = LanguageManager::Instance()->GetFontOrFirst(label->GetFontIndex());
        ASSERT_TRUE(font);
        const Vector2 centre = label->GetHitCentre();
        const float half = float(label->GetWidth()) / 2.0f;
        ViewBox drawn;
        ASSERT_TRUE(DrawnBox(*label->GetCaptionNode(), drawn)) << c.what;
        // The width is what matters here, so the box compared with is the label's width over the
        // full height of the view.
        EXPECT_TRUE(Inside(drawn, ViewBox{centre.x - half, -300.0f, centre.x + half, 300.0f}))
            << c.what << ": " << drawn.Describe();
        const bool wide = font->GetTextWidth(question) > float(label->GetWidth());
        // One line cannot be taller than one and a half line heights and two cannot be lower, so
        // the drawn height tells whether the text was wrapped. That has to agree with the text
        // being wider than the label.
        EXPECT_EQ(drawn.bottom - drawn.top > 1.5f * font->GetLineHeight(), wide) << c.what << ": " << drawn.Describe();
        // The empty record is checked before each yes, so a case with two questions also proves
        // that the first yes alone sends nothing.
        for (int32_t question = 1; question <= c.questions; ++question) {
            EXPECT_TRUE(SentIds().empty()) << c.what << ": not before the last yes";
            AnswerYes();
        }
        EXPECT_EQ(SentIds(), std::vector<int16_t>({201})) << c.what;
        EXPECT_FALSE(TopBox()) << c.what;
        // The screen has to go before the next case opens another, whose quit button must be the
        // one on top.
        screens->RemoveScreen(screen);
        Frame();
    }
}

TEST_F(Battle, NoToTheSecondQuitQuestionStays)
{
    // One living unit on each side of the team and 90 seconds of battle are the least that bring
    // up the second question.
    AddUnits(kGameOwnId, kOwnTeam, 1, 0);
    AddUnits(kGameOwnId + 1, kOwnTeam, 1, 0);
    IntrusivePtr<GameScreen> screen = Open();
    session->SetBattleStartTime(Core::Instance()->GetGameTimer()->GetTime() - 90000);
    screen->AskQuit();
    Frame();
    AnswerYes();
    IntrusivePtr<MessageBoxScreen> second = TopBox();
    ASSERT_TRUE(second);
    EXPECT_EQ(second->GetComponent("messagetext")->GetCaption(), Local("Screen.Game.quitwarning2"));
    Click(second->GetComponent("nobutton"));
    Frames(40);
    EXPECT_FALSE(TopBox());
    EXPECT_TRUE(SentIds().empty());
}

TEST_F(Battle, TheEndButtonAsksAndYesEndsTheOwnTurn)
{
    IntrusivePtr<GameScreen> screen = Open();
    // The end button is enabled in the own turn alone, so the turn is set before the key is
    // pressed.
    screen->SetMyTurn(true);
    Tap(*screen, KEY_E);
    Frame();
    ASSERT_TRUE(TopBox());
    EXPECT_EQ(TopBox()->GetComponent("messagetext")->GetCaption(), Local("Screen.Game.endturnpopup"));
    AnswerYes();
    EXPECT_EQ(SentIds(), std::vector<int16_t>({212}));
}

TEST_F(Battle, MyTurnEnablesTheEndButtonOthersTurnTheCinemaBar)
{
    IntrusivePtr<GameScreen> screen = Open();
    // The sequence reaches the own turn a second time, which shows that the change to another's
    // turn is fully undone.
    for (bool mine : {true, false, true}) {
        screen->SetMyTurn(mine);
        EXPECT_EQ(screen->GetComponent("endbutton")->IsEnabled(), mine);
        EXPECT_EQ(screen->GetComponent("cinema")->IsEnabled(), !mine);
        EXPECT_EQ(screen->GetComponent("cinema")->IsVisible(), !mine);
    }
}

TEST_F(Battle, TheChatLineSpeaksToAllOrWithControlToTheTeam)
{
    IntrusivePtr<GameScreen> screen = Open();
    IntrusivePtr<GUIComponent> inputBox = screen->GetComponent("inputbox");
    IntrusivePtr<GUIComponent> editbox = inputBox->FindComponent("editbox");
    struct Case {
        bool control;
        const char* caption;
        uint32_t colour;
        std::string recipient;
    } cases[] = {{false, "Screen.Game.saytoall", 0xFFFFFFFF, ""}, {true, "Screen.Game.saytofriend", 0xFFFFFF00, "$"}};
    for (const Case& c : cases) {
        world.client.ClearSent();
        Frame(GameClient::ChatInterval); // lines too close together are refused
        // Control counts at the moment the line opens. It is released before the second
        // SayOrOpenChat, so the screen has to remember whom the line speaks to until the text is
        // sent.
        graphics->Hold(kControlKey, c.control);
        screen->SayOrOpenChat();
        graphics->Hold(kControlKey, false);
        ASSERT_TRUE(inputBox->IsVisible());
        EXPECT_EQ(screen->IsSayingToAll(), !c.control);
        EXPECT_EQ(inputBox->GetCaption(), Local(c.caption));
        EXPECT_EQ(inputBox->GetCaptionColour(), c.colour);
        // In the second case this also shows that the text of the first has not stayed in the
        // field.
        EXPECT_EQ(editbox->GetCaption(), "");
        editbox->SetCaption("hold the bridge");
        screen->SayOrOpenChat();
        EXPECT_FALSE(inputBox->IsVisible());
        ASSERT_EQ(world.client.GetSent().size(), 1u);
        // The recipient is read before the text because the payload holds them in that order. An
        // empty recipient means everybody, "$" the own team.
        PeerReader reader(world.client.GetSent()[0].payload);
        std::string recipient, text;
        ASSERT_TRUE(reader.String(recipient) && reader.String(text));
        EXPECT_EQ(recipient, c.recipient);
        EXPECT_EQ(text, "hold the bridge");
        ASSERT_TRUE(editbox->GetInputHistory());
        EXPECT_EQ(editbox->GetInputHistory()->GetLines().back(), "hold the bridge");
    }
}

TEST_F(Battle, TheMinimapRefreshesAtMostEvery20MsOnceThereIsAPicture)
{
    IntrusivePtr<GameScreen> screen = Open();
    EXPECT_FALSE(screen->GetToolbar()->GetMinimapPicture()) << "no picture while the session has none";
    session->minimap = true;
    // Opening the screen has already asked for pictures and got none, so the count starts anew
    // here.
    session->minimapBuilds = 0;
    // The argument is the length of the frame in milliseconds; 21 is just over the limit of 20.
    Frame(21);
    ASSERT_EQ(session->minimapBuilds, 1);
    IntrusivePtr<SceneNode> first = screen->GetToolbar()->GetMinimapPicture();
    ASSERT_TRUE(first);
    // A turn by minus a quarter of pi, or 45 degrees, stands the square map on its corner. The
    // scale of 120 / 50 = 2.4 for each cell makes its side 120 long.
    EXPECT_FLOAT_EQ(first->GetRotation(), -0.785398163f);
    EXPECT_FLOAT_EQ(first->GetScale().x, 120.0f / kMapSide);
    EXPECT_FLOAT_EQ(first->GetPosition().x, -300);
    EXPECT_FLOAT_EQ(first->GetPosition().y, -200);
    // Two frames of 10 add up to exactly 20 since the last build, which is not enough. The single
    // millisecond after them passes the limit.
    Frame(10);
    Frame(10);
    EXPECT_EQ(session->minimapBuilds, 1) << "20 ms are not more than 20";
    Frame(1);
    EXPECT_EQ(session->minimapBuilds, 2);
    EXPECT_NE(screen->GetToolbar()->GetMinimapPicture(), first);
}

TEST_F(Battle, TheAreaMusicPlaysInBattleAndTheMenuMusicAfter)
{
    // Area 21 is the one in the own profile. Its music is set before Open, since the battle's play
    // list must exist by the time the screen has opened.
    locations.FindArea(21)->music = kAreaMusic;
    IntrusivePtr<GameScreen> screen = Open();
    ASSERT_TRUE(effects.GetMusic());
    IntrusivePtr<PlayList> battleMusic = effects.GetMusic();
    screens->RemoveScreen(screen);
    // Drops the test's own pointer as well, so that it does not keep the removed screen alive.
    screen = nullptr;
    Frame();
    EXPECT_NE(effects.GetMusic(), battleMusic);
}

} // namespace

// With the chat window open a message only goes into its log; closed, it
// also floats over the map, each newer line 14 below the last.
TEST_F(Battle, MessagesFloatOnlyWhileTheChatIsClosed)
{
    IntrusivePtr<GameScreen> screen = Open();
    // An empty message goes neither into the log nor over the map, so both counts below are 2 and
    // not 3.
    screen->AddLogMessage("");
    screen->AddLogMessage("one");
    screen->AddLogMessage("two");
    EXPECT_EQ(screen->GetFloatingLineCount(), 2);
    EXPECT_EQ(screen->GetChatLog()->GetLineCount(), 2);
    const float y = screen->GetFloatingLog()->GetPosition().y;
    screen->AddLogMessage("three");
    // Since y grows downwards, the log as a whole rises by 14 while the new line stands 14 lower
    // inside it. The newest line therefore keeps its height in the view.
    EXPECT_FLOAT_EQ(screen->GetFloatingLog()->GetPosition().y, y - 14.0f);
    screen->ToggleChat();
    screen->AddLogMessage("four");
    // The fourth message reaches the log but adds no floating line, and the three lines already
    // floating are kept when the window opens.
    EXPECT_EQ(screen->GetFloatingLineCount(), 3);
    EXPECT_EQ(screen->GetChatLog()->GetLineCount(), 4);
}

// The chat window, opened by its key, shows the log's lines where they can
// be read: drawn and visible, each row inside the window; its close button
// lies clear of the log's scroll bar, inside the window.
TEST_F(Battle, TheChatWindowShowsTheLogsLinesAndItsCloseButtonLiesClearOfTheScrollBar)
{
    IntrusivePtr<GameScreen> screen = Open();
    // More lines than the window has rows: its scroll bar shows.
    std::vector<std::string> lines;
    for (int32_t line = 1; line <= 30; ++line)
        lines.push_back("Haldor: line " + std::to_string(line));
    for (const std::string& line : lines)
        screen->AddLogMessage(line);
    Tap(*screen, KEY_GRAVE);
    Frames(3);
    const IntrusivePtr<GUIComponent> window = screen->GetComponent("chatroot");
    ASSERT_TRUE(window->IsVisible()) << "the key opens the chat window";
    ViewBox windowBox;
    ASSERT_TRUE(DrawnBox(*window->GetNode(), windowBox));

    const IntrusivePtr<TextList>& log = screen->GetChatLog();
    std::vector<std::string> shown;
    // Goes through the rows of the window, not the lines of the log. Rows without text are passed
    // over, so shown holds just what a player could read, from top to bottom.
    for (int32_t row = 0; row < log->GetRowCount(); ++row) {
        const IntrusivePtr<GUIComponent> label = log->GetRow(row);
        const IntrusivePtr<SceneNode>& caption = label->GetCaptionNode();
        if (label->GetCaption().empty() || !caption)
            continue;
        shown.push_back(label->GetCaption());
        ViewBox box;
        ASSERT_TRUE(DrawnBox(*caption, box)) << label->GetCaption();
        EXPECT_TRUE(Inside(box, windowBox)) << label->GetCaption() << " " << box.Describe();
        bool seen = false;
        // Searches the caption's nodes at any depth for one that is visible, more than half opaque
        // and has a width. The caption node itself is left out because it may merely hold the
        // glyphs. A std::function is used so that the lambda can call itself by name.
        std::function<void(const SceneNode&)> look = [&](const SceneNode& node) {
            seen = seen || (&node != caption.Get() && node.IsVisible() && node.GetDisplayedAlpha(0) > 0x80 &&
                            node.GetQuad().width > 0.0f);
            if (node.GetChildren())
                for (const IntrusivePtr<HierarchyNode>& child : node.GetChildren()->nodes)
                    if (const SceneNode* inner = dynamic_cast<const SceneNode*>(child.Get()))
                        look(*inner);
        };
        look(*caption);
        EXPECT_TRUE(seen) << label->GetCaption() << " is drawn but cannot be seen";
    }
    // Comparing an empty range succeeds, so without a minimum number of rows the next check could
    // pass on a blank window.
    ASSERT_GT(shown.size(), 5u);
    EXPECT_TRUE(std::equal(shown.rbegin(), shown.rend(), lines.rbegin())) << "the newest lines, in order";

    ViewBox close;
    ASSERT_TRUE(DrawnBox(*screen->GetComponent("closechatbutton")->GetNode(), close));
    EXPECT_TRUE(Inside(close, windowBox)) << close.Describe() << " in " << windowBox.Describe();
    const IntrusivePtr<ScrollBar>& scroll = log->GetScrollBar();
    ASSERT_TRUE(scroll);
    for (const IntrusivePtr<GUIComponent>& part : {scroll->GetUpButton(), scroll->GetTrack(), scroll->GetThumb()}) {
        ViewBox bar;
        ASSERT_TRUE(part && DrawnBox(*part->GetNode(), bar)) << "the scroll bar shows";
        EXPECT_FALSE(close.Overlaps(bar, 0.0f)) << close.Describe() << " over the scroll bar " << bar.Describe();
    }
}

// The chat line opens with its caption where nothing covers it: inside the
// view, clear of the chat window, the top buttons and the action panel.
TEST_F(Battle, TheChatLineOpensWithItsCaptionClearOfTheWindowAndThePanel)
{
    IntrusivePtr<GameScreen> screen = Open();
    // The window is opened first, so the line is tested in the most crowded arrangement, with both
    // on the screen.
    screen->ToggleChat();
    screen->SayOrOpenChat();
    Frames(3);
    const IntrusivePtr<GUIComponent> line = screen->GetComponent("inputbox");
    ASSERT_TRUE(line->IsVisible());
    EXPECT_EQ(line->GetCaption(), Local("Screen.Game.saytoall"));
    ViewBox box;
    ASSERT_TRUE(DrawnBox(*line->GetNode(), box));
    EXPECT_TRUE(Inside(box, ViewBox{-400.0f, -300.0f, 400.0f, 300.0f})) << box.Describe();
    for (const char* name : {"chatroot", "quitbutton", "optionsbutton", "nextunitbutton", "hudpanel", "chatbutton"}) {
        ViewBox other;
        ASSERT_TRUE(DrawnBox(*screen->GetComponent(name)->GetNode(), other)) << name;
        EXPECT_FALSE(box.Overlaps(other, 0.0f)) << box.Describe() << " over " << name << " " << other.Describe();
    }
    const IntrusivePtr<SceneNode>& caption = line->GetCaptionNode();
    ASSERT_TRUE(caption);
    ViewBox captionBox;
    ASSERT_TRUE(DrawnBox(*caption, captionBox));
    // The typing field lies inside the input box, so the check against the other controls says
    // nothing about it. The caption is compared with it separately.
    ViewBox edit;
    ASSERT_TRUE(DrawnBox(*line->FindComponent("editbox")->GetNode(), edit));
    EXPECT_FALSE(captionBox.Overlaps(edit, 0.0f))
        << "the caption " << captionBox.Describe() << " stands above the typing field " << edit.Describe();
}

// The newest floating line, short or as long as a chat line gets, reads
// whole: no action button, in the first row or the row above, and no part of
// the lower panel lies over it; nor do the buttons lie over the panel.
TEST_F(Battle, TheNewestFloatingLineAndTheActionButtonsLieClearOfEachOther)
{
    IntrusivePtr<GameScreen> screen = Open();
    const ToolbarButtonSet& toolbar = *screen->GetToolbar();
    // Takes the place from the hit centre and the size instead of the drawn picture, so a button
    // without an action, which draws nothing, still has a box to keep clear of.
    const auto boxOf = [](const GUIComponent& component) {
        const Vector2 centre = component.GetHitCentre();
        const float halfWidth = float(component.GetWidth()) / 2.0f;
        const float halfHeight = float(component.GetHeight()) / 2.0f;
        return ViewBox{centre.x - halfWidth, centre.y - halfHeight, centre.x + halfWidth, centre.y + halfHeight};
    };
    std::vector<std::pair<std::string, ViewBox>> buttons;
    for (int32_t i = 0; i < kToolbarButtonCount; ++i)
        buttons.emplace_back("button " + std::to_string(i), boxOf(*toolbar.GetButton(i)));
    std::vector<std::pair<std::string, ViewBox>> panel;
    for (const char* name : {"hudpanel", "value_ap", "value_ap_counter", "weaponslot1", "swapweaponbutton",
                             "inventorybutton", "endbutton", "chatbutton"})
        panel.emplace_back(name, boxOf(*screen->GetComponent(name)));
    for (const auto& button : buttons)
        for (const auto& part : panel)
            EXPECT_FALSE(button.second.Overlaps(part.second, 0.0f))
                << button.first << " " << button.second.Describe() << " over " << part.first << " "
                << part.second.Describe();

    for (const char* text : {"Your turn", "Sigrun: the left flank is clear, I am moving up to the fence now"}) {
        screen->AddLogMessage(text);
        // Each newer line stands 14 lower in the climbing log.
        const SceneNode* newest = nullptr;
        // The order of the children is not relied on: the newest line is the one with the greatest
        // y. Nodes that are not scene nodes are passed over.
        for (const IntrusivePtr<HierarchyNode>& node : screen->GetFloatingLog()->GetChildren()->nodes) {
            const SceneNode* line = dynamic_cast<const SceneNode*>(node.Get());
            if (line != nullptr && (newest == nullptr || line->GetPosition().y > newest->GetPosition().y))
                newest = line;
        }
        ASSERT_NE(newest, nullptr);
        Vector2 low;
        Vector2 high;
        // The bounds are relative to the node, so its world position is added to compare them with
        // the boxes of the controls.
        newest->GetBounds(low, high);
        const Vector3& at = newest->GetWorldPosition();
        const ViewBox line{at.x + low.x, at.y + low.y, at.x + high.x, at.y + high.y};
        // A line measured as empty would overlap nothing and pass the checks below, so it must
        // have a real width first.
        ASSERT_GT(line.Width(), 40.0f) << text << " was measured with its font";
        EXPECT_GE(line.left, -400.0f) << text;
        for (const auto& other : buttons)
            EXPECT_FALSE(line.Overlaps(other.second, 0.0f))
                << text << " " << line.Describe() << " under " << other.first << " " << other.second.Describe();
        for (const auto& other : panel)
            EXPECT_FALSE(line.Overlaps(other.second, 0.0f))
                << text << " " << line.Describe() << " under " << other.first << " " << other.second.Describe();
    }
}

// A turn's announcement takes the place of the one still shown: "Your turn!"
// never lies under the next player's turn, nor stays through it.
TEST_F(Battle, ANewAnnouncementEndsTheOneStillShown)
{
    IntrusivePtr<GameScreen> screen = Open();
    EXPECT_FALSE(screen->GetCenterMessage());
    screen->ShowCenterMessage("", 0);
    EXPECT_FALSE(screen->GetCenterMessage()) << "an empty text shows nothing";
    screen->ShowCenterMessage("Your turn!", 0);
    // Held by the test, so the first announcement can still be examined after the screen has moved
    // on to the second.
    const IntrusivePtr<SceneNode> first = screen->GetCenterMessage();
    ASSERT_TRUE(first);
    // A timeout of 1 marks a node that is about to go, so a fresh announcement must not have it.
    EXPECT_NE(first->GetTimeout(), 1);
    Frames(2);
    screen->ShowCenterMessage("Ann's turn", 0);
    const IntrusivePtr<SceneNode> second = screen->GetCenterMessage();
    ASSERT_TRUE(second);
    EXPECT_NE(second, first);
    EXPECT_EQ(first->GetTimeout(), 1) << "the first announcement goes at once";
    EXPECT_NE(second->GetTimeout(), 1);
    Frames(2);
    EXPECT_FALSE(first->IsAlive()) << "and leaves the display";
    EXPECT_TRUE(second->IsAlive());
}

// Team icons come only when two players share a team; the own turn's line
// is marked.
TEST_F(Battle, ThePlayerListShowsTeamsAndMarksTheOwnTurn)
{
    IntrusivePtr<GameScreen> screen = Open();
    IntrusivePtr<GamePlayerList> players = new GamePlayerList();
    // The own player gets team 1 and the other team 2. Nobody shares a team at first, so no line
    // carries the icon.
    for (const int64_t id : {kGameOwnId, int64_t(600)}) {
        IntrusivePtr<PlayerProfile> player = new PlayerProfile(0, "P" + std::to_string(id), 3);
        player->playerId = id;
        players->Add(new GamePlayer(player, uint8_t(id == kGameOwnId ? 1 : 2)));
    }
    session->SetPlayers(players);
    screen->RefreshPlayerList();
    ASSERT_EQ(screen->GetPlayerLines().size(), 2u);
    EXPECT_EQ(screen->GetPlayerLines()[0].find("#{teamcolor}"), std::string::npos);
    // The session's turn belongs to the own player, so the first line begins with the mark and the
    // second has none.
    EXPECT_EQ(screen->GetPlayerLines()[0].rfind("#[!0x77FFFFFF]", 0), 0u);
    EXPECT_EQ(screen->GetPlayerLines()[1].find("#[!"), std::string::npos);

    // The team is changed in the same player object the session holds, so a refresh is enough to
    // show it.
    players->GetPlayers()[1]->team = 1;
    screen->RefreshPlayerList();
    for (const std::string& line : screen->GetPlayerLines())
        EXPECT_NE(line.find("#{teamcolor}"), std::string::npos) << line;
    // After two refreshes there are still two lines: a refresh replaces the list and does not add
    // to it.
    EXPECT_EQ(screen->GetToolbar()->GetPlayerList()->GetLineCount(), 2);
}

// The item fixtures' prototypes the action panel shows.
const uint16_t kGrenade = 202;
const uint16_t kKnife = 204;
const uint16_t kMedkit = 300;
const uint16_t kTrap = 500;

// Prepares the tests of the action row and the weapon slots. Whether the inventory hint was shown
// is kept once for the whole run and not in each toolbar, so it is cleared before and after every
// test; otherwise a hint shown in one test would keep it from appearing in another.
class Toolbar : public Battle {
protected:
    Toolbar() { ToolbarButtonSet::InventoryHintShown() = false; }
    ~Toolbar() override { ToolbarButtonSet::InventoryHintShown() = false; }

    // The children of a button's icon holder: its icon and labels.
    static size_t IconParts(const ToolbarButtonSet& toolbar, int32_t index)
    {
        // Gives 0 when the holder, its node or the list of children does not exist, so an index
        // without an icon needs no check by the caller.
        const IntrusivePtr<GUIComponent> holder = toolbar.GetIconHolder(index);
        const IntrusivePtr<SceneNode> picture = holder ? holder->GetNode() : nullptr;
        return picture && picture->GetChildren() ? picture->GetChildren()->nodes.size() : 0;
    }

    ItemPrototypes prototypes;
};

TEST_F(Toolbar, TheRowShowsTheUnitsActionsWithTheirLabelsKeysAndHints)
{
    IntrusivePtr<GameScreen> screen = Open();
    // Four items make two buttons: the knife is in hand and gets none, and the two stacks of
    // medikits share one. The trap comes first although a medikit is carried before it.
    const IntrusivePtr<CombatUnit> unit =
        AddArmedUnit(kOwnTeam, Point16(5, 5), 5, {{kKnife, -1}, {kMedkit, 2}, {kTrap, -1}, {kMedkit, 3}});
    screen->SetCurrentUnit(unit);
    const ToolbarButtonSet& toolbar = *screen->GetToolbar();
    EXPECT_TRUE(toolbar.GetToolbar()->IsVisible());
    ASSERT_EQ(toolbar.GetButtonCount(), 2);
    struct Case {
        uint16_t prototype;
        size_t parts;
    } cases[] = {{kTrap, 1}, {kMedkit, 3}};
    for (int32_t i = 0; i < 2; ++i) {
        const IntrusivePtr<GUIComponent> button = toolbar.GetButton(i);
        EXPECT_EQ(toolbar.GetAction(i).prototypeId, cases[i].prototype);
        EXPECT_EQ(toolbar.GetAction(i).value, -1);
        EXPECT_TRUE(button->IsVisible()) << i;
        EXPECT_TRUE(button->IsEnabled()) << i;
        // The function keys follow each other in the key codes, so button i answers to F1 + i
        // here. Button 10 breaks the pattern, as the next test shows.
        EXPECT_EQ(button->GetHotkey(), KEY_F1 + i);
        EXPECT_EQ(button->GetTag(), i);
        EXPECT_FALSE(button->GetHint().empty()) << i;
        // The fixture's trap has no picture: its cost alone.
        EXPECT_EQ(IconParts(toolbar, i), cases[i].parts) << "icon, count and cost";
    }
    for (int32_t i = 2; i < kToolbarButtonCount; ++i)
        EXPECT_FALSE(toolbar.GetButton(i)->IsVisible()) << i;
    // Every button, the twentieth too, lies whole inside the 800 x 600 view.
    for (int32_t i = 0; i < kToolbarButtonCount; ++i) {
        const IntrusivePtr<GUIComponent> button = toolbar.GetButton(i);
        const Vector3 at = button->GetWorldPosition();
        EXPECT_GE(at.x - float(button->GetWidth()) * 0.5f, -400.0f) << i;
        EXPECT_LE(at.x + float(button->GetWidth()) * 0.5f, 400.0f) << i;
        EXPECT_GE(at.y - float(button->GetHeight()) * 0.5f, -300.0f) << i;
        EXPECT_LE(at.y + float(button->GetHeight()) * 0.5f, 300.0f) << i;
    }
    EXPECT_FALSE(toolbar.GetControl("weaponslot1")->GetHint().empty()) << "the knife's hint";
    // Every picture and text of the panel is there (the fixture's items
    // have no names in the program's language).
    for (const LogCapture::Line& line : log.Lines()) {
        // Warnings about item names are expected from these fixtures, so an empty log cannot be
        // demanded. Instead the messages are searched for parts that point to a missing picture,
        // layout or screen text.
        if (line.level < LogLevel::Warning.GetValue())
            continue;
        for (const char* part : {"/texture/", "/object/", "/gui/", "hint.", "Screen.Game."})
            EXPECT_EQ(line.message.find(part), std::string::npos) << line.message;
    }

    // Fewer points than the trap costs disable it.
    unit->GetState().commonPoints = 0;
    // The unit's state was changed behind the toolbar's back, so the unit is set again to have the
    // row worked out anew. The same holds for the changes that follow.
    screen->SetCurrentUnit(unit);
    EXPECT_FALSE(toolbar.GetButton(0)->IsEnabled());
    // A dead unit, or none, hides the row.
    unit->GetState().hitPoints = 0;
    screen->SetCurrentUnit(unit);
    EXPECT_FALSE(toolbar.GetToolbar()->IsVisible());
    unit->GetState().hitPoints = 20;
    screen->SetCurrentUnit(unit);
    EXPECT_TRUE(toolbar.GetToolbar()->IsVisible());
    screen->SetCurrentUnit(nullptr);
    EXPECT_FALSE(toolbar.GetToolbar()->IsVisible());
}

TEST_F(Toolbar, OnlyTwentyButtonsFillAndTheEleventhListensToNumLock)
{
    IntrusivePtr<GameScreen> screen = Open();
    ToolbarButtonSet& toolbar = *screen->GetToolbar();
    ToolbarAction action;
    action.record.prototypeId = kMedkit;
    action.item = MakeItem(kMedkit);
    action.enabled = true;
    // Five more calls than there are places: the surplus actions are dropped and the count stops
    // at the limit.
    for (int32_t i = 0; i < kToolbarButtonCount + 5; ++i)
        toolbar.AddButton(action, nullptr, 1);
    EXPECT_EQ(toolbar.GetButtonCount(), kToolbarButtonCount);
    EXPECT_EQ(toolbar.GetButton(10)->GetHotkey(), KEY_NUMLOCK);
    EXPECT_EQ(toolbar.GetButton(19)->GetHotkey(), KEY_ADD);
    // An index on either side of the range gives an empty action, with prototype 0 and value -1,
    // and a null button, so a caller need not check the index first.
    for (int32_t index : {-1, kToolbarButtonCount, 1000}) {
        EXPECT_EQ(toolbar.GetAction(index).prototypeId, 0) << index;
        EXPECT_EQ(toolbar.GetAction(index).value, -1) << index;
        EXPECT_FALSE(toolbar.GetButton(index)) << index;
    }
    // Without a unit the row is emptied, and the actions are cleared along with the buttons, so a
    // stale one cannot be read through a hidden button.
    toolbar.ShowActions(nullptr, ToolbarContext());
    EXPECT_EQ(toolbar.GetButtonCount(), 0);
    EXPECT_FALSE(toolbar.GetButton(0)->IsVisible());
    EXPECT_EQ(toolbar.GetAction(0).prototypeId, 0) << "a hidden button keeps no action";
}

TEST_F(Toolbar, AnItemClickStartsItsUseTreatingATeamMateBeside)
{
    IntrusivePtr<GameScreen> screen = Open();
    const IntrusivePtr<CombatUnit> unit = AddArmedUnit(kOwnTeam, Point16(5, 5), 5, {{kKnife, -1}, {kMedkit, 2}});
    // This effect lets the unit treat others. With a living team-mate on the neighbouring cell (6,
    // 6) the medikit's action becomes kind 1, which asks for a target.
    unit->GetStats().effects[EffectCureOther] = 1;
    const IntrusivePtr<CombatUnit> mate = AddArmedUnit(kOwnTeam, Point16(6, 6), 5, {});
    // One of the own squad: its mode takes the item it was asked with.
    world.client.GetLobbyData().profile->teamUnitIds[0] = unit->GetUnitId();
    session->SetSelectedUnitId(int64_t(unit->GetUnitId()));
    struct Case {
        int16_t mateHitPoints;
        bool choosesMate;
    } cases[] = {{20, true}, {0, false}};
    // The team-mate lives in the first case and is dead in the second. A dead one does not count
    // as a patient, so the action falls back to kind 0.
    for (const Case& c : cases) {
        mate->GetState().hitPoints = c.mateHitPoints;
        // Takes back the mode the first case has left, or the second would find the medikit's
        // target mode already set.
        session->SetActionMode(CombatSession::NoActionMode, 0);
        // The team-mate's health changed above, and the kind of each action is decided when the
        // unit is set, so this call has to come after it.
        screen->SetCurrentUnit(unit);
        ASSERT_EQ(screen->GetToolbar()->GetAction(0).prototypeId, kMedkit);
        EXPECT_EQ(screen->GetToolbar()->GetAction(0).kind, c.choosesMate ? 1 : 0);
        screen->GetToolbar()->GetButton(0)->Click(true);
        // Beside a team-mate the medikit's target is chosen on the map.
        EXPECT_EQ(session->GetActionMode() == CombatSession::MedikitTargetMode, c.choosesMate) << c.mateHitPoints;
        // Without one the unit treats itself and keeps its weapon's mode.
        EXPECT_EQ(session->GetItemPrototypeId(), c.choosesMate ? kMedkit : kKnife) << c.mateHitPoints;
        const std::vector<int16_t> sent = SentIds();
        EXPECT_EQ(std::count(sent.begin(), sent.end(), int16_t(222)), 0) << "no special action";
    }
}

TEST_F(Toolbar, TheSuicideAsksFirstAndOnlyAYesRequestsIt)
{
    IntrusivePtr<GameScreen> screen = Open();
    // The unit has a grenade, the effect set below and a single point. Together they yield the one
    // button whose value is kKamikazeAction.
    const IntrusivePtr<CombatUnit> unit = AddArmedUnit(kOwnTeam, Point16(5, 5), 1, {{kGrenade, -1}});
    unit->GetStats().effects[EffectGrenadeAutouse] = 1;
    profile->teamUnitIds[0] = unit->GetUnitId();
    session->SetSelectedUnitId(int64_t(unit->GetUnitId()));
    screen->SetCurrentUnit(unit);
    const ToolbarButtonSet& toolbar = *screen->GetToolbar();
    ASSERT_EQ(toolbar.GetButtonCount(), 1);
    EXPECT_EQ(toolbar.GetAction(0).value, kKamikazeAction);
    EXPECT_TRUE(toolbar.GetButton(0)->IsEnabled()) << "one point is enough";
    EXPECT_NE(toolbar.GetButton(0)->GetHint().find(Local("hint.kamikaze_suicide")), std::string::npos);

    toolbar.GetButton(0)->Click(true);
    ASSERT_TRUE(TopBox());
    EXPECT_TRUE(SentIds().empty()) << "nothing before the answer";
    Click(TopBox()->GetComponent("nobutton"));
    // Waits for the box to close, with a limit so that a box that stays fails the next check
    // instead of hanging the test.
    for (int frame = 0; frame < 100 && TopBox(); ++frame)
        Frame();
    EXPECT_TRUE(SentIds().empty());

    toolbar.GetButton(0)->Click(true);
    AnswerYes();
    EXPECT_EQ(SentIds(), std::vector<int16_t>{222});
}

TEST_F(Toolbar, TheSecondWeaponSlidesOutForAnOwnUnitOnly)
{
    IntrusivePtr<GameScreen> screen = Open();
    const IntrusivePtr<CombatUnit> own = AddArmedUnit(kOwnTeam, Point16(5, 5), 4, {{kKnife, -1}});
    const IntrusivePtr<CombatUnit> enemy = AddArmedUnit(kOwnTeam + 1, Point16(9, 9), 4, {{kKnife, -1}});
    const IntrusivePtr<SceneNode> frame = screen->GetComponent("weaponslot2frame")->GetNode();
    const IntrusivePtr<SceneNode> hint = screen->GetComponent("weaponslot2hint")->GetNode();
    ASSERT_TRUE(frame);
    ASSERT_TRUE(hint);
    // Reads where the slide is going to end from its last key, so the test need not wait for it.
    // With no slide it gives 1000, a value outside the view that cannot be taken for a real place.
    const auto lastY = [&frame]() {
        return frame->GetKeys().empty() ? 1000.0f : frame->GetKeys().back()->GetPosition().y;
    };

    // The enemy is selected first: the slot must neither move nor sound, which also shows that the
    // keys found later come from the own unit's slide.
    session->SetSelectedUnitId(int64_t(enemy->GetUnitId()));
    screen->ShowSecondWeapon(true);
    EXPECT_TRUE(session->Steps("sound").empty());
    EXPECT_TRUE(frame->GetKeys().empty());

    session->SetSelectedUnitId(int64_t(own->GetUnitId()));
    // The event is fired at the button itself, so this test depends neither on the pointer nor on
    // where the button lies.
    screen->GetComponent("swapweaponbutton")->FireEvent(kEventMouseIn, 0, 0);
    EXPECT_EQ(session->Steps("sound"), std::vector<std::string>{"sound /sound/window_moves_in.ogg"});
    // The slot slides out to -82 and, when the pointer leaves, back to -2.
    EXPECT_FLOAT_EQ(lastY(), -82.0f);
    EXPECT_EQ(hint->GetAlpha(), 0) << "the hint fades in later";
    EXPECT_EQ(hint->GetKeys().size(), 2u);
    // The row shows the unit's 4 common points with the cost of switching weapons lit, spent in
    // mode 0, which touches no move points.
    EXPECT_EQ(screen->GetComponent("value_ap")->GetCaption(),
              ActionPointRow(4, 0, own->GetActionPoints(CombatUnit::PointsUsed), 0,
                             own->GetActionCost(CombatUnit::ActionSwitchWeapon)));

    session->steps.clear();
    screen->GetComponent("swapweaponbutton")->FireEvent(kEventMouseOut, 0, 0);
    EXPECT_TRUE(session->Steps("sound").empty());
    EXPECT_FLOAT_EQ(lastY(), -2.0f);
    // Leaving drops the hint's unfinished fade, so it cannot come up after the pointer has gone.
    // The way back makes no sound.
    EXPECT_TRUE(hint->GetKeys().empty());
}

// The pointer onto Swap lights the swap's point whether it comes from the
// panel or from the map, whose preview is cleared in the same step as Swap
// lights its cost; it stays lit while the pointer rests there, and goes
// when it leaves.
TEST_F(Toolbar, SwapsCostIsLitComingFromTheMapAsFromThePanel)
{
    IntrusivePtr<GameScreen> screen = Open();
    // Here the real battle's previews have to write to the screen, since the test is about their
    // order against the button's own. Hence the session gets the screen and previews is switched
    // on.
    session->SetGameScreen(screen);
    session->previews = true;
    const IntrusivePtr<CombatUnit> own = AddArmedUnit(kOwnTeam, Point16(5, 5), 4, {{kKnife, -1}});
    profile->teamUnitIds[0] = own->GetUnitId();
    session->SetSelectedUnitId(int64_t(own->GetUnitId()));
    screen->SetCurrentUnit(own);
    const int32_t swapCost = own->GetActionCost(CombatUnit::ActionSwitchWeapon);
    // A swap that cost nothing would make the lit and the unlit row the same text, and the
    // comparisons below would prove nothing.
    ASSERT_GT(swapCost, 0);
    const int32_t used = own->GetActionPoints(CombatUnit::PointsUsed);
    const std::string lit = ActionPointRow(4, 0, used, 0, swapCost);
    const std::string unlit = ActionPointRow(4, 0, used, 0, 0);
    ASSERT_NE(lit, unlit);
    const IntrusivePtr<GUIComponent> row = screen->GetComponent("value_ap");
    const Vector3 swap = screen->GetComponent("swapweaponbutton")->GetWorldPosition();
    const Vector3 end = screen->GetComponent("endbutton")->GetWorldPosition();
    struct Case {
        const char* from;
        Vector2 point;
    } cases[] = {{"the map", {100.0f, 40.0f}}, {"the panel", {end.x, end.y}}};
    for (const Case& c : cases) {
        // Moves the fixture's mouse and runs frames instead of firing events, so clearing the
        // map's preview and lighting the cost happen in the order they have in play.
        MoveMouse(c.point.x, c.point.y);
        Frames(3);
        EXPECT_EQ(row->GetCaption(), unlit) << c.from;
        MoveMouse(swap.x, swap.y);
        Frame();
        // Checked after a single frame, because a preview cleared late would wipe the light in
        // just that frame. The check after five more shows that nothing puts it out later.
        EXPECT_EQ(row->GetCaption(), lit) << "on Swap, from " << c.from;
        Frames(5);
        EXPECT_EQ(row->GetCaption(), lit) << "resting on Swap, from " << c.from;
    }
    MoveMouse(100.0f, 40.0f);
    Frames(2);
    EXPECT_EQ(row->GetCaption(), unlit) << "back on the map";
}

// The inventory opened with I while the pointer rests on Swap lies over the
// battle's screen, whose second weapon's hint is drawn above it: Swap sees
// the pointer go, so the hint fades out and the slot slides back. Closed,
// the pointer still on Swap brings them out again.
TEST_F(Toolbar, TheSecondWeaponsHintGoesWhenTheInventoryOpensOverSwap)
{
    IntrusivePtr<GameScreen> screen = Open();
    session->SetGameScreen(screen);
    const IntrusivePtr<CombatUnit> own = AddArmedUnit(kOwnTeam, Point16(5, 5), 4, {{kKnife, -1}});
    profile->teamUnitIds[0] = own->GetUnitId();
    session->SetSelectedUnitId(int64_t(own->GetUnitId()));
    screen->SetCurrentUnit(own);
    IntrusivePtr<Screen> inventory;
    // The base class has to be named because the Open of Battle hides the one of ScreenTest. The
    // hook refers to the local variable above, so it must not run once the test body has ended.
    session->openInventory = [&] {
        inventory = ScreenTest::Open<Screen>("/gui/unitinventoryscreen.xml");
    };
    const IntrusivePtr<GUIComponent> swap = screen->GetComponent("swapweaponbutton");
    const IntrusivePtr<SceneNode> hint = screen->GetComponent("weaponslot2hint")->GetNode();
    const IntrusivePtr<SceneNode> frame = screen->GetComponent("weaponslot2frame")->GetNode();
    ASSERT_TRUE(swap && hint && frame);
    // The place at rest is read before the pointer moves, so that sliding out and back can both be
    // judged against it.
    const float slotInY = frame->GetPosition().y;
    const Vector3 at = swap->GetWorldPosition();
    MoveMouse(at.x, at.y);
    // Long enough for the fade and the slide to finish, so the final values can be compared and
    // not those on the way.
    Frames(60);
    ASSERT_TRUE(swap->IsHovered());
    ASSERT_EQ(hint->GetAlpha(), 255) << "the hint has faded in";
    ASSERT_NE(frame->GetPosition().y, slotInY) << "the slot has slid out";

    // The fixture's keyboard holds virtual keys while the screen works with key codes, hence the
    // conversion. The key is down for one frame, so the inventory is asked for once.
    graphics->Hold(KeyCodeToVirtualKey(KEY_I), true);
    Frame();
    graphics->Hold(KeyCodeToVirtualKey(KEY_I), false);
    Frames(60);
    ASSERT_EQ(session->Steps("inventory").size(), 1u);
    ASSERT_TRUE(inventory && screens->IsTopScreen(inventory.Get()));
    EXPECT_FALSE(swap->IsHovered());
    EXPECT_EQ(hint->GetAlpha(), 0) << "no hint over the inventory";
    EXPECT_FLOAT_EQ(frame->GetPosition().y, slotInY) << "the slot back in";

    EXPECT_TRUE(screens->RemoveScreen(inventory));
    // The pointer has not moved since it was put on Swap. The hover has to come back because the
    // screen above is gone, not because of a new movement.
    Frames(60);
    EXPECT_TRUE(swap->IsHovered());
    EXPECT_EQ(hint->GetAlpha(), 255) << "on Swap again";
}

// A stack as the second weapon: its count, at the icon's bottom right, is
// drawn whole inside the view and beside the end-turn button, not under it.
TEST_F(Toolbar, TheSecondWeaponsCountIsReadInsideTheView)
{
    IntrusivePtr<GameScreen> screen = Open();
    const IntrusivePtr<CombatUnit> own = AddArmedUnit(kOwnTeam, Point16(5, 5), 4, {{kKnife, -1}, {kGrenade, 3}});
    // The grenades were the second item added and so have id 2; this puts them into the second
    // slot.
    own->GetUnit()->SetEquippedStuffId(2, 2);
    screen->SetCurrentUnit(own);
    const IntrusivePtr<SceneNode> icon = screen->GetComponent("secondweaponicon")->GetNode();
    ASSERT_TRUE(icon && icon->GetChildren());
    // The icon's first child holds the drawn item. Its own children are the picture and, behind
    // it, the count, which is why the count is taken from the back.
    const IntrusivePtr<SceneNode> view = NodeAs<SceneNode>(icon->SnapshotChildren().front());
    ASSERT_TRUE(view->GetChildren());
    ASSERT_EQ(view->GetChildren()->nodes.size(), 2u) << "the picture and its count";
    const IntrusivePtr<SceneNode> count = NodeAs<SceneNode>(view->SnapshotChildren().back());
    ASSERT_TRUE(count->GetChildren()) << "the count's glyphs";
    Vector2 low;
    Vector2 high;
    count->GetBounds(low, high);
    const Vector3& at = count->GetWorldPosition();
    EXPECT_GE(at.x + low.x, -400.0f);
    EXPECT_LE(at.x + high.x, 400.0f);
    EXPECT_GE(at.y + low.y, -300.0f);
    EXPECT_LE(at.y + high.y, 300.0f) << "the count's bottom in the view";
    const IntrusivePtr<GUIComponent> end = screen->GetComponent("endbutton");
    // Compares the right end of the count with the left edge of the button, which is its centre
    // less half its width.
    EXPECT_LE(at.x + high.x, end->GetWorldPosition().x - float(end->GetWidth()) / 2.0f) << "left of the end button";
}

TEST_F(Toolbar, TheInventoryHintShowsOnceToANewcomer)
{
    IntrusivePtr<GameScreen> screen = Open();
    const std::vector<std::pair<uint16_t, int16_t>> stuff = {{kKnife, -1}, {kMedkit, 2}, {kTrap, -1}, {kMedkit, 1}};
    const IntrusivePtr<CombatUnit> unit = AddArmedUnit(kOwnTeam, Point16(5, 5), 2, stuff);
    ToolbarButtonSet& toolbar = *screen->GetToolbar();
    // Any experience rules the hint out. The next attempt changes just this value, so the
    // experience alone makes the difference.
    profile->experience = 10;
    screen->SetCurrentUnit(unit);
    EXPECT_FALSE(toolbar.GetInventoryHint()) << "not for a player with experience";
    profile->experience = 0;
    screen->SetCurrentUnit(unit);
    ASSERT_TRUE(toolbar.GetInventoryHint());
    const IntrusivePtr<SceneNode> hint = toolbar.GetInventoryHint();
    screen->SetCurrentUnit(unit);
    // Setting the unit again while the hint is up must keep the same node and not stack a second
    // hint on the first.
    EXPECT_EQ(toolbar.GetInventoryHint(), hint) << "one hint at a time";
    toolbar.ExpireInventoryHint();
    EXPECT_FALSE(toolbar.GetInventoryHint());
    EXPECT_EQ(hint->GetTimeout(), 1) << "expired";
    // The hint has gone, yet the mark that it was shown remains for the run. Unit and profile are
    // unchanged, so this mark is what holds it back.
    screen->SetCurrentUnit(unit);
    EXPECT_FALSE(toolbar.GetInventoryHint()) << "once a run";
}
