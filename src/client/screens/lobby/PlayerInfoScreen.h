#pragma once

#include <cstdint>

#include "client/units/PlayerCard.h"
#include "client/units/UnitFaceManager.h"
#include "gui/Screen.h"

// Another player's card (or the own): rank, clan, level, experience, game
// statistics, on-line and penalty status and the three units as figures,
// with the buttons the viewer's rights and lists allow. Every request is a
// chat line asked for in a box first; the card closes once it is sent, and
// stays for another try when the chat sender refuses it (too soon after the
// last line).
class PlayerInfoScreen : public Screen {
public:
    PlayerInfoScreen();
    ~PlayerInfoScreen() override;

    // Copies the card and fills the screen; a new card refills it whole.
    void ShowPlayer(const PlayerCard& card);
    const PlayerCard& GetCard() const { return m_card; }

    static void OnListButton(IntrusivePtr<GUIComponent> component, int32_t x, int32_t y);
    static void SendListCommand(IntrusivePtr<Screen> box);
    static void AskDropQuitStat(IntrusivePtr<GUIComponent> component, int32_t x, int32_t y);
    static void SendDropQuitStat(IntrusivePtr<Screen> box);
    static void AskUnhideStats(IntrusivePtr<GUIComponent> component, int32_t x, int32_t y);
    static void SendUnhideStats(IntrusivePtr<Screen> box);
    static void AskRenameUnit(IntrusivePtr<GUIComponent> component, int32_t x, int32_t y);
    static void RenameUnit(IntrusivePtr<Screen> box);
    static void OnClanInfoButton(IntrusivePtr<GUIComponent> component, int32_t x, int32_t y);
    static void OnOkButton(IntrusivePtr<GUIComponent> component, int32_t x, int32_t y);

    // The last list question's tag and rename question's unit, shared by
    // every card: the box's yes finds the open card and reads them.
    static int32_t& PendingListCommand();
    static int32_t& PendingRenameUnit();

private:
    void ShowStatistics(const PlayerProfile& shown, bool shownToViewer, bool hidden);
    void ShowUnits(const PlayerProfile& shown, bool renamable);
    void SetCaptionOf(const char* name, const std::string& text);
    void SetVisibleOf(const char* name, bool visible);
    // The open card of the program; null when none is.
    static PlayerInfoScreen* FindOpen();

    PlayerCard m_card;
    IntrusivePtr<UnitFaceManager> m_figures[PlayerCard::UnitCount];
};
