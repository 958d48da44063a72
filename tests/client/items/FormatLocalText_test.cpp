/*
 * Feeds key-and-argument strings to FormatLocalText under the echo language and compares the text
 * that comes back. The table runs as one parameterized test per row, with the prototypes and
 * language set up afresh each time; a separate test covers the form that takes its arguments as a
 * list.
 */
#include "client/items/FormatLocalText.h"

#include <gtest/gtest.h>

#include <ostream>

#include "client/items/ItemFixtures.h"

namespace {

struct LocalTextCase {
    const char* name;
    const char* text;
    const char* expected;
};

void PrintTo(const LocalTextCase& test, std::ostream* out)
{
    *out << test.name;
}

class LocalText : public ItemTextTest, public ::testing::WithParamInterface<LocalTextCase> {};

} // namespace

TEST_P(LocalText, KeysAndArgumentsBecomeTheText)
{
    EXPECT_EQ(FormatLocalText(GetParam().text), GetParam().expected);
}

// The lambda turns a row's name into the test's name, so gtest needs the names to be unique and
// made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Texts, LocalText,
    ::testing::Values(LocalTextCase{"KeyAlone", "$msg.plain", "plain"},
                      LocalTextCase{"NoKey", "as written", "as written"},
                      LocalTextCase{"OneArgument", "$msg.yougotflag|2", "yougotflag(2)"},
                      LocalTextCase{"TwoArguments", "$msg.gotflag|Bob|3", "gotflag(Bob|3)"},
                      LocalTextCase{"TooFewArguments", "$msg.gotflag|Bob", "gotflag(Bob|%s)"},
                      LocalTextCase{"TooManyArguments", "$msg.yougotflag|1|2|3", "yougotflag(1)"},
                      LocalTextCase{"TrailingBarIsAnEmptyArgument", "$msg.gotflag|a|", "gotflag(a|)"},
                      LocalTextCase{"ArgumentKeys", "$msg.gotflag|$msg.plain|$ab", "gotflag(plain|$ab)"},
                      LocalTextCase{"ArgumentKeyWithoutText", "$msg.gotflag|$msg.none|x", "gotflag($msg.none|x)"},
                      LocalTextCase{"FormatWithoutKey", "%s and %s|a|b", "a and b"},
                      LocalTextCase{"UnknownKey", "$msg.none|a", ""},
                      LocalTextCase{"ArgumentsAreNeverFilledThemselves", "$msg.gotflag|%s|x", "gotflag(%s|x)"}),
    [](const ::testing::TestParamInfo<LocalTextCase>& info) { return info.param.name; });

TEST_F(ItemTextTest, ArgumentsApartMayHoldBarsAndKeys)
{
    // Bars split arguments only in the one-string form. Given apart, "a|b" fills the first place
    // whole and "$msg.plain" stays as written, though the table shows it looked up there.
    EXPECT_EQ(FormatLocalText("$msg.gotflag", {"a|b", "$msg.plain"}), "gotflag(a|b|$msg.plain)");
    EXPECT_EQ(FormatLocalText("no %s here", {}), "no %s here");
}
