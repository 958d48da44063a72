#include "client/mapview/MapEffect.h"

#include "client/mapview/MapView.h"
#include "core/Core.h"

namespace {

// Pictures stand this far above their cell's centre.
const float EffectRise = 70.0f;
const float EffectDepth = -100.0f;
// The group drifts upwards, in units per second.
const float DriftSpeed = 20.0f;
// The gap between stacked pictures.
const float StackGap = 10.0f;

} // namespace

MapEffect::MapEffect(const Point16& cell)
    : m_cell(cell), m_group(new SceneNode()),
      m_base(MapView::Instance()->CellToScreen(cell, false) + Vector2(0.0f, -EffectRise))
{
    m_group->SetLayer(EffectLayer, false);
    m_group->SetPosition(Vector3(m_base.x, m_base.y, EffectDepth), true);
    m_group->SetTimer(Core::Instance()->GetGameTimer(), true, true);
    m_group->SetVelocity(Vector3(0.0f, -DriftSpeed, 0.0f));
    const IntrusivePtr<SceneNode>& layer = MapView::Instance()->GetMapLayer();
    if (layer) {
        layer->AddChild(m_group);
    }
}

MapEffect::~MapEffect()
{
    m_group->Expire(true);
}

void MapEffect::AddNode(const IntrusivePtr<SceneNode>& node)
{
    Vector2 minimum;
    Vector2 maximum;
    node->GetBounds(minimum, maximum);
    const float height = (maximum.y - minimum.y) + StackGap;
    const Vector3 raised = m_group->GetPosition() + Vector3(0.0f, -height, 0.0f);
    m_group->SetPosition(raised, true);
    // The picture stands on the base, its lowest point there: raising the
    // earlier ones by its height and the gap then keeps them clear of it,
    // however tall each is. Centred on the base, a taller earlier picture
    // would reach down over it.
    const Vector3& own = node->GetPosition();
    node->SetPosition(Vector3(own.x + m_base.x, m_base.y - maximum.y, own.z) - raised, true);
    m_group->AddChild(node);
}

bool MapEffect::IsAlive() const
{
    for (const IntrusivePtr<HierarchyNode>& child : m_group->SnapshotChildren()) {
        if (child->IsAlive()) {
            return true;
        }
    }
    return false;
}

IntrusivePtr<MapEffect> MapEffectList::FindOrAdd(const Point16& cell, bool create)
{
    for (const IntrusivePtr<MapEffect>& effect : m_effects) {
        if (effect->GetCell() == cell) {
            return effect;
        }
    }
    if (!create) {
        return nullptr;
    }
    m_effects.push_back(IntrusivePtr<MapEffect>(new MapEffect(cell)));
    return m_effects.back();
}

void MapEffectList::ShowAt(const Point16& cell, const IntrusivePtr<SceneNode>& node)
{
    FindOrAdd(cell, true)->AddNode(node);
}

void MapEffectList::RemoveFinished()
{
    for (auto effect = m_effects.begin(); effect != m_effects.end(); ++effect) {
        if (!(*effect)->IsAlive()) {
            m_effects.erase(effect);
            return;
        }
    }
}
