#pragma once

#include <string>

class DesktopServices;

// The files a player is asked to send after a crash: the log, the battle
// log; the crash reports are among the "other *.txt files".
extern const char* const CrashReportFiles;
// The program beside the client that shows the crash dialog, since a
// crashed process cannot show one itself.
extern const char* const CrashDialogProgram;

// The question after a failure: the error text and the folder in their
// places, reportFiles being the quoted file names the player should send.
std::string CrashReportQuestion(const std::string& errorText, const std::string& folder,
                                const std::string& reportFiles);
// The thanks once the folder is open.
std::string CrashReportThanks(const std::string& reportFiles);

// Asks the player, in an "Error" box with Yes and No, to send the files;
// on Yes opens the folder in the file manager and shows the "Thank you!" box.
// The folder's failure text, empty when it opened or was not asked for.
std::string AskToSendReports(const std::string& errorText, const std::string& folder, const std::string& reportFiles,
                             DesktopServices& desktop);
