#pragma once

#include <cstdint>
#include <string>

#include "core/RefCounted.h"

// Where the lines of a LogStream go.
class LogTarget : public RefCounted {
public:
    // One line: level (kBannerLevel for a banner), indent in steps of two
    // spaces, the current section's name and text, and the message.
    virtual void Write(int32_t level, int32_t indent, const std::string& name, const std::string& text,
                       const std::string& message) = 0;

    // The file the lines go to, for those written around the log (the crash
    // handler's); empty for a target without one.
    virtual std::string GetFilePath() const { return std::string(); }

    // The line as every target writes it: "MM/DD/YY HH:MM:SS: ", the indent,
    // then "[ name ]" for a banner, else "text: " (when text is not empty),
    // the level's tag and the message; then a line feed.
    std::string Format(int32_t level, int32_t indent, const std::string& name, const std::string& text,
                       const std::string& message) const;

protected:
    // The banner that opens a target's output; created names the target.
    void WriteOpening(const std::string& created);
    // The banner that closes it.
    void WriteClosing();
    void WriteBanner(const std::string& text);
};
