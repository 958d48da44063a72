#include "core/WarningTally.h"

#include <cstdint>
#include <vector>

#include "core/Log.h"

namespace {

struct Kind {
    std::string text;
    std::string firstSubject;
    int64_t count = 0;
};

// Kinds are the texts of the code's own warnings, so a few; past this many a
// warning is logged at once rather than kept.
constexpr size_t kMaxKinds = 64;

struct OpenTallies {
    int32_t depth = 0;
    std::vector<Kind> kinds;
};

OpenTallies& Tallies()
{
    static OpenTallies tallies;
    return tallies;
}

void LogWarning(const std::string& text, const std::string& subject, int64_t count)
{
    LogLine line(LogLevel::Warning);
    line << text << subject;
    if (count > 1)
        line << " and " << (count - 1) << " more";
}

} // namespace

WarningTally::WarningTally()
{
    ++Tallies().depth;
}

WarningTally::~WarningTally()
{
    OpenTallies& tallies = Tallies();
    if (--tallies.depth > 0)
        return;
    std::vector<Kind> kinds;
    kinds.swap(tallies.kinds);
    for (const Kind& kind : kinds)
        LogWarning(kind.text, kind.firstSubject, kind.count);
}

void WarningTally::Warn(const std::string& text, const std::string& subject)
{
    OpenTallies& tallies = Tallies();
    if (tallies.depth > 0) {
        for (Kind& kind : tallies.kinds) {
            if (kind.text == text) {
                ++kind.count;
                return;
            }
        }
        if (tallies.kinds.size() < kMaxKinds) {
            tallies.kinds.push_back(Kind{text, subject, 1});
            return;
        }
    }
    LogWarning(text, subject, 1);
}
