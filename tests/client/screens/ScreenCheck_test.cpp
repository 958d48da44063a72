#include "gui/ScreenCheck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <set>

#include "client/items/NameTables.h"
#include "client/combat/CombatSession.h"
#include "client/combat/CombatUnit.h"
#include "client/items/StuffRepository.h"
#include "client/levelgen/LocationManager.h"
#include "client/screens/CannedScreenFixture.h"
#include "client/screens/shop/ShopScreen.h"
#include "gui/Language.h"
#include "gui/GameMouse.h"
#include "gui/LanguageManager.h"
#include "gui/ListDefaults.h"
#include "gui/ListWidget.h"
#include "gui/RichText.h"
#include "scene/EngineApplication.h"
#include "scene/NodeFactory.h"
#include "scene/PackedNodeSet.h"
#include "screencheck/AllowedFindings.h"
#include "screencheck/DataChecks.h"
#include "screencheck/NeededComponents.h"
#include "screencheck/RoadChecks.h"

namespace {

std::string Lines(const std::vector<ScreenFinding>& findings)
{
    std::string text;
    for (const ScreenFinding& finding : findings)
        text += "  " + DescribeFinding(finding) + "\n";
    return text;
}

bool HasFinding(const std::vector<ScreenFinding>& findings, const std::string& path, const std::string& problem)
{
    return std::any_of(findings.begin(), findings.end(), [&](const ScreenFinding& finding) {
        return finding.path == path && finding.problem.find(problem) != std::string::npos;
    });
}

IntrusivePtr<SceneNode> Box(float width, float height, float x, float y, float z)
{
    IntrusivePtr<SceneNode> node = new SceneNode();
    QuadGeometry quad(width, height, -1.0f, -1.0f);
    quad.hotSpotX = 0.0f;
    quad.hotSpotY = 0.0f;
    quad.SetColour(0xFF808080);
    node->SetQuad(quad);
    node->SetPositionXYZ(x, y, z);
    return node;
}

// Each canned screen, measured by the check.
class ScreenCheckTest : public CannedScreenTest {
protected:
    bool IsDialog(const Screen& screen) const { return IsDialogScreen(*screens, screen); }

    std::vector<ScreenFinding> Check(const Screen& screen, const std::vector<const Screen*>& below = {})
    {
        std::vector<ScreenFinding> findings = CheckScreen(screen, IsDialog(screen), below);
        const std::vector<ScreenFinding> logged = NewLogFindings();
        findings.insert(findings.end(), logged.begin(), logged.end());
        return findings;
    }

    // The log's findings since the last read: every line is read once,
    // whatever was on the screen when it came.
    std::vector<ScreenFinding> NewLogFindings()
    {
        const std::vector<std::string> messages = log.Messages();
        const std::vector<std::string> fresh(messages.begin() + std::ptrdiff_t(std::min(m_logRead, messages.size())),
                                             messages.end());
        m_logRead = messages.size();
        return CheckLogMessages(fresh);
    }

private:
    size_t m_logRead = 0;
};

TEST_F(ScreenCheckTest, RefusesALayoutWithEachFaultAndNamesTheComponent)
{
    IntrusivePtr<Screen> under = new Screen();
    ASSERT_TRUE(under->Load("tests/screencheck/fixtures/belowdialog.xml"));
    screens->AddScreen(under, 0);
    IntrusivePtr<Screen> screen = new Screen();
    ASSERT_TRUE(screen->Load("tests/screencheck/fixtures/baddialog.xml"));
    screens->AddScreen(screen, 0);
    Settle();
    const std::vector<ScreenFinding> findings = Check(*screen, {under.Get()});
    struct Expected {
        const char* path;
        const char* problem;
    };
    const Expected expected[] = {
        {"root/wide", " wide in a component 60 wide"},
        {"root/edge", "its box x 370..410 y -10..10 lies partly outside the view"},
        {"root/first", "overlaps the caption of root/second"},
        {"root/covered", "lies under the picture of root/lid x -110..-10 y 5..35"},
        {"root/markup", "shows the mark-up \"#{nosuchicon}\" as text"},
        {"root/spill", "its picture x 100..160 y -95..-75 lies partly outside the picture of root x -150..150 y -100..100"},
        {"root/far", "its picture x -20..20 y 270..310 lies partly outside the view"},
        {"root/drop", "its picture x 50..90 y -12..12 overlaps the picture of the button root/sort x 80..120 y -12..12"},
        {"root/slot/count", "lies partly outside the picture of root/slot x 80..120 y -70..-30"},
        {"root/blank", "names the picture \"/texture/gui/icon/ap.png\" but draws none"},
        {"root/overread", "reads x 0..32 y 0..16 outside its texture \"/texture/gui/icon/ap.png\" 16 x 16"},
        {"root/stretch", "is stretched from x 0..16 y 0..16, a part of its texture \"/texture/gui/icon/arrow-left.png\" 32 x 32"},
        {"BelowDialog:under", "its picture x -230..-130 y -50..50 is drawn over the dialog's picture of root"},
        // The panel is translucent, and the lid's alpha is the panel's too.
        {"root", "stands at 0,0, and 8 more components, where no opaque picture of the dialog hides the screen"},
        {"log", "gained \"Invalid Icon ID:nosuchicon\""},
    };
    for (const Expected& e : expected) {
        bool found = false;
        for (const ScreenFinding& finding : findings)
            found = found || (finding.path == e.path && finding.problem.find(e.problem) != std::string::npos);
        EXPECT_TRUE(found) << e.path << ": " << e.problem << "\nfound:\n" << Lines(findings);
    }
    EXPECT_EQ(findings.size(), std::size(expected)) << Lines(findings);
}

TEST_F(ScreenCheckTest, PassesADialogWithItsTextsInsideAnOpaquePanel)
{
    IntrusivePtr<Screen> screen = new Screen();
    ASSERT_TRUE(screen->Load("tests/screencheck/fixtures/gooddialog.xml"));
    screens->AddScreen(screen, 0);
    Settle();
    ASSERT_TRUE(IsDialog(*screen));
    EXPECT_EQ(Lines(Check(*screen)), "");
}

// The lobby's chat line keeps its focus under a card: its caret, frozen at
// its blink's last turn, showed through the card's dimmed backdrop or not.
TEST_F(ScreenCheckTest, AScreenUnderADialogShowsNoCaretAndTheCheckFindsOneThatDoes)
{
    IntrusivePtr<Screen> under = new Screen();
    ASSERT_TRUE(under->Load("/gui/testscreen.xml"));
    screens->AddScreen(under, 0);
    Settle();
    const IntrusivePtr<GUIComponent> edit = under->GetComponent("editbox");
    ASSERT_NE(edit, nullptr);
    edit->SetFocus();
    Settle();
    EXPECT_TRUE(edit->GetCaretNode()->IsVisible());
    IntrusivePtr<Screen> dialog = new Screen();
    ASSERT_TRUE(dialog->Load("tests/screencheck/fixtures/gooddialog.xml"));
    screens->AddScreen(dialog, 0);
    Settle();
    EXPECT_FALSE(edit->GetCaretNode()->IsVisible());
    // The lobby writes into its chat line and gives it the focus while a
    // card lies over it.
    edit->SetCaption("typed");
    edit->SetFocus();
    Settle();
    EXPECT_FALSE(edit->GetCaretNode()->IsVisible());
    EXPECT_FALSE(HasFinding(CheckTopScreen(*screens), "TestScreen:root/editbox", "shows its caret under the dialog"));
    // The fault as it was: the caret left showing, whatever its blink.
    edit->GetCaretNode()->SetVisible(true, true, true);
    edit->GetCaretNode()->SetAlpha(0);
    const std::vector<ScreenFinding> findings = CheckTopScreen(*screens);
    EXPECT_TRUE(HasFinding(findings, "TestScreen:root/editbox", "shows its caret under the dialog")) << Lines(findings);
    screens->RemoveScreen(dialog);
    Settle();
    EXPECT_TRUE(edit->GetCaretNode()->IsVisible()) << "back on top, the caret shows again";

    // The lobby's welcome opens while the lobby still fades in.
    screens->RemoveAll();
    Settle();
    IntrusivePtr<Screen> fading = new Screen();
    ASSERT_TRUE(fading->Load("/gui/testscreen.xml"));
    screens->AddScreen(fading, 0);
    fading->GetComponent("editbox")->SetFocus();
    IntrusivePtr<Screen> welcome = new Screen();
    ASSERT_TRUE(welcome->Load("tests/screencheck/fixtures/gooddialog.xml"));
    screens->AddScreen(welcome, 0);
    Settle();
    EXPECT_FALSE(fading->GetComponent("editbox")->GetCaretNode()->IsVisible());
    // Its page shown again under the welcome.
    fading->GetComponent("editbox")->SetVisible(true);
    EXPECT_FALSE(fading->GetComponent("editbox")->GetCaretNode()->IsVisible());
}

// Each allowed finding covers the component it names, for the reason it gives.
TEST(AllowedScreenFindingsList, EachEntryNamesTheComponentItCoversAndWhy)
{
    for (const std::vector<AllowedFinding>* list : {&AllowedScreenFindings(), &BeingMendedScreenFindings()}) {
        for (const AllowedFinding& entry : *list) {
            const std::string path = entry.path;
            SCOPED_TRACE(std::string(entry.screen) + " " + path + ": " + entry.problem);
            // A path's last name is a component's, not a part of one; a
            // screen's root is named with its screen.
            EXPECT_FALSE(path.empty() || path.back() == '/' || path == "*" ||
                         (path == "root" && *entry.screen == '\0'))
                << "no component named";
            EXPECT_NE(std::string(entry.problem), "");
            EXPECT_NE(std::string(entry.reason), "");
        }
    }
}

// An allowed finding covers the components it names and no others: a
// slot's marks may stand beside its shrunken bar, its name may not.
struct AllowedCase {
    const char* screen;
    const char* path;
    const char* problem;
    bool allowed;
};

const AllowedCase kAllowedCases[] = {
    {"PreGameScreen", "root/slotpanel/#5/#1",
     "its picture x -158..-130 y -99..-71 lies partly outside the picture of root/slotpanel/#5 x -381..-191 y -96..-74",
     true},
    {"PreGameScreen", "root/slotpanel/#5/#0",
     "caption \"Sigvar\" x -190..-120 y -93..-77 lies partly outside the picture of root/slotpanel/#5 x -381..-191 y "
     "-96..-74",
     false},
    {"PreGameScreen", "root/slotpanel/#5",
     "its picture x -381..-100 y -96..-74 lies partly outside the picture of root/slotpanel x -390..-190 y -200..200",
     false},
    {"LocationScreen", "root/slotpanel/#5/#1",
     "its picture x -158..-130 y -99..-71 lies partly outside the picture of root/slotpanel/#5 x -381..-191 y -96..-74",
     false},
    {"ChatWidgets", "root/#2/expvalue", "caption \"4000\" x -116..-83 y 9..27 is 33 wide in a component 16 wide", true},
    {"ChatWidgets", "root/#2/oldexpvalue", "caption \"4000\" x -116..-83 y 9..27 is 33 wide in a component 16 wide",
     false},
    {"MainMenuScreen", "root",
     "is stretched from x 0..256 y 0..192, a part of its texture \"/texture/gui/mainmenu.png\" 256 x 256", true},
    {"ShopScreen", "root",
     "is stretched from x 0..256 y 0..192, a part of its texture \"/texture/gui/shop.png\" 256 x 256", false},
};

TEST(AllowedScreenFindingsList, CoversTheComponentsItNamesAndNoOthers)
{
    for (const AllowedCase& entry : kAllowedCases) {
        SCOPED_TRACE(std::string(entry.screen) + " " + entry.path + ": " + entry.problem);
        EXPECT_EQ(FindAllowed(entry.screen, {entry.path, entry.problem}) != nullptr, entry.allowed);
    }
}

// The report quotes captions, which are in the program's code page.
TEST(FindingReport, IsWrittenInUtf8)
{
    const std::string path = testing::TempDir() + "finding-report.txt";
    // "Карта" in Windows-1251.
    WriteFindingReport(path, "MapScreen (russian):\n  root/name: caption \"\xCA\xE0\xF0\xF2\xE0\"\n");
    std::ifstream file(path);
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("\"\xD0\x9A\xD0\xB0\xD1\x80\xD1\x82\xD0\xB0\""), std::string::npos) << text;
}

// The road's verdict rests on the visits it named: an unnamed visit's
// findings go to the report alone; a named visit left unmeasured and a
// wait for rest that gave up are faults.
TEST(RoadCheckReport, FaultsComeFromTheVisitsTheRoadNamedAlone)
{
    const std::string overlap = "root/a: its picture x 0..10 y 0..10 overlaps the picture of root/b x 5..15 y 5..15";
    const std::string log = "Hint: Screen check of ShopScreen, visit 1: clean\n"
                            "Hint: Visit named by the road: ShopScreen, visit 1\n"
                            "Hint: Screen check of ShopScreen, visit 2: " + overlap + "\n"
                            "Hint: Screen check of LocationScreen, visit 1: " + overlap + "\n"
                            "Hint: Visit named by the road: LocationScreen, visit 1\n"
                            "Hint: Visit named by the road: PopupScreen, visit 1\n";
    const std::string battle = "Error: Autopilot: failed at line 9: the top screen \"GameScreen\" did not come to "
                               "rest within 300 s\n";
    const RoadCheck road = RoadChecks(log, battle);
    EXPECT_EQ(road.named, (std::set<std::string>{"ShopScreen, visit 1", "LocationScreen, visit 1", "PopupScreen, visit 1"}));
    ASSERT_EQ(road.checks.count("ShopScreen, visit 2"), 1u);
    EXPECT_EQ(road.checks.at("ShopScreen, visit 2").size(), 1u);
    const std::string path = testing::TempDir() + "road-report.txt";
    const std::vector<std::string> faults = ReportRoadChecks(road, path);
    EXPECT_EQ(faults, (std::vector<std::string>{
                          "LocationScreen, visit 1: " + overlap,
                          "PopupScreen, visit 1: named by the road but not measured",
                          "Autopilot: failed at line 9: the top screen \"GameScreen\" did not come to rest within 300 s"}));
    std::ifstream file(path);
    const std::string report((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const size_t others = report.find("Visits measured as they happened to rest");
    ASSERT_NE(others, std::string::npos) << report;
    EXPECT_GT(report.find("ShopScreen, visit 2:\n"), others) << report;
    EXPECT_LT(report.find("LocationScreen, visit 1:\n"), others) << report;
}

// The fixture of every kind of picture, each in its place, with what code
// lays out beside it: a lock and a figure's part drawn on the screen's
// root, a bar in the
// pointer's hint (bare nodes, as a unit hint's), and a box the application
// draws outside the screens, hidden.
class PictureKindsTest : public ScreenCheckTest {
public:
    void Open()
    {
        screen = new Screen();
        ASSERT_TRUE(screen->Load("tests/screencheck/fixtures/picturekinds.xml"));
        lock = Box(16.0f, 16.0f, -8.0f, 112.0f, -2.0f);
        lock->SetLayer(screen->GetRoot()->GetNode()->GetLayer(), true);
        screen->GetRoot()->GetNode()->AddChild(lock);
        figure = nullptr;
        PutFigure("tests/scene/fixtures/packed/faces.xml");
        screens->AddScreen(screen, 0);
        hint = new SceneNode();
        IntrusivePtr<SceneNode> track = Box(122.0f, 28.0f, 0.0f, 0.0f, 0.0f);
        track->SetTextureByName("/texture/status/hpbar.png");
        hint->AddChild(track);
        hintFill = NodeFactory::Instance()->CreateNode("/object/status/hpbar-indicator.xml");
        ASSERT_NE(hintFill, nullptr);
        hintFill->SetPositionXYZ(0.0f, 14.0f, -0.1f);
        hint->AddChild(hintFill);
        ASSERT_NE(GameMouse::Current(), nullptr);
        outside = Box(60.0f, 60.0f, -230.0f, -30.0f, 0.0f);
        outside->SetLayer(20, true);
        outside->SetVisible(false, true, true);
        EngineApplication::Instance()->AddNode(outside, true, true);
        Settle();
    }
    // A figure's part, a copy of the first picture of the sheet's set.
    void PutFigure(const std::string& set)
    {
        const IntrusivePtr<SceneNode>& root = screen->GetRoot()->GetNode();
        if (figure)
            root->RemoveChild(figure, true);
        figure = NodeAs<SceneNode>(IntrusivePtr<PackedNodeSet>(new PackedNodeSet(set))->GetNode(0)->Clone(false));
        figure->SetPositionXYZ(300.0f, -150.0f, -1.0f);
        figure->SetLayer(root->GetLayer(), true);
        root->AddChild(figure);
    }
    void Close()
    {
        EngineApplication::Instance()->RemoveNode(outside, true, true, false);
        GameMouse::Current()->ShowHint("");
        screens->RemoveAll();
        Settle();
    }

    IntrusivePtr<Screen> screen;
    IntrusivePtr<SceneNode> lock;
    IntrusivePtr<SceneNode> figure;
    IntrusivePtr<SceneNode> hint;
    IntrusivePtr<SceneNode> hintFill;
    IntrusivePtr<SceneNode> outside;
};

// One fault at a time put into a fixture: the check reports it; the
// fixture as it stands passes.
template <class Fixture>
struct FixtureFault {
    const char* name;
    std::function<void(Fixture&)> put;
    const char* path;
    const char* problem;
};
using PictureFault = FixtureFault<PictureKindsTest>;

const PictureFault kPictureFaults[] = {
    {"a bar's fill moved above its track",
     [](PictureKindsTest& t) { t.screen->GetComponent("fill")->SetPosition(-100.0f, -180.0f, -1.5f); }, "root/fill",
     "its bar's fill x -100..100 y -188..-172 lies partly outside its track root/track x -100..100 y -158..-142"},
    {"a bar's fill 1.5 times its track",
     [](PictureKindsTest& t) { t.screen->GetComponent("fill")->GetNode()->SetScaleXY(1.5f, 1.0f); }, "root/fill",
     "its bar's fill x -100..200 y -158..-142 lies partly outside its track root/track"},
    {"the pointer hint's bar fill above its track",
     [](PictureKindsTest& t) { t.hintFill->SetPositionXYZ(0.0f, -10.0f, -0.1f); }, "pointer",
     "lies partly outside its track pointer"},
    {"a panel moved onto another",
     [](PictureKindsTest& t) { t.screen->GetComponent("armour")->SetPosition(-90.0f, 30.0f, -1.0f); },
     "root/armour", "its picture x -140..-40 y -20..80 overlaps the picture of root/weapon1 x -100..0 y -50..50"},
    {"a button moved onto a list",
     [](PictureKindsTest& t) { t.screen->GetComponent("moveall")->SetPosition(150.0f, 20.0f, -1.0f); },
     "root/list/cell1", "overlaps the picture of the button root/moveall x 110..190 y 8..32"},
    {"a caption moved onto a button",
     [](PictureKindsTest& t) { t.screen->GetComponent("name")->SetPosition(150.0f, 80.0f, -1.0f); }, "root/name",
     "stands on the picture of the button root/moveall x 110..190 y 68..92"},
    {"a picture laid out in code over a caption",
     [](PictureKindsTest& t) { t.lock->SetPositionXYZ(-8.0f, 142.0f, -2.0f); }, "root/name",
     "lies under the picture of root x -8..8 y 142..158"},
    {"a figure's part whose sheet cannot be read",
     [](PictureKindsTest& t) { t.PutFigure("tests/scene/fixtures/nosheet.xml"); }, "root",
     "its texture \"/texture/face/nosuch.png\" cannot be read"},
    {"a picture outside the screens over the screen's",
     [](PictureKindsTest& t) { t.outside->SetVisible(true, true, true); }, "outside the screens (layer 20)",
     "its picture x -230..-170 y -30..30 is drawn over the screen's picture of root/armour x -250..-150 y -50..50"},
};

TEST_F(PictureKindsTest, EachFaultIsFoundAndTheFixtureWithoutItPasses)
{
    for (const PictureFault& fault : kPictureFaults) {
        SCOPED_TRACE(fault.name);
        Open();
        // The screen's steps take the pointer's hint down; it is hung as the
        // unit hint is, on the step measured.
        GameMouse::Current()->AttachNode(hint);
        EXPECT_EQ(Lines(CheckTopScreen(*screens)), "");
        fault.put(*this);
        Settle();
        GameMouse::Current()->AttachNode(hint);
        const std::vector<ScreenFinding> findings = CheckTopScreen(*screens);
        EXPECT_TRUE(HasFinding(findings, fault.path, fault.problem)) << Lines(findings);
        Close();
    }
}

// A screen's picture that timed out (a screen the transition dropped the
// pass before) waits in the draw set for the next scene update, which
// takes it out; the scene skips it meanwhile, and so does the check.
TEST_F(PictureKindsTest, APictureOutsideTheScreensThatTimedOutIsNotDrawn)
{
    Open();
    outside->SetVisible(true, true, true);
    Settle();
    const char* const path = "outside the screens (layer 20)";
    EXPECT_TRUE(HasFinding(CheckTopScreen(*screens), path, "is drawn over the screen's picture of root/armour"));
    outside->Expire(true);
    const EngineApplication& application = *EngineApplication::Instance();
    const IntrusivePtr<HierarchyNode> held(outside);
    ASSERT_TRUE(std::find(application.GetDrawSet().begin(), application.GetDrawSet().end(), held) !=
                    application.GetDrawSet().end() ||
                application.GetPendingSet().count(held) != 0);
    EXPECT_FALSE(HasFinding(CheckTopScreen(*screens), path, "")) << Lines(CheckTopScreen(*screens));
    Close();
}

// A picture of a colour around its middle.
IntrusivePtr<SceneNode> Centred(float width, float height, float x, float y, float z)
{
    IntrusivePtr<SceneNode> node = new SceneNode();
    QuadGeometry quad(width, height, -1.0f, -1.0f);
    quad.SetColour(0xFF808080);
    node->SetQuad(quad);
    node->SetPositionXYZ(x, y, z);
    return node;
}

// A list of six items in the frame, 3 x 2 cells of 80 x 60, with the
// fifth item selected; a tint of 0 marks it with a drop shadow.
IntrusivePtr<ListWidget> SelectedList(const Screen& screen, const std::string& frame, uint32_t tint)
{
    IntrusivePtr<ListWidget> list = new ListWidget(screen.GetComponent(frame).Get(), 3, 2, 80.0f, 60.0f);
    // The item fills its cell, and a mark in its corner reaches half a
    // pixel over the cell's edge, as a shop item's count does.
    IntrusivePtr<SceneNode> item = Centred(80.0f, 60.0f, 0.0f, 0.0f, 0.0f);
    item->AddChild(Centred(17.0f, 17.0f, 32.0f, 22.0f, -0.01f));
    list->SuspendLayout();
    for (int i = 0; i < 6; ++i)
        list->AddItem(new ListItemData(item, "item"));
    list->Refresh();
    if (tint != 0)
        list->SetSelectionColours(0x80FFFFFF, tint);
    list->SetSelection(4);
    return list;
}

// A list's selection marks its cell with a highlight and a copy of the
// item, a pixel off as a drop shadow or tinted over it: they belong to the
// selected cell, in every cell; another component over a cell is found.
TEST_F(ScreenCheckTest, AListsSelectionBelongsToItsCellInEachStyleAndAnotherComponentOverACellIsFound)
{
    IntrusivePtr<Screen> screen = new Screen();
    ASSERT_TRUE(screen->Load("tests/screencheck/fixtures/selectedlists.xml"));
    screens->AddScreen(screen, 0);
    const IntrusivePtr<ListWidget> shadowed = SelectedList(*screen, "shadowframe", 0);
    const IntrusivePtr<ListWidget> tinted = SelectedList(*screen, "tintframe", 0xFFFFD080);
    for (int32_t index = 0; index < shadowed->GetCellCount(); ++index) {
        shadowed->SetSelection(index);
        tinted->SetSelection(index);
        Settle();
        ASSERT_TRUE(shadowed->GetHighlight()->GetNode()->IsVisible());
        EXPECT_EQ(Lines(CheckTopScreen(*screens)), "") << "item " << index << " selected";
    }

    // Over the second cell and the fifth, the selected one.
    screen->GetComponent("cover")->SetVisible(true);
    Settle();
    const std::vector<ScreenFinding> findings = CheckTopScreen(*screens);
    EXPECT_TRUE(HasFinding(findings, "root/shadowframe/#0/#1", "overlaps the picture of root/cover x -170..-130 y -15..15"))
        << Lines(findings);
    EXPECT_TRUE(HasFinding(findings, "root/shadowframe/#0/#4", "overlaps the picture of root/cover x -170..-130 y -15..15"))
        << Lines(findings);
}

// The shop keeps the bought item selected: it passes with each item of the
// first page selected as without.
TEST_F(ScreenCheckTest, TheShopWithAnItemSelectedFindsNothingBeyondTheAllowed)
{
    const std::vector<DemoScreen>& entries = DemoScreens();
    const auto entry = std::find_if(entries.begin(), entries.end(),
                                    [](const DemoScreen& demo) { return demo.name == "ShopScreen"; });
    ASSERT_NE(entry, entries.end());
    const IntrusivePtr<Screen> screen = entry->open(*world);
    ShopScreen* shop = dynamic_cast<ShopScreen*>(screen.Get());
    ASSERT_NE(shop, nullptr);
    screens->AddScreen(screen, 0);
    const IntrusivePtr<ListWidget>& list = shop->GetList(ShopAssortment::StuffPart);
    ASSERT_GT(list->GetItemCount(), 2);
    for (int32_t index = 0; index < std::min(list->GetItemCount(), list->GetCellCount()); ++index) {
        list->SetSelection(index);
        Settle();
        ASSERT_TRUE(list->GetHighlight()->GetNode()->IsVisible());
        std::string lines;
        std::set<const AllowedFinding*> used;
        EXPECT_EQ(Lines(SortFindings("ShopScreen", Check(*screen), lines, used)), "") << "item " << index;
    }
}

// The findings no entry allows: an entry that shows another's screen (a
// view of a page) is allowed what that screen is.
std::vector<ScreenFinding> SortEntryFindings(const DemoScreen& entry, const std::vector<ScreenFinding>& findings,
                                             std::string& lines, std::set<const AllowedFinding*>& used)
{
    std::vector<ScreenFinding> own;
    std::vector<ScreenFinding> viewed;
    for (const ScreenFinding& finding : findings) {
        const bool byView = !entry.shows.empty() && FindAllowed(entry.name, finding) == nullptr &&
                            FindAllowed(entry.shows, finding) != nullptr;
        (byView ? viewed : own).push_back(finding);
    }
    SortFindings(entry.shows, viewed, lines, used);
    return SortFindings(entry.name, own, lines, used);
}

// The looks of lists that screens set for the program as they open (the
// lobby's wider scroll bars), as the program starts: every canned screen
// opens with them, whichever screens the tests opened before.
struct ListLooks {
    uint32_t background = ListBackgroundColour;
    uint32_t oddCell = ListOddCellColour;
    uint32_t evenCell = ListEvenCellColour;
    int32_t inset = ListCellInset;
    bool forceHint = ListCellForceHint;
    int32_t itemCursor = ListItemCursor;
    int32_t emptyCursor = ListEmptyCellCursor;
    uint8_t disabledAlpha = ListDisabledItemAlpha;
    int32_t scrollBarWidth = ListScrollBarWidth;
    int32_t textScrollBarWidth = TextListScrollBarWidth;
    uint32_t textShadow = TextListShadowColour;

    void Restore() const
    {
        ListBackgroundColour = background;
        ListOddCellColour = oddCell;
        ListEvenCellColour = evenCell;
        ListCellInset = inset;
        ListCellForceHint = forceHint;
        ListItemCursor = itemCursor;
        ListEmptyCellCursor = emptyCursor;
        ListDisabledItemAlpha = disabledAlpha;
        ListScrollBarWidth = scrollBarWidth;
        TextListScrollBarWidth = textScrollBarWidth;
        TextListShadowColour = textShadow;
    }
};
const ListLooks kStartingListLooks;

std::string ReadText(const std::string& path)
{
    std::ifstream file(path);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// A Russian text left as the English one is a text nobody translated,
// unless it is a name that reads the same in both.
TEST_F(ScreenCheckTest, EveryRussianTextIsTranslatedOrANameOfBoth)
{
    std::string lines;
    std::set<const AllowedFinding*> used;
    const std::vector<ScreenFinding> findings = SortFindings(
        "Languages", UntranslatedTexts("/language/english.xml", "/language/russian1251.xml"), lines, used);
    EXPECT_EQ(Lines(findings), "");
}

// Every demo screen in every sample language, with the components a player
// needs and what they draw as recorded; TALVIK_RECORD_NEEDED set records
// them again and prints what changed.
TEST_F(ScreenCheckTest, EveryDemoScreenShowsItsTextsInsideItsFramesAndTheView)
{
    const char* folderVariable = std::getenv("TALVIK_BINARY_DIR");
    const std::string reportPath = std::string(folderVariable != nullptr ? folderVariable : ".") + "/screen-check.txt";
    const char* sourceVariable = std::getenv("TALVIK_SOURCE_DIR");
    const std::string neededPath =
        std::string(sourceVariable != nullptr ? sourceVariable : ".") + "/tests/screencheck/needed-components.txt";
    const bool recording = std::getenv("TALVIK_RECORD_NEEDED") != nullptr;
    const std::vector<NeededComponent> needed = ReadNeededComponents(ReadText(neededPath));
    EXPECT_TRUE(recording || !needed.empty()) << neededPath;
    std::vector<NeededComponent> seen;
    std::string changes;
    LanguageManager& languages = *LanguageManager::Instance();
    const std::string chosen = LanguageName(languages.GetCurrentLanguage());
    std::string report;
    std::set<const AllowedFinding*> used;
    for (int32_t language : languages.GetAvailableLanguages()) {
        ASSERT_TRUE(languages.LoadLanguage(LanguageName(language)));
        // What the language logs as it loads its texts and fonts.
        const std::vector<ScreenFinding> loading = NewLogFindings();
        EXPECT_TRUE(loading.empty()) << LanguageName(language) << ":\n" << Lines(loading);
        const std::vector<ScreenFinding> fonts = FontFaults();
        EXPECT_TRUE(fonts.empty()) << LanguageName(language) << ":\n" << Lines(fonts);
        for (const DemoScreen& entry : DemoScreens()) {
            const std::string where = entry.name + " (" + LanguageName(language) + ")";
            kStartingListLooks.Restore();
            // The areas' counts of players online are the server's, which
            // tests of the lobby's commands fill: the canned lobby has none.
            LocationManager::Instance()->ClearWorldInfo();
            IntrusivePtr<Screen> screen = entry.open(*world);
            ASSERT_NE(screen, nullptr) << where;
            screens->AddScreen(screen, 0);
            Settle();
            // The hint's entry is measured with its hint up: the screen's
            // input step hovers the hurt unit's cell where the window feeds
            // the pointer, which the null device does not.
            if (entry.name == "BattleHint") {
                world->session->HoverCell(world->session->GetUnits()->GetUnits()[1]->GetCell(), true);
                Settle();
            }
            ViewBox hint;
            EXPECT_TRUE(entry.name != "BattleHint" ||
                        (GameMouse::Current()->GetHint() != nullptr && DrawnBox(*GameMouse::Current()->GetHint(), hint) &&
                         hint.Width() > 100.0f))
                << where << " " << hint.Describe() << " " << GameMouse::Current()->GetHintText();
            std::vector<const Screen*> below;
            for (const IntrusivePtr<ScreenBase>& other : screens->GetScreens()) {
                const Screen* under = dynamic_cast<const Screen*>(other.Get());
                if (under != nullptr && under != screen.Get())
                    below.push_back(under);
            }
            std::vector<ScreenFinding> measured = Check(*screen, below);
            // What the screen draws, its buttons' states played last.
            std::vector<NeededComponent> shown =
                ShownNeededComponents(entry.name, LanguageName(language), *screen, !recording);
            shown.push_back(PointerComponent(entry.name, LanguageName(language)));
            const std::vector<ScreenFinding> states = PlayButtonStates(*screen, shown);
            measured.insert(measured.end(), states.begin(), states.end());
            const std::vector<ScreenFinding> changed =
                CompareNeededComponents(needed, entry.name, LanguageName(language), shown);
            if (recording) {
                seen.insert(seen.end(), shown.begin(), shown.end());
                for (const ScreenFinding& change : changed)
                    changes += where + " " + DescribeFinding(change) + "\n";
            } else {
                measured.insert(measured.end(), changed.begin(), changed.end());
            }
            std::string lines;
            const std::vector<ScreenFinding> findings = SortEntryFindings(entry, measured, lines, used);
            report += where + (lines.empty() ? ": clean\n" : ":\n" + lines);
            EXPECT_TRUE(findings.empty()) << where << ":\n" << Lines(findings);
            screens->RemoveAll();
            // A canned battle's session keeps its screen and the pictures
            // it draws beside the screens until it is released.
            ReleaseDemoBattle(*world);
            Settle();
            world->client.ClearSent();
        }
    }
    languages.LoadLanguage(chosen);
    if (recording) {
        std::ofstream(neededPath) << WriteNeededComponents(seen);
        // The difference for review: what the record held that changed.
        std::printf("Recorded anew, what changed:\n%s", changes.c_str());
    }
    const std::vector<ScreenFinding> after = NewLogFindings();
    EXPECT_TRUE(after.empty()) << Lines(after);
    const std::string stale = StaleEntries(used, false);
    std::printf("%s", stale.c_str());
    WriteFindingReport(reportPath, report + stale);
    std::printf("Screen check findings: %s\n", reportPath.c_str());
}

} // namespace

namespace {

// The fixture of texts and what lies round them, with a list's row laid out
// in code beside the heading, the pointer's hint up and the components the
// fixture needs recorded from it as it stands. Font faults are put into a
// copy of the fixture's font, which Close gives back.
class TextKindsTest : public ScreenCheckTest {
public:
    static constexpr int32_t kFont = 1;

    void Open()
    {
        original = LanguageManager::Instance()->GetFont(kFont);
        screen = new Screen();
        ASSERT_TRUE(screen->Load("tests/screencheck/fixtures/textkinds.xml"));
        screens->AddScreen(screen, 0);
        HintFadeDelay = 0;
        row = new SceneNode();
        LayoutRichText("Brenna", row, kFont, 0xFFFFFFFF, -1, 0xFF000000);
        const IntrusivePtr<SceneNode>& rows = screen->GetComponent("rows")->GetNode();
        row->SetLayer(rows->GetLayer(), true);
        rows->AddChild(row);
        row->SetPositionXYZ(-60.0f, -15.0f, -0.5f);
        Settle();
        GameMouse::Current()->MoveTo(0, 200);
        GameMouse::Current()->ShowHint("Hakon hits");
        Settle();
        needed = ShownNeededComponents("TextKinds", "fixture", *screen);
    }
    void Close()
    {
        LanguageManager::Instance()->SetFont(kFont, original);
        GameMouse::Current()->ShowHint("");
        screens->RemoveAll();
        Settle();
    }
    // The fixture's font replaced by the font of the file (by default a copy
    // of its own) that change made, its captions built again in it.
    void ChangeFont(const std::function<void(Font&)>& change, const std::string& path = std::string())
    {
        IntrusivePtr<Font> copy = new Font(path.empty() ? LanguageManager::Instance()->GetFontPath(kFont) : path);
        change(*copy);
        LanguageManager::Instance()->SetFont(kFont, copy);
        Rebuild();
    }
    void Rebuild()
    {
        for (const char* name : {"title", "value", "exit", "heading"}) {
            const IntrusivePtr<GUIComponent> component = screen->GetComponent(name);
            component->SetCaption(component->GetCaption());
        }
    }
    GUIComponent& Get(const char* name) { return *screen->GetComponent(name); }
    std::vector<ScreenFinding> Measure()
    {
        std::vector<ScreenFinding> findings = CheckTopScreen(*screens);
        const std::vector<ScreenFinding> logged = NewLogFindings();
        const std::vector<ScreenFinding> lost = CheckNeededComponents(needed, "TextKinds", "fixture", *screen);
        findings.insert(findings.end(), logged.begin(), logged.end());
        findings.insert(findings.end(), lost.begin(), lost.end());
        return findings;
    }

    IntrusivePtr<Screen> screen;
    IntrusivePtr<SceneNode> row;
    IntrusivePtr<Font> original;
    std::vector<NeededComponent> needed;
};

using TextFault = FixtureFault<TextKindsTest>;

const TextFault kTextFaults[] = {
    {"a glyph of no size",
     [](TextKindsTest& t) { t.ChangeFont([](Font& font) { font.GetGlyph('e')->width = 0.0f; }); }, "root/title",
     "font 1 has glyphs of no size for \"e\""},
    {"a font without the letters of the language",
     [](TextKindsTest& t) {
         t.ChangeFont([](Font&) {}, "tests/screencheck/fixtures/latinfont.xml");
         t.Get("title").SetCaption("\xCA\xE0\xF0\xF2\xE0");
     },
     "root/title",
     "font 1 has no glyph for \"\xCA\xE0\xF0\xF2\""},
    {"a glyph read from a clear part of the font",
     [](TextKindsTest& t) {
         t.ChangeFont([](Font& font) {
             font.GetGlyph('G')->x = 0.0f;
             font.GetGlyph('G')->y = 220.0f;
         });
     },
     "root/title", "font 1 draws nothing for \"G\""},
    {"a font whose texture is not there",
     [](TextKindsTest& t) { t.ChangeFont([](Font& font) { font.SetTexture("/font/nosuch.png"); }); }, "root/exit",
     "font 1 has no texture that can be read"},
    {"a font slot the language does not fill",
     [](TextKindsTest& t) {
         LanguageManager::Instance()->SetFont(TextKindsTest::kFont, nullptr);
         t.Rebuild();
     },
     "log", "gained \"Font 1 is not loaded, font 0 is used\""},
    {"a caption of alpha 0x30",
     [](TextKindsTest& t) { t.Get("title").SetCaptionColour(0x30FFFFFF, true); }, "root/title",
     "is drawn at alpha 48"},
    {"a caption in the colour of its plate",
     [](TextKindsTest& t) { t.Get("value").SetCaptionColour(0xFFC8C8C8, true); }, "root/plate/value",
     "in colour #C8C8C8 has a contrast of 1.08"},
    {"a caption broken over two lines, a pixel over each edge of its button",
     [](TextKindsTest& t) { t.Get("exit").SetCaption("Exit\nnow"); }, "root/exit",
     "lies partly outside the picture of root/exit x 170..230 y -166..-134"},
    {"a button wholly under a map",
     [](TextKindsTest& t) { t.Get("map").SetPosition(200.0f, 150.0f, -2.0f); }, "root/checkout",
     "its picture x 160..240 y 138..162 lies wholly under the picture of root/map x 100..300 y 100..200"},
    {"a list's row over a label",
     [](TextKindsTest& t) { t.row->SetPositionXYZ(-60.0f, -50.0f, -0.5f); }, "root/rows",
     "overlaps the caption of root/heading"},
    {"a named texture clear where it is read",
     [](TextKindsTest& t) {
         const IntrusivePtr<SceneNode>& node = t.Get("checkout").GetNode();
         node->SetTextureByName("/texture/gui/icon/afk.png");
         QuadGeometry quad(16.0f, 16.0f, -1.0f, -1.0f);
         node->SetQuad(quad);
     },
     "root/checkout", "shows nothing: its texture \"/texture/gui/icon/afk.png\" is clear in x 0..16 y 0..16"},
    {"the pointer's hint past the view's edge",
     [](TextKindsTest&) { GameMouse::Current()->GetHint()->SetPositionXYZ(380.0f, 0.0f, 0.0f); }, "pointer",
     "lie partly outside the view"},
    {"the pointer's hint's letters off its box",
     [](TextKindsTest&) {
         const IntrusivePtr<ChildSet> parts = GameMouse::Current()->GetHint()->GetChildren();
         for (const IntrusivePtr<HierarchyNode>& part : parts->nodes) {
             if (SceneNode* line = dynamic_cast<SceneNode*>(part.Get()); line != nullptr && line->GetQuad().IsEmpty())
                 line->SetPositionXYZ(40.0f, 0.0f, -0.02f);
         }
     },
     "pointer", "its letters"},
    {"the pointer's hint fading in for two minutes",
     [](TextKindsTest&) {
         const IntrusivePtr<SceneNode>& hint = GameMouse::Current()->GetHint();
         hint->AnimateColour(true, hint->Now(), hint->Now() + 120000, 0, 0xFF);
     },
     "pointer", "its letters are drawn at alpha 1"},
    {"a needed button hidden", [](TextKindsTest& t) { t.Get("checkout").SetVisible(false); }, "root/checkout",
     "is needed but not shown"},
    {"a needed button shrunk", [](TextKindsTest& t) { t.Get("exit").SetWidth(4); }, "root/exit",
     "is needed at least 60x32 but is 4x32"},
    {"a needed label without its text", [](TextKindsTest& t) { t.Get("heading").SetCaption(""); }, "root/heading",
     "is needed with its caption but shows none"},
};

TEST_F(TextKindsTest, EachFaultIsFoundAndTheFixtureWithoutItPasses)
{
    for (const TextFault& fault : kTextFaults) {
        SCOPED_TRACE(fault.name);
        Open();
        EXPECT_EQ(Lines(Measure()), "");
        fault.put(*this);
        Settle();
        const std::vector<ScreenFinding> findings = Measure();
        EXPECT_TRUE(HasFinding(findings, fault.path, fault.problem)) << Lines(findings);
        Close();
    }
}

// What the log rule finds: a language's, a font's, a layout's, a texture's
// or an icon's data missing or replaced; not what a run says as it goes,
// nor the protocol's warnings of a record naming something unknown.
TEST(ScreenCheckLogRule, FindsWhatFellBackAndPassesTheRest)
{
    const std::pair<const char*, bool> cases[] = {
        {"Font 9 is not loaded, font 0 is used", true},
        {"Font file not found", true},
        {"Error loading font \"/font/font6.xml\" - root item must be <font>", true},
        {"Language data is corrupt", true},
        {"Local resources not found: Screen.Shop.Checkout", true},
        {"Invalid Icon ID:nosuchicon", true},
        {"Texture not found: /texture/gui/shop.png", true},
        {"Failed to load node from \"/object/status/hpbar-indicator.xml\"", true},
        {"Toolbar has no control named drop", true},
        {"/gui/shopscreen.xml: component not found: checkout", true},
        {"Resource path /object/nothing.xml not found.", true},
        {"MapItem not found. ID: 17, type: 3", false},
        {"WayPointManager: source unit not found", false},
        {"Cannot remove task: task not found", false},
        {"ShopPart: ShopItem not found. id: 99", false},
        {"Language file \"data/language/english.xml\" is loaded.", false},
        {"Loading font:/font/font1.xml", false},
        {"First frame of ShopScreen drawn at 8123456789 us", false},
    };
    for (const auto& [message, found] : cases) {
        SCOPED_TRACE(message);
        EXPECT_EQ(CheckLogMessages({message}).size(), found ? 1u : 0u);
    }
}

} // namespace
