/*
 * Tests loading and saving the settings through the Config singleton and a real config.xml. The
 * fixture supplies a random temporary folder as the storage path and a record at the defaults; a
 * test then writes the file by hand or through Save, reloads it and compares the record. Log
 * messages are checked along with return values. Because the singleton, its path and the working
 * directory outlive a test, whatever a test changes there has to be put back.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "core/Config.h"
#include "support/LogCapture.h"

namespace {

// The exact text saved for an untouched record; tag order, tabs and the six decimals of the
// volumes are compared byte for byte.
const char kDefaultFile[] = "<config>\n"
                            "\t\t<language></language>\n"
                            "\t\t<soundvolume>0.800000</soundvolume>\n"
                            "\t\t<musicvolume>0.800000</musicvolume>\n"
                            "\t\t<maxfps>300</maxfps>\n"
                            "\t\t<fullscreen>0</fullscreen>\n"
                            "\t\t<windowwidth>800</windowwidth>\n"
                            "\t\t<windowheight>600</windowheight>\n"
                            "\t\t<systemcursor>1</systemcursor>\n"
                            "\t\t<languagedetected>0</languagedetected>\n"
                            "\t\t<debuginfo>0</debuginfo>\n"
                            "\t\t<homelink>https://www.talvik.example/</homelink>\n"
                            "</config>\n";

// Comparing field by field makes a failure name the setting. A field added to Settings needs a
// line here, or the tests that rely on this will not notice its loss.
void ExpectSettings(const Settings& actual, const Settings& expected)
{
    EXPECT_EQ(actual.fullScreen, expected.fullScreen);
    EXPECT_EQ(actual.windowWidth, expected.windowWidth);
    EXPECT_EQ(actual.windowHeight, expected.windowHeight);
    EXPECT_EQ(actual.systemCursor, expected.systemCursor);
    EXPECT_EQ(actual.languageDetected, expected.languageDetected);
    EXPECT_EQ(actual.debugInfo, expected.debugInfo);
    EXPECT_EQ(actual.language, expected.language);
    EXPECT_EQ(actual.maxFps, expected.maxFps);
    EXPECT_EQ(actual.soundVolume, expected.soundVolume);
    EXPECT_EQ(actual.musicVolume, expected.musicVolume);
    EXPECT_EQ(actual.homeLink, expected.homeLink);
}

// The settings singleton pointed at a fresh storage folder, its record at
// the defaults. The folder is removed afterwards, so the save at exit finds
// no folder and writes nothing.
class ConfigFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = std::filesystem::temp_directory_path() / ("talvik_config_" + std::to_string(std::random_device()()));
        std::filesystem::create_directories(folder);
        Config::SetStoragePath(folder.string() + "/");
        config = Config::Instance();
        config->GetSettings() = Settings();
    }

    void TearDown() override
    {
        config->GetSettings() = Settings();
        std::filesystem::remove_all(folder);
    }

    std::filesystem::path File() const { return folder / "config.xml"; }

    // The temporary stream closes at the end of the statement, so the text is in the file before
    // the test goes on. An existing file is replaced.
    void Write(const std::string& text) const { std::ofstream(File(), std::ios::binary) << text; }

    std::string Read() const
    {
        std::ostringstream text;
        // For a missing or empty file nothing is inserted and the result is the empty string.
        text << std::ifstream(File(), std::ios::binary).rdbuf();
        return text.str();
    }

    // Loads the file into a record at the defaults.
    bool Load()
    {
        // Without the reset, values still in the record from before a save could pass for values
        // read from the file.
        config->GetSettings() = Settings();
        return config->Load();
    }

    std::filesystem::path folder;
    Config* config = nullptr;
};

TEST_F(ConfigFile, WithoutAFileTheDefaultsHoldAndSaveWritesThemAll)
{
    LogCapture log;
    EXPECT_FALSE(Load());
    EXPECT_TRUE(log.Has(LogLevel::Warning, "Configuration file is empty: default settings loaded"));
    const Settings& settings = config->GetSettings();
    EXPECT_FALSE(settings.fullScreen);
    EXPECT_EQ(settings.windowWidth, 800);
    EXPECT_EQ(settings.windowHeight, 600);
    EXPECT_TRUE(settings.systemCursor);
    EXPECT_EQ(settings.maxFps, 300);
    EXPECT_EQ(settings.soundVolume, 0.8f);
    EXPECT_EQ(settings.musicVolume, 0.8f);
    EXPECT_EQ(settings.language, "");

    config->Save();
    EXPECT_EQ(Read(), kDefaultFile);
    EXPECT_FALSE(std::filesystem::exists(folder / "config.xml.tmp"));
}

TEST_F(ConfigFile, EverySettingSurvivesARoundTrip)
{
    Settings changed;
    changed.fullScreen = true;
    changed.windowWidth = 1920;
    // Like the volume of 1.5 below, a negative size must come back unchanged, neither clamped nor
    // refused.
    changed.windowHeight = -1;
    changed.systemCursor = false;
    changed.languageDetected = true;
    changed.debugInfo = true;
    changed.language = "Deutsch <&> \"'";
    changed.maxFps = 2147483647;
    // 0.25 and 1.5 are exact in binary and fit into six decimals, so the reloaded floats compare
    // equal.
    changed.soundVolume = 0.25f;
    changed.musicVolume = 1.5f;
    changed.homeLink = "https://a.example/?x=1&y=<2>&z='3'\"";
    config->GetSettings() = changed;
    config->Save();

    LogCapture log;
    EXPECT_TRUE(Load());
    EXPECT_TRUE(log.Messages().empty());
    ExpectSettings(config->GetSettings(), changed);
}

TEST_F(ConfigFile, SavingEscapesEveryXMLCharacterAndKeepsTheRecord)
{
    config->GetSettings().language = "<en>";
    config->GetSettings().homeLink = "a&b\"c'd>";
    config->Save();
    std::string text = Read();
    EXPECT_NE(text.find("\t\t<language>&lt;en&gt;</language>\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\t\t<homelink>a&amp;b&quot;c&apos;d&gt;</homelink>\n"), std::string::npos) << text;
    // Escaped text must not stay in the record, or a second save would escape it again.
    EXPECT_EQ(config->GetSettings().homeLink, "a&b\"c'd>");
    EXPECT_EQ(config->GetSettings().language, "<en>");
}

TEST_F(ConfigFile, ValuesAreReadAsTheCLibraryReadsThem)
{
    // The values show the reading rules: leading space is skipped, 2 counts as true, text without
    // digits gives 0, letters after a number are ignored, and the later of two equal tags wins.
    Write("<config><maxfps> 60</maxfps><foo>1</foo><fullscreen>2</fullscreen><soundvolume>abc</soundvolume>"
          "<windowwidth>1024px</windowwidth><windowheight>600</windowheight><windowheight>480</windowheight>"
          "</config>");
    LogCapture log;
    EXPECT_TRUE(Load());
    EXPECT_EQ(log.Messages(), std::vector<std::string>{"Unknown tag in config: <foo>"});
    EXPECT_TRUE(log.Has(LogLevel::Warning, "Unknown tag in config: <foo>"));
    Settings expected;
    expected.maxFps = 60;
    expected.fullScreen = true;
    expected.soundVolume = 0.0f;
    expected.windowWidth = 1024;
    expected.windowHeight = 480;
    ExpectSettings(config->GetSettings(), expected);

    config->Save();
    EXPECT_NE(Read().find("\t\t<fullscreen>1</fullscreen>\n"), std::string::npos);
}

TEST_F(ConfigFile, UnreadableFilesLeaveTheDefaults)
{
    // The second file has a readable maxfps before its stray angle bracket, so the defaults must
    // hold even though part of the file could be read. It is reported as empty, while a wrong root
    // tag has an error of its own.
    const struct {
        std::string text;
        LogLevel level;
        std::string message;
    } cases[] = {
        {"<settings><maxfps>60</maxfps></settings>", LogLevel::Error,
         "Configuration file is corrupt: root tag must be <config>"},
        {"<config><maxfps>60</maxfps><language>a<b</language></config>", LogLevel::Warning,
         "Configuration file is empty: default settings loaded"},
        {"", LogLevel::Warning, "Configuration file is empty: default settings loaded"},
    };
    for (const auto& c : cases) {
        Write(c.text);
        LogCapture log;
        EXPECT_FALSE(Load()) << c.text;
        EXPECT_TRUE(log.Has(c.level, c.message)) << c.text;
        ExpectSettings(config->GetSettings(), Settings());
    }
}

TEST_F(ConfigFile, AFailedSaveLeavesTheOldFileWhole)
{
    Write("<config><maxfps>60</maxfps></config>");
    // The temporary file cannot be made where a folder holds its name.
    std::filesystem::create_directory(folder / "config.xml.tmp");
    // Differs from the 60 on disk, so the checks can tell an untouched file from a rewritten one,
    // and show that the record keeps the unsaved value.
    config->GetSettings().maxFps = 30;
    LogCapture log;
    config->Save();
    EXPECT_TRUE(log.Has(LogLevel::Error, "Failed to write file \"" + File().string() + "\". "));
    EXPECT_EQ(Read(), "<config><maxfps>60</maxfps></config>");
    EXPECT_EQ(config->GetSettings().maxFps, 30);
}

TEST_F(ConfigFile, TheRecordIsSavedWhenTheProgramEnds)
{
    // The child calls std::exit and not Save, so the file has to be written by what runs at
    // program exit. The parent's own record never becomes 75 until it loads that file.
    EXPECT_EXIT(
        {
            Config::Instance()->GetSettings().maxFps = 75;
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_TRUE(Load());
    EXPECT_EQ(config->GetSettings().maxFps, 75);
}

} // namespace

TEST_F(ConfigFile, WithoutAStorageFolderTheSettingsGoWhereTheProgramRuns)
{
    // Start-up found no writable folder: the empty path is the working folder.
    const std::filesystem::path started = std::filesystem::current_path();
    // Working inside the fixture's folder puts the file written through the empty path where
    // TearDown removes it.
    std::filesystem::current_path(folder);
    Config::SetStoragePath("");
    config->GetSettings().maxFps = 42;
    LogCapture log;
    config->Save();
    // The working directory belongs to the whole process, and TearDown is about to delete the
    // folder it points at.
    std::filesystem::current_path(started);
    EXPECT_EQ(log.CountFrom(LogLevel::Warning), 0u) << testing::PrintToString(log.Messages());
    EXPECT_FALSE(std::filesystem::exists(folder / "config.xml.tmp")) << "written whole, then renamed";

    Config::SetStoragePath(folder.string() + "/");
    EXPECT_TRUE(Load());
    EXPECT_EQ(config->GetSettings().maxFps, 42);
}

TEST_F(ConfigFile, UntilAFolderIsSetNothingIsWritten)
{
    // A cleared path is not the same as an empty one: here Save must not write config.xml even
    // into the working directory.
    Config::ClearStoragePath();
    const std::filesystem::path started = std::filesystem::current_path();
    std::filesystem::current_path(folder);
    config->Save();
    std::filesystem::current_path(started);
    Config::SetStoragePath(folder.string() + "/");
    EXPECT_FALSE(std::filesystem::exists(File()));
}
