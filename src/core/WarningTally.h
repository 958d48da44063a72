#pragma once

#include <string>
#include <string_view>

// Gathers the warnings that one piece of work would otherwise give once per
// entry (a command of thousands of entries with unknown icons, a list laid
// out with them): while a tally is open, a warning of a kind is counted and
// its first subject kept; when the outermost tally closes, each kind gives
// one line, its text and first subject, followed by " and N more" when there
// were more. A subject longer than 64 bytes is cut. Tallies nest; one thread.
class WarningTally {
public:
    WarningTally();
    ~WarningTally();
    WarningTally(const WarningTally&) = delete;
    WarningTally& operator=(const WarningTally&) = delete;

    // A warning "text" + "subject": logged at once with no tally open,
    // otherwise counted under its text.
    static void Warn(const std::string& text, std::string_view subject);
};
