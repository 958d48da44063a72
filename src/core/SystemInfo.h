#pragma once

#include <string>

#include "core/Singleton.h"

class LogTarget;

// Describes the running system for the banner of every log target.
class SystemInfo : public Singleton<SystemInfo> {
public:
    // "Unknown" when the system does not tell.
    std::string GetOSVersionText() const;
    // The texts below are empty when the system does not tell.
    std::string GetComputerNameText() const;
    std::string GetSystemLanguageText() const;
    std::string GetProcessorText() const;
    std::string GetMemoryStatusText() const;

private:
    friend class Singleton<SystemInfo>;
    SystemInfo() = default;
    ~SystemInfo() = default;
};

// Writes "OS: ", "Computer: ", "Language: ", "Processor: " and
// "Memory status: " lines, each with its text, as banner lines to target.
void SystemInfoReport(LogTarget& target);
