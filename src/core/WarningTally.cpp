#include "core/WarningTally.h"

#include <cstdint>
#include <vector>

#include "core/Log.h"

namespace {

struct Kind {
    std::string text;
    std::string firstSubject; // its first kMaxSubject bytes
    size_t firstSubjectSize = 0;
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

// Subjects may come from a server's text (a chat line's tags): a line shows
// no more of one than this.
constexpr size_t kMaxSubject = 64;

std::string Shown(std::string_view subject)
{
    return std::string(subject.substr(0, kMaxSubject));
}

void LogWarning(const std::string& text, const std::string& shownSubject, size_t subjectSize, int64_t count)
{
    LogLine line(LogLevel::Warning);
    line << text << shownSubject;
    if (subjectSize > kMaxSubject)
        line << "... (" << subjectSize << " bytes)";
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
        LogWarning(kind.text, kind.firstSubject, kind.firstSubjectSize, kind.count);
}

void WarningTally::Warn(const std::string& text, std::string_view subject)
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
            tallies.kinds.push_back(Kind{text, Shown(subject), subject.size(), 1});
            return;
        }
    }
    LogWarning(text, Shown(subject), subject.size(), 1);
}
