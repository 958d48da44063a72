/*
 * Builds the texts of the crash dialog and runs its message boxes. AskToSendReports shows the
 * question, and only a Yes opens the folder and leads on to the thanks. Both texts come from
 * builder functions that share one address line.
 */
#include "core/CrashDialog.h"

#include "platform/DesktopServices.h"

namespace {
const char kSupportAddress[] = "support@talvik.example";

std::string AddressLine()
{
    // The line ends itself, so the "\n" that follows it in both texts leaves a blank line.
    return std::string("to our e-mail address ") + kSupportAddress + "\n";
}
} // namespace

const char* const CrashReportFiles = "\"log.txt\", \"game.txt\"";
const char* const CrashDialogProgram = "talvik-crashreport";

std::string CrashReportQuestion(const std::string& errorText, const std::string& folder,
                                const std::string& reportFiles)
{
    return "An error in the game occured:\n" + errorText +
           "\nIf you would like to help us fixing it please send us files\n" + reportFiles +
           " and other *.txt files from folder\n" + folder + "\n" + AddressLine() +
           "\nDo you want to do it now? (Click \"yes\" to open that folder)";
}

std::string CrashReportThanks(const std::string& reportFiles)
{
    return "Please send us files " + reportFiles + " and other *.txt files\n" + AddressLine() + "\nThank you!";
}

std::string AskToSendReports(const std::string& errorText, const std::string& folder, const std::string& reportFiles,
                             DesktopServices& desktop)
{
    const std::string question = CrashReportQuestion(errorText, folder, reportFiles);
    // Any answer but Yes returns the same empty text as a folder that opened.
    if (desktop.ShowMessageBox("Error", question, MessageBoxButtons::YesNo, MessageBoxIcon::Error) !=
        MessageBoxAnswer::Yes)
        return std::string();
    std::string failure;
    desktop.OpenFolder(folder, failure);
    // The thanks appear even when the folder failed to open, since they repeat which files to
    // send.
    desktop.ShowMessageBox("Thank you!", CrashReportThanks(reportFiles), MessageBoxButtons::Ok,
                           MessageBoxIcon::Information);
    return failure;
}
