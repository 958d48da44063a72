/*
 * Checks how the user's settings are read from and written to user.cfg, an XML-like text file, in
 * a temporary folder. A test usually writes the file, constructs a UserConfig, which loads at
 * once, and looks at its settings or at the text left on disk. Destroying a UserConfig that has a
 * storage folder saves it, so the inner blocks decide when the file is written and what the next
 * instance finds.
 */
#include "client/protocol/UserConfig.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "core/CodePage.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"

namespace {

// A user configuration over a folder of the test's own, whose file the
// test writes first.
class UserConfigFile : public testing::Test {
protected:
    std::string Folder() const { return folder.Path() + "/"; }
    void Write(const std::string& text) const { folder.WriteFile("user.cfg", text); }
    // Opened as binary so that line endings are compared as they are on disk.
    std::string Read() const
    {
        std::ifstream file(Folder() + "user.cfg", std::ios::binary);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }
    static std::string Document(const std::string& children) { return "<userconfig>\n" + children + "</userconfig>\n"; }

    TempFolder folder;
    LogCapture log;
};

// Numbers out of range move to the nearer limit, 39 to 40 and 121 to 120. Text that is no number
// also ends at the lower limit, 40.
TEST_F(UserConfigFile, TurnTimeIsKeptWithinItsLimits)
{
    const std::pair<const char*, int16_t> cases[] = {{"39", 40}, {"121", 120}, {"60", 60}, {"abc", 40}, {"40", 40}};
    for (const auto& c : cases) {
        // Has to be written anew each round, because the configuration of the round before saved
        // its own file when it was destroyed.
        Write(Document(std::string("<timeout>") + c.first + "</timeout>\n"));
        UserConfig config(Folder());
        EXPECT_EQ(config.GetSettings().timeout, c.second) << c.first;
    }
}

// Words are accepted in upper or mixed case. Of the numbers tried only 1 counts as on; 2 is off
// just like 0.
TEST_F(UserConfigFile, SwitchWordsReadAsTrueOrFalse)
{
    const std::pair<const char*, bool> cases[] = {{"TRUE", true}, {"Yes", true}, {"On", true}, {"1", true},
                                                  {"2", false},   {"no", false},  {"", false},   {"0", false}};
    for (const auto& c : cases) {
        std::string children;
        for (const char* name : UserConfig::FlagNames)
            children += std::string("<") + name + ">" + c.first + "</" + name + ">\n";
        Write(Document(children));
        UserConfig config(Folder());
        for (int flag = 0; flag < UserSettings::FlagCount; ++flag)
            EXPECT_EQ(config.GetSettings().IsOn(UserSettings::Flag(flag)), c.second) << c.first << " " << flag;
    }
}

TEST_F(UserConfigFile, AFileWithoutSwitchesKeepsAllElevenOn)
{
    Write(Document("<lastusername>Ivo</lastusername>\n<gametype>3</gametype>\n"));
    UserConfig config(Folder());
    EXPECT_EQ(config.GetSettings().lastUserName, "Ivo");
    EXPECT_EQ(config.GetSettings().gameType, 3);
    for (int flag = 0; flag < UserSettings::FlagCount; ++flag)
        EXPECT_TRUE(config.GetSettings().IsOn(UserSettings::Flag(flag))) << flag;
}

// Both children would be valid under the right root. With the wrong one, neither may be taken
// over, so name and timeout have to equal those of untouched settings.
TEST_F(UserConfigFile, AnotherRootKeepsTheDefaultsAndSaysTheFileIsCorrupt)
{
    Write("<config><lastusername>Ivo</lastusername><timeout>60</timeout></config>\n");
    UserConfig config(Folder());
    const UserSettings defaults;
    EXPECT_EQ(config.GetSettings().lastUserName, defaults.lastUserName);
    EXPECT_EQ(config.GetSettings().gameTitle, defaults.gameTitle);
    EXPECT_EQ(config.GetSettings().timeout, defaults.timeout);
    EXPECT_TRUE(log.Has(LogLevel::Error, "Configuration file is corrupt: root tag must be <userconfig>"));
}

TEST_F(UserConfigFile, SavingRightAfterLoadingWritesTheSameText)
{
    {
        UserConfig config(Folder());
        config.GetSettings().lastUserName = "Ivo";
        config.GetSettings().gameTitle = "Dawn raid";
        config.GetSettings().gameType = 1;
        config.GetSettings().timeout = 75;
        // The flags start switched on, so 0 is the value that shows whether a flag is really
        // saved.
        config.GetSettings().flags[UserSettings::IgnoreRequest] = 0;
        config.GetSettings().flags[UserSettings::NotifyFriendLevelUp] = 0;
    } // saved as it goes
    const std::string written = Read();
    // Makes sure the file holds the changed values; otherwise two equally incomplete files would
    // satisfy the comparisons below.
    ASSERT_NE(written.find("<gametitle>Dawn raid</gametitle>"), std::string::npos) << written;
    ASSERT_NE(written.find("<ignore_request>0</ignore_request>"), std::string::npos) << written;
    {
        UserConfig config(Folder());
        // The constructor has loaded the file already, so a second load over filled settings must
        // not alter or add to what is then saved.
        EXPECT_TRUE(config.Load());
        config.Save();
        EXPECT_EQ(Read(), written);
    }
    EXPECT_EQ(Read(), written) << "and again when it goes";
}

// The texts hold what could upset the file's format: markup characters, the end mark of a CDATA
// section, Cyrillic letters in the code page, quotes, and 6005 characters that end in something
// like a tag.
TEST_F(UserConfigFile, AnyTitleAndNameReadBackWhole)
{
    const std::string cyrillic = Utf8ToCodePage("Ночной рейд");
    const std::string titles[] = {"<&>", "]]>", cyrillic, "a \"quoted\" 'one'", std::string(6000, 'x') + "<end>"};
    for (const std::string& title : titles) {
        {
            UserConfig config(Folder());
            config.GetSettings().gameTitle = title;
            config.GetSettings().lastUserName = title;
        }
        UserConfig config(Folder());
        EXPECT_EQ(config.GetSettings().gameTitle, title) << title.substr(0, 40);
        EXPECT_EQ(config.GetSettings().lastUserName, title) << title.substr(0, 40);
        // Nothing in the loop sets timeout, so the value that comes back is the default, which
        // equals MaxTimeout.
        EXPECT_EQ(config.GetSettings().timeout, UserSettings::MaxTimeout) << "the settings after the text survive";
    }
}

// Destruction writes the file even though nothing was loaded or changed.
TEST_F(UserConfigFile, WithoutAFileTheDefaultsStayAndNothingIsWrittenUntilItGoes)
{
    {
        UserConfig config(Folder());
        EXPECT_FALSE(config.Load());
        EXPECT_TRUE(folder.Names().empty());
    }
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"user.cfg"});
}

TEST_F(UserConfigFile, WithoutAStorageFolderTheDeliveredCopyIsReadAndNeverWritten)
{
    Write("<userconfig><gametitle>delivered</gametitle></userconfig>");
    const std::filesystem::path started = std::filesystem::current_path();
    // With an empty folder path the configuration looks in the current directory. That setting
    // belongs to the whole process, so it has to be put back for later tests.
    std::filesystem::current_path(folder.Path());
    {
        UserConfig config("");
        EXPECT_EQ(config.GetSettings().gameTitle, "delivered");
        config.GetSettings().gameTitle = "changed";
    }
    // Comes after the block on purpose of order: the configuration is destroyed while the test's
    // folder is still current, so a write at that moment would land in user.cfg and fail the last
    // check.
    std::filesystem::current_path(started);
    EXPECT_EQ(Read(), "<userconfig><gametitle>delivered</gametitle></userconfig>");
}

} // namespace
