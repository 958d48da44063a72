#pragma once

#include <cstdint>

#include "client/units/ClanRecord.h"
#include "client/units/PlayerList.h"
#include "gui/ListWidget.h"
#include "gui/Screen.h"

// One clan's card: title, information line, the bonuses its features give,
// the areas it holds and its members. A member's card can be asked for; a
// moderator, or the clan's own leader, can remove a member or hand him the
// leadership. Every request is a chat line; the card closes once it is sent,
// and stays for another try when the chat sender refuses it.
class ClanInfoScreen : public Screen {
public:
    ClanInfoScreen();
    ~ClanInfoScreen() override;

    // Fills the card; a new answer refills the open card.
    void ShowClan(IntrusivePtr<ClanRecord> clan, IntrusivePtr<PlayerList> members);
    // Shows the buttons that fit the selected member.
    void UpdateButtons();
    // The member of the selected row; null without one.
    IntrusivePtr<PlayerInfo> GetSelectedMember() const;
    const IntrusivePtr<ListWidget>& GetMemberList() const { return m_memberList; }

    static void OnPlayerInfoButton(IntrusivePtr<GUIComponent> component, int32_t x, int32_t y);
    static void AskClanCommand(IntrusivePtr<GUIComponent> component, int32_t x, int32_t y);
    static void SendClanCommand(IntrusivePtr<Screen> box);
    static void OnOkButton(IntrusivePtr<GUIComponent> component, int32_t x, int32_t y);
    static void OnMemberDoubleClick(IntrusivePtr<ListWidget> list, int32_t index);
    static void OnMemberSelected(IntrusivePtr<ListWidget> list, int32_t index);

    // The tag of the last question asked, shared by every clan card.
    static int32_t& PendingClanCommand();

private:
    static ClanInfoScreen* FindOpen();
    void SetButtonVisible(const char* name, bool visible);

    IntrusivePtr<ClanRecord> m_clan;
    IntrusivePtr<PlayerList> m_members;
    IntrusivePtr<ListWidget> m_memberList;
    bool m_isModerator = false;
    bool m_isOwnClan = false;
    bool m_isLeader = false;
};
