/*
 * Drives the pre-game room through its components and handlers and checks what the player sees,
 * hears and sends. A test builds a room from a GameInfo and a slot pattern, acts on it by clicks,
 * mouse moves, held keys or newer settings, then reads the widgets and the recorded sounds and
 * commands. Frame runs the screens and moves their clock, so the send delay and the once-a-second
 * indicator depend on the frame lengths given. Slot gestures only send requests; players change
 * places when ShowSettings brings a new table.
 */
#include "client/screens/lobby/PreGameScreen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "client/items/ItemFixtures.h"
#include "client/items/PlayerAbilitySet.h"
#include "client/protocol/ChatLog.h"
#include "client/protocol/ClientLoopback.h"
#include "client/protocol/UserConfig.h"
#include "client/protocol/WordFilter.h"
#include "client/screens/ScreenGuiLink.h"
#include "client/screens/SentChat.h"
#include "client/screens/lobby/PreGameRules.h"
#include "client/screens/unit/UnitStorageScreen.h"
#include "client/units/LocationPlayerList.h"
#include "core/FormatText.h"
#include "demo/DemoScreens.h"
#include "gui/InputHistory.h"
#include "gui/LanguageManager.h"
#include "gui/ScreenFixture.h"
#include "peer/PeerLobbyCommands.h"
#include "peer/PeerLobbyRecords.h"
#include "peer/PeerPayload.h"
#include "scene/EngineApplication.h"
#include "support/MemoryBytes.h"

namespace {

const char kPreGameLocations[] = "tests/client/fixtures/pregame/locations.xml";
// Seven players in up to three teams, both game types.
const int16_t kSevenArea = 71;
// Eight players in up to five teams, game type 1 only.
const int16_t kEightArea = 72;
// Four players, so two teams hold slots 0-1 and 2-3; the readiness cases are written for that
// split.
const int16_t kFourArea = 73;
// More players than the room has slots, to show that the room holds the count to ten.
const int16_t kTwelveArea = 74;
// Ten players, as many as there are slots.
const int16_t kFullArea = 75;
// Windows virtual keys.
const int kReturnKey = 13;
const int kShiftKey = 16;
const int kRightButton = 2;

// CountSteps compares whole entries of the recorded steps, so these must match the recorded text
// exactly, command word included. Put marks a drag that ends without a request, get a pick-up,
// dropped a ban by the ban button, and the last one a grown player count.
const char kStuffPut[] = "PlaySound /sound/stuffput.ogg";
const char kStuffGet[] = "PlaySound /sound/stuffget.ogg";
const char kStuffDropped[] = "PlaySound /sound/stuffdropped.ogg";
const char kArrival[] = "PlaySound /sound/enter_combat.ogg";

// Expected captions are looked up by the same keys the room uses, so the tests follow the language
// file instead of fixing its wording.
std::string Local(const std::string& key)
{
    return LanguageManager::Instance()->GetLocalText(key);
}

// The room on the fixture areas with the demo's recording client, whose own
// player is "Haldor" (level 1, in the seven-player area); a screen link
// that records the steps and sounds; settings and a word filter of the
// test's own. Strings travel with 16-bit lengths, as start-up sets.
class Room : public ScreenTest {
protected:
    Room()
    {
        world.client.SetGuiLink(gui);
        profile->areaId = kSevenArea;
        world.client.GetLobbyData().profile = profile;
        // The input memory and the pressed slot are shared by all rooms of the process, not kept
        // per screen. Without this reset a key or a press left by one test would change how the
        // next one reads its first input.
        PreGameScreen::SharedInput() = PreGameScreen::InputMemory();
        PreGameScreen::SlotPressed() = PreGameScreen::kNoSlotPressed;
    }
    ~Room() override
    {
        // Tests may end with Enter or Shift still held or with the window set inactive. Keys are
        // released and the window made active again here, so that this also happens after an
        // ASSERT has left a test early.
        for (int key : {kReturnKey, kShiftKey, kRightButton})
            graphics->Hold(key, false);
        Core::Instance()->SetActive(true);
        PreGameScreen::SharedInput() = PreGameScreen::InputMemory();
        PreGameScreen::SlotPressed() = PreGameScreen::kNoSlotPressed;
    }

    static GameInfo Game(const std::string& host, uint8_t teamCount)
    {
        // Fields not set here keep the defaults of GameInfo; tests that care about the kind, the
        // type or the turn time set them before opening the room.
        GameInfo game;
        game.gameId = 42;
        game.creator = host;
        game.name = "room";
        game.teamCount = teamCount;
        return game;
    }
    // The slots from a pattern: a letter is a player (upper case ready),
    // '.' an empty slot, 'x' a closed one. Letter 'h' is the own player
    // Haldor, 'b' Bob, any other its letter as the name.
    static TeamSlotTable Slots(const std::string& states)
    {
        TeamSlotTable table;
        // A pattern may be shorter than the room, in which case the remaining slots keep their
        // defaults; one longer than kGameSlots is cut.
        for (size_t slot = 0; slot < states.size() && slot < size_t(kGameSlots); ++slot) {
            const char state = states[slot];
            table.slots[slot] = state == 'x' ? TeamSlotTable::kClosed : state == '.' ? TeamSlotTable::kEmpty : 1;
            if (state == 'x' || state == '.')
                continue;
            // The cast comes first because std::tolower is undefined for negative values, which a
            // plain char may hold.
            const char lower = char(std::tolower(static_cast<unsigned char>(state)));
            table.occupants[slot] = new PlayerInfo();
            table.occupants[slot]->name = lower == 'h' ? "Haldor" : lower == 'b' ? "bob" : std::string(1, lower);
            // Upper case is what differs from its lowered form, so 'P' is ready and 'p' is not.
            // The name comes from the lowered letter, which keeps a player the same person when
            // his flag changes between two patterns.
            table.readyFlags[slot] = state != lower ? 1 : 0;
        }
        return table;
    }

    // Opened on top and through its first run, with nothing sent or played yet.
    IntrusivePtr<PreGameScreen> Open(const GameInfo& game, const TeamSlotTable& slots)
    {
        // The order matters: the screen is built and run once, and only then are the commands and
        // steps cleared. Whatever the constructor or the first run sends or plays is therefore
        // lost to the test, so tests about the opening itself build the screen on their own.
        IntrusivePtr<PreGameScreen> screen = new PreGameScreen(game, slots, world.client, locations, settings);
        screens->AddScreen(screen, 0);
        Frame();
        world.client.ClearSent();
        gui->steps.clear();
        return screen;
    }

    // Each command reads as its id, followed by a colon and the payload in hex; one without a
    // payload is the bare id, such as "201".
    std::vector<std::string> Sent() const { return SentCommandTexts(world.client); }
    std::vector<std::pair<std::string, std::string>> SentChat() const { return SentChatLines(world.client); }
    // Log lines holding the text.
    size_t CountLines(const std::string& text) const
    {
        const std::vector<std::string> messages = log.Messages();
        const auto holds = [&](const std::string& message) { return message.find(text) != std::string::npos; };
        return size_t(std::count_if(messages.begin(), messages.end(), holds));
    }
    size_t CountSteps(const std::string& step) const
    {
        return size_t(std::count(gui->steps.begin(), gui->steps.end(), step));
    }

    // The slot's handlers as the GUI delivers a left press, a left release
    // and a right click.
    static void Press(PreGameScreen& screen, int32_t slot)
    {
        // The handler is called directly, past any check the GUI makes on the button, so a test
        // with a guest or a fixed slot shows that the room itself refuses.
        PreGameScreen::OnSlotPress(screen.GetSlotButton(slot), 0, 0);
    }
    static void Release(PreGameScreen& screen, int32_t slot)
    {
        PreGameScreen::OnSlotRelease(screen.GetSlotButton(slot), 0, 0);
    }
    static void LeftClick(PreGameScreen& screen, int32_t slot)
    {
        // Press and release both arrive, as with a real click. The press does the work, and the
        // release on the same slot has to be ignored.
        Press(screen, slot);
        Release(screen, slot);
    }
    static void RightClick(PreGameScreen& screen, int32_t slot) { screen.GetSlotButton(slot)->Click(false); }

    void SetIgnored(std::initializer_list<const char*> names)
    {
        // Replaces the whole ignored list rather than adding to it, so the names given are the
        // only ones ignored afterwards.
        IntrusivePtr<LocationPlayerList> players(new LocationPlayerList());
        for (const char* name : names) {
            IntrusivePtr<PlayerInfo> player(new PlayerInfo());
            player->name = name;
            players->Add(player);
        }
        world.client.SetPlayerList(GameClient::Ignored, players);
    }

    LocationManager locations{kPreGameLocations};
    UserSettings settings;
    // Supplies the phrase that the chat test expects to be held back.
    WordFilter filter{"tests/client/fixtures/wordfilter/phrases.xml"};
    DemoWorld world{input};
    ChatLog& chat = *ChatLog::Instance();
    IntrusivePtr<RecordingGui> gui{new RecordingGui()};
    // The name decides who is host: a game created by "Haldor" makes the own player its host, any
    // other creator makes him a guest. The room reads this same object, so a test sets areaId
    // before opening and may change the level while the room is open.
    IntrusivePtr<PlayerProfile> profile{new PlayerProfile(0, "Haldor", 1)};
};

// Requests and their bytes.

TEST_F(Room, TwoTurnTimeClicksSendOneSettingsCommandJustAfterTheDelay)
{
    // The own player becomes "ann" while the only slot holds a player named "a". The clicks still
    // work, so being host follows from the creator's name and not from a seat.
    profile->name = "ann";
    GameInfo game = Game("ann", 3);
    // The values differ from one another so that a swapped field shows in the bytes. The id
    // travels lowest byte first, 02 01 03 are the kind, the type and the team count, 64 00 is the
    // turn time of 100, and each name follows its 16-bit length, as in 03 00 61 6E 6E.
    game.gameId = 0x0102030405060708;
    game.kind = 2;
    game.gameType = 1;
    game.turnTime = 60;
    game.name = "x";
    IntrusivePtr<PreGameScreen> screen = Open(game, Slots("a......"));
    IntrusivePtr<GUIComponent> add = screen->GetComponent("timeaddbtn");
    add->Click(true);
    Frame(100);
    add->Click(true);
    EXPECT_EQ(screen->GetComponent("turntimevalue")->GetCaption(), "01:40");
    // Two steps of 20 have taken 60 to 100. The second click restarted the delay, and exactly 200
    // ms is not yet enough: the command needs more than that, so one further millisecond sends it.
    Frame(200);
    EXPECT_TRUE(Sent().empty()) << "200 ms after the last click";
    Frame(1);
    EXPECT_EQ(Sent(), std::vector<std::string>{
                          "105: 08 07 06 05 04 03 02 01 00 02 01 03 64 00 03 00 61 6E 6E 01 00 78 00 FF FF"});
    EXPECT_EQ(settings.timeout, 100);
    // Further runs must not send it again, which shows that the pending change is dropped once it
    // has gone out.
    Frames(20);
    EXPECT_EQ(Sent().size(), 1u) << "one command for the burst";
}

TEST_F(Room, TheHostsSlotRequestsCarryTheirBytes)
{
    // All gestures run on this one room, and none of them changes its slots. Bob is still in slot
    // 2 after the kick and the ban, and slot 5 is still empty after the move to it, because only
    // new settings would alter the table.
    IntrusivePtr<PreGameScreen> screen = Open(Game("Haldor", 2), Slots("hpb...x"));
    struct Case {
        const char* what;
        std::function<void()> gesture;
        std::vector<std::string> sent;
    };
    // Command 106 carries the name and then 00 for a kick or 01 for a ban, 107 the slots moved
    // from and to, and 108 the slot and then 01 to open or 00 to close.
    const Case cases[] = {
        {"kick bob", [&] { screen->GetKickButton(2)->Click(true); }, {"106: 03 00 62 6F 62 00"}},
        {"ban bob while dragged",
         [&] {
             LeftClick(*screen, 2);
             screen->GetComponent("banbutton")->Click(true);
         },
         {"106: 03 00 62 6F 62 01"}},
        {"press slot 2, release on 5",
         [&] {
             Press(*screen, 2);
             Release(*screen, 5);
         },
         {"107: 02 05"}},
        {"right click on the closed slot 6", [&] { RightClick(*screen, 6); }, {"108: 06 01"}},
        {"right click on the empty slot 5", [&] { RightClick(*screen, 5); }, {"108: 05 00"}},
        {"quit", [&] { screen->GetComponent("quitbutton")->Click(true); }, {"201"}},
    };
    for (const Case& c : cases) {
        world.client.ClearSent();
        c.gesture();
        EXPECT_EQ(Sent(), c.sent) << c.what;
        // A gesture that leaves a player on the mouse would turn the next case's click into a
        // drop.
        EXPECT_EQ(screen->GetDraggedSlot(), -1) << c.what;
    }
}

TEST_F(Room, AnEmptySlotSixClosesAndAReadyRoomStarts)
{
    // Seven slots in two teams split into 0-3 and 4-6, so the two ready players stand on different
    // sides and the start is allowed. Slot 6 may close because slot 4 keeps the second team in
    // play.
    IntrusivePtr<PreGameScreen> screen = Open(Game("Haldor", 2), Slots("H...P.."));
    RightClick(*screen, 6);
    EXPECT_EQ(Sent(), std::vector<std::string>{"108: 06 00"});
    EXPECT_EQ(CountSteps("PlaySound /sound/mouseclick.ogg"), 1u);
    world.client.ClearSent();
    screen->GetComponent("startbutton")->Click(true);
    EXPECT_EQ(Sent(), std::vector<std::string>{"110"});
    EXPECT_FALSE(screen->GetComponent("equipbtn")->IsEnabled());
    // New settings normally refresh the buttons, so this shows that the start is remembered apart
    // from the slot table and keeps the storage shut.
    screen->ShowSettings(Game("Haldor", 2), Slots("H...P.."));
    EXPECT_FALSE(screen->GetComponent("equipbtn")->IsEnabled()) << "for the rest of the room's life";
}

TEST_F(Room, AGuestGetsReadyAndWithdrawsButNeverStarts)
{
    IntrusivePtr<PreGameScreen> screen = Open(Game("a", 2), Slots("Ah..b.."));
    IntrusivePtr<GUIComponent> ready = screen->GetComponent("readybutton");
    EXPECT_TRUE(ready->GetVisibleFlag());
    EXPECT_FALSE(screen->GetComponent("startbutton")->GetVisibleFlag());
    // The click sends the wish and locks the button. The ready flag itself is not expected to
    // change until settings come back, and the lock keeps a second click from sending another
    // request meanwhile.
    ready->Click(true);
    EXPECT_EQ(Sent(), std::vector<std::string>{"109: 01"});
    EXPECT_FALSE(ready->IsEnabled()) << "until the server's next room";
    EXPECT_FALSE(screen->GetComponent("equipbtn")->IsEnabled());

    // The same guest, now in upper case, is ready: the button is released and turns into the one
    // that withdraws, so the next click sends 00 instead of 01.
    screen->ShowSettings(Game("a", 2), Slots("AH..b.."));
    EXPECT_TRUE(ready->IsEnabled());
    EXPECT_EQ(ready->GetCaption(), Local("Screen.PreGame.notready"));
    EXPECT_FALSE(screen->GetComponent("equipbtn")->IsEnabled()) << "a ready player keeps his stuff";
    EXPECT_FALSE(ready->FindComponent("readyhint")->GetVisibleFlag());
    world.client.ClearSent();
    ready->Click(true);
    EXPECT_EQ(Sent(), std::vector<std::string>{"109: 00"});

    world.client.ClearSent();
    // The button is hidden for a guest, but Click is called on it all the same, and still nothing
    // may go out.
    screen->GetComponent("startbutton")->Click(true);
    EXPECT_TRUE(Sent().empty()) << "only the host starts";
}

TEST_F(Room, OneSettingsCommandPerBurstSentOnlyOnceTheDelayHasPassed)
{
    IntrusivePtr<PreGameScreen> screen = Open(Game("Haldor", 2), Slots("hP..b.."));
    // Three changes 150 ms apart: the delay counts from the last one.
    screen->GetTeamCountButton(2)->Click(true);
    // The changes fall at 0, 150 and 300 ms. Counted from the first one, the delay would run out
    // before the third change, and two commands would go out instead of one.
    Frame(150);
    screen->GetComponent("timedecbtn")->Click(true);
    Frame(150);
    screen->GetGameTypeButton(1)->Click(true);
    // Button 2 stands for three teams, since only button 0 breaks the rule of index plus one. The
    // room shows the changes at once, before anything has been sent.
    EXPECT_EQ(screen->GetGame().teamCount, 3);
    EXPECT_EQ(screen->GetGame().turnTime, 40);
    EXPECT_EQ(screen->GetGame().gameType, 1);
    EXPECT_EQ(settings.gameType, 1);
    EXPECT_EQ(screen->GetSlots().readyFlags[1], 0) << "a change clears the others' ready flags";
    Frame(200);
    EXPECT_TRUE(Sent().empty());
    Frame(1);
    ASSERT_EQ(world.client.GetSent().size(), 1u);
    EXPECT_EQ(world.client.GetSent()[0].id, 105);
}

TEST_F(Room, TheStorageButtonOpensTheStorageForTheFirstUnit)
{
    LobbyData& lobby = world.client.GetLobbyData();
    // Every unit gets a container and the storage exists too, so the storage screen has something
    // to show for each of them.
    for (int32_t slot = 0; slot < LobbyData::UnitCount; ++slot) {
        lobby.units[slot] = new Unit(1, uint64_t(90 + slot));
        lobby.unitContainers[slot] = new GameContainer(80 + slot, 10);
    }
    lobby.storage = new GameContainer(1, 30);
    IntrusivePtr<PreGameScreen> screen = Open(Game("a", 2), Slots("ah..b.."));
    const int32_t open = screens->GetScreenCount();
    screen->GetComponent("equipbtn")->Click(true);
    EXPECT_EQ(screens->GetScreenCount(), open + 1);
    IntrusivePtr<UnitStorageScreen> storage = dynamic_cast<UnitStorageScreen*>(screens->FindScreen("UnitStorageScreen").Get());
    ASSERT_TRUE(storage);
    EXPECT_EQ(storage->GetCurrentIndex(), 0);
    EXPECT_TRUE(Sent().empty());
    // Closing the storage screen is the moment at which changes could be sent; nothing was moved,
    // so nothing may follow.
    screens->RemoveAll();
    Frame();
    EXPECT_TRUE(Sent().empty()) << "nothing changed";
}

// Layout and the settings panel.

TEST_F(Room, SevenPlayersInTwoTeamsStandInTwoTitledColumns)
{
    IntrusivePtr<PreGameScreen> screen = Open(Game("Haldor", 2), Slots("hPqrStu"));
    EXPECT_EQ(screen->GetTeamSizes()[0], 4);
    EXPECT_EQ(screen->GetTeamSizes()[1], 3);
    // The same positions as in the rules test, 20 for a title and 32 for a slot, now read from the
    // buttons themselves to show that the layout reaches them.
    const float ys[] = {20, 52, 84, 116, 168, 200, 232};
    for (int32_t slot = 0; slot < kGameSlots; ++slot) {
        const IntrusivePtr<GUIComponent>& button = screen->GetSlotButton(slot);
        EXPECT_EQ(button->GetVisibleFlag(), slot < 7) << slot;
        if (slot < 7) {
            EXPECT_FLOAT_EQ(button->GetPosition().y, ys[slot]) << slot;
        }
        const bool titled = slot == 0 || slot == 4;
        if (slot < 7) {
            EXPECT_EQ(screen->GetSlotTitle(slot)->GetVisibleFlag(), titled) << slot;
        }
        if (titled) {
            EXPECT_EQ(screen->GetSlotTitle(slot)->GetCaption(),
                      FormatText(Local("Screen.PreGame.teamnumber"), slot == 0 ? 1 : 2));
        }
    }
    // Changing to three teams in an open room regroups the same players as 3, 2, 2, so the titles
    // move from slots 0 and 4 to slots 0, 3 and 5. A title left over from the old layout would
    // show here.
    screen->ShowSettings(Game("Haldor", 3), Slots("hPqrStu"));
    EXPECT_EQ(std::vector<int>(screen->GetTeamSizes().begin(), screen->GetTeamSizes().begin() + 4),
              (std::vector<int>{3, 2, 2, 0}));
    for (int32_t slot = 0; slot < 7; ++slot)
        EXPECT_EQ(screen->GetSlotTitle(slot)->GetVisibleFlag(), slot == 0 || slot == 3 || slot == 5) << slot;
}

TEST_F(Room, OneSlotTeamsHaveNoTitlesAndTheFirstButtonIsSelected)
{
    profile->areaId = kEightArea;
    // Eight teams for eight players is one slot per team. That choice belongs to button 0, whose
    // tag is the player count and not its index plus one.
    IntrusivePtr<PreGameScreen> screen = Open(Game("Haldor", 8), Slots("hpq....."));
    EXPECT_TRUE(screen->HasOneSlotTeams());
    EXPECT_FLOAT_EQ(screen->GetSlotButton(0)->GetPosition().y, 20.0f);
    for (int32_t slot = 0; slot < kGameSlots; ++slot) {
        EXPECT_FALSE(screen->GetSlotTitle(slot)->GetVisibleFlag()) << slot;
        EXPECT_EQ(screen->GetSlotTitle(slot)->GetCaption(), "") << slot;
    }
    const IntrusivePtr<GUIComponent>& first = screen->GetTeamCountButton(0);
    EXPECT_EQ(first->GetTag(), 8);
    EXPECT_EQ(first->GetHint(), Local("Screen.NewGame.teamcount0"));
    EXPECT_FALSE(first->IsEnabled()) << "selected";
    EXPECT_FLOAT_EQ(screen->GetComponent("teamcountselector")->GetPosition().x, first->GetPosition().x);
    // The buttons beyond the area's five teams are built too, only hidden. The one for k = 7 has
    // tag 8 like button 0, but it must stay enabled, since only the first may count as selected.
    for (int32_t k = 1; k < kGameTeams; ++k) {
        const IntrusivePtr<GUIComponent>& button = screen->GetTeamCountButton(k);
        EXPECT_EQ(button->GetTag(), k + 1) << k;
        EXPECT_EQ(button->GetVisibleFlag(), k < 5) << k;
        EXPECT_TRUE(button->IsEnabled()) << k;
        // Eight teams of eight players is one player per team again.
        const std::string hint =
            k + 1 == 8 ? Local("Screen.NewGame.teamcount0") : FormatText(Local("Screen.NewGame.teamcount"), k + 1);
        EXPECT_EQ(button->GetHint(), hint) << k;
    }
    // An area offering only type 1: one button, at x 0.
    EXPECT_FALSE(screen->GetGameTypeButton(0));
    ASSERT_TRUE(screen->GetGameTypeButton(1));
    EXPECT_FLOAT_EQ(screen->GetGameTypeButton(1)->GetPosition().x, 0.0f);
}

TEST_F(Room, TheTurnTimeShowsAsMinutesAndIsHeldWithinItsLimits)
{
    struct Case {
        int16_t turnTime;
        const char* button;
        const char* shown;
        int16_t sent;
        int16_t setting;
    };
    // A click moves the time by 20 within 40 to 120. From 110 it reaches 130: the room and the
    // command hold 120, while the user setting keeps the 130. A room that arrives with 30 shows 40
    // without any click. Where no button is named, the last two values are not checked.
    for (const Case c : {Case{60, nullptr, "01:00", 0, 0}, Case{100, nullptr, "01:40", 0, 0},
                         Case{110, "timeaddbtn", "02:00", 120, 130}, Case{60, "timedecbtn", "00:40", 40, 40},
                         Case{30, nullptr, "00:40", 0, 0}}) {
        GameInfo game = Game("Haldor", 2);
        game.turnTime = c.turnTime;
        IntrusivePtr<PreGameScreen> screen = Open(game, Slots("h...p.."));
        if (c.button != nullptr) {
            screen->GetComponent(c.button)->Click(true);
            Frame(201);
            ASSERT_EQ(world.client.GetSent().size(), 1u) << c.turnTime;
            GameInfo sent;
            // The payload is read back with GameInfo's own reader, so this check depends on the
            // field and not on its place in the bytes.
            IntrusivePtr<MemoryFile> payload = FileOf(world.client.GetSent()[0].payload);
            ASSERT_TRUE(sent.ReadBase(*payload));
            EXPECT_EQ(sent.turnTime, c.sent) << c.turnTime;
            EXPECT_EQ(settings.timeout, c.setting) << c.turnTime;
        }
        EXPECT_EQ(screen->GetComponent("turntimevalue")->GetCaption(), c.shown) << c.turnTime;
        const int16_t shown = screen->GetGame().turnTime;
        EXPECT_EQ(screen->GetComponent("timeaddbtn")->IsEnabled(), shown < 120) << c.turnTime;
        EXPECT_EQ(screen->GetComponent("timedecbtn")->IsEnabled(), shown > 40) << c.turnTime;
        // Each case opens a room of its own, so the last one is removed first and does not run on
        // beside it.
        screens->RemoveAll();
        Frame();
    }
}

TEST_F(Room, AGuestSeesThePanelDisabledAndTheTimeButtonsHidden)
{
    GameInfo game = Game("a", 2);
    // The clan war mark belongs to the kind of the game, so a guest sees it as well.
    game.kind = GameInfo::kClanWar;
    IntrusivePtr<PreGameScreen> screen = Open(game, Slots("ah.."));
    EXPECT_FALSE(screen->IsHost());
    EXPECT_TRUE(screen->GetComponent("clanwar")->GetVisibleFlag());
    for (int32_t type = 0; type < PreGameScreen::kGameTypeCount; ++type)
        EXPECT_FALSE(screen->GetGameTypeButton(type)->IsEnabled()) << type;
    // Buttons hidden because the area allows fewer teams are checked too; in a room with an area
    // they all exist.
    for (int32_t k = 0; k < kGameTeams; ++k)
        EXPECT_FALSE(screen->GetTeamCountButton(k)->IsEnabled()) << k;
    EXPECT_FALSE(screen->GetComponent("timeaddbtn")->GetVisibleFlag());
    EXPECT_FALSE(screen->GetComponent("timedecbtn")->GetVisibleFlag());
    EXPECT_FALSE(screen->GetComponent("banbutton")->GetVisibleFlag());
    // No slot takes his left button.
    LeftClick(*screen, 0);
    // Slot 0 holds the host and slot 2 is empty, so neither picking up nor closing is open to a
    // guest. The missing cursor and hint below tell him the same.
    LeftClick(*screen, 2);
    EXPECT_EQ(screen->GetDraggedSlot(), -1);
    EXPECT_TRUE(Sent().empty());
    for (int32_t slot = 0; slot < 7; ++slot) {
        EXPECT_EQ(screen->GetSlotButton(slot)->GetCursor(), 0) << slot;
        EXPECT_EQ(screen->GetSlotButton(slot)->GetHint(), "") << slot;
        EXPECT_FALSE(screen->GetKickButton(slot)->GetVisibleFlag()) << slot;
    }
}

TEST_F(Room, TheNotReadyLineAndTheStartButtonFollowTheReadyFlags)
{
    profile->areaId = kFourArea;
    struct Case {
        const char* slots;
        std::string message;
        bool canStart;
    };
    // In "HpQr" two players are not ready. In "HQ.." both are, but they share team 1, so the line
    // asks for another player. "H.Q." fills both sides and leaves the line empty. In "h.Q." the
    // host himself is the one counted, so his own flag matters too.
    const Case cases[] = {
        {"HpQr", FormatText(Local("Screen.PreGame.countnotready"), 2), false},
        {"HQ..", Local("Screen.PreGame.waitforplayer"), false},
        {"H.Q.", "", true},
        {"h.Q.", FormatText(Local("Screen.PreGame.countnotready"), 1), false},
    };
    for (const Case& c : cases) {
        IntrusivePtr<PreGameScreen> screen = Open(Game("Haldor", 2), Slots(c.slots));
        EXPECT_EQ(screen->GetComponent("notreadymsg")->GetCaption(), c.message) << c.slots;
        IntrusivePtr<GUIComponent> start = screen->GetComponent("startbutton");
        EXPECT_EQ(start->IsEnabled(), c.canStart) << c.slots;
        EXPECT_EQ(start->FindComponent("starthint")->GetVisibleFlag(), c.canStart) << c.slots;
        // The next case must find only its own room on the screen.
        screens->RemoveAll();
        Frame();
    }
}

TEST_F(Room, SlotsShowTheirStateInCaptionColourAndHints)
{
    // One slot of each sort: the host not ready, a ready player, an empty slot and a closed one.
    // The hint names what the host's click would do there, so it differs from slot to slot.
    IntrusivePtr<PreGameScreen> screen = Open(Game("Haldor", 2), Slots("hP.x...."));
    EXPECT_EQ(screen->GetSlotButton(0)->GetCaptionColour(), PreGameScreen::kNotReadyColour);
    EXPECT_EQ(screen->GetSlotButton(1)->GetCaptionColour(), PreGameScreen::kReadyColour);
    EXPECT_NE(screen->GetSlotButton(1)->GetCaption().find("p"), std::string::npos);
    EXPECT_EQ(screen->GetSlotButton(1)->GetHint(), Local("Screen.PreGame.clicktorelocate"));
    EXPECT_EQ(screen->GetSlotButton(2)->GetHint(), Local("Screen.PreGame.clicktoclose"));
    EXPECT_EQ(screen->GetSlotButton(3)->GetCaption(), Local("Screen.PreGame.slotclosed"));
    EXPECT_EQ(screen->GetSlotButton(3)->GetHint(), Local("Screen.PreGame.clicktoopen"));
    // No kick on the host's own slot; info on every player.
    EXPECT_FALSE(screen->GetKickButton(0)->GetVisibleFlag());
    EXPECT_TRUE(screen->GetKickButton(1)->GetVisibleFlag());
    EXPECT_TRUE(screen->GetInfoButton(0)->GetVisibleFlag());
    EXPECT_FALSE(screen->GetInfoButton(2)->GetVisibleFlag());
    // The info button works through the chat: it sends a command line with no recipient instead of
    // a command of its own.
    screen->GetInfoButton(1)->Click(true);
    EXPECT_EQ(SentChat(), (std::vector<std::pair<std::string, std::string>>{{"", "/whois p"}}));
}

// Drag and drop.

TEST_F(Room, AClickOnThePickedUpSlotPutsItBackWithoutARequest)
{
    // Slot 1 is ready at the start, so its colour must go from ready to dragged and back again,
    // which shows that the drag does not touch the flag.
    IntrusivePtr<PreGameScreen> screen = Open(Game("Haldor", 2), Slots("hP..q.."));
    EXPECT_FALSE(screen->GetComponent("banbutton")->IsEnabled()) << "idle before any player is picked up";
    EXPECT_EQ(screen->GetComponent("banbutton")->GetHint(), Local("Screen.PreGame.banplayer"));
    EXPECT_FALSE(screen->GetComponent("banbutton")->FindComponent("hint")->GetVisibleFlag());
    // The press picks the player up. If the release on the same slot acted as well, it would put
    // him back at once and no slot would be dragged here.
    LeftClick(*screen, 1);
    EXPECT_EQ(screen->GetDraggedSlot(), 1);
    ASSERT_TRUE(screen->GetDragPicture());
    EXPECT_EQ(screen->GetSlotButton(1)->GetCaptionColour(), PreGameScreen::kDraggedColour);
    EXPECT_EQ(CountSteps(kStuffGet), 1u);
    EXPECT_TRUE(screen->GetComponent("banbutton")->IsEnabled());
    EXPECT_TRUE(screen->GetComponent("banbutton")->FindComponent("hint")->GetVisibleFlag());

    // The second press finds the dragged player's own slot and ends the drag with the put sound. A
    // move from slot 1 to slot 1 would be a pointless request, so none is sent.
    LeftClick(*screen, 1);
    EXPECT_EQ(screen->GetDraggedSlot(), -1);
    EXPECT_FALSE(screen->GetDragPicture());
    EXPECT_EQ(screen->GetSlotButton(1)->GetCaptionColour(), PreGameScreen::kReadyColour);
    EXPECT_EQ(CountSteps(kStuffPut), 1u);
    EXPECT_TRUE(Sent().empty());
    EXPECT_FALSE(screen->GetComponent("banbutton")->IsEnabled());
    EXPECT_EQ(screen->GetComponent("banbutton")->GetHint(), Local("Screen.PreGame.banplayer"));

    // Picked up with one click, dropped on another with the next.
    LeftClick(*screen, 4);
    LeftClick(*screen, 6);
    EXPECT_EQ(Sent(), std::vector<std::string>{"107: 04 06"});
}

TEST_F(Room, TheDragPictureFollowsTheMouseAndTheRightButtonPutsItBack)
{
    IntrusivePtr<PreGameScreen> screen = Open(Game("Haldor", 2), Slots("hp..q.."));
    LeftClick(*screen, 4);
    ASSERT_TRUE(screen->GetDragPicture());
    // The picture takes the position of the mouse in the next run, without an offset.
    MoveMouse(30.0f, -40.0f);
    Frame();
    const Vector3 at = screen->GetDragPicture()->GetPosition();
    EXPECT_FLOAT_EQ(at.x, 30.0f);
    EXPECT_FLOAT_EQ(at.y, -40.0f);

    // Putting back waits for the button to come up again, so the run with the button down must
    // leave the drag alone.
    graphics->Hold(kRightButton, true);
    Frame();
    EXPECT_EQ(screen->GetDraggedSlot(), 4) << "the release puts back, not the press";
    graphics->Hold(kRightButton, false);
    Frame();
    EXPECT_EQ(screen->GetDraggedSlot(), -1);
    EXPECT_FALSE(screen->GetDragPicture());
    EXPECT_EQ(CountSteps(kStuffPut), 1u);
    EXPECT_TRUE(Sent().empty());
}

// The drawing keys of the shown sprites of the node and its descendants.
void CollectShownDrawKeys(const HierarchyNode& node, std::vector<DrawOrderKey>& keys)
{
    const SpriteNode* sprite = dynamic_cast<const SpriteNode*>(&node);
    // A hidden sprite gives no key, but its children are still visited and judged by their own
    // visibility. Nodes that are not sprites are only walked through.
    if (sprite != nullptr && sprite->IsVisible())
        keys.push_back(sprite->GetDrawOrderKey());
    if (node.GetChildren()) {
        for (const IntrusivePtr<HierarchyNode>& child : node.GetChildren()->nodes)
            CollectShownDrawKeys(*child, keys);
    }
}

TEST_F(Room, TheDraggedPlayerIsDrawnOverEverythingOfTheRoom)
{
    IntrusivePtr<PreGameScreen> screen = Open(Game("Haldor", 2), Slots("hp..q.."));
    LeftClick(*screen, 4);
    ASSERT_TRUE(screen->GetDragPicture());
    // The mouse goes to the ban button because that is where a player is dropped, so the picture
    // lies over another part of the room while the keys are read.
    const Vector3 ban = screen->GetComponent("banbutton")->GetWorldPosition();
    MoveMouse(ban.x, ban.y);
    Frame();
    std::vector<DrawOrderKey> room;
    std::vector<DrawOrderKey> dragged;
    CollectShownDrawKeys(*screen->GetRoot()->GetNode(), room);
    CollectShownDrawKeys(*screen->GetDragPicture(), dragged);
    ASSERT_FALSE(room.empty());
    ASSERT_FALSE(dragged.empty());
    // Each pair is compared, so even the lowest sprite of the picture must come after the highest
    // one of the room. This also requires the picture to hang outside the room's root: a sprite in
    // both lists would have to come after itself.
    for (const DrawOrderKey& player : dragged) {
        for (const DrawOrderKey& own : room)
            ASSERT_TRUE(own < player) << "a sprite of the room at layer " << own.layer << ", depth " << own.z;
    }
}

TEST_F(Room, TheBanButtonBansOnlyADraggedPlayerOtherThanTheHost)
{
    IntrusivePtr<PreGameScreen> screen = Open(Game("Haldor", 2), Slots("hp..b.."));
    IntrusivePtr<GUIComponent> ban = screen->GetComponent("banbutton");
    // Called directly because the button is disabled while nobody is dragged; the handler has to
    // find that out for itself.
    PreGameScreen::OnBanButton(ban, 0, 0);
    EXPECT_TRUE(Sent().empty()) << "nobody dragged";

    LeftClick(*screen, 0);
    EXPECT_EQ(screen->GetDraggedSlot(), 0);
    EXPECT_FALSE(ban->IsEnabled());
    EXPECT_FALSE(ban->GetVisibleFlag()) << "the host drags himself";
    PreGameScreen::OnBanButton(ban, 0, 0);
    EXPECT_TRUE(Sent().empty());
    // Puts the host back in his slot. If he were still held, the click on slot 4 would be a drop
    // there and send a move instead of picking Bob up.
    LeftClick(*screen, 0);

    LeftClick(*screen, 4);
    EXPECT_TRUE(ban->IsEnabled());
    ban->Click(true);
    EXPECT_EQ(Sent(), std::vector<std::string>{"106: 03 00 62 6F 62 01"});
    EXPECT_EQ(CountSteps(kStuffDropped), 1u);
    EXPECT_EQ(screen->GetDraggedSlot(), -1);
}

TEST_F(Room, TheIdleBanButtonExplainsItselfUnderThePointer)
{
    IntrusivePtr<PreGameScreen> screen = Open(Game("Haldor", 2), Slots("hp..b.."));
    IntrusivePtr<GUIComponent> ban = screen->GetComponent("banbutton");
    ASSERT_TRUE(ban->IsVisible());
    ASSERT_FALSE(ban->IsEnabled()) << "nobody picked up";
    // Past the room's opening, whose end takes the pointer's hint down.
    Frames(60);
    const Vector2 at = ban->GetHitCentre();
    MoveMouse(at.x, at.y);
    Frames(3);
    const std::string explanation = Local("Screen.PreGame.banplayer");
    // With an empty text the comparisons below would also hold for a hint that never appeared.
    ASSERT_FALSE(explanation.empty());
    EXPECT_EQ(screens->GetGameMouse()->GetHintText(), explanation);

    // Off the button it goes; back on it, it comes again.
    const Vector2 equip = screen->GetComponent("equipbtn")->GetHitCentre();
    // The storage button serves as a place without a hint, so the mouse's text has to become empty
    // there.
    MoveMouse(equip.x, equip.y);
    Frames(3);
    EXPECT_EQ(screens->GetGameMouse()->GetHintText(), "");
    MoveMouse(at.x, at.y);
    Frames(3);
    EXPECT_EQ(screens->GetGameMouse()->GetHintText(), explanation);
}

TEST_F(Room, WithOneSlotTeamsTheHostsSlotStaysWhereItIs)
{
    profile->areaId = kEightArea;
    // The host sits in slot 1 here, so the test cannot pass by treating slot 0 as his. With one
    // slot per team his place stays fixed, while slot 2 still takes the mouse, as its cursor
    // shows.
    IntrusivePtr<PreGameScreen> screen = Open(Game("Haldor", 8), Slots("phq....."));
    EXPECT_EQ(screen->GetHostSlot(), 1);
    EXPECT_EQ(screen->GetSlotButton(1)->GetHint(), "");
    EXPECT_EQ(screen->GetSlotButton(1)->GetCursor(), 0);
    EXPECT_EQ(screen->GetSlotButton(2)->GetCursor(), 1);
    LeftClick(*screen, 1);
    EXPECT_EQ(screen->GetDraggedSlot(), -1);
    EXPECT_EQ(CountSteps(kStuffGet), 0u);
    EXPECT_TRUE(screen->GetComponent("banbutton")->GetVisibleFlag());
}

TEST_F(Room, ARoomWithoutTheDraggedPlayerEndsTheDragWithoutARequest)
{
    IntrusivePtr<PreGameScreen> screen = Open(Game("Haldor", 2), Slots("hp..q.."));
    LeftClick(*screen, 4);
    ASSERT_EQ(screen->GetDraggedSlot(), 4);
    // Somebody else moved into the slot: the drag ends all the same.
    screen->ShowSettings(Game("Haldor", 2), Slots("hp..r.."));
    EXPECT_EQ(screen->GetDraggedSlot(), -1);
    EXPECT_FALSE(screen->GetDragPicture());
    EXPECT_EQ(CountSteps(kStuffPut), 1u);
    EXPECT_TRUE(Sent().empty());

    // The pattern builds new PlayerInfo objects each time, so the object in slot 4 is a different
    // one although the player is the same. The drag survives, which means that it does not depend
    // on the object's identity.
    LeftClick(*screen, 4);
    screen->ShowSettings(Game("Haldor", 2), Slots("hp..r.."));
    EXPECT_EQ(screen->GetDraggedSlot(), 4) << "the same player stays on the mouse";
}

TEST_F(Room, AGuestsRightClickOnAPlayerAddsTheNameToTheInput)
{
    IntrusivePtr<PreGameScreen> screen = Open(Game("a", 2), Slots("ah..b.x"));
    IntrusivePtr<GUIComponent> box = screen->GetComponent("inputbox");
    // The trailing blank shows that the name is added to the text as it stands; another blank
    // follows the name, so typing can go on directly.
    box->SetCaption("hi ");
    RightClick(*screen, 4);
    EXPECT_EQ(box->GetCaption(), "hi bob ");
    // Slot 6 is closed and slot 2 empty: there is no name to add, and opening or closing belongs
    // to the host.
    RightClick(*screen, 6);
    RightClick(*screen, 2);
    EXPECT_TRUE(Sent().empty()) << "a guest opens and closes nothing";
    EXPECT_EQ(box->GetCaption(), "hi bob ");
}

TEST_F(Room, TheArrivalSoundPlaysOnlyWhenThePlayerCountGrows)
{
    IntrusivePtr<PreGameScreen> screen = Open(Game("Haldor", 2), Slots("hpqr...."));
    EXPECT_EQ(screen->GetPlayerCount(), 4);
    // The count goes from 4 to 5 and plays once; the same table again leaves it at 5 and is
    // silent, and so is the fall back to 4. What sounded while the room opened was cleared by
    // Open.
    screen->ShowSettings(Game("Haldor", 2), Slots("hpqrs..."));
    screen->ShowSettings(Game("Haldor", 2), Slots("hpqrs..."));
    EXPECT_EQ(CountSteps(kArrival), 1u);
    screen->ShowSettings(Game("Haldor", 2), Slots("hpq.s..."));
    EXPECT_EQ(CountSteps(kArrival), 1u);
    EXPECT_EQ(screen->GetPlayerCount(), 4);
}

TEST_F(Room, HostAndGuestAlikeBanAnIgnoredPlayerOncePerArrival)
{
    SetIgnored({"bob"});
    struct Case {
        const char* who;
        const char* host;
    };
    for (const Case c : {Case{"host", "Haldor"}, Case{"guest", "p"}}) {
        // The switch is turned on for each case because the end of the loop turns it off.
        settings.flags[UserSettings::IgnoreGameJoin] = 1;
        world.client.ClearSent();
        // Built without Open, because the ban goes out from the constructor and Open would clear
        // it before it could be checked.
        IntrusivePtr<PreGameScreen> screen =
            new PreGameScreen(Game(c.host, 2), Slots("hpb...."), world.client, locations, settings);
        EXPECT_EQ(screen->IsHost(), std::string(c.host) == "Haldor") << c.who;
        EXPECT_EQ(Sent(), std::vector<std::string>{"106: 03 00 62 6F 62 01"}) << c.who;
        // Bob changes slots, then somebody else joins. Neither is an arrival of his, so a check by
        // slot or by player count would ban him twice here. Only the table without him makes his
        // return count as new.
        screen->ShowSettings(Game(c.host, 2), Slots("hp.b..."));
        screen->ShowSettings(Game(c.host, 2), Slots("hpqb..."));
        EXPECT_EQ(Sent().size(), 1u) << c.who << ": while he stays, once";
        screen->ShowSettings(Game(c.host, 2), Slots("hpq...."));
        screen->ShowSettings(Game(c.host, 2), Slots("hpq..b."));
        EXPECT_EQ(Sent().size(), 2u) << c.who << ": he came back";

        settings.flags[UserSettings::IgnoreGameJoin] = 0;
        // He leaves and comes back as before, so only the switch can explain that no third command
        // follows.
        screen->ShowSettings(Game(c.host, 2), Slots("hpq...."));
        screen->ShowSettings(Game(c.host, 2), Slots("hpq..b."));
        EXPECT_EQ(Sent().size(), 2u) << c.who << ": the switch is off";
    }
}

// Chat.

TEST_F(Room, HoldingEnterSendsTheLineOnce)
{
    IntrusivePtr<PreGameScreen> screen = Open(Game("Haldor", 2), Slots("h...p.."));
    IntrusivePtr<GUIComponent> box = screen->GetComponent("inputbox");
    graphics->Hold(kReturnKey, true);
    for (int step = 0; step < 6; ++step) {
        // The line is filled again before each run, so a repeated send would have a text to send
        // and would show up in the list. Only the first run with the key down may send.
        box->SetCaption("hello room");
        Frame(400);
    }
    graphics->Hold(kReturnKey, false);
    // This run lets the room see the key released; without it the next hold would count as the
    // same long press.
    Frame();
    EXPECT_EQ(SentChat(), (std::vector<std::pair<std::string, std::string>>{{"", "hello room"}}));
    EXPECT_EQ(box->GetInputHistory()->GetLines(), std::vector<std::string>{"hello room"});

    box->SetCaption("again");
    graphics->Hold(kReturnKey, true);
    Frame();
    EXPECT_EQ(SentChat().size(), 2u);
}

TEST_F(Room, ShiftAnswersTheLastWhisperOrKeepsTheLine)
{
    IntrusivePtr<PreGameScreen> screen = Open(Game("Haldor", 2), Slots("h...p.."));
    IntrusivePtr<GUIComponent> say = screen->GetComponent("saybutton");
    IntrusivePtr<GUIComponent> box = screen->GetComponent("inputbox");
    graphics->Hold(kShiftKey, true);
    // With Shift held the line is meant as an answer. Nobody has whispered yet, so it must neither
    // be sent to the whole room nor be lost.
    chat.SetLastPrivateSender("");
    box->SetCaption("anyone?");
    say->Click(true);
    EXPECT_TRUE(SentChat().empty());
    EXPECT_EQ(box->GetCaption(), "anyone?");

    // The text was kept, so the same click now sends it to Tove and clears the box.
    chat.SetLastPrivateSender("Tove");
    say->Click(true);
    EXPECT_EQ(SentChat(), (std::vector<std::pair<std::string, std::string>>{{"Tove", "anyone?"}}));
    EXPECT_EQ(box->GetCaption(), "");
}

TEST_F(Room, AFilteredLineIsClearedButKeptOutOfTheHistory)
{
    IntrusivePtr<PreGameScreen> screen = Open(Game("Haldor", 2), Slots("h...p.."));
    IntrusivePtr<GUIComponent> box = screen->GetComponent("inputbox");
    // The fixture's filter stops this line. It is cleared as if it had been sent, but it reaches
    // neither the client nor the history.
    box->SetCaption("a blorp here");
    screen->GetComponent("saybutton")->Click(true);
    EXPECT_EQ(box->GetCaption(), "");
    EXPECT_TRUE(SentChat().empty());
    EXPECT_TRUE(box->GetInputHistory()->GetLines().empty());
    // A refused line (too long) stays.
    box->SetCaption(std::string(251, 'a'));
    screen->GetComponent("saybutton")->Click(true);
    EXPECT_EQ(box->GetCaption(), std::string(251, 'a'));
}

TEST_F(Room, TheChatWelcomesAndShowsOneMessagePerRun)
{
    IntrusivePtr<PreGameScreen> screen = Open(Game("Haldor", 2), Slots("h...p.."));
    ASSERT_TRUE(screen->GetChatList());
    EXPECT_EQ(screen->GetChatList()->GetLine(0), "Welcome to game!");
    const int32_t before = screen->GetChatList()->GetLineCount();
    // Two messages wait, and each run takes one from the log: 1 is left after the first run and 0
    // after the second. The new settings between them must neither empty the list nor lose the
    // waiting message.
    chat.Add(ChatMessage("Ann", "", "first line"));
    chat.Add(ChatMessage("Orm", "", "second line"));
    Frame();
    EXPECT_EQ(chat.GetCount(), 1u);
    screen->ShowSettings(Game("Haldor", 2), Slots("h...p.."));
    Frame();
    EXPECT_EQ(chat.GetCount(), 0u);
    EXPECT_GE(screen->GetChatList()->GetLineCount(), before + 2) << "a new room keeps the chat";
}

// Extra-experience indicator.

TEST_F(Room, TheIndicatorShowsTheExtraExperienceOfUnitsWithStuff)
{
    struct Case {
        int16_t level;
        int32_t units;
        bool ability;
    };
    const Case cases[] = {{1, 1, false}, {2, 2, false}, {4, 2, false}, {5, 3, false}, {6, 1, false},
                          {6, 3, false}, {3, 0, false}, {3, 0, true},  {2, 2, true}};
    IntrusivePtr<PreGameScreen> screen = Open(Game("Haldor", 2), Slots("h...p.."));
    IntrusivePtr<GUIComponent> indicator = screen->GetComponent("extraexp");
    LobbyData& lobby = world.client.GetLobbyData();
    for (const Case& c : cases) {
        profile->level = c.level;
        for (int32_t unit = 0; unit < LobbyData::UnitCount; ++unit) {
            // New containers and a new ability set for each case, since the stuff of three units
            // would otherwise still count when a later case expects none.
            lobby.unitContainers[unit] = new GameContainer(unit + 1, 8);
            if (unit < c.units)
                lobby.unitContainers[unit]->AddStuff(MakeItem(100, 10 + unit), -1);
        }
        profile->abilities = new PlayerAbilitySet();
        if (c.ability) {
            // One entry: type 1 ("extraexp"), value 5.
            IntrusivePtr<MemoryFile> bytes = FileOf({1, 0, kExtraExperienceAbility, 5, 0});
            ASSERT_TRUE(profile->abilities->Read(*bytes));
        }
        // The indicator is worked out again at most once a second, so a run of more than 1000 ms
        // is needed before it shows the new case.
        Frame(1001);
        EXPECT_EQ(indicator->GetVisibleFlag(), c.units > 0 || c.ability) << c.level << "/" << c.units;
        // The ability's line comes first and the units' line second, joined by a line break only
        // when both exist. The ability does not enter the percentage: level 2 with two units gives
        // the same number with it as without.
        std::string hint = c.ability ? Local("Screen.PreGame.extraexphint2") : "";
        if (c.units > 0) {
            const std::string line = FormatText(Local("Screen.PreGame.extraexphint1"), c.units,
                                                ExtraExperiencePercent(c.level, c.units));
            hint = hint.empty() ? line : hint + "\n" + line;
        }
        if (c.units > 0 || c.ability) {
            EXPECT_EQ(indicator->GetHint(), hint) << c.level << "/" << c.units;
        }
    }
    // At most once a second.
    lobby.unitContainers[0]->AddStuff(MakeItem(100, 99), -1);
    for (int32_t unit = 0; unit < LobbyData::UnitCount; ++unit)
        lobby.unitContainers[unit] = new GameContainer(unit + 1, 8);
    profile->abilities = new PlayerAbilitySet();
    // The last case left the indicator visible. After 500 ms it still shows the old state although
    // the stuff and the ability are gone; 501 ms more make 1001, and it goes.
    Frame(500);
    EXPECT_TRUE(indicator->GetVisibleFlag()) << "half a second later";
    Frame(501);
    EXPECT_FALSE(indicator->GetVisibleFlag());
}

// Opening and closing.

TEST_F(Room, TheFirstRunReleasesTheDispatchEvenWhileTheWindowIsInactive)
{
    // The pause is set by hand, as if settings had just arrived. Adding the screen must not end
    // it; the first run does, and it has to do so with the window inactive too, or a room opened
    // in the background would take no further commands.
    world.client.SetDispatchPaused(true);
    Core::Instance()->SetActive(false);
    IntrusivePtr<PreGameScreen> screen = new PreGameScreen(Game("Haldor", 2), Slots("h...p.."), world.client,
                                                           locations, settings);
    screens->AddScreen(screen, 0);
    EXPECT_TRUE(world.client.IsDispatchPaused());
    Frame();
    EXPECT_FALSE(world.client.IsDispatchPaused());
}

TEST_F(Room, OpeningGoesBehindATransitionAndTheRoomTakesTheNextSettings)
{
    IntrusivePtr<ScreenGuiLink> link(new ScreenGuiLink());
    // Replaces the recording link of the fixture, so that the received command really opens a
    // screen through a transition.
    world.client.SetGuiLink(link);
    PeerGameInfo game;
    game.creator = "Haldor";
    game.gameId = 77;
    PeerTeamSlotTable slots;
    slots.slots[0].state = 1;
    slots.slots[0].occupant = PeerPlayerInfo::Named("Haldor");
    // The bytes come from the peer's own writer and are read by the client, so the test covers
    // both ends and not only the screen.
    const PeerCommand first = PeerPreGameSettingsCommand(game, slots);
    ASSERT_TRUE(world.client.Receive(first.id, first.payload));
    EXPECT_TRUE(world.client.IsDispatchPaused());
    PreGameScreen* room = nullptr;
    // The transition takes a number of runs that the test does not fix; the limit of 200 only
    // turns a room that fails to open into a failure instead of an endless loop.
    for (int frame = 0; frame < 200 && room == nullptr; ++frame) {
        Frame();
        room = dynamic_cast<PreGameScreen*>(screens->FindScreen("PreGameScreen").Get());
    }
    ASSERT_NE(room, nullptr);
    // The screen may be found before its own first run, and it is that run which releases the
    // dispatch.
    Frame();
    EXPECT_FALSE(world.client.IsDispatchPaused());

    game.turnTime = 100;
    slots.slots[3].state = 1;
    slots.slots[3].occupant = PeerPlayerInfo::Named("Ann");
    slots.readyFlags[3] = 1;
    const PeerCommand second = PeerPreGameSettingsCommand(game, slots);
    // With the room open, the second command updates it in place: the same screen object has the
    // new time, the second player and his ready flag.
    ASSERT_TRUE(world.client.Receive(second.id, second.payload));
    EXPECT_EQ(room->GetGame().turnTime, 100);
    EXPECT_EQ(room->GetPlayerCount(), 2);
    EXPECT_EQ(room->GetSlots().readyFlags[3], 1);
    EXPECT_EQ(screens->FindScreen("PreGameScreen").Get(), room) << "no second room";
}

TEST_F(Room, ClosingTheRoomMidDragTakesThePictureAway)
{
    IntrusivePtr<PreGameScreen> screen = Open(Game("Haldor", 2), Slots("hp..q.."));
    LeftClick(*screen, 4);
    // The test keeps its own reference, so the address stays valid for the comparison even after
    // the room has let the picture go.
    const IntrusivePtr<SceneNode> picture = screen->GetDragPicture();
    ASSERT_TRUE(picture);
    const auto drawn = [&] {
        const EngineApplication& app = *EngineApplication::Instance();
        const auto isPicture = [&](const IntrusivePtr<HierarchyNode>& node) { return node.Get() == picture.Get(); };
        // The pending set is searched along with the draw set, so a picture that is merely waiting
        // there still counts as present.
        return std::any_of(app.GetDrawSet().begin(), app.GetDrawSet().end(), isPicture) ||
               std::any_of(app.GetPendingSet().begin(), app.GetPendingSet().end(), isPicture);
    };
    EXPECT_TRUE(drawn());
    screens->RemoveAll();
    Frame();
    EXPECT_FALSE(drawn());
    EXPECT_FALSE(screen->GetDragPicture());
}

// Rooms the area does not fit.

TEST_F(Room, WithoutAnAreaTheRoomUsesTheDefaultsAndBuildsNoPanelButtons)
{
    // The fixture has no area 99. The room falls back to all ten slots, so two teams hold five
    // each, and it writes one line to the log instead of failing.
    profile->areaId = 99;
    IntrusivePtr<PreGameScreen> screen = Open(Game("Haldor", 2), Slots("hpqrstuvwy"));
    EXPECT_FALSE(screen->GetArea());
    EXPECT_EQ(CountLines("without an area"), 1u);
    for (int32_t type = 0; type < PreGameScreen::kGameTypeCount; ++type)
        EXPECT_FALSE(screen->GetGameTypeButton(type)) << type;
    for (int32_t k = 0; k < kGameTeams; ++k)
        EXPECT_FALSE(screen->GetTeamCountButton(k)) << k;
    for (int32_t slot = 0; slot < kGameSlots; ++slot)
        EXPECT_TRUE(screen->GetSlotButton(slot)->GetVisibleFlag()) << slot;
    EXPECT_EQ(screen->GetTeamSizes()[0], 5);
    // A pick-up in the last slot must work without an area. It sends nothing, so the single
    // command counted below is the one for the turn time.
    LeftClick(*screen, 9);
    screen->GetComponent("timeaddbtn")->Click(true);
    Frame(201);
    EXPECT_EQ(Sent().size(), 1u) << "the turn time still goes";
}

TEST_F(Room, AnAreaOfMoreThanTenPlayersShowsTheTenSlots)
{
    profile->areaId = kTwelveArea;
    // Twelve players are held to the ten slots. The twelve teams then still mean one slot each,
    // and the first team button carries 10 instead of 12.
    IntrusivePtr<PreGameScreen> screen = Open(Game("Haldor", 12), Slots("hpqrstuvwy"));
    EXPECT_EQ(CountLines("players in a game"), 1u);
    EXPECT_TRUE(screen->HasOneSlotTeams());
    for (int32_t slot = 0; slot < kGameSlots; ++slot) {
        EXPECT_TRUE(screen->GetSlotButton(slot)->GetVisibleFlag()) << slot;
        EXPECT_EQ(screen->GetKickButton(slot)->GetVisibleFlag(), slot != 0) << slot;
    }
    EXPECT_EQ(screen->GetTeamCountButton(0)->GetTag(), 10);
}

TEST_F(Room, AFullRoomSitsTenPlayers)
{
    profile->areaId = kFullArea;
    // Only a lower-case 'x' closes a slot, so the 'X' at the end is a ready player named "x" and
    // the tenth one in the room.
    IntrusivePtr<PreGameScreen> screen = Open(Game("Haldor", 2), Slots("HPQRSTUVWX"));
    EXPECT_EQ(screen->GetPlayerCount(), 10);
    EXPECT_TRUE(screen->GetComponent("startbutton")->IsEnabled());
}

} // namespace

// Typing into the chat line rebuilds its caption and blinks its caret; the
// slot frames drawn before must all stay drawn, key after key.
TEST_F(Room, TypingInTheChatLineKeepsTheSlotFramesDrawn)
{
    IntrusivePtr<PreGameScreen> screen = Open(Game("Haldor", 2), Slots("hP.x...."));
    Frames(5);
    Draw();
    std::vector<IntrusivePtr<SceneNode>> frames;
    for (int32_t slot = 0; slot < kGameSlots; ++slot) {
        // Slots the area does not use are hidden or not drawn, so only frames that are drawn
        // before the typing are collected and followed.
        const IntrusivePtr<SceneNode>& frame = screen->GetSlotButton(slot)->GetNode();
        if (frame && frame->IsVisible() && IsDrawn(frame))
            frames.push_back(frame);
    }
    ASSERT_GE(frames.size(), 7u) << "the area's slots are drawn";
    // Taken before the box has the focus, as the measure for the count after the typing.
    const size_t quads = Draw().size();

    IntrusivePtr<GUIComponent> box = screen->GetComponent("inputbox");
    // The click gives the chat line the focus; without it the typed characters would not reach the
    // box.
    Click(box);
    Frame();
    const std::string typed = "hello room";
    const Vector3 at = box->GetWorldPosition();
    for (char c : typed) {
        // As the input step delivers a typed character to the focused line.
        screen->DispatchInput(int32_t(at.x), int32_t(at.y), 0, 0, static_cast<unsigned char>(c), 0, false, false);
        Frame();
        // Long enough for the caret to blink between keys.
        Frame(600);
        // Drawing after each key gives every rebuilt caption and caret change the chance to
        // disturb the frames, instead of only the final state.
        Draw();
    }
    EXPECT_EQ(box->GetCaption(), typed);
    for (size_t i = 0; i < frames.size(); ++i)
        EXPECT_TRUE(IsDrawn(frames[i])) << "slot frame " << i;
    // The slack is added on the left because the sizes are unsigned, and subtracting from a small
    // count would wrap round. The typed text may add quads, so only a loss is checked.
    EXPECT_GE(Draw().size() + 2, quads) << "only the caret may blink away";
}
