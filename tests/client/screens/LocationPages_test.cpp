/*
 * Drives the lobby's location screen through its location, units, rating and clan pages and checks
 * the captions, buttons, lists and commands that result. The LobbyPages fixture holds the data the
 * screen works from: a profile, the fixture worlds and a demo client that records commands. A test
 * changes that data, opens the screen with OpenOn, acts on it, and then reads widgets, SentIds or
 * ChatTexts. Data set before OpenOn is shown on opening, while later changes are followed by a
 * call such as ShowPlayerStats or ShowWorldList.
 */
#include "client/screens/lobby/LocationScreen.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include <gtest/gtest.h>

#include "client/items/ExperienceCurve.h"
#include "client/items/StuffRepository.h"
#include "client/protocol/ChatLog.h"
#include "client/protocol/UserConfig.h"
#include "client/screens/SentChat.h"
#include "client/screens/lobby/LocationPageRules.h"
#include "client/units/ClanBrief.h"
#include "client/screens/lobby/ClanCardRules.h"
#include "client/screens/lobby/ClanFeatureRows.h"
#include "client/units/LocationPlayerList.h"
#include "client/units/PlayerRank.h"
#include "client/units/UnitHintHeader.h"
#include "client/screens/unit/PercAddScreen.h"
#include "core/FormatText.h"
#include "client/screens/lobby/LocationListRow.h"
#include "demo/DemoScreens.h"
#include "peer/PeerDemoHeavy.h"
#include "support/LogCapture.h"
#include "gui/IconSet.h"
#include "gui/LanguageManager.h"
#include "gui/ScreenFixture.h"
#include "scene/QuadGeometry.h"

namespace {

// The tests depend on what these worlds hold: areas 21 to 24 share a world, 31 lies in another,
// world 4 has 21 areas starting at 401, and 77 is in none.
const char kWorlds[] = "tests/client/fixtures/lobby/worlds.xml";

IntrusivePtr<PlayerInfo> PlayerEntry(const std::string& name, uint8_t level = 10)
{
    IntrusivePtr<PlayerInfo> player(new PlayerInfo());
    player->name = name;
    player->level = level;
    return player;
}

// The lobby's pages over the fixture worlds: a level-4 player ("Haldor") in
// area 21 of world 1, with the demo's recording client.
class LobbyPages : public ScreenTest {
protected:
    LobbyPages()
    {
        // This flag belongs to the class and outlives the screen, so the destructor sets it back
        // for the tests that follow.
        LocationScreen::WelcomeShown() = true;
        // The chat log is shared by the whole program; lines left by an earlier test would
        // otherwise turn up in ChatTexts.
        while (chat.GetCount() != 0)
            chat.PopMessage();
        profile->level = 4;
        profile->areaId = 21;
        profile->statisticD = 1;
        // The lobby data points at the same profile object as the fixture, so a test can change
        // `profile` at a later moment and the screen sees it at its next redraw.
        world.client.GetLobbyData().profile = profile;
        world.client.GetLobbyData().lastShownLevel = 4;
        IntrusivePtr<LocationPlayerList> here(new LocationPlayerList());
        here->Add(PlayerEntry(DemoWorld::CannedAccountName));
        world.client.SetPlayerList(GameClient::LocationPlayers, here);
    }
    ~LobbyPages() override { LocationScreen::WelcomeShown() = false; }

    // Opens a new screen on the given page. The sent commands are cleared last, so what opening
    // and selecting the page sent does not count in a test. The page is not checked here; the clan
    // page needs GiveClan to be called first.
    IntrusivePtr<LocationScreen> OpenOn(int32_t page)
    {
        IntrusivePtr<LocationScreen> screen = new LocationScreen(world.client, locations, settings, seeds);
        screens->AddScreen(screen, 0);
        screen->Refresh(true);
        Frame();
        screen->SelectPage(page);
        world.client.ClearSent();
        return screen;
    }
    std::vector<int16_t> SentIds() const
    {
        std::vector<int16_t> ids;
        for (const RecordingGameClient::SentCommand& sent : world.client.GetSent())
            ids.push_back(sent.id);
        return ids;
    }
    // Empties the chat log while reading it, so a second call returns just the lines added since.
    // SentIds, in contrast, leaves the record alone until ClearSent.
    std::vector<std::string> ChatTexts()
    {
        std::vector<std::string> lines;
        while (chat.GetCount() != 0) {
            if (IntrusivePtr<ChatMessage> message = chat.PopMessage())
                lines.push_back(message->text);
        }
        return lines;
    }
    std::string CaptionOf(LocationScreen& screen, const std::string& name)
    {
        IntrusivePtr<GUIComponent> component = screen.GetRoot()->FindComponent(name);
        // A missing component gives a text with its name, so the comparison fails with a readable
        // message instead of following a null pointer.
        return component ? component->GetCaption() : "<missing " + name + ">";
    }
    static std::string Local(const std::string& key) { return LanguageManager::Instance()->GetLocalText(key); }

    // A clan of the level with those perks, the own one, in the clan table.
    void GiveClan(uint16_t level, std::initializer_list<uint16_t> perks)
    {
        IntrusivePtr<ClanRecord> clan(new ClanRecord(9, "Iron Wolves"));
        clan->level = level;
        // Experience is set to the start of the level, so the record's level and experience agree.
        clan->experience = ClanRecord::ExperienceForLevel(int16_t(level));
        for (uint16_t perk : perks)
            clan->features.AddPerk(perk);
        // The perks have to be added before this call, as it works their effects into the clan's
        // stats, which the clan page lists.
        clan->features.Apply(clan->stats, int16_t(level));
        world.client.GetLobbyData().clan = clan;
        // The record, the profile and the brief in the clan table share id 9; that is what makes
        // this the player's own clan.
        profile->clanId = 9;
        IntrusivePtr<ClanBriefList> clans(new ClanBriefList());
        IntrusivePtr<ClanBrief> brief(new ClanBrief());
        brief->id = 9;
        brief->name = "Iron Wolves";
        clans->Append(brief);
        world.client.SetClanBriefList(clans);
        // The clan tab shows while the clan has mates.
        IntrusivePtr<LocationPlayerList> mates(new LocationPlayerList());
        IntrusivePtr<PlayerInfo> leader = PlayerEntry("Sigvar", 20);
        // The clan page finds the leader among the mates by this flag, and shows that player's
        // name, level and rank.
        leader->flags = PlayerProfile::ClanLeaderFlag;
        leader->rank = 5;
        mates->Add(leader);
        mates->Add(PlayerEntry(DemoWorld::CannedAccountName, 4));
        world.client.SetPlayerList(GameClient::ClanMembers, mates);
    }

    // Members are constructed in the order written and before the constructor's body, which
    // already uses `chat`, `profile` and `world`.
    LocationManager locations{kWorlds};
    UserSettings settings;
    NewGameSeeds seeds{5};
    DemoWorld world{input};
    ChatLog& chat = *ChatLog::Instance();
    IntrusivePtr<PlayerProfile> profile{new PlayerProfile(0, DemoWorld::CannedAccountName, 1)};
};

// Location page.

TEST_F(LobbyPages, TheAreasOfTheOwnWorldShowWhetherTheyAreOpen)
{
    profile->clanId = 9;
    locations.FindArea(21)->controllingClan = 9;
    locations.FindArea(21)->onlineCount = 6;
    locations.FindArea(31)->onlineCount = 5;
    IntrusivePtr<LocationScreen> screen = OpenOn(LocationScreen::kLocationPage);
    struct Case {
        uint16_t area;
        bool enabled;
        uint32_t colour;
        bool lock;
    };
    // The player is level 4. Area 21 is where he stands, so its button is disabled but not
    // darkened. Area 22 ends at level 3 yet stays clickable, and 23 starts at level 5, so it is
    // dark, disabled and locked.
    const Case cases[] = {{21, false, 0xAAFFFFFF, false}, {22, true, 0xAAFFFFFF, false},
                          {23, false, 0xAA000000, true},  {24, true, 0xAAFFFFFF, false}};
    for (int32_t index = 0; index < 4; ++index) {
        const Case& c = cases[index];
        const IntrusivePtr<GUIComponent>& button = screen->GetAreaButton(index);
        EXPECT_TRUE(button->GetVisibleFlag()) << c.area;
        EXPECT_EQ(button->GetTag(), c.area);
        EXPECT_EQ(button->IsEnabled(), c.enabled) << c.area;
        EXPECT_EQ(button->GetNode()->GetQuad().colours[2], c.colour) << c.area;
        // rfind with position 0 looks at the start of the text alone, so this asks whether the
        // caption begins with the lock.
        EXPECT_EQ(button->GetCaption().rfind("#[*0]#{lock}", 0) == 0, c.lock) << c.area;
    }
    for (int32_t index = 4; index < kAreaButtonCount; ++index)
        EXPECT_FALSE(screen->GetAreaButton(index)->GetVisibleFlag()) << index;
    // The own clan holds area 21: 1.2 reads 30; 1.05 reads 5, not 4.
    const std::string bonus30 = FormatText(Local("Screen.Map.expfactor"), 30);
    EXPECT_NE(screen->GetAreaButton(0)->GetHint().find(bonus30), std::string::npos);
    const std::string bonus5 = FormatText(Local("Screen.Map.expfactor"), 5);
    EXPECT_NE(screen->GetAreaButton(1)->GetHint().find(bonus5), std::string::npos);
    EXPECT_NE(screen->GetAreaButton(2)->GetHint().find(FormatText(Local("Screen.Map.locked"), 5)), std::string::npos);
    EXPECT_TRUE(log.Has(LogLevel::Warning, "Area 24 has no map setting to show"));

    // The first number is the shown world's 6 players; the second adds the 5 in area 31 of another
    // world, 6 + 5 = 11.
    EXPECT_EQ(CaptionOf(*screen, "onlinecounter"), FormatText(Local("Screen.Main.online"), 6, 11));
    EXPECT_EQ(screen->GetRoot()->FindComponent("areatitle")->GetCaption(), Local("location.area11"));
    EXPECT_TRUE(screen->GetAreaSelector()->GetVisibleFlag());
    // It first stands above the own area's button at once, and a refresh
    // to the same place starts no glide.
    const Vector3 at = screen->GetAreaButton(0)->GetPosition();
    SceneNode& selector = *screen->GetAreaSelector()->GetNode();
    EXPECT_TRUE(selector.GetKeys().empty());
    EXPECT_FLOAT_EQ(selector.GetPosition().x, at.x);
    // Smaller y is higher on the screen: the marker stands 18 units above the button's position.
    EXPECT_FLOAT_EQ(selector.GetPosition().y, at.y - 18.0f);
    screen->ShowWorldList(true);
    EXPECT_TRUE(screen->GetAreaSelector()->GetNode()->GetKeys().empty());
}

// Entering another area glides the marker from the old area to the new one
// and leaves it shown there.
TEST_F(LobbyPages, TheMarkerGlidesToTheAreaThePlayerEnters)
{
    IntrusivePtr<LocationScreen> screen = OpenOn(LocationScreen::kLocationPage);
    // Each redraw of the list hides and shows the marker again.
    screen->ShowWorldList(false);
    Frame();
    // The marker's place is the button's position moved by this offset, 18 up and 1 forward. The
    // same offset is used for the target below, so it cancels out of the distance.
    const Vector3 first = screen->GetAreaButton(0)->GetPosition() + Vector3(0.0f, -18.0f, -1.0f);
    EXPECT_FLOAT_EQ(screen->GetAreaSelector()->GetNode()->GetPosition().x, first.x);
    EXPECT_FLOAT_EQ(screen->GetAreaSelector()->GetNode()->GetPosition().y, first.y);
    profile->areaId = 24;
    // No frame is run between this redraw and the checks, so the glide's key is still waiting and
    // its time can be compared exactly with Now.
    screen->ShowWorldList(false);
    const Vector3 target = screen->GetAreaButton(3)->GetPosition() + Vector3(0.0f, -18.0f, -1.0f);
    SceneNode& selector = *screen->GetAreaSelector()->GetNode();
    EXPECT_TRUE(screen->GetAreaSelector()->GetVisibleFlag());
    // An ASSERT, because front() on an empty list of keys would be undefined.
    ASSERT_EQ(selector.GetKeys().size(), 1u);
    const AnimationKey& glide = *selector.GetKeys().front();
    EXPECT_FLOAT_EQ(glide.GetPosition().x, target.x);
    EXPECT_FLOAT_EQ(glide.GetPosition().y, target.y);
    // From the old area's place, at 200 units a second.
    const Vector3 way = target - first;
    // A key's time is the moment of arrival, so the duration is what remains after taking off Now.
    // Buttons 200 units apart would give 999 ms.
    EXPECT_EQ(glide.GetTime() - selector.Now(),
              SelectorGlideTime(std::sqrt(way.x * way.x + way.y * way.y + way.z * way.z)));
    EXPECT_FALSE(screen->GetAreaButton(3)->IsEnabled()) << "the player's own area";
}

TEST_F(LobbyPages, AnAreaClickAsksToEnterWithinItsLevelsOrForAModerator)
{
    IntrusivePtr<LocationScreen> screen = OpenOn(LocationScreen::kLocationPage);
    // Area 22 takes levels 1 to 3.
    screen->EnterArea(22);
    EXPECT_TRUE(SentIds().empty());
    EXPECT_EQ(ChatTexts(), std::vector<std::string>{"$msg.cant_enter_location"});
    screen->EnterArea(24);
    EXPECT_EQ(SentIds(), std::vector<int16_t>{51});
    world.client.ClearSent();
    // Either of these flags on its own lifts the level limit, so level 4 may now enter area 22.
    // This goes through the button, which stayed enabled for the area.
    for (uint8_t flags : {uint8_t(0x40), uint8_t(0x80)}) {
        profile->flags = flags;
        Click(screen->GetAreaButton(1));
        EXPECT_EQ(SentIds(), std::vector<int16_t>{51}) << int(flags);
        ASSERT_EQ(world.client.GetSent().size(), 1u);
        // The payload is the area's id as 16 bits with the low byte first: 22 is 22, 0.
        EXPECT_EQ(world.client.GetSent()[0].payload, (std::vector<uint8_t>{22, 0}));
        world.client.ClearSent();
    }
    // Unknown areas do nothing.
    screen->EnterArea(77);
    EXPECT_TRUE(SentIds().empty());
    EXPECT_TRUE(ChatTexts().empty());
}

TEST_F(LobbyPages, AWorldOfMoreThanTwentyAreasShowsTheFirstTwentyAndSaysSoOnce)
{
    profile->areaId = 401;
    IntrusivePtr<LocationScreen> screen = OpenOn(LocationScreen::kLocationPage);
    // A second redraw of the same world; the count of exactly one warning below fails if a redraw
    // logs again.
    screen->ShowWorldList(true);
    for (int32_t index = 0; index < kAreaButtonCount; ++index) {
        EXPECT_TRUE(screen->GetAreaButton(index)->GetVisibleFlag()) << index;
        // The buttons follow the order of the areas, tags 401 to 420, so the twenty-first area is
        // the one left without a button.
        EXPECT_EQ(screen->GetAreaButton(index)->GetTag(), 401 + index);
    }
    EXPECT_EQ(log.Count(LogLevel::Warning, "World 4 has 21 areas; the location page shows the first 20"), 1u);
}

TEST_F(LobbyPages, AnAreaInNoWorldLeavesThePageEmpty)
{
    profile->areaId = 77;
    IntrusivePtr<LocationScreen> screen = OpenOn(LocationScreen::kLocationPage);
    screen->ShowWorldList(true);
    for (int32_t index = 0; index < kAreaButtonCount; ++index)
        EXPECT_FALSE(screen->GetAreaButton(index)->GetVisibleFlag()) << index;
    EXPECT_FALSE(screen->GetAreaSelector()->GetVisibleFlag());
}

// Units page.

TEST_F(LobbyPages, TheUnitsPageShowsStatisticsWholeAndRankZeroWithoutGames)
{
    profile->gamesWon = 10;
    profile->gamesLost = 3;
    profile->damageTaken = 6000000000LL;
    // 4294967297 is 2 to the power 32 plus 1 and would read 1 if cut to 32 bits.
    profile->damageGiven = 4294967297LL;
    IntrusivePtr<LocationScreen> screen = OpenOn(LocationScreen::kUnitsPage);
    EXPECT_EQ(CaptionOf(*screen, "gamewonlostvalue"), "10 / 3");
    EXPECT_EQ(CaptionOf(*screen, "damagetakengivenvalue"), "6000000000 / 4294967297");
    EXPECT_EQ(CaptionOf(*screen, "playernamevalue"), DemoWorld::CannedAccountName);

    profile->gamesWon = 0;
    profile->gamesLost = 0;
    // Fills the page from the profile again, so the cleared counts show without reopening the
    // screen. With no games won or lost the rank must be 0, with its icon and stage.
    screen->ShowPlayerStats();
    EXPECT_EQ(CaptionOf(*screen, "playerrankvalue"), "#{r0} " + FormatRankStage(0));
}

TEST_F(LobbyPages, TheExperienceBarIsFullAtTheTopOfTheCurve)
{
    // The top of int64 lies in the last level, which has no next one, so the bar must read exactly
    // full.
    profile->experience = INT64_MAX;
    IntrusivePtr<LocationScreen> screen = OpenOn(LocationScreen::kUnitsPage);
    EXPECT_EQ(screen->GetUnitsExpBar()->GetExperience(), INT64_MAX);
    EXPECT_FLOAT_EQ(screen->GetUnitsExpBar()->GetFraction(), 1.0f);

    // Ten points into level 5 fill less than a tenth of the bar. The profile's level is still 4,
    // so the bar goes by the experience and not by the level field.
    profile->experience = XpForLevel(5, PlayerXpBase, PlayerXpFactor) + 10;
    screen->ShowPlayerStats();
    EXPECT_GT(screen->GetUnitsExpBar()->GetFraction(), 0.0f);
    EXPECT_LT(screen->GetUnitsExpBar()->GetFraction(), 0.1f);
}

TEST_F(LobbyPages, StarsSparkleOnlyWhileAUnitHasAFreePoint)
{
    for (int32_t slot = 0; slot < LobbyData::UnitCount; ++slot)
        world.client.GetLobbyData().units[slot] = new Unit(0, uint64_t(slot + 1));
    // At level 1 the new units have no free point, which leaves the star area at width 0 and bound
    // to no page.
    profile->level = 1;
    IntrusivePtr<LocationScreen> screen = OpenOn(LocationScreen::kUnitsPage);
    EXPECT_EQ(screen->GetStarArea().page, LocationScreen::kEveryPage);
    EXPECT_EQ(screen->GetStarArea().width, 0.0f);
    // The stars' own times, one interval and a little apart.
    int64_t now = 100000;
    const int64_t step = LocationScreen::StarInterval + 1;
    // The time moves on before each call, by one millisecond more than the interval, so the
    // interval cannot be the reason for a missing star.
    screen->SparkleStar(now += step);
    EXPECT_FALSE(screen->GetLastStar()) << "no free point, no star";

    profile->level = 4;
    // Works out the star area again. Raising the profile's level alone would leave the area empty.
    screen->ShowPlayerStats();
    const LocationScreen::StarArea area = screen->GetStarArea();
    EXPECT_EQ(area.page, LocationScreen::kUnitsPage);
    const IntrusivePtr<GUIComponent> skills = screen->GetRoot()->FindComponent("skillsbtn");
    EXPECT_EQ(area.width, float(skills->GetWidth()));
    // The stars' area is the button's own: its world position is its centre.
    const Vector3 button = skills->GetWorldPosition();
    EXPECT_FLOAT_EQ(area.x, button.x);
    EXPECT_FLOAT_EQ(area.y, button.y);

    // At most one star every interval, each inside the button.
    screen->SparkleStar(now += step);
    IntrusivePtr<SceneNode> first = screen->GetLastStar();
    ASSERT_TRUE(first);
    // `now` is left where it was, so exactly one interval has passed since the last star. That is
    // not yet enough: the gap has to be longer than the interval.
    screen->SparkleStar(now + LocationScreen::StarInterval);
    EXPECT_EQ(screen->GetLastStar(), first);
    // Twenty stars, because each one gets a place of its own; every one must lie within half the
    // button's width and height of its centre.
    for (int32_t star = 0; star < 20; ++star) {
        screen->SparkleStar(now += step);
        const Vector3 at = screen->GetLastStar()->GetPosition();
        EXPECT_LE(std::abs(at.x - button.x), area.width / 2.0f);
        EXPECT_LE(std::abs(at.y - button.y), area.height / 2.0f);
    }
    EXPECT_NE(screen->GetLastStar(), first);

    // Only on the units page.
    IntrusivePtr<SceneNode> last = screen->GetLastStar();
    // The free point is still there and the time moves on, so the change of page is what stops the
    // stars.
    screen->SelectPage(LocationScreen::kRatingPage);
    screen->SparkleStar(now += step);
    EXPECT_EQ(screen->GetLastStar(), last);
}

// Rating page.

TEST_F(LobbyPages, RankTablesNumberTheFirstHundredAndFindNamesInAnyCase)
{
    // The table has a hundred ranked players, "Hakon" at index 42, and then the player's own entry
    // at index 100 with its place given apart in ownPosition.
    RankTable& table = world.client.GetRankTable(GameClient::PlayersByRank);
    table.entries = new PlayerList();
    for (int32_t row = 0; row < 100; ++row)
        table.entries->Append(PlayerEntry(row == 42 ? "Hakon" : "P" + std::to_string(row)));
    table.entries->Append(PlayerEntry(DemoWorld::CannedAccountName));
    table.ownPosition = 4711;
    table.needsRefresh = true;
    IntrusivePtr<LocationScreen> screen = OpenOn(LocationScreen::kRatingPage);
    screen->ShowRankPage();
    screen->ShowRankHeader(GameClient::PlayersByRank);
    const IntrusivePtr<ListWidget>& list = screen->GetRatingList(GameClient::PlayersByRank);
    ASSERT_EQ(list->GetItemCount(), 101);
    EXPECT_EQ(list->GetItem(100)->valueLow, 100);
    EXPECT_TRUE(list->GetComponent()->GetVisibleFlag());
    EXPECT_FALSE(screen->GetRatingList(GameClient::ClansByRank)->GetComponent()->GetVisibleFlag());
    EXPECT_EQ(CaptionOf(*screen, "rankheader"), Local("Screen.Main.rankheader1"));

    // "hA" fits both "Hakon" at 42 and the own name at 100; the first one wins, and the list
    // scrolls so that it is the top row.
    screen->FindInRankList("hA");
    EXPECT_EQ(list->GetSelection(), 42);
    EXPECT_EQ(list->GetTopIndex(), 42);
    // A search without a match leaves the selection where it was.
    screen->FindInRankList("zz");
    EXPECT_EQ(list->GetSelection(), 42);

    screen->ShowRankEntryInfo();
    EXPECT_EQ(SentChatLines(world.client),
              (std::vector<std::pair<std::string, std::string>>{{"", "/whois Hakon"}}));
    // The row's player has gone from the table since: nothing is asked.
    world.client.ClearSent();
    Frame(600);
    // The table is swapped without redrawing the list, so row 42 is still selected while the table
    // behind it is empty. The lookup has to cope with an index past the end.
    table.entries = new PlayerList();
    screen->ShowRankEntryInfo();
    EXPECT_TRUE(SentIds().empty());
}

namespace {

// The scene nodes under a node, itself among them.
size_t CountNodes(const HierarchyNode& node)
{
    size_t count = 1;
    if (const auto& children = node.GetChildren())
        for (const IntrusivePtr<HierarchyNode>& child : children->nodes)
            count += CountNodes(*child);
    return count;
}

// Matches the beginning of the message, so warnings that differ in the id at their end are counted
// together.
size_t WarningsStartingWith(const LogCapture& log, const std::string& start)
{
    size_t count = 0;
    for (const LogCapture::Line& line : log.Lines())
        count += line.level == LogLevel::Warning.GetValue() && line.message.rfind(start, 0) == 0 ? 1 : 0;
    return count;
}

} // namespace

// The largest rank pages a server may send (32,767 players in each table,
// the own place the largest int32, 32,767 clans): every entry is listed, the
// lists hold the pictures of the rows in view only, the own place shows as
// the largest int32 (not wrapped), and icons the data lacks give a warning a
// list, not one an entry.
TEST_F(LobbyPages, TheLargestRankPagesKeepPicturesOfTheRowsInViewOnly)
{
    IntrusivePtr<LocationScreen> screen = OpenOn(LocationScreen::kRatingPage);
    // Hides the fixture's own log under the same name, so the warnings counted at the end are
    // those of this capture.
    LogCapture log;
    for (const PeerCommand& command : PeerHeavyCommands(PeerHeavyLists::Ranks))
        ASSERT_TRUE(world.client.Receive(command.id, command.payload)) << command.id;
    world.client.FinishCommand();
    screen->ShowRankPage();

    // The tables fill a slice a frame, their first rows in view from the first.
    const IntrusivePtr<ListWidget>& players = screen->GetRatingList(GameClient::PlayersByExperience);
    EXPECT_EQ(players->GetItemCount(), ListFill::kEntriesPerSlice);
    // An ASSERT, since the next line follows this pointer.
    ASSERT_TRUE(players->GetCell(0)->GetNode()->GetChildren());
    EXPECT_EQ(players->GetCell(0)->GetNode()->GetChildren()->nodes.size(), 1u);
    // Kept to compare by identity later: filling must append to the list and not build the rows
    // already there anew.
    const IntrusivePtr<ListItemData> firstRow = players->GetItem(0);
    int32_t frames = 0;
    // The limit of 20 frames ends the loop if the filling stalls, and the item count checked below
    // then fails instead of the test hanging.
    for (; frames < 20 && players->GetItemCount() < 32767 + 2; ++frames) {
        EXPECT_EQ(players->GetTopIndex(), 0);
        Frame();
    }
    // The first slice is in the list before the loop starts, so the whole quotient is the smallest
    // number of frames that can finish the rest.
    EXPECT_GE(frames, 32767 / ListFill::kEntriesPerSlice);
    EXPECT_EQ(players->GetItem(0), firstRow) << "rows already shown are kept";
    ASSERT_EQ(players->GetItemCount(), 32767 + 2) << "the gap and the own entry after the table";
    EXPECT_EQ(screen->GetRatingList(GameClient::PlayersByRank)->GetItemCount(), 32767 + 2);
    EXPECT_EQ(screen->GetRatingList(GameClient::ClansByRank)->GetItemCount(), 32767);
    // Indexes 0 to 32766 are the table, 32767 is the gap and 32768 the own entry.
    auto* own = dynamic_cast<LocationListRowItem*>(players->GetItem(32768).Get());
    ASSERT_NE(own, nullptr);
    EXPECT_NE(own->Line().find("2147483647."), std::string::npos) << own->Line();
    for (int32_t table = 0; table < LocationScreen::kRatingListCount; ++table) {
        const IntrusivePtr<ListWidget>& list = screen->GetRatingList(table);
        // A row's picture is a few dozen nodes; the list, its cells and bar some more.
        EXPECT_LT(CountNodes(*list->GetComponent()->GetNode()), size_t(list->GetCellCount()) * 100) << table;
    }
    EXPECT_LE(WarningsStartingWith(log, "Invalid Icon ID:"), 3u);

    // Scrolling to the end builds the rows then in view.
    players->SetTopIndex(players->GetItemCount() - 1);
    // The bottom cell must hold exactly one picture, as the top cell did before scrolling; more
    // would mean that old pictures stay behind.
    EXPECT_EQ(players->GetCell(players->GetCellCount() - 1)->GetNode()->GetChildren()->nodes.size(), 1u);
    EXPECT_LT(CountNodes(*players->GetComponent()->GetNode()), size_t(players->GetCellCount()) * 100);
}

TEST_F(LobbyPages, AClickSelectsARankRowAndADoubleClickAsksForThatRowsPlayer)
{
    for (GameClient::RankTableIndex index : {GameClient::PlayersByExperience, GameClient::PlayersByRank}) {
        RankTable& table = world.client.GetRankTable(index);
        table.entries = new PlayerList();
        // The names carry the table and the row, "T<table>R<row>", so a click that reached the
        // wrong table or row shows in the /whois line.
        for (int32_t row = 0; row < 6; ++row)
            table.entries->Append(PlayerEntry("T" + std::to_string(index) + "R" + std::to_string(row)));
        table.needsRefresh = true;
    }
    IntrusivePtr<LocationScreen> screen = OpenOn(LocationScreen::kRatingPage);
    screen->ShowRankPage();
    struct Case {
        GameClient::RankTableIndex table;
        int32_t row;
    };
    for (const Case c : {Case{GameClient::PlayersByRank, 4}, Case{GameClient::PlayersByExperience, 1},
                         Case{GameClient::PlayersByExperience, 3}}) {
        // Brings the case's table to the front first, so that its cells are the ones that take the
        // clicks.
        screen->ShowRankHeader(c.table);
        const IntrusivePtr<ListWidget>& list = screen->GetRatingList(c.table);
        // Apart from the last case's clicks.
        Frame(1500);
        world.client.ClearSent();
        Click(list->GetCell(c.row));
        EXPECT_EQ(list->GetSelection(), c.row) << c.table;
        EXPECT_TRUE(SentIds().empty()) << "one click asks nothing";
        // The second click follows with no Frame call between, and together they make the double
        // click.
        Click(list->GetCell(c.row));
        const std::string name = "T" + std::to_string(c.table) + "R" + std::to_string(c.row);
        EXPECT_EQ(SentChatLines(world.client), (std::vector<std::pair<std::string, std::string>>{{"", "/whois " + name}}))
            << c.table << " row " << c.row;
    }
}

TEST_F(LobbyPages, ADoubleClickOnAClanAsksForItsCard)
{
    GiveClan(3, {});
    IntrusivePtr<LocationScreen> screen = OpenOn(LocationScreen::kRatingPage);
    screen->ShowRankPage();
    screen->ShowRankHeader(GameClient::ClansByRank);
    const IntrusivePtr<ListWidget>& list = screen->GetRatingList(GameClient::ClansByRank);
    ASSERT_EQ(list->GetItemCount(), 1);
    // Selection and request are made directly, without the mouse. The clan is asked for by its id,
    // 9, where players are asked for by name.
    list->SetSelection(0);
    screen->ShowRankEntryInfo();
    EXPECT_EQ(SentChatLines(world.client), (std::vector<std::pair<std::string, std::string>>{{"", "/claninfo 9"}}));
}

// Clan page.

TEST_F(LobbyPages, ALevelFourClanWithTwoPerksHasOneFreePointForItsLeader)
{
    GiveClan(4, {1, 3});
    struct Case {
        uint8_t flags;
        bool shown;
    };
    // Level 4 gives three points and two perks take two, so one is left in all three cases and
    // just the flags decide about the button.
    for (const Case c : {Case{0x04, true}, Case{0x00, false}, Case{0x80, true}}) {
        profile->flags = c.flags;
        IntrusivePtr<LocationScreen> screen = OpenOn(LocationScreen::kClanPage);
        // Stops here if the page was refused; the captions below would then belong to another
        // page.
        ASSERT_EQ(screen->GetCurrentPage(), LocationScreen::kClanPage);
        EXPECT_EQ(CaptionOf(*screen, "freefeaturevalue"), "1") << int(c.flags);
        EXPECT_EQ(screen->GetRoot()->FindComponent("addperkbutton")->GetVisibleFlag(), c.shown) << int(c.flags);
        EXPECT_EQ(screen->GetClanPerkList()->GetItemCount(), 2);
        const ClanRecord& clan = *world.client.GetLobbyData().clan;
        // The caption joins the clan's information, with its two mates, and the rows of its stats.
        // Both halves come from the same functions the expected text calls, so this checks the
        // data handed over and not the wording.
        EXPECT_EQ(CaptionOf(*screen, "clanfeatures"),
                  BuildClanInformation(clan, world.client.GetPlayerList(GameClient::ClanMembers)->FindClanLeader().Get(), 2) +
                      BuildClanFeatureRows(clan.stats));
        // Removes this case's screen and runs a frame before the next one opens, so the screens do
        // not pile up.
        screens->RemoveAll();
        Frame();
    }
    // The moderator sees it with no point left too.
    GiveClan(3, {1, 3});
    profile->flags = 0x80;
    IntrusivePtr<LocationScreen> screen = OpenOn(LocationScreen::kClanPage);
    EXPECT_EQ(CaptionOf(*screen, "freefeaturevalue"), "0");
    EXPECT_TRUE(screen->GetRoot()->FindComponent("addperkbutton")->GetVisibleFlag());
}

TEST_F(LobbyPages, ThePerkGridShowsEachLineOnceWithItsCountAndTheRequirementsAsItsHint)
{
    // 1 and 2 are one line (2 needs 1), 4 stands alone, 77 is unknown.
    GiveClan(5, {1, 2, 4, 77});
    IntrusivePtr<LocationScreen> screen = OpenOn(LocationScreen::kClanPage);
    const ListWidget& grid = *screen->GetClanPerkList();
    // Four perks make three items: 1 and 2 fold into one, which carries the higher id 2 and a
    // count.
    ASSERT_EQ(grid.GetItemCount(), 3);
    const ClanRecord& clan = *world.client.GetLobbyData().clan;
    struct Row {
        int64_t id;
        bool icon;
        bool count;
    };
    const Row rows[] = {{2, true, true}, {4, true, false}, {77, false, false}};
    for (int32_t i = 0; i < 3; ++i) {
        const Row& row = rows[i];
        const IntrusivePtr<ListItemData> item = grid.GetItem(i);
        EXPECT_EQ(item->GetValue(), row.id) << i;
        bool icon = false;
        IntrusivePtr<SceneNode> count;
        // An item with neither icon nor count may have no child set; an empty one takes its place
        // so the loop needs no special case.
        const IntrusivePtr<ChildSet> children = item->node->GetChildren() ? item->node->GetChildren() : new ChildSet();
        for (const IntrusivePtr<HierarchyNode>& child : children->nodes) {
            IntrusivePtr<SceneNode> node = NodeAs<SceneNode>(child.Get());
            // The two pictures are told apart by depth: the icon lies at z -1, and whatever lies
            // elsewhere is taken as the count.
            if (node->GetPosition().z == -1.0f)
                icon = true;
            else
                count = node;
        }
        // The icon registry is the program's: a known perk shows its icon
        // when the registry holds it, an unknown one never.
        const IntrusivePtr<Perk> perk = row.icon ? StuffRepository::Instance()->FindPerk(ClanPerks, int16_t(row.id)) : nullptr;
        EXPECT_EQ(icon, perk && IconSet::RegistryInstance()->Find(perk->GetIcon()) != nullptr) << i;
        EXPECT_EQ(count != nullptr, row.count) << i;
        if (row.id != 77) {
            // The 5 is the clan's level, against which the perk's requirements are written out.
            EXPECT_EQ(item->text, clan.features.BuildPerkText(uint16_t(row.id), 5, true, true)) << i;
        }
    }
    // The count sits in the cell's lower right corner, in front of the icon.
    IntrusivePtr<SceneNode> count;
    for (const IntrusivePtr<HierarchyNode>& child : grid.GetItem(0)->node->GetChildren()->nodes) {
        if (NodeAs<SceneNode>(child.Get())->GetPosition().z == -2.0f)
            count = NodeAs<SceneNode>(child.Get());
    }
    ASSERT_TRUE(count);
    Vector2 low;
    Vector2 high;
    count->GetBounds(low, high);
    // The position plus the upper bound is the picture's edge in the cell. Measuring the edge
    // keeps the check independent of how wide the digits are.
    EXPECT_FLOAT_EQ(count->GetPosition().x + high.x, 26.0f);
    EXPECT_FLOAT_EQ(count->GetPosition().y + high.y, 28.0f);
}

TEST_F(LobbyPages, ARankTableNeverSentShowsNoDate)
{
    // An update time of 0 means no table has come yet, and the caption must be empty instead of
    // showing the date that 0 stands for.
    world.client.GetRankTable(GameClient::RankTableIndex(GameClient::ClansByRank)).updateTime = 0;
    IntrusivePtr<LocationScreen> screen = OpenOn(LocationScreen::kRatingPage);
    EXPECT_EQ(CaptionOf(*screen, "rankupdatetime"), "");
}

TEST_F(LobbyPages, EachUnitsHintIsItsHeaderAtTheProfilesLevel)
{
    for (int32_t slot = 0; slot < LobbyData::UnitCount; ++slot)
        world.client.GetLobbyData().units[slot] = new Unit(0, uint64_t(slot + 1));
    IntrusivePtr<LocationScreen> screen = OpenOn(LocationScreen::kUnitsPage);
    for (int32_t slot = 0; slot < LobbyData::UnitCount; ++slot) {
        const IntrusivePtr<GUIComponent> panel = screen->GetRoot()->FindComponent("unitpanel" + std::to_string(slot + 1));
        ASSERT_TRUE(panel);
        // The 4 is the profile's level from the fixture.
        EXPECT_EQ(panel->GetHint(), BuildUnitHintHeader(*world.client.GetLobbyData().units[slot], 4, true)) << slot;
    }
}

TEST_F(LobbyPages, AChosenClanPerkIsSentOnlyWhenItsRulesAllowAndAPointIsFree)
{
    struct Case {
        const char* name;
        uint16_t level;
        std::vector<uint16_t> held;
        uint16_t chosen;
        bool sent;
    };
    // In the first case level 4 gives 3 points and two are spent, so one is free, and perk 2 has
    // its required perk 1. The second case differs just in the level, 2 - 2 = 0. At level 2 one
    // point is free, so it is perk 4's own level that refuses.
    const Case cases[] = {
        {"allowed with one point", 4, {1, 3}, 2, true},
        {"no point left", 3, {1, 3}, 2, false},
        {"its required perk missing", 4, {3}, 2, false},
        {"its level not reached", 2, {}, 4, false},
        {"held already", 4, {1}, 1, false},
        {"unknown perk", 4, {}, 77, false},
    };
    for (const Case& c : cases) {
        // Sets up the record alone, without GiveClan, as no screen is opened here.
        IntrusivePtr<ClanRecord> clan(new ClanRecord(9, "Iron Wolves"));
        clan->level = c.level;
        for (uint16_t perk : c.held)
            clan->features.AddPerk(perk);
        world.client.GetLobbyData().clan = clan;
        world.client.ClearSent();
        EXPECT_EQ(TakeClanPerk(world.client, c.chosen), c.sent) << c.name;
        ASSERT_EQ(SentIds(), c.sent ? std::vector<int16_t>{43} : std::vector<int16_t>{}) << c.name;
        if (c.sent) {
            // The stats end in the perk ids, ascending.
            const std::vector<uint8_t>& payload = world.client.GetSent()[0].payload;
            ASSERT_GE(payload.size(), 6u);
            // Ids are 16 bits with the low byte first, so three perks take six bytes. The new perk
            // 2 lands between 1 and 3, which shows the order is by id and not by when a perk was
            // taken.
            EXPECT_EQ(std::vector<uint8_t>(payload.end() - 6, payload.end()), (std::vector<uint8_t>{1, 0, 2, 0, 3, 0}));
        }
        // A refusal must leave the clan's perks as they were: the chosen perk is there afterwards
        // if it was sent or had been held before.
        EXPECT_EQ(clan->features.HasPerk(c.chosen), c.sent || std::count(c.held.begin(), c.held.end(), c.chosen))
            << c.name;
    }
    // Without a clan the call returns false instead of following the null pointer.
    world.client.GetLobbyData().clan = nullptr;
    EXPECT_FALSE(TakeClanPerk(world.client, 1));
}

} // namespace

// The add button opens the perk choice in its clan mode above the lobby.
TEST_F(LobbyPages, TheAddButtonOpensThePerkChoiceForTheClan)
{
    // One point is free and the flag below marks the leader, so the button is shown and can take
    // the click.
    GiveClan(4, {1, 3});
    profile->flags = 0x04;
    IntrusivePtr<LocationScreen> screen = OpenOn(LocationScreen::kClanPage);
    Click(screen->GetRoot()->FindComponent("addperkbutton"));
    // Gives the new screen a few frames to open before the top of the stack is read.
    Frames(3);
    // The cast gives null for any other kind of screen, so the lobby itself still being on top
    // fails the check.
    EXPECT_NE(dynamic_cast<PercAddScreen*>(screens->GetTopScreen().Get()), nullptr);
}
