#include "platform/DesktopServices.h"

#include <gtest/gtest.h>

namespace {
class AnsweringDesktop : public DesktopServices {
public:
    MessageBoxAnswer ShowMessageBox(const std::string&, const std::string&, MessageBoxButtons,
                                    MessageBoxIcon) override
    {
        return MessageBoxAnswer::Yes;
    }
};
} // namespace

TEST(DesktopServicesTest, WithoutADisplayABoxIsNotShownAndNothingWaits)
{
    // The tests run with the offscreen video driver.
    DesktopServices desktop;
    EXPECT_EQ(desktop.ShowMessageBox("Error", "text", MessageBoxButtons::YesNo, MessageBoxIcon::Error),
              MessageBoxAnswer::NotShown);
}

TEST(DesktopServicesTest, InstalledServicesAnswerUntilRemoved)
{
    AnsweringDesktop answering;
    DesktopServices::Install(&answering);
    EXPECT_EQ(&DesktopServices::Current(), &answering);
    EXPECT_EQ(DesktopServices::Current().ShowMessageBox("", "", MessageBoxButtons::Ok, MessageBoxIcon::Information),
              MessageBoxAnswer::Yes);
    DesktopServices::Install(nullptr);
    EXPECT_NE(&DesktopServices::Current(), &answering);
}

TEST(PercentEncode, KeepsLettersDigitsAndTheGivenCharactersOnly)
{
    EXPECT_EQ(PercentEncode("Az09-._~", "-._~"), "Az09-._~");
    EXPECT_EQ(PercentEncode("a b&c/d", "-"), "a%20b%26c%2Fd");
    EXPECT_EQ(PercentEncode("/x", "/"), "/x");
    EXPECT_EQ(PercentEncode(std::string("\xC0\xFF\0z", 4), ""), "%C0%FF%00z");
}
