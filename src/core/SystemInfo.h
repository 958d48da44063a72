#pragma once

#include <string>
#include <vector>

#include "core/Singleton.h"

class LogTarget;

// Describes the running system in five texts, for the banner of every log
// target and for crash reports.
class SystemInfo : public Singleton<SystemInfo> {
public:
    // Chooses the storage folder candidates: every system this runs on counts
    // as a modern one.
    bool IsVistaOrLater() const;
    // The operating system; "Unknown" when the system does not tell.
    std::string GetWindowsVersionText() const;
    // The texts below are empty when the system does not tell.
    std::string GetComputerNameText() const;
    std::string GetSystemLanguageText() const;
    // "vendor, model, ~MHz Mhz".
    std::string GetProcessorText() const;
    // "physical %.1f mb (available %.1f mb), virtual %.1f mb (available %.1f mb)",
    // virtual being RAM and swap together.
    std::string GetMemoryStatusText() const;

    // "OS: ", "Computer: ", "Language: ", "Processor: " and "Memory status: ",
    // each followed by its text.
    std::vector<std::string> GetDescriptionLines() const;

private:
    friend class Singleton<SystemInfo>;
    SystemInfo() = default;
    virtual ~SystemInfo() = default;
};

// Writes the description lines as banner lines to target.
void SystemInfoReport(LogTarget& target);
