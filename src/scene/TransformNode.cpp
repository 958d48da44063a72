/*
 * Combines a node's local position, rotation and scale with its parent's world values and passes
 * the result down the subtree. Linking or unlinking a child comes first and the recomputation
 * second, because the new world values depend on the parent the child then has. The setters ignore
 * an unchanged value; with updateWorld false the world values stay old until a later
 * UpdateWorldTransform, so several changes can share one pass.
 */
#include "scene/TransformNode.h"

#include "core/MathUtil.h"
#include "scene/EngineApplication.h"

bool TransformNode::AddChild(const IntrusivePtr<HierarchyNode>& child)
{
    if (!HierarchyNode::AddChild(child)) {
        return false;
    }
    // The child joined the draw set with its old placement: it comes back at
    // the next draw with the new one.
    if (child->GetOwner() != nullptr) {
        EngineApplication::Instance()->RemoveNode(child, true, true, true);
    }
    NodeAs<TransformNode>(child.Get())->UpdateWorldTransform();
    return true;
}

bool TransformNode::RemoveChild(const IntrusivePtr<HierarchyNode>& handle, bool notify)
{
    // The caller's handle may be the child list's own element, so this copy keeps the child alive
    // and reachable after the removal.
    IntrusivePtr<HierarchyNode> child = handle;
    if (!HierarchyNode::RemoveChild(child, notify)) {
        return false;
    }
    NodeAs<TransformNode>(child.Get())->UpdateWorldTransform();
    return true;
}

void TransformNode::RemoveAllChildren()
{
    // The base call empties the list, so the children to recompute are collected before it.
    NodeList children = SnapshotChildren();
    HierarchyNode::RemoveAllChildren();
    for (const IntrusivePtr<HierarchyNode>& child : children) {
        NodeAs<TransformNode>(child.Get())->UpdateWorldTransform();
    }
}

void TransformNode::Resort()
{
    EngineApplication::Instance()->RemoveNode(Self(), true, true, true);
}

void TransformNode::SetPosition(const Vector3& position, bool updateWorld)
{
    if (position.x == m_position.x && position.y == m_position.y && position.z == m_position.z) {
        return;
    }
    // Of the three coordinates only the depth is a sort key; moving in x or y keeps the node's
    // place in the draw order.
    if (position.z != m_position.z) {
        Resort();
    }
    m_position = position;
    if (updateWorld) {
        UpdateWorldTransform();
    }
}

void TransformNode::SetRotation(float rotation, bool updateWorld)
{
    if (rotation == m_rotation) {
        return;
    }
    Resort();
    m_rotation = rotation;
    if (updateWorld) {
        UpdateWorldTransform();
    }
}

void TransformNode::SetScale(const Vector2& scale, bool updateWorld)
{
    if (scale.x == m_scale.x && scale.y == m_scale.y) {
        return;
    }
    Resort();
    m_scale = scale;
    if (updateWorld) {
        UpdateWorldTransform();
    }
}

void TransformNode::UpdateWorldTransform()
{
    Vector3 parentPosition;
    float parentRotation = 0.0f;
    Vector2 parentScale(1.0f, 1.0f);
    if (GetParent() != nullptr) {
        const TransformNode* parent = NodeAs<TransformNode>(GetParent());
        parentPosition = parent->m_worldPosition;
        parentRotation = parent->m_worldRotation;
        parentScale = parent->m_worldScale;
    }
    float sx = m_position.x * parentScale.x;
    float sy = m_position.y * parentScale.y;
    float c = FastCos(parentRotation);
    float s = FastSin(parentRotation);
    const float oldDepth = m_worldPosition.z;
    // The offset is scaled, then turned, then added; depth is only added. Under a parent at (100,
    // 50) with scale 2 and a quarter turn, a local (10, 0) becomes (20, 0), then (0, 20), and
    // lands at about (100, 70).
    m_worldPosition = Vector3(parentPosition.x + c * sx - s * sy, parentPosition.y + s * sx + c * sy,
                              parentPosition.z + m_position.z);
    // The world depth sorts the draw: a drawn node joins again at its new place.
    if (m_worldPosition.z != oldDepth && GetOwner() != nullptr) {
        GetOwner()->RemoveNode(Self(), false, true, true);
    }
    m_worldRotation = m_rotation + parentRotation;
    // Scales multiply axis by axis, whatever the rotation.
    m_worldScale = Vector2(m_scale.x * parentScale.x, m_scale.y * parentScale.y);
    // Children read this node's world values, so they follow once all three are set.
    if (GetChildren()) {
        for (const IntrusivePtr<HierarchyNode>& child : GetChildren()->nodes) {
            NodeAs<TransformNode>(child.Get())->UpdateWorldTransform();
        }
    }
}
