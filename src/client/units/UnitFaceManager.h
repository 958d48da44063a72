#pragma once

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <utility>

#include "client/units/EquippedStuffInfo.h"
#include "client/units/MultiLayerAnimation.h"
#include "client/units/UnitFace.h"
#include "client/units/UnitFaceElement.h"
#include "core/IntrusivePtr.h"
#include "core/RefCounted.h"
#include "core/Vector.h"
#include "scene/PackedNodeSet.h"
#include "scene/SceneNode.h"

// The motion modes of a unit's figure.
enum FaceMotion : int32_t {
    FaceStanding = 0,
    // The walking frames advance with the game timer, one every 100 ms.
    FaceWalking = 1,
    // A one-off pose (a shot) held for 500 ms, then the figure stands.
    FaceActing = 2
};

// One unit drawn as an animated figure in eight directions: the unit's face
// and the items it carries become the figure's picture layers, and the
// current frame is put under a node its owner supplies.
//
//     IntrusivePtr<UnitFaceManager> figure = new UnitFaceManager(face, true);
//     figure->SetFaceNode(node);
//     figure->Build(stuff);
//     figure->SetDirection(UnitFaceManager::GetDirectionIndex(step), FaceWalking);
//     figure->Refresh(true);   // whenever the picture should be current
class UnitFaceManager : public RefCounted {
public:
    // The depth between a figure's layers, front to back.
    static constexpr float kFigureDepthStep = -0.01f;
    static constexpr int32_t DirectionCount = 8;
    // The frames every part sheet of a figure holds.
    static constexpr int32_t FrameCount = 108;
    static constexpr int64_t WalkFrameMilliseconds = 100;
    static constexpr int64_t ActingMilliseconds = 500;
    static constexpr const char* StepPlaylist = "/sound/group_step.xml";

    // Plays a sound or playlist by its resource name.
    using SoundPlayer = std::function<void(const std::string&)>;

    // The walking frames of one direction, both ends included.
    struct FrameRange {
        int32_t first;
        int32_t last;
    };

    // The direction of a step between cells: 0 towards (-1, 0), counting
    // clockwise on screen in eighths; 7 for no step.
    static int32_t GetDirectionIndex(const Point16& step);
    // The walking frames of a direction; the range of direction 7 for a
    // direction outside 0..7.
    static FrameRange GetWalkRange(int32_t direction);
    // The standing frame of a range for a weapon's animation class; any other
    // class stands at the range's last frame.
    static int32_t GetFrameOffsetA(const FrameRange& range, int32_t animationClass);
    // The acting frame of a range for a weapon's animation class.
    static int32_t GetFrameOffsetB(const FrameRange& range, int32_t animationClass);

    // Faces direction 7, standing, with the face's own layers.
    UnitFaceManager(const UnitFace& face, bool male);
    ~UnitFaceManager() override = default;
    UnitFaceManager(const UnitFaceManager&) = delete;
    UnitFaceManager& operator=(const UnitFaceManager&) = delete;

    // Rebuilds the layers from the face alone; with slots, only those part
    // slots become layers.
    void FillSlots(const std::set<int32_t>* slots = nullptr);
    // Lays the face element of an item over the current layers; true when a
    // layer was set.
    bool FillSlot(int16_t prototypeId);
    // The face's layers, then the weapon of slot 1 with its upgrades and the
    // armour; the weapon of slot 2 is not drawn.
    void Build(const EquippedStuffInfo& info);

    void SetFaceNode(const IntrusivePtr<SceneNode>& node);
    const IntrusivePtr<SceneNode>& GetFaceNode() const { return m_faceNode; }
    // A direction outside 0..7 or an unknown mode is refused with a
    // warning. Starting to walk
    // or act restarts the animation; turning while walking keeps its phase.
    void SetDirection(int32_t direction, int32_t mode);
    int32_t GetDirection() const { return m_direction; }
    int32_t GetMotion() const { return m_motion; }
    // The figure plays its steps through the player; without one, through
    // the sound repository.
    void SetSoundPlayer(SoundPlayer player) { m_soundPlayer = std::move(player); }
    void SetShadowColor(uint32_t argb);
    uint32_t GetShadowColor() const { return m_shadowColor; }
    // Advances the animation on the game timer and puts the current frame
    // under the face node when it changed; nothing without a face node.
    void Refresh(bool withShadow);

    // -1 before the first frame of a walk or an act.
    int32_t GetFrameIndex() const { return m_frameIndex; }
    int32_t GetAnimationClass() const { return m_animationClass; }
    bool IsDirty() const { return m_dirty; }
    bool IsMale() const { return m_male; }
    const EquippedStuffInfo& GetEquippedStuff() const { return m_stuff; }
    const MultiLayerAnimation& GetAnimation() const { return *m_animation; }

private:
    // The face element shown in a face slot; null when none is or it is
    // unknown.
    IntrusivePtr<UnitFaceElement> GetShownElement(int32_t slot) const;
    // Part slot 19 of an element that leaves it to the colour of face slot 6.
    void FillColoredSlot();
    // False when the frame stays as it is.
    bool AdvanceWalk(int64_t now, const FrameRange& range);
    bool AdvanceAct(int64_t now, const FrameRange& range);
    void RebuildFrame(bool withShadow);

    EquippedStuffInfo m_stuff;
    int32_t m_direction = 7;
    int32_t m_motion = FaceStanding;
    bool m_male;
    UnitFace m_face;
    int64_t m_animationStart = 0;
    bool m_dirty = true;
    uint32_t m_shadowColor = 0xff000000u;
    int32_t m_frameIndex = 0;
    int32_t m_animationClass = 0;
    IntrusivePtr<MultiLayerAnimation> m_animation;
    IntrusivePtr<SceneNode> m_faceNode;
    IntrusivePtr<PackedNodeSet> m_partSlots[FigurePartCount];
    bool m_hidden[FigurePartCount] = {};
    SoundPlayer m_soundPlayer;
};
