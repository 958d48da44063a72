#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "client/screens/lobby/MakeTeamRules.h"
#include "client/units/GameTeam.h"
#include "client/units/UnitFaceManager.h"
#include "gui/Screen.h"
#include "gui/TransitionScreen.h"

class UnitFaceRepository;

// A new squad for an account without one: three units, one after the other,
// each with a name and a face made with the switchers. Each unit starts
// with a random face and a random name; the third one's ok sends the squad
// under the account's name and waits for the server's profile list.
class MakeTeamScreen : public Screen {
public:
    // On the program's face elements and the gender's name presets, drawing
    // with std::rand.
    explicit MakeTeamScreen(bool male);
    MakeTeamScreen(bool male, UnitFaceRepository& faces, const std::string& presetFile, RandomDraw draw);

    // One step of the switcher whose number is the tag's size, back for a
    // negative tag.
    void StepSwitcher(int32_t tag);
    void RandomizeFace();
    // Fills the unit's name box with a random acceptable preset; empty when
    // none is left.
    void PickRandomName();
    // Takes the name box's text for the current unit, or shows why not.
    void SubmitTeam();

    const GameTeam& GetTeam() const { return m_team; }
    int32_t GetCurrentUnit() const { return m_currentUnit; }
    int32_t GetGender() const { return m_gender; }
    const SwitcherValues& GetSwitcherValues() const { return m_switcherValues; }
    const SwitcherIndices& GetSwitcherIndices() const { return m_switcherIndex; }
    // Null for a switcher without choices, which has no row.
    const IntrusivePtr<GUIComponent>& GetSwitcherLabel(int32_t switcher) const { return m_switcherLabels[switcher]; }
    const std::vector<std::string>& GetNamePresets() const { return m_namePresets; }
    // The figure of the unit being edited; null before the first.
    const IntrusivePtr<UnitFaceManager>& GetFigure() const { return m_figure; }
    const IntrusivePtr<SceneNode>& GetFaceNode(int32_t unit) const { return m_faceNodes[size_t(unit)]; }

    static void OnOkButton(IntrusivePtr<GUIComponent> component, int32_t x, int32_t y);
    static void OnExitButton(IntrusivePtr<GUIComponent> component, int32_t x, int32_t y);
    static void OnRandomName(IntrusivePtr<GUIComponent> component, int32_t x, int32_t y);
    static void OnRandomFace(IntrusivePtr<GUIComponent> component, int32_t x, int32_t y);
    static void OnSwitchButton(IntrusivePtr<GUIComponent> component, int32_t x, int32_t y);

private:
    // A value label under "switchroot" in the given row, with its step
    // buttons and its name.
    void AddSwitcherRow(int32_t switcher, int32_t row);
    IntrusivePtr<GUIComponent> AddStepButton(const IntrusivePtr<GUIComponent>& label, int32_t switcher, bool right);
    // Starts editing m_currentUnit: the marker beside it, a fresh face and
    // a random name.
    void BeginUnit();
    // Puts every switcher's choice into the current unit's face and shows
    // it on the switcher's label.
    void ApplySwitchers();

    UnitFaceRepository& m_faces;
    RandomDraw m_draw;
    GameTeam m_team;
    int32_t m_currentUnit = 0;
    int32_t m_gender = 1;
    std::vector<std::string> m_namePresets;
    IntrusivePtr<GUIComponent> m_arrowMarker;
    IntrusivePtr<GUIComponent> m_unitNameEdit;
    SwitcherValues m_switcherValues;
    SwitcherIndices m_switcherIndex = {};
    std::array<IntrusivePtr<GUIComponent>, FaceSwitcherCount> m_switcherLabels;
    // The nodes of "unitface1" to "unitface3", which carry the figures.
    std::array<IntrusivePtr<SceneNode>, GameTeam::UnitCount> m_faceNodes;
    // The figure of the unit being edited.
    IntrusivePtr<UnitFaceManager> m_figure;
    // The switcher arrows' pictures, normal and under the mouse.
    IntrusivePtr<SceneNode> m_arrowNormal;
    IntrusivePtr<SceneNode> m_arrowHover;
};

// Opens team creation behind a transition, with the command dispatch paused
// until the screen is there.
void ShowMakeTeam();

// The transition's step: team creation for the gender of the own account.
class OpenMakeTeamAction : public TransitionAction {
public:
    void Run() override;
};
