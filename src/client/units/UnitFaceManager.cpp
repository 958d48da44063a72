/*
 * Draws a unit as a layered, animated figure. FillSlots turns the face into part pictures and a
 * fresh animation, FillSlot lays an item's pictures over them, and Build runs both in the needed
 * order. SetDirection picks the motion; Refresh then advances it by the game timer and, when a new
 * frame is due, has RebuildFrame swap the node's children. m_dirty carries a pending change to the
 * next redraw, a frame index of -1 asks for an animation to start, and m_hidden keeps layers empty
 * until the next FillSlots.
 */
#include "client/units/UnitFaceManager.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "client/items/StuffRepository.h"
#include "client/items/WeaponPrototype.h"
#include "client/units/UnitFaceRepository.h"
#include "core/Core.h"
#include "core/Log.h"
#include "scene/NodeFactory.h"
#include "sound/SoundRepository.h"

namespace {

const char kShadowNode[] = "/object/status/charshadow.xml";

// The face slots whose elements decide part slot 19 on their own, and the
// part slot that otherwise takes the colour of the face slot 6 element.
const int32_t kColourFaceSlot = 6;
const int32_t kColouredPart = 19;
// Groups of face slot 6 that give part slot 19 no colour.
const int32_t kUncolouredGroups[] = {100, 200};
const int32_t kMaleColourGroup = 2;
const int32_t kFemaleColourGroup = 199;
// An item's picture here stays when the face already drew one.
const int32_t kKeptPart = 20;
// A timed element in this face slot is not covered by armour.
const int32_t kArmourFaceSlot = 7;
// Weapon upgrades are laid on in this order of their positions.
const int32_t kUpgradeOrder[EquippedStuffInfo::UpgradeCount] = {1, 3, 2, 0, 4};

// Indexed by direction. The ranges hold 6 or 8 frames and do not overlap, so a turn while walking
// gives a new frame number and AdvanceWalk redraws at once.
const UnitFaceManager::FrameRange kWalkRanges[UnitFaceManager::DirectionCount] = {
    {82, 87}, {67, 74}, {95, 100}, {15, 20}, {54, 59}, {0, 7}, {41, 46}, {28, 33}};

bool IsDirection(int32_t direction)
{
    return direction >= 0 && direction < UnitFaceManager::DirectionCount;
}

bool IsPartType(int32_t type)
{
    return type >= 0 && type < FigurePartCount;
}

IntrusivePtr<PackedNodeSet> PartPicture(const std::string& visual)
{
    return UnitFaceRepository::Instance()->GetPackedNodes().GetSet(visual, 0);
}

void PlayThroughRepository(const std::string& name)
{
    IntrusivePtr<PlayList> list = SoundRepository::Instance()->GetPlaylist(name);
    if (list)
        list->Play();
}

} // namespace

int32_t UnitFaceManager::GetDirectionIndex(const Point16& step)
{
    // Computed in doubles from the coordinates: the 16-bit length of a cell
    // step wraps for long steps.
    const double x = step.x;
    const double y = step.y;
    const double length = std::sqrt(x * x + y * y);
    if (length < 1e-6)
        return 7;
    const double turn = 4.0 * std::acos(0.0);
    // acos covers half a turn, so the sign of y picks the half. Step (0, -1) gives a quarter turn:
    // 0.25 * 8 + 0.5 = 2.5, so direction 2. Step (-1, 0) gives a full turn and 8.5, and the modulo
    // brings 8 back to 0.
    const double fromLeft = std::acos(-x / length);
    const double angle = y / length < 0.0 ? fromLeft : turn - fromLeft;
    return int32_t(std::floor(angle * DirectionCount / turn + 0.5)) % DirectionCount;
}

UnitFaceManager::FrameRange UnitFaceManager::GetWalkRange(int32_t direction)
{
    return kWalkRanges[IsDirection(direction) ? direction : 7];
}

int32_t UnitFaceManager::GetFrameOffsetA(const FrameRange& range, int32_t animationClass)
{
    static const int32_t offsets[] = {1, 2, 4, 6};
    return animationClass >= 0 && animationClass < 4 ? range.last + offsets[animationClass] : range.last;
}

int32_t UnitFaceManager::GetFrameOffsetB(const FrameRange& range, int32_t animationClass)
{
    // The highest result for a walking range is 100 + 7 = 107, in direction 2 with class 3. That
    // is the last of a sheet's 108 frames, so a larger offset would run past it.
    static const int32_t offsets[] = {1, 3, 5, 7};
    return animationClass >= 0 && animationClass < 4 ? range.last + offsets[animationClass] : range.last;
}

UnitFaceManager::UnitFaceManager(const UnitFace& face, bool male) : m_male(male), m_face(face)
{
    // This creates m_animation, which FillSlot and RebuildFrame use without a null check.
    FillSlots();
}

IntrusivePtr<UnitFaceElement> UnitFaceManager::GetShownElement(int32_t slot) const
{
    const int32_t id = m_face.GetSlotElement(slot);
    return id == 0 ? nullptr : UnitFaceRepository::Instance()->Find(id);
}

void UnitFaceManager::FillColoredSlot()
{
    // Taken from m_face, not from the parts filled so far, so it does not matter whether FillSlots
    // has reached face slot 6 yet.
    IntrusivePtr<UnitFaceElement> shown = GetShownElement(kColourFaceSlot);
    if (shown && shown->GetColor() != 0 && shown->GetGroup() != kUncolouredGroups[0] &&
        shown->GetGroup() != kUncolouredGroups[1]) {
        IntrusivePtr<UnitFaceElement> coloured = UnitFaceRepository::Instance()->FindByGroupColor(
            m_male ? kMaleColourGroup : kFemaleColourGroup, shown->GetColor());
        if (coloured && !coloured->GetParts().empty() && !coloured->GetParts().front().visual.empty()) {
            m_partSlots[kColouredPart] = PartPicture(coloured->GetParts().front().visual);
            return;
        }
    }
    // No colour to take: the slot shows nothing rather than a stale picture.
    m_hidden[kColouredPart] = true;
}

void UnitFaceManager::FillSlots(const std::set<int32_t>* slots)
{
    for (int32_t part = 0; part < FigurePartCount; ++part) {
        m_partSlots[part] = nullptr;
        m_hidden[part] = false;
    }
    UnitFaceRepository& repository = *UnitFaceRepository::Instance();
    for (int32_t slot = 0; slot < FaceSlotCount; ++slot) {
        const int32_t id = m_face.GetSlotElement(slot);
        if (id == 0)
            continue;
        IntrusivePtr<UnitFaceElement> element = repository.Find(id);
        if (!element) {
            LogLine(LogLevel::Warning) << "Invalid face element id: " << id;
            continue;
        }
        for (const UnitFaceElement::Part& part : element->GetParts()) {
            if (!IsPartType(part.type))
                continue;
            // An empty picture hides the layer, and that wins over a picture from another face
            // slot, whichever comes first. The exception is part 19 outside face slot 6, where it
            // asks for the colour of face slot 6 instead.
            if (!part.visual.empty())
                m_partSlots[part.type] = PartPicture(part.visual);
            else if (slot == kColourFaceSlot || part.type != kColouredPart)
                m_hidden[part.type] = true;
            else
                FillColoredSlot();
        }
    }
    std::vector<IntrusivePtr<PackedNodeSet>> layers(FigurePartCount);
    for (int32_t part = 0; part < FigurePartCount; ++part) {
        if (m_partSlots[part] && !m_hidden[part] && (!slots || slots->count(part) != 0))
            layers[size_t(part)] = m_partSlots[part];
    }
    // The new animation drops the layers that items had laid, so FillSlot has to run again after
    // this.
    m_animation = new MultiLayerAnimation(std::move(layers), &repository.GetLayerOrder(), kFigureDepthStep);
}

bool UnitFaceManager::FillSlot(int16_t prototypeId)
{
    if (prototypeId == 0)
        return false;
    IntrusivePtr<StuffPrototype> prototype = StuffRepository::Instance()->FindStuffPrototype(prototypeId);
    if (!prototype)
        return false;
    const int32_t faceId = m_male ? prototype->GetFaceIdMale() : prototype->GetFaceIdFemale();
    if (faceId == 0)
        return false;
    if (prototype->GetKind() == StuffArmor) {
        IntrusivePtr<UnitFaceElement> worn = GetShownElement(kArmourFaceSlot);
        if (worn && worn->GetLifetime() != 0)
            return false;
    }
    IntrusivePtr<UnitFaceElement> element = UnitFaceRepository::Instance()->Find(faceId);
    if (!element) {
        LogLine(LogLevel::Warning) << "UnitFaceManager::FillSlot(): invalid face element id: " << faceId;
        return false;
    }
    bool laid = false;
    for (const UnitFaceElement::Part& part : element->GetParts()) {
        if (!IsPartType(part.type))
            continue;
        // Hiding lasts until the next FillSlots, so a part hidden by the weapon stays empty for
        // the upgrades and armour laid later.
        if (part.visual.empty()) {
            m_hidden[part.type] = true;
            m_animation->SetLayer(part.type, nullptr);
        }
        if (!m_hidden[part.type] && (part.type != kKeptPart || !m_animation->GetLayer(part.type))) {
            m_animation->SetLayer(part.type, PartPicture(part.visual));
            laid = true;
        }
    }
    return laid;
}

void UnitFaceManager::Build(const EquippedStuffInfo& info)
{
    // Must come first: it clears the layers and hidden flags left by the previous items.
    FillSlots();
    m_dirty = true;
    m_animationClass = 0;
    const EquippedStuffInfo::WeaponEntry& weapon = info.weapons[0];
    if (FillSlot(weapon.prototypeId)) {
        IntrusivePtr<StuffPrototype> prototype = StuffRepository::Instance()->FindStuffPrototype(weapon.prototypeId);
        if (prototype && prototype->GetKind() == StuffWeapon)
            m_animationClass = static_cast<const WeaponPrototype&>(*prototype).GetFaceAnimationClass();
    }
    // Where two upgrades draw the same part, the later one in this order replaces the earlier,
    // except on part 20. The armour follows and can replace both.
    for (int32_t position : kUpgradeOrder) {
        if (FillSlot(weapon.upgradeIds[position]))
            m_dirty = true;
    }
    if (FillSlot(info.armorId))
        m_dirty = true;
    m_stuff = info;
}

void UnitFaceManager::SetFaceNode(const IntrusivePtr<SceneNode>& node)
{
    m_faceNode = node;
    m_dirty = true;
}

void UnitFaceManager::SetDirection(int32_t direction, int32_t mode)
{
    if (!IsDirection(direction)) {
        LogLine(LogLevel::Warning) << "Invalid unit face direction";
        return;
    }
    if (mode != FaceStanding && mode != FaceWalking && mode != FaceActing) {
        LogLine(LogLevel::Warning) << "Invalid unit face motion: " << mode;
        return;
    }
    // Asking again for the current pose does not restart it, so a repeated act is not held longer.
    if (direction == m_direction && mode == m_motion)
        return;
    // At -1 the next Refresh sets the start time and the first frame, so time spent before it is
    // not counted.
    if (mode != FaceStanding && mode != m_motion) {
        m_animationStart = 0;
        m_frameIndex = -1;
    }
    m_direction = direction;
    m_motion = mode;
    m_dirty = true;
}

void UnitFaceManager::SetShadowColor(uint32_t argb)
{
    m_shadowColor = argb;
    m_dirty = true;
}

bool UnitFaceManager::AdvanceWalk(int64_t now, const FrameRange& range)
{
    if (m_frameIndex < 0) {
        m_frameIndex = range.first;
        m_animationStart = now;
        return true;
    }
    // Frames 28 to 33 give a span of 6. After 750 ms, 7 % 6 = 1 selects frame 29.
    const int64_t span = range.last - range.first + 1;
    const int64_t elapsed = std::max<int64_t>(0, now - m_animationStart);
    const int32_t frame = range.first + int32_t((elapsed / WalkFrameMilliseconds) % span);
    if (frame == m_frameIndex)
        return false;
    m_frameIndex = frame;
    // Between 28 and 33, frames 29 and 33 sound: two steps a cycle. This stands after the
    // same-frame check, so repeated calls within one frame do not repeat the sound.
    if (frame % 4 == 1) {
        if (m_soundPlayer)
            m_soundPlayer(StepPlaylist);
        else
            PlayThroughRepository(StepPlaylist);
    }
    return true;
}

bool UnitFaceManager::AdvanceAct(int64_t now, const FrameRange& range)
{
    if (m_frameIndex < 0) {
        m_animationStart = now;
        // Class 0 has offset 1 in both tables and would act in its standing frame; class 1 gives
        // last + 3 instead.
        m_frameIndex = GetFrameOffsetB(range, m_animationClass == 0 ? 1 : m_animationClass);
        return true;
    }
    // SetDirection marks the figure dirty, so although this call leaves the picture as it is, the
    // next Refresh draws the standing frame.
    if (now > m_animationStart + ActingMilliseconds)
        SetDirection(m_direction, FaceStanding);
    return false;
}

void UnitFaceManager::Refresh(bool withShadow)
{
    // Walking and acting go on even when nothing is dirty, since time alone can change their
    // state.
    if (!m_faceNode || (m_motion == FaceStanding && !m_dirty))
        return;
    const int64_t now = Core::Instance()->GetGameTimer()->GetTime();
    const FrameRange range = GetWalkRange(m_direction);
    if (m_motion == FaceWalking) {
        if (!AdvanceWalk(now, range))
            return;
    } else if (m_motion == FaceActing) {
        if (!AdvanceAct(now, range))
            return;
    } else {
        m_frameIndex = GetFrameOffsetA(range, m_animationClass);
    }
    RebuildFrame(withShadow);
}

void UnitFaceManager::RebuildFrame(bool withShadow)
{
    // Anything else the owner put under the node goes too.
    m_faceNode->RemoveAllChildren();
    IntrusivePtr<SceneNode> frame = m_animation->CreateFrameNode(m_frameIndex);
    frame->SetVivid(true);
    frame->SetPositionXYZ(0.0f, -45.0f, -0.1f);
    if (withShadow) {
        IntrusivePtr<SceneNode> shadow = NodeFactory::Instance()->CreateNode(kShadowNode);
        if (shadow) {
            // quad is a copy, so the new colours take effect through SetQuad below.
            QuadGeometry quad = shadow->GetQuad();
            for (uint32_t& colour : quad.colours)
                colour = m_shadowColor;
            shadow->SetQuad(quad);
            frame->AddChild(shadow);
        }
    }
    m_faceNode->AddChild(frame);
    m_faceNode->SetLayer(m_faceNode->GetLayer(), true);
    // Cleared nowhere else, so changes made before a face node is set wait for the first redraw.
    m_dirty = false;
}
