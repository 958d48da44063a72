#include "client/protocol/ChatLog.h"

#include "client/protocol/GameClient.h"
#include "client/protocol/UserConfig.h"
#include "core/Log.h"
#include "gui/RichText.h"

#include <algorithm>

namespace {

// Whether the settings drop a line of an ignored player. A team line is
// addressed too, so the private switch drops it as well.
bool IgnoreSettingsDrop(const ChatMessage& message, const UserSettings& settings)
{
    if (settings.IsOn(UserSettings::IgnoreMessageCommon) && !message.IsAddressed())
        return true;
    if (settings.IsOn(UserSettings::IgnoreMessageTeam) && message.IsTeam())
        return true;
    return settings.IsOn(UserSettings::IgnoreMessagePrivate) && message.IsAddressed();
}

} // namespace

void ChatLog::Add(const ChatMessage& message)
{
    if (message.text.empty())
        return;
    if (m_messages.size() >= MaxMessages) {
        if (!m_overflowLogged)
            LogLine(LogLevel::Warning) << "Chat log full: the oldest lines are dropped";
        m_overflowLogged = true;
        m_messages.pop_front();
    }
    m_messages.push_back(IntrusivePtr<ChatMessage>(new ChatMessage(message)));
}

std::string SystemLineArgument(const std::string& text)
{
    std::string argument = EscapeMarkup(text);
    // The broken bar of the code page every text is kept in.
    std::replace(argument.begin(), argument.end(), '|', '\xA6');
    return argument;
}

void ChatLog::AddSystemLine(const std::string& text)
{
    Instance()->Add(ChatMessage("", "", text));
}

bool ChatLog::HasMessages()
{
    if (m_approvalHook)
        m_approvalHook();
    return !m_messages.empty();
}

IntrusivePtr<ChatMessage> ChatLog::PopMessage()
{
    if (!HasMessages())
        return IntrusivePtr<ChatMessage>();
    IntrusivePtr<ChatMessage> message = m_messages.front();
    m_messages.pop_front();
    m_overflowLogged = false;
    // A system line has no sender, and no player of an empty name is ignored.
    if (message->IsSystem() || !GameClient::Instance()->FindInPlayerList(message->sender, GameClient::Ignored))
        return message;
    if (IgnoreSettingsDrop(*message, UserConfig::Instance()->GetSettings()))
        return IntrusivePtr<ChatMessage>();
    return message;
}
