#pragma once

#include <cstdint>
#include <string>

#include "client/units/ApprovalRequest.h"
#include "gui/Screen.h"

class ChatLog;
class GameClient;

// The question of a request: the text of its kind with the asking player's
// name and, for the clan kinds, the clan part as second argument. Empty for
// a kind without a question.
std::string BuildApprovalMessage(const ApprovalRequest& request, const std::string& clanPart);
// "#{clanN} name" of the clan of the location's player of exactly that name,
// when the client's clan table knows it; else empty.
std::string ApprovalClanPart(const GameClient& client, const std::string& name);

// Another player's yes-or-no question, shown above the screen that polled
// the chat. The buttons' tags are the answers; the game clock stands while
// the screen lives, sharing the message boxes' hold. A shown request that
// expires is answered with the cancel button, once.
class ApproveScreen : public Screen {
public:
    static constexpr const char* Layout = "/gui/approvescreen.xml";

    // With the layout of another path (tests); without it the screen never
    // shows and holds nothing.
    explicit ApproveScreen(IntrusivePtr<ApprovalRequest> request, const std::string& layout = Layout);
    ~ApproveScreen() override;

    // The caption of "messagetext", font 1, without a shadow.
    void SetMessage(const std::string& text);
    const IntrusivePtr<ApprovalRequest>& GetRequest() const { return m_request; }

    void Update() override;

    static void OnApproveAnswer(IntrusivePtr<GUIComponent> component, int32_t x, int32_t y);

private:
    IntrusivePtr<ApprovalRequest> m_request;
    bool m_expiryHandled = false;
    bool m_holdsClock = false;
};

// The approval queue's turn, run before each poll of the chat log: shows the
// front request or answers it when the moment is right. True when it opened
// a screen or answered a request. A screen whose layout does not load drops
// the request with a log line.
bool ShowNextApproval(const std::string& layout = ApproveScreen::Layout);

// Gives the approval queue its turn whenever a screen polls the chat log.
void InstallApprovalHook(ChatLog& chat);
