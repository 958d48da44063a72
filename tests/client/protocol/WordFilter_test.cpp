#include <gtest/gtest.h>

#include <string>

#include "client/protocol/WordFilter.h"
#include "core/CodePage.h"
#include "core/Log.h"
#include "support/LogCapture.h"

namespace {

const char* const PhrasesFile = "tests/client/fixtures/wordfilter/phrases.xml";

// Texts are written in UTF-8 here and checked in the code page.
std::string CP(const char* utf8)
{
    return Utf8ToCodePage(utf8);
}

TEST(WordFilter, MatchesEachFormAfterLowerCasingAndFolding)
{
    WordFilter filter(PhrasesFile);
    ASSERT_EQ(filter.GetPhraseCount(), 9u);
    const struct {
        std::string text;
        bool bad;
    } cases[] = {
        // A whole word, in any case; only the word itself.
        {"blorp", true},
        {"Oh, BLORP!", true},
        {"blorpy", false},
        {"xblorp", false},
        // "stem*": the stem must open the word.
        {"snarg", true},
        {"snargles", true},
        {"xsnarg", false},
        {"xsnargle", false},
        // "*stem": the stem must close the word, wherever else it stands.
        {"bigwumpf", true},
        {"wumpfwumpf", true},
        {"wumpfy", false},
        // "*stem*": anywhere.
        {"gribz", true},
        {"ungribzed", true},
        {"grib", false},
        // Digit zero and Cyrillic look-alikes, both ways.
        {"bl0rp", true},
        {"glomp", true},
        {"gl0mp", true},
        {CP("sn\xD0\xB0rgy"), true},                  // Cyrillic a
        {CP("кармох"), true},
        {"kapmox", true},
        {CP("КАРМОХ"), true},
        {"k4pmox", false},
        {CP("4e3yб"), true},
        {CP("чезуб"), true},
        // A phrase with a capital the folding leaves, or with a mark, never
        // matches: words are lower-cased and hold only letters and digits.
        {"zorbl", false},
        {"Zorbl", false},
        {"fl.ub", false},
        {"flub", false},
        // A hyphen splits: each half is a word of its own.
        {"old-blorp", true},
        {"blo-rp", false},
        {"snar-gle", false},
        // No words at all.
        {"", false},
        {"!!! ... ?? -- **", false},
        {std::string("\0blorp\0", 7), true},
        {"hello there", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(filter.IsBadText(c.text), c.bad) << CodePageToUtf8(c.text);
}

TEST(WordFilter, TheMatchIsLoggedWithTheStemAndTheFoldedWord)
{
    WordFilter filter(PhrasesFile);
    LogCapture log;
    EXPECT_TRUE(filter.ContainsPhrase(CP("SN\xD0\x90RGLE"))); // Cyrillic capital A
    EXPECT_EQ(log.Messages(), (std::vector<std::string>{"found: snarg phrase: snargle"}));
}

TEST(WordFilter, FoldingMapsEachLookAlikeOnceAndLeavesTheRest)
{
    std::string text = CP("034іАаВбЕеИиКкМмНОоРрСсТУуХхгп");
    ASSERT_EQ(text.size(), 30u);
    WordFilter::FoldCharacters(text);
    EXPECT_EQ(text, CP("oзчiaabbeeuukkmmhooppcctyyxxrn"));
    // What the folding produces stays: a second look-alike step (ze, che)
    // and the letters it does not list, capitals and small alike.
    std::string rest = CP("зчЗЧвнтГПXx1");
    std::string folded = rest;
    WordFilter::FoldCharacters(folded);
    EXPECT_EQ(folded, rest);
}

TEST(WordFilter, EntriesWithoutAStemOrWithAStarInsideAreDroppedWithAWarning)
{
    LogCapture log;
    WordFilter filter("tests/client/fixtures/wordfilter/dropped.xml");
    EXPECT_EQ(filter.GetPhraseCount(), 1u);
    EXPECT_EQ(log.Count(LogLevel::Warning, "Word filter: phrase without letters dropped: \"\""), 1u);
    EXPECT_EQ(log.Count(LogLevel::Warning, "Word filter: phrase without letters dropped: \"*\""), 1u);
    EXPECT_EQ(log.Count(LogLevel::Warning, "Word filter: phrase without letters dropped: \"**\""), 1u);
    EXPECT_EQ(log.Count(LogLevel::Warning, "Word filter: phrase with \"*\" inside dropped: \"***\""), 1u);
    EXPECT_EQ(log.Count(LogLevel::Warning, "Word filter: phrase with \"*\" inside dropped: \"sn*rg\""), 1u);
    EXPECT_EQ(log.Count(LogLevel::Warning, "Word filter: phrase with \"*\" inside dropped: \"*qu*ib\""), 1u);
    // Nothing left refuses every line or reads "*" as a letter.
    EXPECT_FALSE(filter.IsBadText("any line at all"));
    EXPECT_FALSE(filter.IsBadText("sn*rg snrg"));
    EXPECT_TRUE(filter.IsBadText("plonked"));
}

TEST(WordFilter, AListThatCannotBeReadLetsEveryTextPass)
{
    for (const char* path : {"tests/client/fixtures/wordfilter/otherroot.xml",
                             "tests/client/fixtures/wordfilter/missing.xml"}) {
        LogCapture log;
        WordFilter filter(path);
        EXPECT_EQ(filter.GetPhraseCount(), 0u) << path;
        EXPECT_TRUE(log.Has(LogLevel::Error, std::string("Word filter list is corrupt: ") + path)) << path;
        EXPECT_FALSE(filter.IsBadText("blorp")) << path;
    }
}

TEST(WordFilter, TheSampleListLoadsWholeAndRefusesItsOwnWords)
{
    LogCapture log;
    WordFilter filter;
    EXPECT_EQ(filter.GetPhraseCount(), 5u);
    for (const LogCapture::Line& line : log.Lines())
        EXPECT_LT(line.level, LogLevel::Warning.GetValue()) << line.message;
    for (const char* utf8 : {"grumbleflax", "zibbits", "megawonkle", "unsnorfed", "kapmox"})
        EXPECT_TRUE(filter.IsBadText(CP(utf8))) << utf8;
    EXPECT_FALSE(filter.IsBadText("A friendly line"));
}

} // namespace
