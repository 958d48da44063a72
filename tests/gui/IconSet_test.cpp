/*
 * Loads icon files into the shared icon registry and checks what can be found there, what size the
 * icons take and what is logged. Load adds the icons of one file to those already present, with
 * later icons replacing earlier ones of the same name, while loading a language empties the
 * registry first and then loads the sets the language names. The tests read results back through
 * Find, through text markup and through captured log messages. Expected sizes and counts come from
 * small fixture files, except in the last test, which checks the sample data itself.
 */
#include "gui/IconSet.h"

#include <gtest/gtest.h>

#include <string>

#include "gui/TextFixture.h"
#include "core/util/xml/XMLLoader.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"

namespace {

const char kIcons[] = "tests/gui/fixtures/icons.xml";
const char kLaterIcons[] = "tests/gui/fixtures/icons-later.xml";

class IconSetTest : public TextTest {
protected:
    // This is the one registry that the language manager and the text markup use too, not a copy
    // for the test. The counts below hold only if it is empty when a test begins.
    IconSet& icons = *IconSet::RegistryInstance();
    LogCapture log;
};

TEST_F(IconSetTest, LoadsTheIconsOfASetFoundWithoutCase)
{
    ASSERT_TRUE(icons.Load(kIcons));
    EXPECT_TRUE(log.Has(LogLevel::Hint, std::string("Loading icon set:") + kIcons));
    // Friend16, Coin, Blank and the nameless icon; the <group> is no icon.
    EXPECT_EQ(icons.Count(), 4u);
    EXPECT_EQ(icons.Find("NotAnIcon"), nullptr);

    IntrusivePtr<Icon> friend16 = icons.Find("friend16");
    ASSERT_NE(friend16, nullptr);
    // The lookup ignores case and yields the same object, while GetName keeps the spelling of the
    // file.
    EXPECT_EQ(icons.Find("FRIEND16"), friend16);
    EXPECT_EQ(friend16->GetName(), "Friend16");
    EXPECT_FALSE(friend16->IsFixedSize());
    EXPECT_FALSE(friend16->IsFixedColour());

    IntrusivePtr<Icon> coin = icons.Find("Coin");
    ASSERT_NE(coin, nullptr);
    EXPECT_TRUE(coin->IsFixedSize());
    EXPECT_TRUE(coin->IsFixedColour());
    // A height of 20 is asked for, but an icon of fixed size ignores it and stays 8 x 8.
    EXPECT_EQ(Tuple(coin->GetSize(20.0f)), Tuple(Vector2(8.0f, 8.0f)));
}

TEST_F(IconSetTest, ASecondNodeReplacesTheFirst)
{
    ASSERT_TRUE(icons.Load(kIcons));
    IntrusivePtr<Icon> friend16 = icons.Find("Friend16");
    ASSERT_NE(friend16, nullptr);
    EXPECT_EQ(Tuple(friend16->GetSize(0.0f)), Tuple(Vector2(32.0f, 16.0f)));
    // Height 0 asks for the icon's own size. Any other height scales both sides alike: 32 x 20 /
    // 16 = 40.
    EXPECT_EQ(Tuple(friend16->GetSize(20.0f)), Tuple(Vector2(40.0f, 20.0f)));
}

TEST_F(IconSetTest, IconsWithoutChildrenOrNodeAreLoggedAndRegisteredEmpty)
{
    ASSERT_TRUE(icons.Load(kIcons));
    EXPECT_TRUE(log.Has(LogLevel::Warning, "<icon> group is empty"));
    EXPECT_TRUE(log.Has(LogLevel::Warning, "Icon \"Blank\" is empty"));
    EXPECT_FALSE(log.Has(LogLevel::Warning, "Icon \"Friend16\" is empty"));
    for (const char* name : {"", "blank"}) {
        IntrusivePtr<Icon> icon = icons.Find(name);
        // An icon without content is still registered, so finding an icon does not mean it can be
        // drawn. Callers must expect null from CreateNode and from GetIconNode.
        ASSERT_NE(icon, nullptr) << name;
        EXPECT_EQ(icon->CreateNode(), nullptr) << name;
    }
    EXPECT_EQ(icons.GetIconNode("Blank", 0xFFFFFFFF, 16.0f, -1, 0), nullptr);
}

TEST_F(IconSetTest, TheSetLoadedLaterWins)
{
    ASSERT_TRUE(icons.Load(kIcons));
    ASSERT_TRUE(icons.Load(kLaterIcons));
    // Still 4: the later Friend16 takes the place of the earlier one although its name is spelled
    // in capitals, and the other icons of the first file stay.
    EXPECT_EQ(icons.Count(), 4u);
    IntrusivePtr<Icon> friend16 = icons.Find("friend16");
    ASSERT_NE(friend16, nullptr);
    EXPECT_EQ(friend16->GetName(), "FRIEND16");
    EXPECT_EQ(Tuple(friend16->GetSize(0.0f)), Tuple(Vector2(48.0f, 16.0f)));
}

TEST_F(IconSetTest, MarkupShowsALoadedIcon)
{
    ASSERT_TRUE(icons.Load(kIcons));
    IntrusivePtr<SceneNode> parent = MakeNode();
    EXPECT_TRUE(font->BuildText("a#{friend16}b", parent, 0xFFFF0000, -1, 0, true));
    const std::vector<DrawnGlyph> shown = Drawn(parent);
    // "a" is 8 pixels wide, so the icon starts at 8; its 32 pixels put "b" at 40.
    EXPECT_EQ(Describe(shown), "a@0,0 *@8,0 b@40,0") << "one 16-pixel line high: 32 x 16";
    ASSERT_EQ(shown.size(), 3u);
    // The icon is drawn in the colour given to BuildText because it is not marked as having a
    // fixed colour.
    EXPECT_EQ(shown[1].colour, 0xFFFF0000u) << "takes the text's colour";
}

TEST_F(IconSetTest, ABrokenFileIsLoggedAndSkipped)
{
    ASSERT_TRUE(icons.Load(kIcons));
    for (const char* path : {"tests/gui/fixtures/icons-wrongroot.xml", "tests/gui/fixtures/icons-broken.xml",
                             "tests/gui/fixtures/no-such-icons.xml"}) {
        SCOPED_TRACE(path);
        // Cleared in each round, so that a message about the previous path cannot satisfy the
        // checks for this one.
        log.Clear();
        EXPECT_FALSE(icons.Load(path));
        // A wrong root, a broken file and a missing one all end in this same message. The hint
        // that names a loaded set must be absent, since it belongs to a successful load.
        EXPECT_TRUE(log.Has(LogLevel::Error, std::string("Error loading icons \"") + path +
                                                 "\" - root item must be <icons>"));
        EXPECT_FALSE(log.Has(LogLevel::Hint, std::string("Loading icon set:") + path));
    }
    EXPECT_EQ(icons.Count(), 4u) << "the icons loaded before stay";
    EXPECT_EQ(icons.Find("Lost"), nullptr);
}

TEST_F(IconSetTest, EachLanguageLoadReplacesTheIconsWithItsOwnSets)
{
    TempFolder folder;
    // Numbered out of order: the numbers, not the file order, decide.
    folder.WriteFile("language/english.xml",
                     std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<hierarchy><iconset2>") + kLaterIcons +
                         "</iconset2><iconset1>" + kIcons + "</iconset1></hierarchy>\n");
    folder.WriteFile("language/russian1251.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<hierarchy>"
                                                 "<iconset1>tests/gui/fixtures/icons-wrongroot.xml</iconset1>"
                                                 "</hierarchy>\n");
    // Put in by hand before the manager exists, to show that loading a language removes icons from
    // any source.
    AddIcon("Stale", 4.0f, 4.0f);
    Settings settings;
    settings.language = "English";
    // The constructor already loads the language named in the settings, so the registry is filled
    // from here on.
    LanguageManager languages(folder.Path() + "/language", settings, *Core::Instance());
    ASSERT_EQ(languages.GetCurrentLanguage(), LANGUAGE_ENGLISH);
    EXPECT_EQ(icons.Find("Stale"), nullptr) << "cleared before the sets load";
    IntrusivePtr<Icon> friend16 = icons.Find("Friend16");
    ASSERT_NE(friend16, nullptr);
    // Both sets hold a Friend16. Taken in file order, set 1 would come last and leave 32 x 16; a
    // width of 48 proves that the numbers decide.
    EXPECT_EQ(Tuple(friend16->GetSize(0.0f)), Tuple(Vector2(48.0f, 16.0f))) << "set 2 loads after set 1";
    EXPECT_NE(icons.Find("Coin"), nullptr);

    // The switch succeeds even though the language's only icon set is rejected. The old icons are
    // gone by then, so the registry ends up empty.
    ASSERT_TRUE(languages.SwitchLanguage(LANGUAGE_RUSSIAN));
    EXPECT_EQ(icons.Count(), 0u) << "a set that fails to load adds nothing";

    // No file for this language was written to the folder, so the switch is refused.
    EXPECT_FALSE(languages.SwitchLanguage(LANGUAGE_POLISH));
    EXPECT_EQ(icons.Count(), 0u);
}

TEST_F(IconSetTest, TheSampleSetNamedByTheLanguagesLoadsCleanly)
{
    for (const char* language : {"data/language/english.xml", "data/language/russian1251.xml"}) {
        SCOPED_TRACE(language);
        IntrusivePtr<XMLElement> tree = XMLLoader(language).Execute(true, false, 0);
        ASSERT_NE(tree, nullptr);
        IntrusivePtr<XMLElement> entry = tree->GetByPath("hierarchy.iconset1");
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->GetText(), "/gui/icons.xml");
    }
    log.Clear();
    ASSERT_TRUE(icons.Load("/gui/icons.xml"));
    // The whole log is compared, not searched, so a warning about even one empty icon in the
    // sample set would fail the test.
    EXPECT_EQ(log.Messages(), (std::vector<std::string>{"Loading icon set:/gui/icons.xml"}));
    // The scroll bar's parts, and the marks of the player lists' rows.
    for (const char* name : {"cursor", "cursorlit", "arrow", "r0", "friend16", "ignore16"}) {
        IntrusivePtr<Icon> icon = icons.Find(name);
        ASSERT_NE(icon, nullptr) << name;
        EXPECT_EQ(Tuple(icon->GetSize(0.0f)), Tuple(Vector2(32.0f, 32.0f))) << name;
    }
    // The away mark follows a step back of 18 over the rank icon: one line
    // high, it reaches past the rank icon by more than that step, so the mark
    // at its right end covers neither the rank icon nor the name after it.
    IntrusivePtr<Icon> away = icons.Find("afk");
    ASSERT_NE(away, nullptr);
    // The loop above has already made sure that "r0" exists, so the result is used without a null
    // check.
    const Vector2 rank = icons.Find("r0")->GetSize(16.0f);
    const Vector2 mark = away->GetSize(16.0f);
    EXPECT_EQ(mark.y, 16.0f);
    // For a rank icon 16 wide the right side is 16 - 18 + 8 = 6, so the mark has to be wider than
    // 24 at a height of 16.
    EXPECT_GT(mark.x - 18.0f, rank.x - 18.0f + 8.0f) << "room for the mark right of the rank icon";
}

} // namespace
