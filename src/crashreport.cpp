// Shown after a crash, started by the crashed client's signal handler, which
// cannot show a window itself:
//   talvik-crashreport [--print FILE] EXCEPTION-TEXT FOLDER
// asks the player to send the report files from FOLDER. With --print the
// boxes are written to FILE instead of shown, answered Yes, and the folder
// is not opened. Without a display to show the box on, or when the display
// goes away while it is shown, the program ends with status 1.

#include <cstring>
#include <fstream>
#include <iostream>
#include <string>

#include "core/CrashDialog.h"
#include "platform/DesktopServices.h"

namespace {

const char* IconName(MessageBoxIcon icon)
{
    switch (icon) {
    case MessageBoxIcon::Error: return "error";
    case MessageBoxIcon::Information: return "information";
    case MessageBoxIcon::None: break;
    }
    return "no icon";
}

class PrintingDesktop : public DesktopServices {
public:
    explicit PrintingDesktop(const std::string& path) : m_out(path, std::ios::trunc) {}

    MessageBoxAnswer ShowMessageBox(const std::string& caption, const std::string& text, MessageBoxButtons buttons,
                                    MessageBoxIcon icon) override
    {
        m_out << "[" << caption << "] " << IconName(icon) << ", "
              << (buttons == MessageBoxButtons::YesNo ? "Yes/No" : "OK") << "\n"
              << text << "\n\n";
        return buttons == MessageBoxButtons::YesNo ? MessageBoxAnswer::Yes : MessageBoxAnswer::Ok;
    }
    bool OpenFolder(const std::string& path, std::string&) override
    {
        m_out << "[open folder] " << path << "\n\n";
        return true;
    }
    bool IsOpen() const { return m_out.is_open(); }

private:
    std::ofstream m_out;
};

// The desktop's own boxes, noting a box that could not be shown.
class ShowingDesktop : public DesktopServices {
public:
    MessageBoxAnswer ShowMessageBox(const std::string& caption, const std::string& text, MessageBoxButtons buttons,
                                    MessageBoxIcon icon) override
    {
        const MessageBoxAnswer answer = DesktopServices::ShowMessageBox(caption, text, buttons, icon);
        m_notShown = m_notShown || answer == MessageBoxAnswer::NotShown;
        return answer;
    }
    bool NotShown() const { return m_notShown; }

private:
    bool m_notShown = false;
};

int Usage()
{
    std::cerr << "usage: talvik-crashreport [--print FILE] EXCEPTION-TEXT FOLDER\n";
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    int next = 1;
    const char* printTo = nullptr;
    if (argc > 2 && std::strcmp(argv[1], "--print") == 0) {
        printTo = argv[2];
        next = 3;
    }
    if (argc - next != 2)
        return Usage();
    const std::string exceptionText = argv[next];
    const std::string folder = argv[next + 1];
    std::string failure;
    if (printTo) {
        PrintingDesktop printer(printTo);
        if (!printer.IsOpen())
            return 1;
        failure = AskToSendReports(exceptionText, folder, CrashReportFiles, printer);
    } else {
        ShowingDesktop desktop;
        failure = AskToSendReports(exceptionText, folder, CrashReportFiles, desktop);
        if (desktop.NotShown()) {
            std::cerr << "No display to show the crash dialog on\n";
            return 1;
        }
    }
    if (!failure.empty()) {
        std::cerr << "Cannot open the folder " << folder << ": " << failure << "\n";
        return 1;
    }
    return 0;
}
