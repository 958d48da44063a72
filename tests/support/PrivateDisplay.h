#pragma once

#include "support/TempFolder.h"

#include <string>
#include <sys/types.h>

// The full path of a program found on PATH; empty when none is.
std::string FindOnPath(const std::string& name);

// A display of its own, 800 by 600: an X server (Xvfb) started for the
// test, with the dialog box's font named after the one fixed font every
// server has, in the folder given.
class PrivateDisplay
{
public:
    explicit PrivateDisplay(const TempFolder& folder);
    ~PrivateDisplay() { End(); }
    PrivateDisplay(const PrivateDisplay&) = delete;
    PrivateDisplay& operator=(const PrivateDisplay&) = delete;

    // Empty when no server could be started.
    const std::string& Name() const { return m_name; }
    // Ends the server, as one that goes away under its clients.
    void End();

private:
    pid_t m_server = 0;
    std::string m_name;
};
