/*
 * Builds the settings panel of the game room, draws it and takes the host's changes. ShowSettings
 * is the one way to the screen: it stores the record, derives team sizes, one-slot mode and host
 * role from it, and then lets the drawing parts read those members. A click handler edits the
 * stored record and calls ApplySettingsChange, which redraws by the same way and stamps the time.
 * The sending is left to the room's Update, which waits until the stamp is old enough.
 */
#include "client/screens/lobby/PreGameScreen.h"

#include <algorithm>
#include <set>

#include "client/protocol/GameClient.h"
#include "client/protocol/UserConfig.h"
#include "client/screens/lobby/LobbyWidgets.h"
#include "client/screens/lobby/PreGameRules.h"
#include "client/units/GameTexts.h"
#include "core/Core.h"
#include "core/FormatText.h"
#include "gui/LanguageManager.h"

namespace {

// Moves a selection marker onto the button, a little in front of it.
void MoveMarker(const IntrusivePtr<GUIComponent>& marker, const GUIComponent& button)
{
    if (!marker)
        return;
    // The marker takes the button's own coordinates, so both have to sit in the same parent space
    // to line up.
    const Vector3 at = button.GetPosition();
    marker->SetPosition(at.x, at.y, at.z + 0.1f);
}

} // namespace

void PreGameScreen::BuildGameTypeButtons()
{
    IntrusivePtr<GUIComponent> panel = GetComponent("gametypepanel");
    if (!panel)
        return;
    const PanelButtonLooks looks = GameTypeButtonLooks();
    std::set<int32_t> offered;
    // Reads m_area without a test, so the caller must have found an area first.
    m_area->CollectGameTypes(offered);
    float x = 0.0f;
    for (int32_t type = 0; type < kGameTypeCount; ++type) {
        // A type that is not offered leaves its array entry null and no gap in the row: if only
        // type 1 is offered, it stands at x 0 and entry 0 stays empty.
        if (offered.count(type) == 0)
            continue;
        IntrusivePtr<GUIComponent> button =
            MakeGameTypeButton(panel.Get(), looks, type, &PreGameScreen::OnGameTypeButton);
        button->SetPosition(x, 0.0f, -1.0f);
        m_gameTypeButtons[size_t(type)] = button;
        x += 100.0f;
    }
}

void PreGameScreen::BuildTeamCountButtons()
{
    IntrusivePtr<GUIComponent> panel = GetComponent("teamcountpanel");
    if (!panel)
        return;
    const PanelButtonLooks looks =
        MakePanelButtonLooks("/gui/component/teamcount-mousein.xml", "/gui/component/teamcount-mouseout.xml");
    for (int32_t k = 0; k < kTeamCountButtons; ++k) {
        IntrusivePtr<GUIComponent> button =
            MakePanelButton(panel.Get(), looks, 64, &PreGameScreen::OnTeamCountButton);
        button->SetCaptionColour(0xFFFFFF00, false);
        button->SetCaptionShadow(0, 0xFF000000, false);
        button->SetFontIndex(0);
        // Hidden until ShowTeamCounts knows the area's limits; tag and hint are filled in there as
        // well.
        button->SetVisible(false);
        button->SetPosition(70.0f * float(k), 0.0f, -1.0f);
        // Icon 0 stands for one player per team and for the counts without
        // an icon of their own.
        const int32_t icon = k >= 1 && k <= 4 ? k + 1 : 0;
        // Button 1 offers two teams and gets picture 2, button 4 gets picture 5, and button 5 with
        // its six teams falls back to picture 0.
        IntrusivePtr<GUIComponent> iconLabel = new GUIComponent(
            button.Get(), LobbyPicture("/object/status/teamcount" + std::to_string(icon) + ".xml"), kComponentPanel);
        iconLabel->SetWidth(0);
        m_teamCountButtons[size_t(k)] = button;
    }
}

void PreGameScreen::ShowSettings(const GameInfo& game, const TeamSlotTable& slots)
{
    // Has to run before m_slots is overwritten, as it compares the dragged player's old entry with
    // the new one. The drag ends if the slot is now empty or holds another name; otherwise it goes
    // on across the redraw.
    if (m_draggedSlot >= 0 && m_slots.occupants[size_t(m_draggedSlot)]) {
        const IntrusivePtr<PlayerInfo>& now = slots.occupants[size_t(m_draggedSlot)];
        if (!now || now->name != m_slots.occupants[size_t(m_draggedSlot)]->name) {
            // Cleared before the call, because BuildPlayerSlot redraws the slots and would still
            // find a drag in progress.
            m_draggedSlot = -1;
            BuildPlayerSlot(-1);
        }
    }
    m_game = game;
    m_slots = slots;
    const int32_t maxPlayers = GetMaxPlayers();
    // The sizes must be ready before LayoutSlots, which uses them to place the titles.
    DistributeCount(maxPlayers, m_game.teamCount, m_teamSizes);
    // As many teams as slots means one player per team: with 10 slots, a team count of 10 sets
    // this and 2 does not.
    m_oneSlotTeams = int8_t(m_game.teamCount) >= int8_t(maxPlayers) ? 1 : 0;
    // The test for an empty name keeps a player without a profile from becoming host of a game
    // whose creator is empty too.
    m_isHost = !GetOwnName().empty() && GetOwnName() == m_game.creator ? 1 : 0;
    if (IntrusivePtr<GUIComponent> clanWar = GetComponent("clanwar"))
        clanWar->SetVisible(m_game.kind == GameInfo::kClanWar);
    if (m_startButton)
        m_startButton->SetVisible(m_isHost != 0);
    if (m_readyButton)
        m_readyButton->SetVisible(m_isHost == 0);
    // The parts read the members set above, so none of them may move further up.
    LayoutSlots();
    ShowGameTypes();
    ShowTeamCounts();
    ShowTurnTime();
    ShowSlots();
}

void PreGameScreen::LayoutSlots()
{
    const std::string format = LanguageManager::Instance()->GetLocalText("Screen.PreGame.teamnumber");
    const SlotColumn column = LayoutSlotColumn(m_teamSizes, GetMaxPlayers(), m_oneSlotTeams != 0);
    for (int32_t slot = 0; slot < kGameSlots; ++slot) {
        const SlotPlace& place = column[size_t(slot)];
        GUIComponent* button = m_slotButtons[size_t(slot)].Get();
        if (button == nullptr)
            continue;
        button->SetVisible(place.visible);
        button->SetPosition(0.0f, place.y, -10.1f);
        // Dereferenced without a test: a slot that has a button must have a title too.
        GUIComponent& title = *m_slotTitles[size_t(slot)];
        title.SetCaption(m_oneSlotTeams ? "" : FormatText(format, place.team));
        title.SetVisible(place.titled);
    }
}

void PreGameScreen::ShowGameTypes()
{
    const LanguageManager& language = *LanguageManager::Instance();
    for (int32_t type = 0; type < kGameTypeCount; ++type) {
        GUIComponent* button = m_gameTypeButtons[size_t(type)].Get();
        if (button == nullptr)
            continue;
        const bool selected = type == m_game.gameType;
        // The current type is disabled even for the host, so a click is always a real change.
        button->SetEnabled(!selected && m_isHost);
        if (!selected)
            continue;
        // Marker and hint follow the selected type only; if that type has no button, both stay as
        // they were.
        MoveMarker(GetComponent("gametypeswitch"), *button);
        if (IntrusivePtr<GUIComponent> hint = GetComponent("gametypehint"))
            hint->SetCaption(language.GetLocalText("Screen.NewGame.GameTypeHint" + std::to_string(type)));
    }
}

void PreGameScreen::ShowTeamCounts()
{
    const int32_t maxPlayers = GetMaxPlayers();
    // Indexed by button below, so the table must have at least kTeamCountButtons entries.
    const TeamCountChoices choices = ChooseTeamCounts(maxPlayers, GetMaxTeams(), m_game.teamCount, m_isHost != 0);
    for (int32_t k = 0; k < kTeamCountButtons; ++k) {
        GUIComponent* button = m_teamCountButtons[size_t(k)].Get();
        if (button == nullptr)
            continue;
        const TeamCountChoice& choice = choices[size_t(k)];
        // The tag is what OnTeamCountButton later reads as the new team count: with 8 slots,
        // button 0 carries 8 and button 2 carries 3.
        button->SetTag(choice.value);
        button->SetHint(FormatTeamCount(choice.value, uint8_t(maxPlayers)));
        button->SetVisible(choice.visible);
        button->SetEnabled(choice.enabled);
        if (choice.selected)
            MoveMarker(GetComponent("teamcountselector"), *button);
    }
}

void PreGameScreen::ShowTurnTime()
{
    // The limit is written back into the record, so the settings sent later carry the limited
    // value and not just the caption.
    m_game.turnTime = std::clamp(m_game.turnTime, GameInfo::kShortestTurn, GameInfo::kLongestTurn);
    const int16_t turnTime = m_game.turnTime;
    if (m_timeAddButton) {
        // Each button goes dead at its own end of the range, though it stays visible to the host.
        m_timeAddButton->SetEnabled(turnTime < GameInfo::kLongestTurn);
        m_timeAddButton->SetVisible(m_isHost != 0);
    }
    if (m_timeDecButton) {
        m_timeDecButton->SetEnabled(turnTime > GameInfo::kShortestTurn);
        m_timeDecButton->SetVisible(m_isHost != 0);
    }
    // A turn of 80 seconds reads 01:20.
    if (IntrusivePtr<GUIComponent> value = GetComponent("turntimevalue"))
        value->SetCaption(FormatText("%02d:%02d", turnTime / 60, turnTime % 60));
}

void PreGameScreen::ApplySettingsChange()
{
    for (int32_t slot = 0; slot < kGameSlots; ++slot) {
        // The host's own flag is kept; the others have to confirm the changed settings again.
        if (slot != m_hostSlot)
            m_slots.readyFlags[size_t(slot)] = 0;
    }
    // ShowSettings takes references and overwrites m_game and m_slots, so it is given copies and
    // not the members themselves.
    const GameInfo game = m_game;
    const TeamSlotTable slots = m_slots;
    ShowSettings(game, slots);
    // Each further change moves the stamp forward and so puts off the sending.
    m_settingsChangedAt = Core::Instance()->GetSystemTimer()->GetTime();
}

void PreGameScreen::OnGameTypeButton(IntrusivePtr<GUIComponent> component, int32_t, int32_t)
{
    PreGameScreen* screen = ScreenOf<PreGameScreen>(component);
    if (screen == nullptr)
        return;
    // There is no host test here; the handler relies on ShowGameTypes enabling the buttons for the
    // host alone.
    screen->m_game.gameType = component->GetTag();
    // Also kept in the user's settings, unlike the team count, which changes only this room.
    screen->m_settings.gameType = component->GetTag();
    screen->ApplySettingsChange();
}

void PreGameScreen::OnTeamCountButton(IntrusivePtr<GUIComponent> component, int32_t, int32_t)
{
    PreGameScreen* screen = ScreenOf<PreGameScreen>(component);
    if (screen == nullptr)
        return;
    screen->m_game.teamCount = uint8_t(component->GetTag());
    screen->ApplySettingsChange();
}

void PreGameScreen::OnTurnTimeButton(IntrusivePtr<GUIComponent> component, int32_t, int32_t)
{
    PreGameScreen* screen = ScreenOf<PreGameScreen>(component);
    if (screen == nullptr)
        return;
    // A tag other than zero adds and zero subtracts: from 100 seconds the buttons lead to 120 or
    // 80.
    const int16_t step = component->GetTag() != 0 ? kTurnTimeStep : int16_t(-kTurnTimeStep);
    screen->m_game.turnTime = int16_t(screen->m_game.turnTime + step);
    // The setting keeps the value before the room's limit.
    screen->m_settings.timeout = screen->m_game.turnTime;
    // The redraw inside this call brings a turn time beyond the range back to the nearest limit.
    screen->ApplySettingsChange();
}
