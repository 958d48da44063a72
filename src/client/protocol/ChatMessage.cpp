/*
 * Turns one chat line into the coloured, wrapped mark-up rows of a chat panel. Format is the way
 * in: it raises the window alert, makes the time stamp and passes on to the system or the player
 * layout, each of which also plays a sound. The player layout wraps the raw text first and escapes
 * it afterwards, while the system layout lets mark-up in its text take effect. The pinned stamp
 * time is shared by all messages and replaces the clock while it is set.
 */
#include "client/protocol/ChatMessage.h"

#include <algorithm>
#include <cstdio>

#include "client/items/FormatLocalText.h"
#include "client/items/WrapTextToWidth.h"
#include "client/protocol/ChatLog.h"
#include "client/protocol/GameClient.h"
#include "core/ClockSource.h"
#include "core/Core.h"
#include "core/TextUtil.h"
#include "gui/LanguageManager.h"
#include "gui/RichText.h"

namespace {

const char* const kSystemSound = "/sound/message_system.ogg";
const char* const kPrivateSound = "/sound/message_private.ogg";

const char* const kOwnNameColour = "#{!0xFFFFFF22}";
const char* const kOtherNameColour = "#{!0xFF22FF22}";
const char* const kOwnTextColour = "#{!0xFFDDDD00}";
const char* const kOtherTextColour = "#{!0xFFFEFEBA}";
const char* const kAddressedTextColour = "#{!0xFFFF8888}";
const char* const kColourReset = "#{!}";
const char* const kColourTag = "#{!";

const int32_t kSecondsPerDay = 24 * 60 * 60;
// Either -1, when the clock is shown, or a second of the day from 0 to 86399.
int32_t g_pinnedStampTime = -1;

// "[14:07:09] " in the local time of the clock source, or the pinned time.
std::string LocalTimeStamp()
{
    uint16_t year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    if (g_pinnedStampTime >= 0) {
        // A pinned 50829 gives 50829 / 3600 = 14, 847 % 60 = 7 and 50829 % 60 = 9, shown as
        // "[14:07:09] ".
        hour = uint16_t(g_pinnedStampTime / 3600);
        minute = uint16_t(g_pinnedStampTime / 60 % 60);
        second = uint16_t(g_pinnedStampTime % 60);
    } else {
        SplitFileTime(ClockSource::Current().ReadFileTime(true), year, month, day, hour, minute, second);
    }
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "[%02d:%02d:%02d] ", hour, minute, second);
    return stamp;
}

// The colour tag a text begins with, so that its wrapped lines keep it.
std::string LeadingColour(const std::string& text)
{
    // "#{!0xFF22FF22}Hi" gives "#{!0xFF22FF22}"; a text that starts otherwise, or whose tag is not
    // closed, gives an empty string.
    if (text.compare(0, 3, kColourTag) != 0)
        return std::string();
    const size_t close = text.find('}');
    return close == std::string::npos ? std::string() : text.substr(0, close + 1);
}

// A player's text as one row of a chat panel shows it: mark-up escaped, and
// line breaks, which would start a row of their own over the next line, as
// blanks.
std::string OnOneRow(const std::string& text)
{
    std::string row = EscapeMarkup(text);
    std::replace_if(row.begin(), row.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
    return row;
}

bool IsOwnName(const GameClient& client, const std::string& name)
{
    // Until the lobby has a profile, no name counts as the player's own.
    const LobbyData& lobby = client.GetLobbyData();
    return lobby.profile && lobby.profile->name == name;
}

} // namespace

ChatMessage::ChatMessage(const std::string& sender, const std::string& recipient, const std::string& text)
    : sender(sender), recipient(recipient), text(text)
{
}

void ChatMessage::PinStampTime(int32_t secondsOfDay)
{
    // Times past midnight wrap: 90000 is stored as 3600 and shows 01:00:00.
    g_pinnedStampTime = secondsOfDay < 0 ? -1 : secondsOfDay % kSecondsPerDay;
}

int32_t ChatMessage::GetPinnedStampTime()
{
    return g_pinnedStampTime;
}

std::vector<std::string> ChatMessage::Format(float width, int32_t fontIndex, bool timeStamp) const
{
    if (text.empty())
        return std::vector<std::string>();
    if (IsAddressed() && !Core::Instance()->IsActive())
        GameClient::Instance()->SetWindowAlert(true);
    // The stamp is taken when the line is formatted, so a line that waited in the chat log shows
    // the time of its display, not of its arrival.
    const std::string stamp = timeStamp ? LocalTimeStamp() : std::string();
    return IsSystem() ? FormatSystemLine(width, fontIndex, stamp) : FormatPlayerLine(width, fontIndex, stamp);
}

std::vector<std::string> ChatMessage::FormatSystemLine(float width, int32_t fontIndex, const std::string& stamp) const
{
    GameClient::Instance()->GetGuiLink().PlaySound(kSystemSound);
    const std::string body = FormatLocalText(text);
    const std::string colour = LeadingColour(body);
    std::vector<std::string> lines = WrapTextToWidth(stamp + body, width, fontIndex, false);
    // The first row already holds the tag, after its stamp; the later rows need a copy because a
    // colour does not carry over from row to row.
    for (size_t i = 1; i < lines.size(); ++i)
        lines[i].insert(0, colour);
    return lines;
}

std::vector<std::string> ChatMessage::FormatPlayerLine(float width, int32_t fontIndex, const std::string& stamp) const
{
    GameClient* client = GameClient::Instance();
    const bool own = IsOwnName(*client, sender);
    // The address as measured and as shown: the recipient is a player's text.
    std::string address;
    std::string shownAddress;
    // The team test must come first: "$" also counts as addressed, and the private branch would
    // show it as a name and make the sender the target of the reply command.
    if (IsTeam()) {
        address = LanguageManager::Instance()->GetLocalText("Message.ToAllies");
        shownAddress = address;
    } else if (IsAddressed()) {
        const std::string to = LanguageManager::Instance()->GetLocalText("Message.To");
        address = to + recipient;
        shownAddress = to + OnOneRow(recipient);
        if (!own)
            ChatLog::Instance()->SetLastPrivateSender(sender);
    }
    // The header leads the first line whole, however long the name: the
    // text wraps around it and loses nothing to it.
    const std::string header = stamp + sender + address + ": ";
    std::vector<std::string> lines = WrapTextToWidth(text, width, fontIndex, true, header);
    const char* textColour = own ? kOwnTextColour : kOtherTextColour;
    if (IsAddressed()) {
        textColour = kAddressedTextColour;
        client->GetGuiLink().PlaySound(kPrivateSound);
    }
    // Escaping waits until the wrap is done, so that the added escape characters do not count
    // towards the width.
    for (std::string& line : lines)
        line = textColour + OnOneRow(line);
    // Inserted last, so the name colour precedes the text colour: "#{!0xFF22FF22}Ann:
    // #{!}#{!0xFFFEFEBA}hello". It needs at least one row from the wrap.
    lines.front().insert(0, (own ? kOwnNameColour : kOtherNameColour) + stamp + OnOneRow(sender) + shownAddress +
                                ": " + kColourReset);
    return lines;
}
