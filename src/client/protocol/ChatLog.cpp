#include "client/protocol/ChatLog.h"

#include "core/Log.h"

ChatMessage::ChatMessage(const std::string& sender, const std::string& recipient, const std::string& text)
    : sender(sender), recipient(recipient), text(text)
{
}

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
    m_messages.push_back(message);
}

bool ChatLog::PopMessage(ChatMessage& message)
{
    if (m_messages.empty())
        return false;
    message = m_messages.front();
    m_messages.pop_front();
    m_overflowLogged = false;
    return true;
}
