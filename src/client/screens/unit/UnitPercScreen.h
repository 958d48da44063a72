#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "client/items/NameTables.h"
#include "client/items/StatBlock.h"
#include "client/screens/unit/UnitPercRules.h"
#include "client/units/UnitFaceManager.h"
#include "client/units/UnitStats.h"
#include "core/IntrusivePtr.h"
#include "gui/ListWidget.h"
#include "gui/Screen.h"

class GameClient;
class SkillPreset;

// Shows one of the player's three units at a time: its features, twelve
// skills and perks. The player spends and gives back skill and perk points,
// adds perks through the perk addition screen and removes them; the edit
// changes the unit's live statistics in place and goes to the server as one
// request, or is reverted from the copy taken when the unit was selected.
// Opened above the lobby by its skills button.
class UnitPercScreen : public Screen {
public:
    static constexpr size_t kFeatureRows = StatBlock::FeatureCount;
    static constexpr size_t kSkillRows = StatBlock::SkillCount;
    static constexpr int32_t kUnitCount = 3;
    // The request that stores a unit's statistics.
    static constexpr int32_t kUnitStatsCommand = 37;

    // On the program's game client and skill preset; -1 opens on the first
    // unit with points to spend.
    explicit UnitPercScreen(int32_t unit);
    UnitPercScreen(int32_t unit, GameClient& client, const SkillPreset& preset);
    // The lobby shows the new values.
    ~UnitPercScreen() override;

    // Shows the unit at the team position and starts a new edit on it;
    // nothing for the position already shown.
    void SelectUnit(int32_t index);
    // The server stored the unit at the position: a shown unit starts a new
    // edit on the stored record.
    void ReloadUnit(int32_t index);
    void Refresh() override;
    bool HasChanges() const;
    // Switch request of the unit buttons: asks first when the edit changed
    // something. False for the unit already shown.
    bool RequestUnit(int32_t index);
    // Sends the edit when it may go; a refused or dropped edit is reverted.
    bool SendChanges();
    // Copies the saved record back with the failure sound.
    void Revert();
    void AddPerk(uint16_t perk);
    // The question before sending; its yes sends, then switches or closes.
    void AskChangeUnit();

    int32_t GetSelectedUnit() const { return m_selectedUnit; }
    const EditFigures& GetFigures() const { return m_figures; }
    const IntrusivePtr<ListWidget>& GetPerkList() const { return m_perkList; }
    // Null before a unit is shown or for an empty team position.
    UnitStats* GetLiveStats() const;
    // The information panel on the perk: icon, name and its whole text.
    void ShowPerkInfo(uint16_t perk);
    const UnitStats& GetSavedStats() const { return *m_savedStats; }
    const IntrusivePtr<GUIComponent>& GetFeatureRow(size_t feature) const { return m_featureRows[feature]; }
    const IntrusivePtr<GUIComponent>& GetSkillRow(size_t skill) const { return m_skillRows[skill]; }
    // What the question does after sending: a team position, or -1 to close.
    static int32_t& PendingUnit();

    static void OnCloseButton(IntrusivePtr<GUIComponent> component, int32_t x, int32_t y);
    static void OnOkButton(IntrusivePtr<GUIComponent> component, int32_t x, int32_t y);
    static void OnNextUnitButton(IntrusivePtr<GUIComponent> component, int32_t x, int32_t y);
    static void OnFaceClick(IntrusivePtr<GUIComponent> component, int32_t x, int32_t y);
    static void OnIncButton(IntrusivePtr<GUIComponent> component, int32_t x, int32_t y);
    static void OnDecButton(IntrusivePtr<GUIComponent> component, int32_t x, int32_t y);
    static void OnAddPerkButton(IntrusivePtr<GUIComponent> component, int32_t x, int32_t y);
    static void OnDelPerkButton(IntrusivePtr<GUIComponent> component, int32_t x, int32_t y);
    static void OnPerkListChange(IntrusivePtr<ListWidget> list, int32_t index);
    static void OnPerkChosen(uint16_t perk);
    static void OnChangeConfirmed(IntrusivePtr<Screen> box);

private:
    IntrusivePtr<GUIComponent> CreateStatRow(const IntrusivePtr<GUIComponent>& panel, const std::string& name);
    void BuildSkillButtons(size_t skill);
    void BuildFaceButtons();
    void ShowFigures(const UnitEdit& edit);
    void ShowFeatures(const StatBlock& live);
    void ShowSkills(const UnitEdit& edit, const StatBlock& live);
    void FillPerkList(const UnitStats& live);
    void CheckPerkRemoval();
    // The edit's records and abilities; valid while a unit is shown.
    UnitEdit MakeEdit(const UnitStats& live) const;
    int16_t GetAbility(int32_t type) const;
    // The perk id of the selected list item, or -1.
    int32_t SelectedPerk() const;
    bool IsPrivileged() const;
    void SetCaptionOf(const std::string& name, const std::string& text, bool shown);

    GameClient& m_client;
    const SkillPreset& m_preset;
    int32_t m_selectedUnit = -1;
    int16_t m_level = 1;
    IntrusivePtr<UnitStats> m_savedStats;
    StatBlock m_savedBlock;
    EditFigures m_figures;
    IntrusivePtr<GUIComponent> m_percInfoPanel;
    IntrusivePtr<GUIComponent> m_okButton;
    IntrusivePtr<GUIComponent> m_closeButton;
    std::array<IntrusivePtr<GUIComponent>, kFeatureRows> m_featureRows;
    std::array<IntrusivePtr<GUIComponent>, kSkillRows> m_skillRows;
    IntrusivePtr<ListWidget> m_perkList;
    IntrusivePtr<GUIComponent> m_addPerkButton;
    IntrusivePtr<GUIComponent> m_delPerkButton;
    std::array<IntrusivePtr<GUIComponent>, kUnitCount> m_faceButtons;
    std::array<IntrusivePtr<UnitFaceManager>, kUnitCount> m_faceFigures;
};
