#include "client/mapview/MapView.h"

#include <algorithm>
#include <vector>

#include "client/items/NameTables.h"
#include "core/Core.h"
#include "core/MathUtil.h"
#include "scene/EngineApplication.h"
#include "client/mapview/MapEffect.h"

namespace {

const float TileHalfWidth = 30.0f;
const float TileHalfHeight = 15.0f;
// The camera does not move for less than this distance.
const float ScrollDeadZone = 3.0f;
const float MinScrollDistance = 4.0f;
const float MaxScrollDistance = 600.0f;
const float ScrollSpeedPerUnit = 5.0f;
// The draw layers of the ground, the fog overlay and the cell effects.
const int32_t GroundLayer = 0;
const int32_t OverlayLayer = 2;
// Cell pictures stand in front of the cells' own.
const float PlacedNodeDepth = -20.0f;
// An effect shows for this long after its delay, the last 50 ms leaving.
const int32_t EffectLifetime = 1500;

// The first step of both effects: the game timer, a time-out after the
// keys, the effect layer, centred and transparent. Returns the node's time
// then.
int64_t PrepareEffect(SceneNode& node, int32_t delayMs)
{
    node.SetTimer(Core::Instance()->GetGameTimer(), true, true);
    const int64_t now = node.Now();
    node.SetTimeoutValue(now + delayMs + EffectLifetime);
    node.SetLayer(EffectLayer, true);
    node.SetAlignedPosition(Vector2(), kAlignCentre, kAlignCentre);
    node.SetAlpha(0);
    return now;
}

// One key of an effect, its time from the effect's start.
struct EffectKey {
    int32_t time;
    bool hasColour;
    uint32_t colour;
    bool hasScale;
    float scale;
};

// Pops up yellow past its size, settles, shrinks away.
const std::vector<EffectKey> PopKeys = {
    {0, true, 0x00FFFFFF, true, 0.0f},
    {100, true, 0xFFFFFF00, true, 1.2f},
    {150, true, 0xFFFFFFFF, true, 1.0f},
    {EffectLifetime - 50, false, 0, true, 1.0f},
    {EffectLifetime, false, 0, true, 0.0f},
};
const std::vector<EffectKey> FadeKeys = {
    {0, true, 0x00FFFFFF, false, 0.0f},
    {150, true, 0xFFFFFFFF, false, 0.0f},
    {EffectLifetime - 50, true, 0xFFFFFFFF, false, 0.0f},
    {EffectLifetime, true, 0x00FFFFFF, false, 0.0f},
};

// The keys from start on; without a delay the first is not needed, the
// node starting as it is.
void AddEffectKeys(SceneNode& node, int64_t start, int32_t delayMs, const std::vector<EffectKey>& keys)
{
    for (const EffectKey& step : keys) {
        if (step.time == 0 && delayMs == 0) {
            continue;
        }
        IntrusivePtr<AnimationKey> key(new AnimationKey(start + step.time));
        if (step.hasColour) {
            key->SetColour(step.colour);
        }
        if (step.hasScale) {
            key->SetScaleUniform(step.scale);
        }
        node.AddKey(key);
    }
}

} // namespace

MapView::MapView() : m_effects(new MapEffectList()) {}

Vector2 MapView::CellToScreen(const Point16& cell, bool inView) const
{
    const float cx = float(cell.x) - float(m_width) * 0.5f;
    const float cy = float(cell.y) - float(m_height) * 0.5f;
    Vector2 position((cx + cy + 1.0f) * TileHalfWidth, (cy - cx) * TileHalfHeight);
    if (inView) {
        position += GetScrollPosition();
    }
    return position;
}

Point16 MapView::ScreenToCell(const Vector2& point, bool inView) const
{
    Vector2 local = point;
    if (inView) {
        local = local - GetScrollPosition();
    }
    const float scale = m_mapLayer ? m_mapLayer->GetScale().x : 1.0f;
    const float x = local.x / (TileHalfWidth * scale);
    const float y = local.y / (TileHalfHeight * scale);
    float a = (x - y) * 0.5f + float(m_width) * 0.5f;
    float b = (x + y) * 0.5f + float(m_height) * 0.5f;
    // Truncation alone would fold the cells on both sides of 0 into one.
    if (a < 0.0f) {
        a -= 1.0f;
    }
    if (b < 0.0f) {
        b -= 1.0f;
    }
    return Point16(int16_t(int32_t(a)), int16_t(int32_t(b)));
}

bool MapView::ContainsCell(const Point16& cell) const
{
    return cell.x >= 0 && cell.x < m_width && cell.y >= 0 && cell.y < m_height;
}

bool MapView::IsCellOnScreen(const Point16& cell) const
{
    return IsPointInRect(CellToScreen(cell, true), ViewMin, ViewMax);
}

Vector2 MapView::GetScrollPosition() const
{
    if (!m_mapLayer) {
        return Vector2();
    }
    const Vector3& position = m_mapLayer->GetPosition();
    return Vector2(position.x, position.y);
}

void MapView::SetScrollPosition(const Vector2& position)
{
    if (m_mapLayer) {
        m_mapLayer->SetPosition(Vector3(position.x, position.y, 0.0f), true);
    }
}

bool MapView::SetScrollTarget(const Vector2& target)
{
    if (!ContainsCell(ScreenToCell(target, false))) {
        return false;
    }
    m_scrollTarget = target;
    return true;
}

Vector2 MapView::ScrollStep(const Vector2& position, const Vector2& target, int32_t elapsedMs)
{
    const Vector2 difference = target - position;
    const float distance = difference.Length();
    if (!(distance > ScrollDeadZone)) {
        return position;
    }
    const float clamped = std::min(std::max(distance, MinScrollDistance), MaxScrollDistance);
    const float step = clamped * (float(elapsedMs) * 0.001f * ScrollSpeedPerUnit);
    return position + difference.Normalized().Scaled(step);
}

bool MapView::IsScrolling() const
{
    return (GetScrollPosition() - m_scrollTarget).Length() >= kSettledDistance;
}

bool MapView::IsPlaying() const
{
    const PtrList<MapEffect>& effects = m_effects->GetEffects();
    return IsScrolling() ||
           std::any_of(effects.begin(), effects.end(), [](const IntrusivePtr<MapEffect>& effect) { return effect->IsAlive(); });
}

void MapView::UpdateScroll()
{
    const int64_t now = Core::Instance()->GetGameTimer()->GetTime();
    // Only the low 32 bits count, as a signed difference.
    const uint32_t nowLow = uint32_t(now);
    const uint32_t lastLow = uint32_t(m_lastScrollTime);
    if (m_lastScrollTime != 0 && nowLow != lastLow) {
        const int32_t elapsed = int32_t(nowLow - lastLow);
        SetScrollPosition(ScrollStep(GetScrollPosition(), m_scrollTarget, elapsed));
        m_effects->RemoveFinished();
    }
    m_lastScrollTime = now;
}

void MapView::Reset()
{
    if (m_mapLayer) {
        m_mapLayer->Expire(true);
    }
    m_groundNode = nullptr;
    m_overlayNode = nullptr;
    m_mapLayer = new SceneNode();
    m_mapLayer->SetTimer(Core::Instance()->GetGameTimer(), false, false);
    m_mapLayer->SetPosition(Vector3(), true);
    m_lastScrollTime = 0;
    m_effects->Clear();
}

void MapView::SetSize(int16_t width, int16_t height)
{
    m_width = width;
    m_height = height;
}

void MapView::SetMapSize(int16_t width, int16_t height, const IntrusivePtr<SceneNode>& ground)
{
    SetSize(width, height);
    Reset();
    if (ground) {
        m_groundNode = ground;
        m_groundNode->SetLayer(GroundLayer, true);
        m_mapLayer->AddChild(m_groundNode);
    }
    m_overlayNode = new SceneNode();
    m_overlayNode->SetPosition(Vector3(0.0f, 0.0f, 1.0f), true);
    m_overlayNode->SetLayer(OverlayLayer, false);
    m_mapLayer->AddChild(m_overlayNode);
    EngineApplication::Instance()->AddNode(m_mapLayer, true, true);
}

void MapView::PlaceNodeAtCell(const Point16& cell, const IntrusivePtr<SceneNode>& node, int32_t lifetimeMs,
                              int32_t layer)
{
    if (!node || !m_mapLayer) {
        return;
    }
    node->SetLayer(layer, true);
    const Vector2 position = CellToScreen(cell, false);
    node->SetPosition(Vector3(position.x, position.y, PlacedNodeDepth), true);
    m_mapLayer->AddChild(node);
    node->SetLifetime(lifetimeMs, false);
}

void MapView::ShowPopEffect(const Point16& cell, const IntrusivePtr<SceneNode>& node, int32_t delayMs)
{
    if (!node) {
        return;
    }
    // Centred and stacked at the size it settles at: shrunk to nothing
    // first, it would take no room, and the pops of one cell would cover
    // each other.
    node->SetScaleUniform(1.0f);
    const int64_t start = PrepareEffect(*node, delayMs) + delayMs;
    m_effects->ShowAt(cell, node);
    node->SetScaleUniform(0.0f);
    AddEffectKeys(*node, start, delayMs, PopKeys);
}

void MapView::ShowFadeEffect(const Point16& cell, const IntrusivePtr<SceneNode>& node, int32_t delayMs)
{
    if (!node) {
        return;
    }
    const int64_t start = PrepareEffect(*node, delayMs) + delayMs;
    AddEffectKeys(*node, start, delayMs, FadeKeys);
    m_effects->ShowAt(cell, node);
}
