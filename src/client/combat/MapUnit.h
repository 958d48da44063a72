#pragma once

#include <cstdint>
#include <string>

#include "client/units/CombatUnitState.h"
#include "client/units/EquippedStuffInfo.h"
#include "core/IntrusivePtr.h"
#include "core/RefCounted.h"
#include "core/Task.h"
#include "core/Vector.h"
#include "scene/SceneNode.h"

struct UnitFace;
class UnitFaceManager;

// Keeps a figure's animation running between frames.
class FaceUpdateTask : public Task {
public:
    static constexpr int64_t kIntervalMs = 20;

    explicit FaceUpdateTask(const IntrusivePtr<UnitFaceManager>& figure);
    ~FaceUpdateTask() override;
    void Update() override;

private:
    IntrusivePtr<UnitFaceManager> m_figure;
};

// The picture of one combat unit on the battle map: its figure, the team
// colour, selection and highlight marks, the health bar, status icons and
// flashes, under one root in the map view's map layer.
class MapUnit : public RefCounted {
public:
    static const char* const TeamColorNode;
    static const char* const SelectorNode;
    static const char* const HighlightNode;
    static constexpr int64_t kFadeMs = 200;
    static constexpr int64_t kSlideMs = 300;
    static constexpr int64_t kFlashMs = 200;
    static constexpr float kBarWidth = 24.0f;
    static constexpr float kBarHeight = 2.0f;

    // Invisible, off the map, standing and facing its default way.
    MapUnit(const UnitFace& face, const EquippedStuffInfo& equipment, bool male);
    // Leaves the map: the marks go at once, the root a second later.
    ~MapUnit() override;

    // Direction -1 is the default (7). The same cell only turns; a cell off
    // the map (x below 0) fades the unit out; the first map cell places and
    // fades it in; another map cell walks and slides there.
    void SetPosition(Point16 cell, int32_t direction);
    // Walking also marks the battle's last movement start.
    void SetMotion(int32_t direction, int32_t mode);
    void SetEquipment(const EquippedStuffInfo& equipment);
    void SetTeamColor(uint32_t argb);
    void SetShadowColor(uint32_t argb);
    // The bar filled to the fraction; NaN or infinity shows it empty.
    void SetHealthBar(float fraction);
    // False flashes a white copy of the figure that fades out; true nothing.
    void Flash(bool flag);
    void SetStatusIcons(const CombatUnitState& state, bool overloaded);
    void SetSelected(bool selected);
    void SetHighlighted(bool highlighted);

    // Whose unit it is, as the battle's texts name it.
    const std::string& GetOwnerName() const { return m_ownerName; }
    void SetOwnerName(const std::string& name) { m_ownerName = name; }

    // The newcomer's hint over the figure, which the battle adds to the root;
    // null while there is none.
    const IntrusivePtr<SceneNode>& GetHintLabel() const { return m_hintLabel; }
    void SetHintLabel(const IntrusivePtr<SceneNode>& label) { m_hintLabel = label; }

    Point16 GetCell() const { return m_cell; }
    uint32_t GetTeamColor() const { return m_teamColor; }
    const IntrusivePtr<UnitFaceManager>& GetFigure() const { return m_figure; }
    const IntrusivePtr<SceneNode>& GetRoot() const { return m_root; }
    const IntrusivePtr<SceneNode>& GetFaceNode() const { return m_faceNode; }
    const IntrusivePtr<SceneNode>& GetSelectorNode() const { return m_selectorNode; }
    const IntrusivePtr<SceneNode>& GetHighlightNode() const { return m_highlightNode; }
    const IntrusivePtr<SceneNode>& GetHealthBarHolder() const { return m_healthBarHolder; }
    const IntrusivePtr<SceneNode>& GetStatusIconHolder() const { return m_statusIconHolder; }
    const IntrusivePtr<SceneNode>& GetEffectHolder() const { return m_effectHolder; }
    const IntrusivePtr<FaceUpdateTask>& GetUpdateTask() const { return m_updateTask; }

    // The icon mark-up SetStatusIcons shows, in its fixed order.
    static std::string BuildStatusIconText(const CombatUnitState& state, bool overloaded);

private:
    void Fade(bool in);
    // The old mark expires; a new one from the node file joins the root.
    void ReplaceMark(IntrusivePtr<SceneNode>& mark, const char* file, int32_t layer, bool shown);

    EquippedStuffInfo m_equipment;
    IntrusivePtr<UnitFaceManager> m_figure;
    uint32_t m_teamColor = 0xffffffff;
    IntrusivePtr<SceneNode> m_root;
    IntrusivePtr<FaceUpdateTask> m_updateTask;
    IntrusivePtr<SceneNode> m_faceNode;
    uint8_t m_male = 1;
    Point16 m_cell{-1, -1000};
    IntrusivePtr<SceneNode> m_teamColorNode;
    IntrusivePtr<SceneNode> m_selectorNode;
    IntrusivePtr<SceneNode> m_highlightNode;
    IntrusivePtr<SceneNode> m_healthBarHolder;
    IntrusivePtr<SceneNode> m_statusIconHolder;
    IntrusivePtr<SceneNode> m_effectHolder;
    std::string m_ownerName;
    IntrusivePtr<SceneNode> m_hintLabel;
};
