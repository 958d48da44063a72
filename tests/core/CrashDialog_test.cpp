/*
 * Checks the crash report prompt without a real window: the question and the thanks are compared
 * as texts, the question is wrapped to the width of the message box, and the whole exchange runs
 * against a RecordingDesktop that gives a preset answer and keeps the boxes and folders it was
 * asked for. AskToSendReports puts the question first, and only a Yes leads to the folder being
 * opened and a second box.
 */
#include "core/CrashDialog.h"

#include "support/RecordingDesktop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "platform/DesktopServices.h"

namespace {

const char kCrashText[] = "\nAddress: 0x00000000004011A6, parameters: 0x000000000000000B, ";
const char kCrashFolder[] = "/home/player/.config/Pradun/Talvik/";

TEST(CrashDialog, QuestionAndThanksNameTheFilesTheClientWrites)
{
    // The address ends in its own newline, so the "\n" that starts the next literal in both
    // expected texts makes an empty line, not just a line end.
    const std::string address = "to our e-mail address support@talvik.example\n";
    EXPECT_EQ(CrashReportQuestion(kCrashText, kCrashFolder, CrashReportFiles),
              std::string("An error in the game occured:\n") + kCrashText +
                  "\nIf you would like to help us fixing it please send us files\n"
                  "\"log.txt\", \"game.txt\" and other *.txt files from folder\n" +
                  kCrashFolder + "\n" + address + "\nDo you want to do it now? (Click \"yes\" to open that folder)");
    EXPECT_EQ(CrashReportThanks(CrashReportFiles),
              "Please send us files \"log.txt\", \"game.txt\" and other *.txt files\n" + address + "\nThank you!");
}

TEST(CrashDialog, TextsAreTakenAsTheyStand)
{
    // Format characters in the error or the folder are text, not formats.
    const std::string question = CrashReportQuestion("%s%n", "/tmp/%x/", CrashReportFiles);
    // A formatter would have replaced %s and swallowed %n; finding both in place shows that the
    // error text is joined in as it is.
    EXPECT_NE(question.find(":\n%s%n\nIf"), std::string::npos);
    EXPECT_NE(question.find("folder\n/tmp/%x/\nto"), std::string::npos);
}

// The handler's exception text has three parameters of sixteen digits: on
// one line, about 900 pixels in the box's font.
TEST(CrashDialog, TheQuestionsLinesFitTheBoxOfASmallScreen)
{
    const std::string crashText = "\nAddress: 0x00005555555A11A6, parameters: 0x000000000000000B, "
                                  "0x0000000000000001, 0x0000000000000000, ";
    const std::string question = CrashReportQuestion(crashText, kCrashFolder, CrashReportFiles);
    const std::string shown = WrapMessageBoxText(question, MessageBoxColumns);
    std::string line;
    size_t longest = 0;
    for (std::istringstream lines(question); std::getline(lines, line);)
        longest = std::max(longest, line.size());
    // Guards the test itself: with no line over the limit, the checks below would pass without any
    // wrapping.
    ASSERT_GT(longest, MessageBoxColumns);
    size_t lines = 0;
    for (std::istringstream wrapped(shown); std::getline(wrapped, line); ++lines)
        EXPECT_LE(line.size(), MessageBoxColumns) << line;
    // The question does not end in a newline, so it has one line more than it has newlines; the
    // second extra line is the single break that wrapping adds.
    EXPECT_EQ(lines, size_t(std::count(question.begin(), question.end(), '\n') + 2)) << shown;
    // The newline takes the place of the blank at the break, while the blank that already ended
    // the long line stays.
    EXPECT_NE(shown.find("\nAddress: 0x00005555555A11A6, parameters: 0x000000000000000B,\n"
                         "0x0000000000000001, 0x0000000000000000, \n"),
              std::string::npos)
        << shown;
}

struct AnswerCase {
    MessageBoxAnswer answer;
    // Counts the question too, so 1 means that no thanks followed.
    size_t boxes;
    bool opened;
};

class CrashDialogAnswerTest : public testing::TestWithParam<AnswerCase> {
};

TEST_P(CrashDialogAnswerTest, OnlyYesOpensTheFolderAndThanks)
{
    RecordingDesktop desktop;
    desktop.answer = GetParam().answer;
    EXPECT_EQ(AskToSendReports(kCrashText, kCrashFolder, CrashReportFiles, desktop), "");
    // Stops on a wrong count, because the boxes are indexed below without another check.
    ASSERT_EQ(desktop.boxes.size(), GetParam().boxes);
    EXPECT_EQ(desktop.boxes[0].caption, "Error");
    EXPECT_EQ(desktop.boxes[0].buttons, MessageBoxButtons::YesNo);
    EXPECT_EQ(desktop.boxes[0].icon, MessageBoxIcon::Error);
    EXPECT_EQ(desktop.boxes[0].text, CrashReportQuestion(kCrashText, kCrashFolder, CrashReportFiles));
    if (GetParam().boxes == 2) {
        EXPECT_EQ(desktop.boxes[1].caption, "Thank you!");
        EXPECT_EQ(desktop.boxes[1].buttons, MessageBoxButtons::Ok);
        EXPECT_EQ(desktop.boxes[1].icon, MessageBoxIcon::Information);
    }
    EXPECT_EQ(desktop.folders, GetParam().opened ? std::vector<std::string>{kCrashFolder} : std::vector<std::string>{});
}

// NotShown still counts one box, since the desktop records the question whatever it answers.
INSTANTIATE_TEST_SUITE_P(Answers, CrashDialogAnswerTest,
                         testing::Values(AnswerCase{MessageBoxAnswer::Yes, 2, true},
                                         AnswerCase{MessageBoxAnswer::No, 1, false},
                                         AnswerCase{MessageBoxAnswer::NotShown, 1, false}));

} // namespace
