/*
 * Tests how the language manager chooses a language, loads its XML file and serves texts, fonts
 * and icon sets from it. The fixture's tests write language files to a temporary folder, set the
 * locale and the settings, and then call Build, because the manager searches the folder, chooses
 * and loads while it is constructed. The system's language decides until one was detected, after
 * that the settings do, with English to fall back on. Results are read from the getters, from the
 * settings the manager writes back and from the captured log.
 */
#include "gui/LanguageManager.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gui/TextFixture.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"

namespace {

// Sets the locale the system reports (LC_ALL wins over the other variables)
// while it lives.
class SystemLocale {
public:
    // Changes the environment of the whole process. Objects may be nested, as long as they end in
    // reverse order: each puts back the value it found.
    explicit SystemLocale(const char* locale)
    {
        // The old value is copied, because the text that getenv points to may change with the
        // setenv below. An unset variable leaves m_old without a value, which differs from one set
        // to an empty text.
        if (const char* old = std::getenv("LC_ALL"))
            m_old = old;
        setenv("LC_ALL", locale, 1);
    }
    ~SystemLocale()
    {
        // A variable that was not set is removed again, so later tests do not find an empty one in
        // its place.
        if (m_old)
            setenv("LC_ALL", m_old->c_str(), 1);
        else
            unsetenv("LC_ALL");
    }
    // A copy would put the old value back a second time, perhaps over a newer one.
    SystemLocale(const SystemLocale&) = delete;
    SystemLocale& operator=(const SystemLocale&) = delete;

private:
    std::optional<std::string> m_old;
};

// Wraps the body in the root element, whose name the keys may leave out.
std::string LanguageFile(const std::string& body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<hierarchy>" + body + "</hierarchy>\n";
}

// The icon sets stand in the order 3, 1, and font2 is left out, so that tests can see sorting by
// number and an empty slot. The accented letter in cafe shows whether a text was converted.
const std::string kEnglish = LanguageFile("<font1>/gui/font/english1.xml</font1><font3>/gui/font/english3.xml</font3>"
                                          "<iconset3>/gui/icons3.xml</iconset3><iconset1>/gui/icons1.xml</iconset1>"
                                          "<msg><x>Hello</x><cafe>caf\xC3\xA9</cafe></msg>"
                                          "<Screen><Trade><Title>Trade</Title></Trade></Screen>");
// "Привет" in UTF-8; the file's name asks for Windows-1251.
const std::string kRussian = LanguageFile("<font2>/gui/font/russian2.xml</font2>"
                                          "<msg><x>\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82</x></msg>");
// The same word as in kRussian, one byte a letter: 6 bytes instead of 12.
const char kPrivetInCodePage[] = "\xCF\xF0\xE8\xE2\xE5\xF2";

// A language folder of the test's own, the settings and a core to go with it.
class LanguageManagerTest : public testing::Test {
protected:
    void Write(const std::string& name, const std::string& content) { folder.WriteFile("language/" + name, content); }

    // A second call plays the next start of the program over the same folder, settings and core.
    // The new manager is complete before the assignment destroys the old one, and a reference from
    // an earlier call is then dangling.
    LanguageManager& Build(LanguageManager::Pictures pictures = LanguageManager::Pictures::WithTheFile)
    {
        manager = std::make_unique<LanguageManager>(folder.Path() + "/language", settings, core, pictures);
        return *manager;
    }

    std::string Path(const std::string& name) const { return folder.Path() + "/language/" + name; }

    TempFolder folder;
    Settings settings;
    Core core;
    // A test that needs another system language puts its own SystemLocale over this one before it
    // calls Build.
    SystemLocale locale{"en_US.UTF-8"};
    LogCapture log;
    // Declared last and so destroyed first, while the settings and the core it was given still
    // exist.
    std::unique_ptr<LanguageManager> manager;
};

TEST_F(LanguageManagerTest, CodePageComesFromTheDigitsOfTheFileName)
{
    Write("english.xml", kEnglish);
    Write("russian1251.xml", kRussian);
    LanguageManager& languages = Build();
    ASSERT_EQ(languages.GetCurrentLanguage(), LANGUAGE_ENGLISH);
    EXPECT_EQ(languages.GetLocalText("msg.cafe"), "caf\xC3\xA9") << "a name without digits keeps UTF-8";
    // The Russian file has been found in the folder by now, but its code page is not set before
    // the file is loaded.
    EXPECT_EQ(log.Count(LogLevel::Hint, "Code page: 1251"), 0u);

    // The digits 1251 in the file's name make the manager convert each text from UTF-8, which
    // turns the letters' 12 bytes into the 6 expected here.
    ASSERT_TRUE(languages.LoadLanguage("Russian"));
    EXPECT_EQ(languages.GetLocalText("msg.x"), kPrivetInCodePage);
    EXPECT_TRUE(log.Has(LogLevel::Hint, "Code page: 1251"));
    EXPECT_TRUE(log.Has(LogLevel::Hint, "Language file \"" + Path("russian1251.xml") + "\" is loaded."));
}

TEST_F(LanguageManagerTest, DottedKeysAddressElementsBelowTheHierarchy)
{
    Write("English.xml", kEnglish);
    LanguageManager& languages = Build();
    EXPECT_EQ(languages.GetLocalText("msg.x"), "Hello");
    // The name of the root element may be written in front of the key or left out; both reach the
    // same text.
    EXPECT_EQ(languages.GetLocalText("hierarchy.msg.x"), "Hello");
    EXPECT_EQ(languages.GetLocalText("Screen.Trade.Title"), "Trade");
    EXPECT_EQ(languages.ResolveText("$Screen.Trade.Title"), "Trade");
    EXPECT_EQ(languages.ResolveText("Screen.Trade.Title"), "Screen.Trade.Title") << "no $, no key";
    EXPECT_EQ(languages.ResolveText(""), "");
    EXPECT_FALSE(log.Has(LogLevel::Warning, "Local resources not found: msg.x"));
}

TEST_F(LanguageManagerTest, MissingKeyGivesTheEmptyTextAndResolvesToItself)
{
    Write("english.xml", kEnglish);
    LanguageManager& languages = Build();
    EXPECT_EQ(languages.GetLocalText("msg.none"), "");
    EXPECT_TRUE(log.Has(LogLevel::Warning, "Local resources not found: msg.none"));
    EXPECT_EQ(languages.ResolveText("$msg.none"), "$msg.none");
    // GetLocalText and ResolveText each logged the miss, so a missing key is reported at each
    // lookup and not just the first.
    EXPECT_EQ(log.Count(LogLevel::Warning, "Local resources not found: msg.none"), 2u);
    // A lone $ counts as a key with an empty name: it is looked up, logged as missing and given
    // back unchanged.
    EXPECT_EQ(languages.ResolveText("$"), "$");
    EXPECT_TRUE(log.Has(LogLevel::Warning, "Local resources not found: "));
}

TEST_F(LanguageManagerTest, SystemLanguageWinsUntilOneWasDetected)
{
    Write("english.xml", kEnglish);
    Write("russian1251.xml", kRussian);
    Write("deutsch.xml", LanguageFile("<msg><x>Hallo</x></msg>"));
    // The setting names a language that has a file, but languageDetected is still false. The
    // system's Russian therefore wins, is written over the setting and turns the flag on.
    settings.language = "Deutsch";
    SystemLocale russian("ru_RU.UTF-8");
    LanguageManager& languages = Build();
    EXPECT_EQ(languages.GetCurrentLanguage(), LANGUAGE_RUSSIAN);
    EXPECT_TRUE(log.Has(LogLevel::Hint, "Preferred language is Russian"));
    EXPECT_TRUE(log.Has(LogLevel::Hint, "Language switched to: Russian"));
    EXPECT_EQ(settings.language, "Russian");
    EXPECT_TRUE(settings.languageDetected);
    EXPECT_EQ(languages.GetLocalText("msg.x"), kPrivetInCodePage);

    // The next start keeps the choice, whatever the system says.
    SystemLocale german("de_DE.UTF-8");
    settings.language = "Deutsch";
    log.Clear();
    // The first manager is destroyed here, so the test goes on with manager and no longer uses
    // languages.
    EXPECT_EQ(Build().GetCurrentLanguage(), LANGUAGE_DEUTSCH);
    // System and settings both name German now, so the language alone cannot tell which was
    // followed. The missing line shows that the system's choice was not taken.
    EXPECT_FALSE(log.Has(LogLevel::Hint, "Preferred language is Deutsch"));
    EXPECT_EQ(manager->GetLocalText("msg.x"), "Hallo");
}

TEST_F(LanguageManagerTest, SystemLanguageWithoutFilesFallsBackToEnglish)
{
    Write("english.xml", kEnglish);
    Write("russian1251.xml", kRussian);
    SystemLocale japanese("ja_JP.UTF-8");
    // No language has this name, so the setting cannot be used although the flag is on, and the
    // system is asked. It answers Japanese, which has no file here, and English is taken.
    settings.language = "Klingon";
    settings.languageDetected = true;
    LanguageManager& languages = Build();
    EXPECT_TRUE(log.Has(LogLevel::Hint, "Preferred language is \"Japanese\" but we don't have it"));
    EXPECT_EQ(languages.GetCurrentLanguage(), LANGUAGE_ENGLISH);
    EXPECT_EQ(settings.language, "English");
    // The list holds the languages with a file in the folder, not those that the program knows.
    EXPECT_EQ(languages.GetAvailableLanguages(), (std::set<int32_t>{LANGUAGE_ENGLISH, LANGUAGE_RUSSIAN}));
    EXPECT_TRUE(log.Has(LogLevel::Hint, "Found resources for language: Russian"));
}

TEST_F(LanguageManagerTest, WithoutLanguageFilesTheProgramStops)
{
    // Folders do not count, whatever their names.
    Write("Russian/russian1251.xml", kRussian);
    Write("readme.txt", "no language");
    LanguageManager& languages = Build();
    // The constructor still returns a usable object after the shutdown; its getters answer with
    // empty values and LANGUAGE_NONE.
    EXPECT_TRUE(log.Has(LogLevel::Error, "Language resources not found: program stopped"));
    EXPECT_TRUE(log.Has(LogLevel::Hint, "Core shutdown"));
    EXPECT_FALSE(core.GetTaskManager()->Update()) << "no task is left to run";
    EXPECT_TRUE(languages.GetAvailableLanguages().empty());
    EXPECT_EQ(languages.GetCurrentLanguage(), LANGUAGE_NONE);
    EXPECT_EQ(languages.GetLocalText("msg.x"), "");
    // Nothing was chosen, so the flag stays off and the next start asks the system again.
    EXPECT_FALSE(settings.languageDetected);
}

TEST_F(LanguageManagerTest, FirstFileInNameOrderIsLoaded)
{
    // Both names contain the language, in different case. The file that must win is written
    // second, so the order of creation cannot give the right result by chance.
    Write("english_b.xml", LanguageFile("<msg><x>second</x></msg>"));
    Write("English_a.xml", LanguageFile("<msg><x>first</x></msg>"));
    LanguageManager& languages = Build();
    EXPECT_EQ(languages.GetLocalText("msg.x"), "first");
    EXPECT_TRUE(log.Has(LogLevel::Hint, "Language file \"" + Path("English_a.xml") + "\" is loaded."));
}

TEST_F(LanguageManagerTest, LanguageWithoutAGoodFileKeepsTheLoadedOne)
{
    Write("english.xml", kEnglish);
    // The element x is never closed, so the parser rejects the file.
    Write("russian1251.xml", "<hierarchy><msg><x>unclosed</msg></hierarchy>");
    LanguageManager& languages = Build();

    // There is no Polish file. The setting and the current language change all the same while the
    // texts stay English, so only the return value tells a caller that the switch loaded nothing.
    EXPECT_FALSE(languages.SwitchLanguage(LANGUAGE_POLISH));
    EXPECT_TRUE(log.Has(LogLevel::Error, "Language data is corrupt"));
    EXPECT_EQ(settings.language, "Polish");
    EXPECT_EQ(languages.GetCurrentLanguage(), LANGUAGE_POLISH);
    EXPECT_EQ(languages.GetLocalText("msg.x"), "Hello");

    // A missing file and one that does not parse log the same error. Clearing the log ties the
    // next check to the second case.
    log.Clear();
    EXPECT_FALSE(languages.LoadLanguage("Russian")) << "a file that does not parse";
    EXPECT_TRUE(log.Has(LogLevel::Error, "Language data is corrupt"));
    EXPECT_FALSE(log.Has(LogLevel::Hint, "Language file \"" + Path("russian1251.xml") + "\" is loaded."));
    EXPECT_EQ(languages.GetLocalText("msg.x"), "Hello");
    // A failed load leaves the fonts and icon sets of english.xml in place as well, both of its
    // sets included.
    EXPECT_EQ(languages.GetFontPath(0), "/gui/font/english1.xml");
    EXPECT_EQ(languages.GetIconSetPaths().size(), 2u);
}

TEST_F(LanguageManagerTest, FontsAndIconSetsNamedByTheFile)
{
    Write("english.xml", kEnglish);
    Write("russian1251.xml", kRussian);
    LanguageManager& languages = Build();
    EXPECT_TRUE(log.Has(LogLevel::Hint, "Loading font:/gui/font/english1.xml"));
    // Slots count from 0 and the elements from 1, so font1 is slot 0 and font3 is slot 2. Slots
    // without a font and a negative index give an empty path.
    EXPECT_EQ(languages.GetFontPath(0), "/gui/font/english1.xml");
    EXPECT_EQ(languages.GetFontPath(1), "");
    EXPECT_EQ(languages.GetFontPath(2), "/gui/font/english3.xml");
    EXPECT_EQ(languages.GetFontPath(5), "");
    EXPECT_EQ(languages.GetFontPath(-1), "");
    // The sets are listed by the number in the element's name, although the file has iconset3
    // first.
    EXPECT_EQ(languages.GetIconSetPaths(), (std::vector<std::string>{"/gui/icons1.xml", "/gui/icons3.xml"}));

    // A slot the next file leaves out keeps its font; the icon sets go.
    ASSERT_TRUE(languages.SwitchLanguage(LANGUAGE_RUSSIAN));
    EXPECT_EQ(languages.GetFontPath(0), "/gui/font/english1.xml");
    EXPECT_EQ(languages.GetFontPath(1), "/gui/font/russian2.xml");
    EXPECT_TRUE(languages.GetIconSetPaths().empty());
}

// Start-up chooses the language before the window exists: the choice, the
// settings and the texts come at once, the fonts and icon sets (textures)
// only when asked for, and from then on with every file.
TEST_F(LanguageManagerTest, FontsAndIconSetsCanWaitUntilAskedFor)
{
    Write("english.xml", kEnglish);
    Write("russian1251.xml", kRussian);
    // With the flag on, the setting decides and the English locale of the fixture is not followed.
    settings.language = "Russian";
    settings.languageDetected = true;
    LanguageManager& languages = Build(LanguageManager::Pictures::Later);
    EXPECT_EQ(languages.GetCurrentLanguage(), LANGUAGE_RUSSIAN);
    EXPECT_EQ(languages.GetLocalText("msg.x"), kPrivetInCodePage);
    // The path is known as soon as the file is read; the font object stays null until it is
    // loaded.
    EXPECT_EQ(languages.GetFontPath(1), "/gui/font/russian2.xml");
    EXPECT_EQ(languages.GetFont(1), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Hint, "Loading font:/gui/font/russian2.xml"), 0u);

    ASSERT_TRUE(languages.SwitchLanguage(LANGUAGE_ENGLISH)) << "a switch before the window waits too";
    EXPECT_EQ(settings.language, "English");
    EXPECT_EQ(languages.GetFont(0), nullptr);
    // Loading this icon set is bound to fail with this line, as the expectation after
    // LoadFontsAndIcons shows. Its absence here means that no load was tried.
    EXPECT_EQ(log.Count(LogLevel::Error, "Error loading icons \"/gui/icons1.xml\" - root item must be <icons>"), 0u);

    languages.LoadFontsAndIcons();
    // The fonts of both files' slots, and the icon sets of the file loaded
    // last (these name no files: each is an error line).
    std::vector<std::string> fonts;
    // Keeps the lines that begin with the prefix, in the order logged, so the comparison also
    // checks that fonts load by slot: 1 and 3 come from the English file, 2 was kept from the
    // Russian one.
    for (const std::string& message : log.Messages()) {
        if (message.rfind("Loading font:", 0) == 0)
            fonts.push_back(message);
    }
    EXPECT_EQ(fonts, (std::vector<std::string>{"Loading font:/gui/font/english1.xml",
                                               "Loading font:/gui/font/russian2.xml",
                                               "Loading font:/gui/font/english3.xml"}));
    EXPECT_NE(languages.GetFont(0), nullptr);
    EXPECT_NE(languages.GetFont(1), nullptr);
    // Neither file names a font4, so slot 3 has nothing to load.
    EXPECT_EQ(languages.GetFont(3), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error, "Error loading icons \"/gui/icons1.xml\" - root item must be <icons>"), 1u);
    EXPECT_EQ(log.Count(LogLevel::Error, "Error loading icons \"/gui/icons3.xml\" - root item must be <icons>"), 1u);

    log.Clear();
    // LoadFontsAndIcons has ended the waiting for good: this switch loads its font without another
    // call.
    ASSERT_TRUE(languages.SwitchLanguage(LANGUAGE_RUSSIAN));
    EXPECT_TRUE(log.Has(LogLevel::Hint, "Loading font:/gui/font/russian2.xml")) << "later files load at once";
}

TEST(SystemLanguage, ReadFromTheLocaleOfTheEnvironment)
{
    {
        // The inner scope puts LC_ALL back before the second locale is set.
        SystemLocale locale("uk_UA.UTF-8");
        EXPECT_EQ(LanguageFromLCID(), LANGUAGE_UKRAINIAN);
    }
    // Finnish is not among the program's languages, so the answer is English.
    SystemLocale locale("fi_FI.UTF-8");
    EXPECT_EQ(LanguageFromLCID(), LANGUAGE_ENGLISH);
}

// The sample data set: every language file loads and offers the same keys.
// Its icon sets load textures, which want the fixture's application.
using SampleLanguages = TextTest;

TEST_F(SampleLanguages, EveryFileLoadsWithTheSameKeys)
{
    Settings settings;
    Core core;
    // The path is relative, so the test has to run from the folder that holds data.
    LanguageManager languages("data/language", settings, core);
    const std::set<int32_t> available = languages.GetAvailableLanguages();
    ASSERT_EQ(available, (std::set<int32_t>{LANGUAGE_ENGLISH, LANGUAGE_RUSSIAN}));
    const char* keys[] = {"msg.loginerr_response", "msg.loginerr_ticket", "msg.loginerr_enter", "msg.exit_must",
                          "msg.exit_locked", "font1", "font5", "iconset1"};
    for (int32_t language : available) {
        ASSERT_TRUE(languages.SwitchLanguage(language)) << LanguageName(language);
        // A missing key gives an empty text, so this checks that each key exists. Fonts and icon
        // sets are elements like the texts and can be looked up the same way.
        for (const char* key : keys)
            EXPECT_FALSE(languages.GetLocalText(key).empty()) << LanguageName(language) << ": " << key;
    }
    // Russian texts arrive in the code page: "Игра" opens the exit message.
    languages.SwitchLanguage(LANGUAGE_RUSSIAN);
    // In the code page four letters are four bytes; in UTF-8 the same cut would hold only two of
    // them.
    EXPECT_EQ(languages.GetLocalText("msg.exit_must").substr(0, 4), "\xC8\xE3\xF0\xE0");
}

} // namespace
