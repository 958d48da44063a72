/*
 * Checks LoadIntroList, which turns an index into one layout path, or into an empty string past
 * either end of the list. The list file is named by the global IntroListFile, which the fixture
 * redirects through Use and puts back in its destructor. The captured log tells a list that merely
 * ran out from one that could not be read.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "client/screens/lobby/IntroScreen.h"
#include "support/LogCapture.h"

namespace {

// Points the intro list at a fixture while it lives.
class IntroList : public testing::Test {
protected:
    ~IntroList() override { IntroListFile = "/intro.xml"; }

    void Use(const std::string& name) { IntroListFile = "tests/client/fixtures/intro/" + name; }

    LogCapture log;
};

TEST_F(IntroList, CountsOnlyScreenEntriesInDocumentOrder)
{
    Use("three.xml");
    const struct {
        int32_t index;
        const char* path;
    } cases[] = {
        {0, "tests/client/fixtures/intro/first.xml"},
        {1, "tests/client/fixtures/intro/second.xml"},
        {2, "tests/client/fixtures/intro/third.xml"},
        {3, ""},
        {-1, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LoadIntroList(c.index), c.path) << "index " << c.index;
    EXPECT_FALSE(log.Has(LogLevel::Warning, "Intro screens not specified")) << "running out is no fault";
}

TEST_F(IntroList, AMissingOrMalformedListIsReportedAndEmpty)
{
    for (const char* name : {"none.xml", "wrongroot.xml", "broken.xml"}) {
        // Drops the previous name's warning, so that the count of one holds for this list alone.
        log.Clear();
        Use(name);
        EXPECT_EQ(LoadIntroList(0), "") << name;
        EXPECT_EQ(log.Count(LogLevel::Warning, "Intro screens not specified"), 1u) << name;
    }
}

TEST_F(IntroList, TheSampleListNamesLayoutsThatExist)
{
    std::string path;
    int32_t count = 0;
    // The first empty path ends the walk, leaving count at the number of entries.
    while (!(path = LoadIntroList(count)).empty()) {
        EXPECT_EQ(path.rfind("/gui/intro/", 0), 0u) << path;
        EXPECT_TRUE(std::ifstream("data" + path).good()) << path;
        ++count;
    }
    EXPECT_GE(count, 2);
}

} // namespace
