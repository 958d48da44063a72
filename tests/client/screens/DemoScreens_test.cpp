/*
 * Checks the demo's list of screens against the layouts on disk and against what happens when its
 * entries are opened. The fixture joins a screen manager, a captured log and a world whose client
 * records commands; a test opens an entry on that world, runs some frames where needed and then
 * reads the state left behind. The log and the recorded commands are shared by the screens of the
 * loop test, so they have to be emptied between entries. The remaining tests take the recording
 * client, the chat page, the clan card and the battle one by one.
 */
#include "demo/DemoScreens.h"

#include <gtest/gtest.h>

#include <list>
#include <set>

#include "client/items/NameTables.h"
#include "client/combat/CombatSession.h"
#include "client/items/StuffRepository.h"
#include "client/mapview/MapView.h"
#include "client/screens/SampleScreenData.h"
#include "client/screens/ScreenGuiLink.h"
#include "core/FormatText.h"
#include "core/util/file/Directory.h"
#include "core/util/file/MemoryFile.h"
#include "core/util/xml/XMLLoader.h"
#include "demo/ChatWidgetsScreen.h"
#include "gui/LocalText.h"
#include "gui/RichText.h"
#include "gui/ScreenFixture.h"
#include "net/Command.h"

namespace {

// The names the layouts under data/gui give their screens.
std::set<std::string> LayoutScreenNames()
{
    std::set<std::string> names;
    std::list<std::string> files;
    ListFiles("data/gui", ".xml", files, true);
    for (const std::string& file : files) {
        // Dropping the first four characters turns data/gui/infoscreen.xml into
        // /gui/infoscreen.xml, the form the loader is given. A file that yields no document, has
        // no children or starts with something other than a screen element adds no name.
        IntrusivePtr<XMLElement> document = XMLLoader(file.substr(4)).Execute(true, false, 0);
        if (!document || document->GetChildren().empty() || document->GetChildren().front().first != "screen")
            continue;
        if (IntrusivePtr<XMLElement> name = document->GetChildren().front().second->FindChild("name"))
            names.insert(name->GetText());
    }
    return names;
}

class DemoScreensTest : public ScreenTest {
protected:
    // Members are built before this body runs, so the client already exists here. The destructor
    // body likewise runs before the members go, so the battle is released while world is still
    // alive.
    DemoScreensTest() { world.client.SetGuiLink(new ScreenGuiLink()); }
    ~DemoScreensTest() override { ReleaseDemoBattle(world); }

    // Declared ahead of world, so the sample data is in place before world is built and is
    // destroyed after it.
    SampleScreenData sample;
    DemoWorld world{input};
};

TEST_F(DemoScreensTest, EveryLayoutsScreenIsRegisteredOrOmittedWithAReason)
{
    // Both lists go into one set, and insert reports false for a name that is already there. That
    // catches a name registered twice as well as one that is both registered and omitted.
    std::set<std::string> known;
    for (const DemoScreen& screen : DemoScreens())
        EXPECT_TRUE(known.insert(screen.name).second) << "twice: " << screen.name;
    for (const auto& omitted : OmittedDemoScreens()) {
        EXPECT_FALSE(omitted.second.empty()) << omitted.first;
        EXPECT_TRUE(known.insert(omitted.first).second) << "registered and omitted: " << omitted.first;
    }
    const std::set<std::string> layouts = LayoutScreenNames();
    // Without this, an empty listing would let the loop below pass with nothing compared.
    ASSERT_FALSE(layouts.empty());
    for (const std::string& name : layouts)
        EXPECT_EQ(known.count(name), 1u) << name << " has a layout but no demo entry";
    EXPECT_EQ(FindDemoScreen("NoSuchScreen"), nullptr);
}

TEST_F(DemoScreensTest, EveryRegisteredScreenOpensOnItsCannedDataWithoutALookupOrHandlerError)
{
    for (const DemoScreen& entry : DemoScreens()) {
        // Cleared for each entry, so that the lines searched and the errors counted below belong
        // to this screen alone.
        log.Clear();
        IntrusivePtr<Screen> screen = entry.open(world);
        ASSERT_NE(screen, nullptr) << entry.name;
        screens->AddScreen(screen, 0);
        Frames(30);
        EXPECT_TRUE(screen->IsLoaded()) << entry.name;
        EXPECT_TRUE(screen->IsShown()) << entry.name;
        // An entry with a non-empty shows opens a screen of that name instead of its own.
        EXPECT_EQ(screen->GetName(), entry.shows.empty() ? entry.name : entry.shows);
        // The skip spares a line the three text searches only. The error count after the loop
        // still takes in the whole log, so a skipped line must not have been logged as an error.
        for (const LogCapture::Line& line : log.Lines()) {
            // An information box has neither a second button nor an edit box,
            // and says so as every message box does.
            if (line.message.find("/gui/infoscreen.xml") != std::string::npos &&
                (line.message.find("<nobutton>") != std::string::npos ||
                 line.message.find("<editbox>") != std::string::npos))
                continue;
            EXPECT_EQ(line.message.find("cannot set handler"), std::string::npos) << entry.name << ": " << line.message;
            EXPECT_EQ(line.message.find("component not found"), std::string::npos) << entry.name << ": " << line.message;
            EXPECT_EQ(line.message.find("Local resources not found"), std::string::npos)
                << entry.name << ": " << line.message;
        }
        EXPECT_EQ(log.CountFrom(LogLevel::Error), 0u) << entry.name << ": " << testing::PrintToString(log.Messages());
        // Read before RemoveAll, because a command sent on closing must not be counted against
        // opening.
        EXPECT_TRUE(world.client.GetSent().empty()) << entry.name << " sent a command by opening";
        screens->RemoveAll();
        Frame();
        // A screen may send what changed when it closes; the next one starts
        // with nothing sent.
        world.client.ClearSent();
    }
}

TEST_F(DemoScreensTest, TheRecordingClientKeepsWhatItWouldSendAndHandsOnWhatItReceives)
{
    // The away status is recorded as command 41 with a payload of one byte, 1 for true.
    EXPECT_TRUE(world.client.SendAwayStatus(true));
    ASSERT_EQ(world.client.GetSent().size(), 1u);
    EXPECT_EQ(world.client.GetSent()[0].id, 41);
    EXPECT_EQ(world.client.GetSent()[0].payload, std::vector<uint8_t>{1});

    std::vector<uint8_t> received;
    // The handler holds the local vector by reference while the client outlives this test body, so
    // command 500 may be delivered only while the vector exists.
    world.client.RegisterHandler(500, [&](IntrusivePtr<Command> command) {
        const IntrusivePtr<MemoryFile> payload = command->GetPayload();
        received.assign(payload->GetBuffer(), payload->GetBuffer() + payload->GetSize());
        return true;
    });
    EXPECT_TRUE(world.client.Receive(500, {7, 8, 9}));
    EXPECT_EQ(received, (std::vector<uint8_t>{7, 8, 9}));
    // Nothing is registered for 501, and Receive answers that with false.
    EXPECT_FALSE(world.client.Receive(501, {}));
    world.client.ClearSent();
    EXPECT_TRUE(world.client.GetSent().empty());
}

TEST_F(DemoScreensTest, TheChatPageShowsFormattedLinesAndAnEmptyAHalfAndAFullBar)
{
    IntrusivePtr<ChatWidgetsScreen> page = new ChatWidgetsScreen(DemoWorld::CannedAccountName);
    ASSERT_NE(page->GetChat(), nullptr);
    ASSERT_EQ(page->GetBars().size(), 3u);
    const float fractions[] = {0.0f, 0.5f, 1.0f};
    for (size_t i = 0; i < 3; ++i)
        EXPECT_FLOAT_EQ(page->GetBars()[i]->GetFraction(), fractions[i]) << i;

    const TextList& chat = *page->GetChat();
    EXPECT_GT(chat.GetLineCount(), 8) << "eight lines, the long one wrapped";
    EXPECT_EQ(chat.GetTopIndex(), 0);
    bool typedMarkup = false;
    // Wrapping shifts the line numbers, so the whole list is searched instead of one fixed index.
    for (int32_t i = 0; i < chat.GetLineCount(); ++i)
        typedMarkup = typedMarkup || chat.GetLine(i).find(EscapeMarkup("#{!0xFF0000FF}blue?")) != std::string::npos;
    EXPECT_TRUE(typedMarkup) << "typed mark-up is shown, not applied";
}

// The canned clan card lists three members of a clan with room for them:
// the room comes from the clan's perks, as on a server's card.
TEST_F(DemoScreensTest, TheCannedClanCardHasRoomForItsMembers)
{
    const DemoScreen* entry = FindDemoScreen(ClanInfoScreenName);
    ASSERT_NE(entry, nullptr);
    IntrusivePtr<Screen> card = entry->open(world);
    ASSERT_TRUE(card);
    const std::string text = card->GetComponent("clanfeatures")->GetCaption();
    const std::string expected = FormatText(LocalText("Stat.claninformation"), "", 3, 10, 4, 5);
    // Keeps the text from the first line break up to, but not including, the last one, so the
    // first and last lines are not compared. With breaks at positions 10 and 25, the 15 characters
    // from position 10 remain, the first break among them.
    const std::string members = expected.substr(expected.find('\n'), expected.rfind('\n') - expected.find('\n'));
    EXPECT_NE(text.find(members), std::string::npos) << text << "\nwants: " << members;
}

// The battle's pointer stands on a free cell that the selected unit could
// walk to, further than its points reach this turn but near enough for the
// walk to be allowed, and that cell is the one hovered.
TEST_F(DemoScreensTest, TheBattlesPointerHoversACellPastTheSelectedUnitsPoints)
{
    const DemoScreen* entry = FindDemoScreen(GameScreenName);
    ASSERT_NE(entry, nullptr);
    IntrusivePtr<Screen> screen = entry->open(world);
    ASSERT_NE(screen, nullptr);
    screens->AddScreen(screen, 0);
    Frames(3);
    CombatSession& session = *world.session;
    IntrusivePtr<CombatUnit> unit = session.GetUnits()->FindActiveUnit(uint64_t(session.GetSelectedUnitId()));
    ASSERT_TRUE(unit);
    float x = 0.0f;
    float y = 0.0f;
    graphics->GetMousePos(x, y);
    // The mouse position counts from the view's corner and ScreenToCell is given an offset from
    // its middle, so a pointer at 400, 300 becomes 0, 0.
    const Point16 pointed = MapView::Instance()->ScreenToCell(Vector2(x - 400.0f, y - 300.0f), true);
    EXPECT_TRUE(session.IsCellFree(pointed)) << pointed.x << "," << pointed.y;
    EXPECT_FALSE(session.GetUnits()->FindActiveUnitAt(pointed));
    ASSERT_TRUE(session.GetDistanceMap());
    const std::vector<Point16> path = session.GetDistanceMap()->GetPath(pointed);
    ASSERT_FALSE(path.empty()) << "a way to the cell";
    // The path includes the cell the walk starts from, so a path of six cells is five steps.
    const int32_t steps = int32_t(path.size()) - 1;
    const int32_t points = unit->GetActionPoints(CombatUnit::PointsLeft);
    // With 10 points left, steps has to lie between 11 and 22: 11 is the first value above 10, and
    // 22 + 1 is still below 10 + 14.
    EXPECT_GT(steps, points) << "the walk goes past the points";
    EXPECT_LT(steps + 1, points + 14) << "the walk is allowed";
    EXPECT_EQ(session.GetHoveredCell().x, pointed.x);
    EXPECT_EQ(session.GetHoveredCell().y, pointed.y);
}

} // namespace
