#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <string>

#include "client/protocol/ChatMessage.h"
#include "core/IntrusivePtr.h"
#include "core/Singleton.h"

// A player's text (a name, a game title) as an argument of a system line:
// its mark-up made plain, and each "|" shown as a broken bar, so that a typed
// "|" can neither split the line's arguments nor change its format.
std::string SystemLineArgument(const std::string& text);

// The lines waiting for the open screen's chat window, oldest first. The
// server keeps sending while no chat window reads, so the queue is bounded:
// past MaxMessages the oldest line goes. The player's ignore settings apply
// when a line is taken out, so changing them affects lines already waiting.
class ChatLog : public DirectSingleton<ChatLog> {
public:
    static constexpr size_t MaxMessages = 500;

    ChatLog() = default;
    ChatLog(const ChatLog&) = delete;
    ChatLog& operator=(const ChatLog&) = delete;

    // A line with an empty text is dropped.
    void Add(const ChatMessage& message);
    // A line of the client itself: a text key and its arguments. Names and
    // other player texts among the arguments go through SystemLineArgument.
    static void AddSystemLine(const std::string& text);

    // Runs the approval hook first, so every screen polling the chat also
    // shows pending questions; then whether a line waits.
    bool HasMessages();
    // Takes the oldest line. Null when none waits, and null for a line of an
    // ignored player that the ignore settings drop: the next call gives the
    // next line.
    IntrusivePtr<ChatMessage> PopMessage();
    size_t GetCount() const { return m_messages.size(); }

    // The approval queue's turn; does nothing until it is set.
    void SetApprovalHook(std::function<void()> hook) { m_approvalHook = std::move(hook); }

    // The last player who wrote privately to the player and whose line a chat
    // panel has shown; the reply command writes to that name. Never cleared.
    const std::string& GetLastPrivateSender() const { return m_lastPrivateSender; }
    void SetLastPrivateSender(const std::string& name) { m_lastPrivateSender = name; }

private:
    std::deque<IntrusivePtr<ChatMessage>> m_messages;
    std::function<void()> m_approvalHook;
    std::string m_lastPrivateSender;
    // The overflow is logged once per run of dropped lines.
    bool m_overflowLogged = false;
};
