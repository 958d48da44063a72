/*
 * Loads layout files through Screen::Load and checks the component trees, settings and log lines
 * that come out, first over the sample data, then over small fixture files. The first test walks
 * data/gui and picks its checks by the top tag of each file, so a layout added to that folder is
 * checked without being named here. The two tests after it pin down how single settings and wrong
 * files are read, and the last one calls the two value readers directly. The loops over files
 * clear the fixture's shared log for each file, so what they find there belongs to that file
 * alone.
 */
#include "gui/ScreenLayout.h"

#include <gtest/gtest.h>

#include <list>
#include <map>
#include <set>

#include "ScreenFixture.h"
#include "core/util/file/Directory.h"
#include "core/util/xml/XMLLoader.h"
#include "gui/KeyCodes.h"

namespace {

using LayoutTest = ScreenTest;

// Every component below the component, depth first.
void Collect(const IntrusivePtr<GUIComponent>& component, std::vector<IntrusivePtr<GUIComponent>>& out)
{
    // A child goes in before its own children. The component passed in is left out, and the list
    // is only appended to, so the caller starts with an empty one.
    for (const IntrusivePtr<GUIComponent>& child : component->GetChildren()) {
        out.push_back(child);
        Collect(child, out);
    }
}

// Counts by level and not by text: hints and warnings pass, while a level numbered above Error
// counts as an error too.
size_t ErrorLines(const LogCapture& log)
{
    size_t count = 0;
    for (const LogCapture::Line& line : log.Lines()) {
        if (line.level >= LogLevel::Error.GetValue())
            ++count;
    }
    return count;
}

TEST_F(LayoutTest, EveryLayoutAndComponentFileOfTheSampleDataLoadsCleanly)
{
    // The components that code looks up by name, and the screens' names.
    const std::map<std::string, std::pair<std::string, std::set<std::string>>> required = {
        {"/gui/confirmscreen.xml", {"PopupScreen", {"messagetext", "yesbutton", "nobutton"}}},
        {"/gui/infoscreen.xml", {"PopupScreen", {"messagetext", "yesbutton"}}},
        {"/gui/inputscreen.xml", {"PopupScreen", {"messagetext", "yesbutton", "nobutton", "editbox"}}},
        {"/gui/testscreen.xml", {"TestScreen", {"testbutton", "editbox", "quitbutton"}}},
        {"/gui/optionsscreen.xml",
         {"OptionsScreen",
          {"okbutton", "cancelbutton", "creditsbutton", "valuetext1", "decbutton1", "incbutton1", "valuetext2",
           "decbutton2", "incbutton2", "valuetext3", "decbutton3", "incbutton3", "valuetext4", "decbutton4",
           "incbutton4", "valuetext5", "decbutton5", "incbutton5"}}},
        {"/gui/creditsscreen.xml", {"CreditsScreen", {"okbutton", "cancelbutton"}}},
        {"/gui/levelupscreen.xml",
         {"LevelupScreen", {"okbutton", "levelmessage", "gift1", "gift2", "gift3", "gift4", "giftcenter"}}},
    };
    // The paths come back with the folder in front, which the cut to the resource path below
    // relies on.
    std::list<std::string> files;
    ListFiles("data/gui", ".xml", files, true);
    size_t layouts = 0;
    size_t pictures = 0;
    for (const std::string& file : files) {
        // "data/gui/testscreen.xml" becomes "/gui/testscreen.xml", the form in which the map's
        // keys are written.
        const std::string path = file.substr(4); // the resource path, without "data"
        IntrusivePtr<XMLElement> document = XMLLoader(path).Execute(true, false, 0);
        // Fatal checks, because the next lines dereference the document and take its first child.
        // A failure ends the whole test, and the files after this one go unchecked.
        ASSERT_NE(document, nullptr) << path;
        ASSERT_FALSE(document->GetChildren().empty()) << path;
        const std::string& top = document->GetChildren().front().first;
        // Cleared after the parse above, so the error count at the end of the loop covers only the
        // building of this file's node or screen.
        log.Clear();
        if (top == "node") {
            EXPECT_NE(factory.CreateNode(path), nullptr) << path;
            ++pictures;
        } else if (top == "screen") {
            IntrusivePtr<Screen> screen = new Screen();
            ASSERT_TRUE(screen->Load(path)) << path;
            ++layouts;
            // Both lookups write to this one variable, so the timeout check reads the destroy
            // action and has to stay behind that lookup.
            IntrusivePtr<EventAction> action;
            EXPECT_TRUE(screen->GetRoot()->GetEventAction("create", action)) << path;
            EXPECT_TRUE(screen->GetRoot()->GetEventAction("destroy", action)) << path << ": closing needs it";
            EXPECT_NE(action->node->GetTimeout(), 0) << path << ": the destroy picture must expire";
            std::vector<IntrusivePtr<GUIComponent>> all;
            // The root is not in the list, so a check added to the loop below does not reach it.
            Collect(screen->GetRoot(), all);
            for (const IntrusivePtr<GUIComponent>& component : all) {
                EXPECT_FALSE(component->GetName().empty()) << path;
                EXPECT_NE(component->GetNode(), nullptr) << path << ": " << component->GetName();
                EXPECT_NE(component->GetType(), kComponentUnknown) << path << ": " << component->GetName();
                // A backward search from position 0 can only match at the very start, which makes
                // this a starts-with test: "$gui.yes" fails, "5 $" passes.
                EXPECT_EQ(component->GetCaption().rfind('$', 0), std::string::npos)
                    << path << ": " << component->GetName() << " has a key without a text";
            }
            // A layout that the map does not know has passed the general checks above and merely
            // skips the name checks.
            auto names = required.find(path);
            if (names != required.end()) {
                EXPECT_EQ(screen->GetName(), names->second.first) << path;
                for (const std::string& name : names->second.second)
                    EXPECT_NE(screen->GetRoot()->FindComponent(name), nullptr) << path << ": " << name;
            }
            // A row's step buttons carry its number, negative for the step down.
            for (int32_t row = 1; path == "/gui/optionsscreen.xml" && row <= 5; ++row) {
                EXPECT_EQ(screen->GetRoot()->FindComponent("decbutton" + std::to_string(row))->GetTag(), -row);
                EXPECT_EQ(screen->GetRoot()->FindComponent("incbutton" + std::to_string(row))->GetTag(), row);
            }
            // The path is part of the loop's condition, so the body never runs for other layouts.
            // The title is searched from each gift box and not from the root, since all four boxes
            // must hold one under the same name.
            for (int32_t gift = 1; path == "/gui/levelupscreen.xml" && gift <= 4; ++gift) {
                IntrusivePtr<GUIComponent> box = screen->GetRoot()->FindComponent("gift" + std::to_string(gift));
                EXPECT_NE(box->FindComponent("gifttitle"), nullptr) << gift;
            }
        }
        EXPECT_EQ(ErrorLines(log), 0u) << path << ": " << testing::PrintToString(log.Messages());
    }
    // Without these two an empty file list would pass, as the loop would have checked nothing. The
    // map has seven entries, so at least seven layouts must have loaded.
    EXPECT_GE(layouts, required.size());
    EXPECT_GE(pictures, 4u) << "the button's component files";
}

// Reads one fixture layout whose components hold the reader's edge cases. The log needs no
// clearing, since the fixture's constructor did that and the load is the first step here.
TEST_F(LayoutTest, SettingsOfAComponentBody)
{
    IntrusivePtr<Screen> screen = new Screen();
    ASSERT_TRUE(screen->Load("tests/gui/fixtures/layouts/settings.xml"));
    EXPECT_EQ(screen->GetName(), "SettingsScreen");
    // The layer of the screen is handed on to the picture of its root, so both must read 7.
    EXPECT_EQ(screen->GetLayer(), 7);
    EXPECT_EQ(screen->GetRoot()->GetNode()->GetLayer(), 7);
    EXPECT_EQ(screen->GetRoot()->GetName(), "root") << "the second root component is ignored";
    EXPECT_TRUE(log.Has(LogLevel::Hint, "Loaded: tests/gui/fixtures/layouts/settings.xml"));
    // An empty component body logs an error but does not fail the load, which returned true above.
    EXPECT_TRUE(log.Has(LogLevel::Error, "tests/gui/fixtures/layouts/settings.xml: tag <component> has no subtags"));

    IntrusivePtr<GUIComponent> label = screen->GetComponent("label");
    EXPECT_EQ(label->GetType(), kComponentLabel);
    EXPECT_EQ(label->GetCaptionColour(), 0xFF22FF22u);
    // Type 0 is itself a shadow here and not the mark of having none.
    EXPECT_EQ(label->GetCaptionShadowType(), 0) << "a shadow colour alone turns the shadow on";
    EXPECT_EQ(label->GetCaptionShadowColour(), 0xFF112233u);
    EXPECT_TRUE(label->IsForceHint()) << "its presence counts, not its value";
    EXPECT_EQ(label->GetHint(), LanguageManager::Instance()->GetLocalText("gui.yes"));
    EXPECT_EQ(label->GetCaption(), LanguageManager::Instance()->GetLocalText("gui.no"));
    // If the key had no text, both sides of the comparison above could be empty and still match;
    // this rules that out.
    EXPECT_FALSE(label->GetCaption().empty());
    EXPECT_EQ(label->GetCaptionScale(), 2.5f);
    EXPECT_FALSE(label->IsEnabled());
    EXPECT_FALSE(label->GetVisibleFlag());
    EXPECT_EQ(label->GetHotkey(), KEY_F1);
    EXPECT_EQ(label->GetCursor(), 0);
    EXPECT_EQ(label->GetTag(), 42);
    EXPECT_EQ(label->GetPosition().x, 5.0f);

    IntrusivePtr<GUIComponent> edit = screen->GetComponent("edit");
    EXPECT_EQ(edit->GetType(), kComponentEditbox);
    // 255 is 0x000000FF: the alpha in the top byte is 0 and the blue in the lowest is full. The
    // label's 0xFF22FF22 has full alpha.
    EXPECT_EQ(edit->GetCaptionColour(), 255u) << "decimal: a transparent blue";
    EXPECT_EQ(edit->GetWidth(), 200) << "an edit box without a width";
    EXPECT_TRUE(edit->IsFocused()) << "the first shown, enabled edit box";
    EXPECT_EQ(screen->GetFocusIndex(), 3);
    IntrusivePtr<EventAction> create;
    IntrusivePtr<EventAction> onshow;
    ASSERT_TRUE(edit->GetEventAction("create", create));
    ASSERT_TRUE(edit->GetEventAction("onshow", onshow));
    // Unequal pointers mean that onshow has an action of its own. The label tells the order in the
    // file: after create here, before it in the next component.
    EXPECT_NE(create, onshow) << "an onshow event after create replaces the binding";

    IntrusivePtr<GUIComponent> capital = screen->GetComponent("capital");
    EXPECT_EQ(capital->GetType(), kComponentUnknown) << "type names are case-sensitive";
    EXPECT_EQ(capital->GetCaptionShadowType(), 3);
    ASSERT_TRUE(capital->GetEventAction("create", create));
    ASSERT_TRUE(capital->GetEventAction("onshow", onshow));
    EXPECT_NE(create, onshow) << "an onshow bound before create keeps its own";
    // The variable only gives the lookup a place to write; what counts is the false it returns.
    EXPECT_FALSE(capital->GetEventAction("click", create)) << "an event without a node is dropped";

    EXPECT_NE(screen->GetRoot()->FindComponent("last"), nullptr) << "siblings of an empty body load";
    // An exact number, so a component that the reader kept instead of dropping would show up here.
    EXPECT_EQ(screen->GetRoot()->GetChildren().size(), 4u);
}

// The first two cases end in the same message, one for a file with another root tag and one for a
// file that is not there. The third logs only a warning, yet its load fails all the same.
TEST_F(LayoutTest, WrongFilesFailWithTheirLogLines)
{
    struct Case {
        const char* path;
        LogLevel level;
        const char* line;
    };
    for (const Case& c : {Case{"tests/gui/fixtures/layouts/wrongroot.xml", LogLevel::Error,
                               "tests/gui/fixtures/layouts/wrongroot.xml: root tag <screen> not found"},
                          Case{"tests/gui/fixtures/layouts/missing.xml", LogLevel::Error,
                               "tests/gui/fixtures/layouts/missing.xml: root tag <screen> not found"},
                          Case{"tests/gui/fixtures/layouts/noroot.xml", LogLevel::Warning,
                               "tests/gui/fixtures/layouts/noroot.xml: incorrect format"}}) {
        log.Clear();
        // A new screen for each case, so that IsLoaded cannot carry over from the one before.
        IntrusivePtr<Screen> screen = new Screen();
        EXPECT_FALSE(screen->Load(c.path)) << c.path;
        EXPECT_FALSE(screen->IsLoaded());
        EXPECT_TRUE(log.Has(c.level, c.line)) << c.path;
    }
}

// Needs no fixture, as the readers take a text and give a number. Each text goes through both of
// them, which also shows what a word of one kind gives in the other reader.
TEST(ScreenLayoutValues, TypesAndAlignments)
{
    struct Case {
        const char* text;
        int32_t type;
        int32_t alignment;
    };
    // A text that is no type gives -1 and one that is no alignment gives 0. Numbers are taken as
    // they stand if in range: "2" is 2 for both, while "4" is an alignment but no type. "right"
    // reads as -1 and 2.
    for (const Case& c : {Case{"panel", 0, 0}, Case{"button", 1, 0}, Case{"2", 2, 2}, Case{"editbox", 3, 0},
                          Case{"Button", -1, 0}, Case{"4", -1, 4}, Case{"right", -1, 2}, Case{"bottom", -1, 4},
                          Case{"", -1, 0}}) {
        EXPECT_EQ(ReadComponentType(c.text), c.type) << c.text;
        EXPECT_EQ(ReadAlignment(c.text), c.alignment) << c.text;
    }
}

} // namespace
