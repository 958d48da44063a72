/*
 * Builds speech-bubble nodes with a pointer, plays a rising, fading copy of a scene node, and
 * changes the music with a cross-fade. The two visual effects are built from scene nodes and
 * animation keys, timed by the node's own Now(). Music is timed by the helper's clock instead, and
 * the playlist remembered in m_music decides whether a change is needed and what is faded out.
 */
#include "client/screens/EffectHelper.h"

#include <utility>

#include "core/Config.h"
#include "core/Core.h"
#include "gui/RichText.h"
#include "scene/AnimationKey.h"
#include "scene/EngineApplication.h"
#include "scene/QuadGeometry.h"
#include "sound/SoundRepository.h"

namespace {

// The corners of the pointer triangle (top-left, top-right, bottom-right,
// bottom-left) for a side; any other side leaves the plain quad. The base
// lies half the margin into the bubble, so that it meets the bubble's edge.
void PointerCorners(int32_t side, Vector2 (&corners)[4])
{
    // Offsets are relative to the group's origin, the spot the bubble points at, and smaller y
    // lies higher. With a gap of 20, a tip of 5 and a vertical margin of 8, kAbove puts the base
    // at 4 - 20 = -16 and the tip at 4 - 5 = -1.
    const float gap = EffectHelper::kBubbleGap;
    const float half = EffectHelper::kPointerHalfWidth;
    const float tip = EffectHelper::kPointerTip;
    const float my = HintMargin.y / 2.0f;
    const float mx = HintMargin.x / 2.0f;
    switch (side) {
    case EffectHelper::kAbove:
        corners[0] = Vector2(-half, my - gap);
        corners[1] = Vector2(half, my - gap);
        // Two corners on one point collapse the quad into a triangle; the other sides do the same.
        corners[2] = corners[3] = Vector2(0.0f, my - tip);
        return;
    case EffectHelper::kBelow:
        corners[0] = Vector2(-half, gap - my);
        corners[1] = Vector2(half, gap - my);
        corners[2] = corners[3] = Vector2(0.0f, tip - my);
        return;
    case EffectHelper::kRight:
        corners[0] = corners[1] = Vector2(tip - mx, 0.0f);
        corners[2] = Vector2(gap - mx, -half);
        corners[3] = Vector2(gap - mx, half);
        return;
    case EffectHelper::kLeft:
        corners[0] = corners[1] = Vector2(mx - tip, 0.0f);
        corners[2] = Vector2(mx - gap, half);
        corners[3] = Vector2(mx - gap, -half);
        return;
    default:
        return;
    }
}

// The text's place for a side, given its size and its own position.
Vector3 BubblePosition(int32_t side, const Vector2& size, const Vector3& p)
{
    // The result is a corner, so the size is taken off on the left and upper sides and halved to
    // centre the text. A text of 100 by 20 at the origin with a gap of 20 goes to (-50, -40) for
    // kAbove, its lower edge 20 above the origin.
    const float gap = EffectHelper::kBubbleGap;
    switch (side) {
    case EffectHelper::kAbove:
        return Vector3(p.x - size.x / 2.0f, p.y - size.y - gap, p.z);
    case EffectHelper::kBelow:
        return Vector3(p.x - size.x / 2.0f, p.y + gap, p.z);
    case EffectHelper::kRight:
        return Vector3(p.x + gap, p.y - size.y / 2.0f, p.z);
    case EffectHelper::kLeft:
        return Vector3(p.x - size.x - gap, p.y - size.y / 2.0f, p.z);
    default:
        return p;
    }
}

} // namespace

// Both shared instances must exist by now, as they are dereferenced at once.
EffectHelper::EffectHelper() : EffectHelper(*SoundRepository::Instance(), Core::Instance()->GetSystemTimer()) {}

EffectHelper::EffectHelper(SoundRepository& sounds, IntrusivePtr<Timer> clock)
    : m_sounds(sounds), m_clock(std::move(clock))
{
}

EffectHelper::~EffectHelper() = default;

// The caller gets an unattached group and places it so that its origin is the spot to point at.
// BuildRichTextNode fills in the size, so it has to run before the bubble can be placed.
IntrusivePtr<SceneNode> EffectHelper::CreateAnimatedQuad(const std::string& text, int32_t side, bool popIn)
{
    IntrusivePtr<SceneNode> group = new SceneNode();
    Vector2 size;
    IntrusivePtr<SceneNode> bubble = BuildRichTextNode(text, size, false);
    Vector3 position = bubble->GetPosition();
    position.z = -1.0f;
    bubble->SetPosition(BubblePosition(side, size, position), true);

    QuadGeometry quad = QuadGeometry::QuadGeometryUnit(kBubbleColour);
    PointerCorners(side, quad.vertexOffsets);
    IntrusivePtr<SceneNode> pointer = new SceneNode();
    pointer->SetQuad(quad);

    group->AddChild(bubble);
    group->AddChild(pointer);
    group->SetLayer(kBubbleLayer, true);

    if (popIn) {
        const int64_t now = group->Now();
        // The group starts at scale zero, then the keys take it from three times its size and
        // transparent to normal size and opaque over kPopInTime.
        group->SetScaleUniform(0.0f);
        IntrusivePtr<AnimationKey> start = new AnimationKey(now);
        start->SetColour(0x00FFFFFF);
        start->SetScaleUniform(3.0f);
        group->AddKey(start);
        IntrusivePtr<AnimationKey> end = new AnimationKey(now + kPopInTime);
        end->SetColour(0xFFFFFFFF);
        end->SetScaleUniform(1.0f);
        group->AddKey(end);
    }
    return group;
}

// Animates a deep copy, so the node itself keeps its place, colour and keys. A null node is
// ignored.
void EffectHelper::PlayMoveAndFade(const IntrusivePtr<SceneNode>& node)
{
    if (!node)
        return;
    IntrusivePtr<SceneNode> copy = NodeAs<SceneNode>(node->DeepClone(true));
    const int64_t now = copy->Now();
    // The world position is needed because the copy is handed to the application on its own,
    // without the node's parents. The small z shift keeps it from sharing the original's depth.
    const Vector3 start = node->GetWorldPosition() + Vector3(0.0f, 0.0f, -0.001f);
    copy->SetPosition(start, true);
    copy->SetBlendMode(1, true);
    copy->SetAlpha(kMoveAndFadeAlpha);

    IntrusivePtr<AnimationKey> end = new AnimationKey(now + kMoveAndFadeTime);
    end->SetColour(0x00FFFFFF);
    end->SetScaleUniform(kMoveAndFadeScale);
    end->SetPosition(start + Vector3(0.0f, -kMoveAndFadeRise, 0.0f));
    copy->AddKey(end);
    // The same length as the animation, so the copy's time runs out as it reaches full
    // transparency.
    copy->SetTimeout(kMoveAndFadeTime);
    EngineApplication::Instance()->AddNode(copy, true, true);
}

// Returns true only when another playlist was started; an unknown file or the one already current
// leaves the music untouched.
bool EffectHelper::SwitchMusic(const std::string& file)
{
    IntrusivePtr<PlayList> next = m_sounds.GetPlaylist(file);
    if (!next || next == m_music)
        return false;
    const float volume = Config::Instance()->GetSettings().musicVolume;
    const int64_t now = m_clock->GetTime();
    // Both fades share one time span, the old list falling from the set volume to 0 while the new
    // one rises. The first music has nothing to replace and starts without a fade.
    if (m_music) {
        m_music->SetFade(true, now, now + kMusicFadeTime, volume, 0.0f, true);
        // Silenced before Play, so that the new list does not start at its own volume over the old
        // one.
        next->SetVolume(0.0f);
        next->SetFade(true, now, now + kMusicFadeTime, 0.0f, volume, false);
    }
    next->Play();
    m_music = next;
    return true;
}
