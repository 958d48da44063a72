#include "client/protocol/GameClient.h"

#include "client/protocol/ChatLog.h"
#include "client/protocol/WordFilter.h"
#include "core/Core.h"
#include "core/TextUtil.h"
#include "core/util/file/MemoryFile.h"
#include "net/Command.h"

namespace {

const int16_t ChatCommand = 54;
// Server time runs in 100-ns steps.
const int64_t StepsPerMinute = 600000000;
// Replies ("/r ") with nobody to reply to arrive with this recipient.
const char* const NoReplyRecipient = "?";

// The server interprets such a line itself.
bool IsChatCommand(const std::string& text)
{
    return !text.empty() && text[0] == '/';
}

} // namespace

bool GameClient::SendChat(const std::string& recipient, const std::string& text, bool& refused)
{
    refused = false;
    if (text.empty() || text.size() > MaxChatLength)
        return false;
    const bool command = IsChatCommand(text);
    const LobbyData& lobby = GetLobbyData();
    // Before the entry there is neither an own profile nor the server's clock:
    // nobody has silenced the player yet.
    if (!command && lobby.profile && m_serverTime) {
        const int64_t left = m_serverTime->Until(lobby.profile->silencedUntil);
        if (left > 0) {
            ChatLog::AddSystemLine("$msg.yousilenced|" + Int64ToString(left / StepsPerMinute));
            return false;
        }
    }
    const int64_t now = Core::Instance()->GetSystemTimer()->GetTime();
    if (m_chatSent && now - m_lastChatTime < ChatInterval) {
        ChatLog::AddSystemLine("$msg.antiflood");
        return false;
    }
    if (!command && WordFilter::Instance()->IsBadText(text)) {
        ChatLog::AddSystemLine("$msg.antibrutal");
        refused = true;
        return true;
    }
    if (recipient == NoReplyRecipient) {
        ChatLog::AddSystemLine("$msg.noonetoreply");
        return false;
    }
    m_lastChatTime = now;
    m_chatSent = true;
    IntrusivePtr<MemoryFile> fields(new MemoryFile(0));
    WriteString(*fields, recipient);
    WriteString(*fields, text);
    return SendCommand(new Command(ChatCommand, fields));
}

bool GameClient::SendWhois(const std::string& name)
{
    if (name.empty())
        return false;
    bool refused = false;
    return SendChat("", "/whois " + name, refused);
}

bool GameClient::SendClanInfo(uint16_t clanId)
{
    if (clanId == 0)
        return false;
    bool refused = false;
    return SendChat("", "/claninfo " + UInt16ToString(clanId), refused);
}
