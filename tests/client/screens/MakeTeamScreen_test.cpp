/*
 * Drives the team creation screen as a player would, by clicks, captions and keys, and checks the
 * result in the screen's team, its components, the log and the commands the recording client
 * keeps. A switcher step changes an index, which changes the current unit's face and redraws its
 * figure. Submitting a name stores it and moves on to the next unit, and the third accepted name
 * sends the whole squad. The fixture links the recording gui before a screen opens, and it resets
 * the pending team name and the face folder after each test because both outlive it.
 */
#include "client/screens/lobby/MakeTeamScreen.h"

#include <gtest/gtest.h>

#include <set>

#include "client/items/NameTables.h"
#include "client/protocol/AccountHandlers.h"
#include "client/protocol/WordFilter.h"
#include "core/util/file/BaseFile.h"
#include "demo/DemoScreens.h"
#include "gui/LanguageManager.h"
#include "gui/MessageBoxScreen.h"
#include "gui/ScreenFixture.h"
#include "peer/PeerLobbyRecords.h"
#include "client/protocol/ClientLoopback.h"
#include "client/units/FaceFixtures.h"

namespace {

const char kFaces[] = "tests/client/fixtures/maketeam/faces";
// Orm, "bad name", Sigvar, Tove.
const char kPresets[] = "tests/client/fixtures/maketeam/names/three.xml";

// Team creation over the fixture faces and names, with the demo's recording
// client (named "Haldor") and a screen link that records its steps; strings
// travel with 16-bit lengths, as start-up sets. Every
// random draw is 0 unless a test says otherwise: the first choice of each
// switcher and the first acceptable name.
class MakeTeam : public ScreenTest {
protected:
    MakeTeam()
    {
        // Members are initialised before this body runs, so both the world and the link exist by
        // now.
        world.client.SetGuiLink(gui);
    }
    ~MakeTeam() override
    {
        // A submitted squad leaves its team name in this global, which would otherwise be carried
        // into the next test.
        PendingTeamName.clear();
        UseFaceFolder(FaceFixtureFolder);
    }

    IntrusivePtr<MakeTeamScreen> OpenScreen(bool male)
    {
        // The lambda reads draw through the fixture at each call, so a test can change the number
        // after the screen has opened.
        IntrusivePtr<MakeTeamScreen> screen = new MakeTeamScreen(male, faces, kPresets, [this] { return draw; });
        screens->AddScreen(screen, 0);
        Frames(20);
        return screen;
    }

    void Step(const IntrusivePtr<MakeTeamScreen>& screen, const char* side, int32_t switcher)
    {
        // The components are named by side and switcher number, so "switchleft" with switcher 1 is
        // "switchleft1".
        Click(screen->GetComponent(side + std::to_string(switcher)));
    }

    void Submit(const IntrusivePtr<MakeTeamScreen>& screen, const std::string& name)
    {
        // Setting the caption skips typing, so a name with characters outside the box's allowed
        // ones, such as "Sig var", still reaches the check behind the button.
        screen->GetComponent("editunitname")->SetCaption(name);
        Click(screen->GetComponent("okbutton"));
    }

    // The text of the information box on top; empty when none is open.
    std::string BoxText()
    {
        IntrusivePtr<ScreenBase> top = screens->GetTopScreen();
        // The cast gives null when the top screen is of another kind, such as the team screen
        // itself, and the caller then gets an empty text.
        MessageBoxScreen* box = dynamic_cast<MessageBoxScreen*>(top.Get());
        return box != nullptr ? box->GetComponent("messagetext")->GetCaption() : "";
    }

    // The log lines about name presets (the fixture faces have no texts:
    // their lookups log too).
    size_t NameLines() const
    {
        size_t count = 0;
        for (const std::string& message : log.Messages())
            count += message.find("name preset") != std::string::npos ? 1 : 0;
        return count;
    }

    // Expected texts are looked up by key, so the tests hold whatever wording the language file
    // has.
    static std::string Local(const char* key) { return LanguageManager::Instance()->GetLocalText(key); }

    UnitFaceRepository& faces = UseFaceFolder(kFaces);
    WordFilter filter{"tests/client/fixtures/wordfilter/phrases.xml"};
    DemoWorld world{input};
    IntrusivePtr<RecordingGui> gui{new RecordingGui()};
    int32_t draw = 0;
};

TEST_F(MakeTeam, OpensOnTheFirstUnitWithARowPerSwitcherThatHasChoices)
{
    IntrusivePtr<MakeTeamScreen> screen = OpenScreen(true);
    ASSERT_TRUE(screen->IsLoaded());
    EXPECT_EQ(screen->GetName(), MakeTeamScreenName);
    EXPECT_EQ(screen->GetGender(), 1);
    EXPECT_EQ(screen->GetCurrentUnit(), 0);
    EXPECT_EQ(screen->GetSwitcherValues()[HairSwitcher], (std::vector<int32_t>{611, 621, 631}));
    EXPECT_EQ(screen->GetComponent("teamname")->GetCaption(), DemoWorld::CannedAccountName);
    EXPECT_EQ(screen->GetComponent("editunitname")->GetCaption(), "Orm");
    EXPECT_EQ(screen->GetComponent("editunitname")->allowedChars, NameAlphabet);
    for (int32_t s = 0; s < FaceSwitcherCount; ++s) {
        // The fixture offers this gender choices for every switcher, so no row is skipped and row
        // s stands at 35 * s. The ASSERT guards the dereference on the next line.
        ASSERT_NE(screen->GetSwitcherLabel(s), nullptr) << s;
        EXPECT_FLOAT_EQ(screen->GetSwitcherLabel(s)->GetPosition().y, 35.0f * float(s)) << s;
    }
    // The label counts from one: index 0 is shown as "1".
    EXPECT_EQ(screen->GetSwitcherLabel(HairColorSwitcher)->GetCaption(), Local("Screen.MakeTeam.haircolor") + "1");

    // The places in base do not follow the switchers' order: hair is at 6, body at 0, undershirt
    // at 7, boots at 9 and trousers at 10. The hair colour has no place of its own, as it is added
    // to the style's id.
    const UnitFace& face = screen->GetTeam().faces[0];
    EXPECT_EQ(face.base[6], 611);
    EXPECT_EQ(face.base[0], 1);
    EXPECT_EQ(face.base[7], 701);
    EXPECT_EQ(face.base[9], 901);
    EXPECT_EQ(face.base[10], 1001);
    EXPECT_TRUE(world.client.GetSent().empty());
}

std::string At(const Vector3& v)
{
    // As text, positions can be compared with one EXPECT and read in its output. std::to_string
    // keeps six decimals, so smaller differences do not count.
    return std::to_string(v.x) + "," + std::to_string(v.y) + "," + std::to_string(v.z);
}

// The nodes under a face node: a figure drawn there replaces them.
std::set<const HierarchyNode*> Children(const IntrusivePtr<SceneNode>& node)
{
    // A missing node and a node without children both give an empty set. The set keeps bare
    // pointers that hold no reference, so they serve for comparison and must not be followed after
    // a redraw.
    std::set<const HierarchyNode*> children;
    if (node && node->GetChildren())
        for (const IntrusivePtr<HierarchyNode>& child : node->GetChildren()->nodes)
            children.insert(child.Get());
    return children;
}

TEST_F(MakeTeam, EachUnitGetsItsFigureWhileTheMarkerPointsAtIt)
{
    IntrusivePtr<MakeTeamScreen> screen = OpenScreen(true);
    // Holding a reference keeps the first figure alive. Otherwise a new figure could be given the
    // same address, and the later check for a different one would mean nothing.
    const IntrusivePtr<UnitFaceManager> first = screen->GetFigure();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->GetFaceNode(), screen->GetFaceNode(0));
    const Vector3 marker = screen->GetComponent("arrow")->GetPosition();
    const Vector3 label = screen->GetComponent("unit1")->GetPosition();
    EXPECT_EQ(At(marker), At(label + Vector3(-90.0f, 40.0f, -1.0f)));

    // A changed look draws the figure anew.
    Step(screen, "switchright", HairSwitcher);
    EXPECT_NE(screen->GetFigure(), first);
    EXPECT_EQ(screen->GetFigure()->GetFaceNode(), screen->GetFaceNode(0));
    const std::set<const HierarchyNode*> drawn = Children(screen->GetFaceNode(0));
    EXPECT_FALSE(drawn.empty());

    // The next unit gets its own figure; the first keeps its.
    const std::set<const HierarchyNode*> second = Children(screen->GetFaceNode(1));
    Submit(screen, "Orm");
    EXPECT_EQ(screen->GetFigure()->GetFaceNode(), screen->GetFaceNode(1));
    EXPECT_NE(Children(screen->GetFaceNode(1)), second);
    // The first unit's nodes must be the very same ones: moving on redraws the next unit and
    // leaves the finished one alone.
    EXPECT_EQ(Children(screen->GetFaceNode(0)), drawn);
    EXPECT_EQ(At(screen->GetComponent("arrow")->GetPosition()),
              At(screen->GetComponent("unit2")->GetPosition() + Vector3(-90.0f, 40.0f, -1.0f)));
    const std::set<const HierarchyNode*> third = Children(screen->GetFaceNode(2));
    Submit(screen, "Sigvar");
    EXPECT_EQ(screen->GetFigure()->GetFaceNode(), screen->GetFaceNode(2));
    EXPECT_NE(Children(screen->GetFaceNode(2)), third);
}

TEST_F(MakeTeam, TheArrowsAreSmallButtonsWithArrowIconsAndTheNamesStandLeftOfThem)
{
    IntrusivePtr<MakeTeamScreen> screen = OpenScreen(true);
    struct Arrow {
        const char* name;
        float x;
        const char* caption;
    };
    for (const Arrow arrow : {Arrow{"switchleft0", -110.0f, "#{btn_arrow_l}"}, Arrow{"switchright0", 110.0f, "#{btn_arrow_r}"}}) {
        IntrusivePtr<GUIComponent> button = screen->GetComponent(arrow.name);
        ASSERT_TRUE(button) << arrow.name;
        EXPECT_EQ(button->GetWidth(), 50) << arrow.name;
        EXPECT_EQ(button->GetHeight(), 25) << arrow.name;
        EXPECT_EQ(button->GetCaption(), arrow.caption) << arrow.name;
        EXPECT_EQ(At(button->GetPosition()), At(Vector3(arrow.x, 0.0f, -0.5f))) << arrow.name;
        // The tag is the step that a click adds to the index: -1 for the left arrow, 1 for the
        // right one.
        EXPECT_EQ(button->GetTag(), arrow.x < 0.0f ? -1 : 1) << arrow.name;
    }
    IntrusivePtr<GUIComponent> name = screen->GetRoot()->FindComponent("switchname0");
    ASSERT_TRUE(name);
    // The left arrow stands at -110, so -150 puts the name 40 further left.
    EXPECT_EQ(At(name->GetPosition()), At(Vector3(-150.0f, 0.0f, -1.0f)));
}

TEST_F(MakeTeam, AGenderWithoutUndershirtsHasNoSuchRowAndTheRowsBelowMoveUp)
{
    IntrusivePtr<MakeTeamScreen> screen = OpenScreen(false);
    EXPECT_EQ(screen->GetGender(), 2);
    EXPECT_EQ(screen->GetSwitcherLabel(UndershirtSwitcher), nullptr);
    // The numbers in the component names belong to the switchers, not to the rows. The
    // undershirt's number 3 stays unused, although the trousers now stand in the fourth row, at 35
    // * 3.
    EXPECT_EQ(screen->GetComponent("switchleft3"), nullptr);
    EXPECT_FLOAT_EQ(screen->GetSwitcherLabel(TrousersSwitcher)->GetPosition().y, 35.0f * 3);
    EXPECT_FLOAT_EQ(screen->GetSwitcherLabel(BootsSwitcher)->GetPosition().y, 35.0f * 4);
    EXPECT_EQ(screen->GetTeam().faces[0].base[6], 671);
    EXPECT_EQ(screen->GetTeam().faces[0].base[0], 2);
}

TEST_F(MakeTeam, SwitchersWrapBothWaysAndTheShadeIsAddedToTheHairStyle)
{
    IntrusivePtr<MakeTeamScreen> screen = OpenScreen(true);
    // A reference into the screen's own team, so it shows each later step without being fetched
    // again.
    const UnitFace& face = screen->GetTeam().faces[0];
    Step(screen, "switchleft", HairSwitcher);
    EXPECT_EQ(screen->GetSwitcherIndices()[HairSwitcher], 2) << "left of the first is the last";
    EXPECT_EQ(face.base[6], 631);
    Step(screen, "switchright", HairSwitcher);
    EXPECT_EQ(screen->GetSwitcherIndices()[HairSwitcher], 0) << "right of the last is the first";
    EXPECT_EQ(face.base[6], 611);

    Step(screen, "switchleft", HairColorSwitcher);
    EXPECT_EQ(screen->GetSwitcherIndices()[HairColorSwitcher], 2);
    EXPECT_EQ(screen->GetSwitcherLabel(HairColorSwitcher)->GetCaption(), Local("Screen.MakeTeam.haircolor") + "3");
    EXPECT_EQ(face.base[6], 613) << "the style's id plus the third shade's offset";
    Step(screen, "switchright", HairSwitcher);
    // The shade chosen before stays while the style moves on: 621 + 2 = 623.
    EXPECT_EQ(face.base[6], 623);
    Step(screen, "switchright", HairSwitcher);
    EXPECT_EQ(face.base[6], 623) << "631 + 2 is no element: the face stays";

    Step(screen, "switchright", UndershirtSwitcher);
    EXPECT_EQ(face.base[7], 702);
    Step(screen, "switchright", BodySwitcher);
    // The step moves to the next entry of the list 1, 3, 5, not to the next id.
    EXPECT_EQ(face.base[0], 3);
}

TEST_F(MakeTeam, RandomLooksAndNamesComeFromTheDraw)
{
    IntrusivePtr<MakeTeamScreen> screen = OpenScreen(true);
    // Set after opening, so the first name and look were still drawn with 0 and the clicks below
    // must change them.
    draw = 4;
    Click(screen->GetComponent("randomfacebutton"));
    // 4 modulo each list's size.
    EXPECT_EQ(screen->GetSwitcherIndices(), (SwitcherIndices{1, 1, 1, 0, 0, 0}));
    // Style index 1 is 621 and shade index 1 adds 1, which gives 622.
    EXPECT_EQ(screen->GetTeam().faces[0].base[6], 622);
    Click(screen->GetComponent("randomnamebutton"));
    EXPECT_EQ(screen->GetComponent("editunitname")->GetCaption(), "Sigvar")
        << "4 modulo the three acceptable names (Orm, Sigvar, Tove)";
}

TEST_F(MakeTeam, NamesAreRefusedOrTakenAndTheThirdSendsTheSquad)
{
    IntrusivePtr<MakeTeamScreen> screen = OpenScreen(true);
    // If both keys gave the same text, the cases below could not tell one kind of refusal from the
    // other.
    ASSERT_NE(Local("Screen.MakeTeam.nexterror"), Local("Screen.MakeTeam.badnameerr"));
    // Gives the first unit a hair style of its own, 631, so that a look carried over to the second
    // unit would be noticed and the sent squad has one face unlike the others.
    Step(screen, "switchleft", HairSwitcher);
    Submit(screen, "Orm");
    EXPECT_EQ(screen->GetCurrentUnit(), 1);
    EXPECT_EQ(screen->GetComponent("unit1")->GetCaption(), "Orm");
    EXPECT_EQ(screen->GetComponent("editunitname")->GetCaption(), "Sigvar") << "the next unit's random name";
    EXPECT_EQ(screen->GetTeam().faces[1].base[6], 611) << "the next unit starts afresh";

    struct Case {
        const char* name;
        const char* key;
    };
    // The first three break the name rules: taken in another case, a character outside the
    // alphabet, and empty. "Blorp" passes those and is refused with the other message.
    const Case refused[] = {
        {"oRM", "Screen.MakeTeam.nexterror"},
        {"Sig var", "Screen.MakeTeam.nexterror"},
        {"", "Screen.MakeTeam.nexterror"},
        {"Blorp", "Screen.MakeTeam.badnameerr"},
    };
    for (const Case& c : refused) {
        Submit(screen, c.name);
        EXPECT_EQ(BoxText(), Local(c.key)) << c.name;
        EXPECT_EQ(screen->GetComponent("editunitname")->GetCaption(), c.name) << "the box keeps the text";
        EXPECT_EQ(screen->GetCurrentUnit(), 1) << c.name;
        // The box has to go before the next case, since BoxText reads whatever screen is on top
        // and would find the old message again.
        screens->RemoveScreen(nullptr);
        Frames(20);
    }

    // The refusals left the second unit current, so this name is its own and the next one is the
    // third unit's, which completes the squad.
    Submit(screen, "Tove");
    Submit(screen, "Sigvar");
    EXPECT_EQ(screen->GetComponent("unit3")->GetCaption(), "Sigvar");
    EXPECT_EQ(PendingTeamName, DemoWorld::CannedAccountName);
    // An ASSERT, because the lines below index the first command.
    ASSERT_EQ(world.client.GetSent().size(), 1u);
    EXPECT_EQ(world.client.GetSent()[0].id, 30);

    // The expected bytes come from the peer's own record and writer, so the test compares both
    // sides of the protocol rather than the client with itself.
    PeerGameTeam expected;
    expected.name = DemoWorld::CannedAccountName;
    expected.unitNames = {"Orm", "Tove", "Sigvar"};
    for (PeerUnitFace& face : expected.faces) {
        face.base[0] = 1;
        face.base[6] = 611;
        face.base[7] = 701;
        face.base[9] = 901;
        face.base[10] = 1001;
    }
    // The first unit alone was stepped to another hair style; the two others kept the first choice
    // of each switcher.
    expected.faces[0].base[6] = 631;
    PeerWriter writer;
    expected.Write(writer);
    EXPECT_EQ(world.client.GetSent()[0].payload, writer.Get());
    // The team name takes 2 + 6 bytes, the three faces 3 * 208 = 624, and the unit names 5, 6 and
    // 8, which makes 651 in all. With another length size the total would differ even if both
    // writers agreed.
    EXPECT_EQ(writer.Get().size(), 2 + 6 + 3 * 208 + (2 + 3) + (2 + 4) + (2 + 6)) << "string lengths take two bytes";

    // After sending, the screen stays on the third unit, whose name is now stored. The same name
    // is therefore refused, and a second click cannot send the squad twice.
    Submit(screen, "Sigvar");
    EXPECT_EQ(BoxText(), Local("Screen.MakeTeam.nexterror")) << "the third unit's own name is taken now";
    EXPECT_EQ(world.client.GetSent().size(), 1u);
}

TEST_F(MakeTeam, AfterTakeTypingGoesAfterTheNextPresetName)
{
    IntrusivePtr<MakeTeamScreen> screen = OpenScreen(true);
    IntrusivePtr<GUIComponent> box = screen->GetComponent("editunitname");
    // The player typed in the box: it has the focus, which Take leaves there.
    Click(box);
    ASSERT_TRUE(box->IsFocused());
    Submit(screen, "Orm");
    ASSERT_EQ(box->GetCaption(), "Sigvar");
    EXPECT_TRUE(box->IsFocused());
    // The caret must stand behind the six letters of the new name. Left where it was, the typed
    // letter would land inside the name or in front of it.
    EXPECT_EQ(box->GetCaretIndex(), 6);
    // A call with the character and then one without make a single keystroke.
    screen->DispatchInput(0, 0, 0, 0, 'x', 0, false, false);
    screen->DispatchInput(0, 0, 0, 0, 0, 0, false, false);
    EXPECT_EQ(box->GetCaption(), "Sigvarx");
}

TEST_F(MakeTeam, WithoutPresetsOrFreeNamesTheNameBoxStaysEmpty)
{
    for (const char* file : {"tests/client/fixtures/maketeam/names/empty.xml",
                             "tests/client/fixtures/maketeam/names/wrong-root.xml"}) {
        // The count below is per file, so lines from opening the fixture or from the previous file
        // must be gone.
        log.Clear();
        // The screen is not added to the manager: constructing it already loads the presets and
        // fills the name box.
        IntrusivePtr<MakeTeamScreen> screen = new MakeTeamScreen(true, faces, file, [] { return 0; });
        EXPECT_TRUE(screen->GetNamePresets().empty()) << file;
        EXPECT_EQ(screen->GetComponent("editunitname")->GetCaption(), "") << file;
        // One line, from the loader. The draw that finds the list empty adds none of its own.
        EXPECT_EQ(NameLines(), 1u) << file << testing::PrintToString(log.Messages());
        EXPECT_TRUE(log.Has(LogLevel::Warning, std::string("Invalid name preset: ") + file));
    }
    // These three names use up every acceptable preset, as "bad name" does not qualify. The screen
    // then stays on the third unit, where a random name finds nothing left.
    IntrusivePtr<MakeTeamScreen> screen = OpenScreen(true);
    Submit(screen, "Sigvar");
    Submit(screen, "Tove");
    Submit(screen, "Orm");
    log.Clear();
    Click(screen->GetComponent("randomnamebutton"));
    EXPECT_EQ(screen->GetComponent("editunitname")->GetCaption(), "") << "every preset is taken";
    EXPECT_EQ(NameLines(), 1u) << testing::PrintToString(log.Messages());
    // The number is that of the whole list, "bad name" included, not of the names that passed.
    EXPECT_TRUE(log.Has(LogLevel::Warning, "No acceptable name among 4 name presets"));
}

TEST_F(MakeTeam, ExitLeavesForTheMainMenu)
{
    IntrusivePtr<MakeTeamScreen> screen = OpenScreen(true);
    Click(screen->GetComponent("exitbutton"));
    // Leaving goes through the gui link, which records the step here instead of opening a menu.
    EXPECT_EQ(gui->steps, std::vector<std::string>{"ShowMainMenu"});
    EXPECT_TRUE(world.client.GetSent().empty());
}

TEST_F(MakeTeam, ShowMakeTeamOpensTheScreenForTheAccountsGenderBehindATransition)
{
    // A zero in this account field leads to the screen for gender 2, as the last check shows.
    world.client.GetAccount().first = 0;
    ShowMakeTeam();
    // Commands are held back from the call until the screen is there, so none is handled in
    // between.
    EXPECT_TRUE(world.client.IsDispatchPaused());
    MakeTeamScreen* opened = nullptr;
    // The transition takes a number of frames that the test does not fix. The loop ends as soon as
    // the screen is found and gives up after 200 frames.
    for (int frame = 0; frame < 200 && opened == nullptr; ++frame) {
        Frame();
        for (const IntrusivePtr<ScreenBase>& open : screens->GetScreens()) {
            // All open screens are searched, because the transition may still lie above the new
            // one.
            if (MakeTeamScreen* screen = dynamic_cast<MakeTeamScreen*>(open.Get()))
                opened = screen;
        }
    }
    ASSERT_NE(opened, nullptr);
    EXPECT_FALSE(world.client.IsDispatchPaused());
    EXPECT_EQ(opened->GetGender(), 2);
}

} // namespace
