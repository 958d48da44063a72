#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/RefCounted.h"

// One chat line. An empty sender makes a system line, the recipient "$" a
// team line, any other recipient a private line. A text that begins with "$"
// is a text key followed by its arguments, each after a "|".
class ChatMessage : public RefCounted {
public:
    ChatMessage(const std::string& sender, const std::string& recipient, const std::string& text);

    bool IsSystem() const { return sender.empty(); }
    bool IsTeam() const { return recipient == "$"; }
    // Written to somebody: a team line counts too.
    bool IsAddressed() const { return !recipient.empty(); }

    // The line as the mark-up lines of a chat panel width pixels wide, top to
    // bottom, in the font of that index, with the local time in front when
    // asked; empty for an empty text. Plays the line's sound, starts the
    // window alert for a line written to the player while the window is
    // inactive, and remembers the sender of a private line from somebody
    // else for the reply command. What a player typed (text, sender,
    // recipient) shows as typed: mark-up in it is escaped, never applied.
    std::vector<std::string> Format(float width, int32_t fontIndex, bool timeStamp) const;
    // From now on the time stamps show this time of day, in seconds from
    // midnight, whatever the clock says, so that two scripted runs draw the
    // same chat lines; a negative time gives the clock back.
    static void PinStampTime(int32_t secondsOfDay);
    // The pinned time; negative while the clock shows.
    static int32_t GetPinnedStampTime();

    std::string sender;
    std::string recipient;
    std::string text;

private:
    std::vector<std::string> FormatSystemLine(float width, int32_t fontIndex, const std::string& stamp) const;
    std::vector<std::string> FormatPlayerLine(float width, int32_t fontIndex, const std::string& stamp) const;
};
