#pragma once

#include <cstddef>
#include <deque>
#include <string>

#include "core/Singleton.h"

// One chat line. An empty sender makes a system line, the recipient "$" a
// team line, any other recipient a private line. A text that begins with "$"
// is a text key followed by its arguments, each after a "|".
struct ChatMessage {
    ChatMessage(const std::string& sender, const std::string& recipient, const std::string& text);

    bool IsSystem() const { return sender.empty(); }

    std::string sender;
    std::string recipient;
    std::string text;
};

// The lines waiting for the open screen's chat window, oldest first. The
// server keeps sending while no chat window reads, so the queue is bounded:
// past MaxMessages the oldest line goes.
class ChatLog : public DirectSingleton<ChatLog> {
public:
    static constexpr size_t MaxMessages = 500;

    ChatLog() = default;
    ChatLog(const ChatLog&) = delete;
    ChatLog& operator=(const ChatLog&) = delete;

    // A line with an empty text is dropped.
    void Add(const ChatMessage& message);
    // Takes the oldest line; false when none waits.
    bool PopMessage(ChatMessage& message);
    size_t GetCount() const { return m_messages.size(); }

    // The last player who wrote privately to the player and whose line a chat
    // panel has shown; the reply command writes to that name. Never cleared.
    const std::string& GetLastPrivateSender() const { return m_lastPrivateSender; }
    void SetLastPrivateSender(const std::string& name) { m_lastPrivateSender = name; }

private:
    std::deque<ChatMessage> m_messages;
    std::string m_lastPrivateSender;
    // The overflow is logged once per run of dropped lines.
    bool m_overflowLogged = false;
};
