/*
 * Stands in for the desktop services during a test. The constructor installs the object, so calls
 * made through the shared services land in its lists, and the test reads them or sets the answer
 * beforehand.
 */
#pragma once

#include <string>
#include <vector>

#include "platform/DesktopServices.h"

// Message boxes answered by the test, folders and web pages recorded instead
// of opened.
class RecordingDesktop : public DesktopServices {
public:
    struct Box {
        std::string caption;
        std::string text;
        MessageBoxButtons buttons;
        MessageBoxIcon icon;
    };

    RecordingDesktop() { Install(this); }
    // Installs null, not whatever was there before, so two of these should not overlap.
    ~RecordingDesktop() override { Install(nullptr); }
    RecordingDesktop(const RecordingDesktop&) = delete;
    RecordingDesktop& operator=(const RecordingDesktop&) = delete;

    MessageBoxAnswer ShowMessageBox(const std::string& caption, const std::string& text, MessageBoxButtons buttons,
                                    MessageBoxIcon icon) override
    {
        boxes.push_back({caption, text, buttons, icon});
        return answer;
    }
    // Reports success and leaves the error text alone.
    bool OpenFolder(const std::string& path, std::string&) override
    {
        folders.push_back(path);
        return true;
    }

    // Given to every box until the test changes it.
    MessageBoxAnswer answer = MessageBoxAnswer::No;
    std::vector<Box> boxes;
    std::vector<std::string> folders;
    // The web addresses that passed the check.
    std::vector<std::string> pages;

protected:
    bool LaunchURL(const std::string& url, std::string&) override
    {
        pages.push_back(url);
        return true;
    }
};
