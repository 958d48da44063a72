#pragma once

#include "core/Vector.h"
#include "scene/HierarchyNode.h"

// Adds the local placement (relative to the parent) and the world placement
// it gives. World coordinates are pixels from the centre of the view; y grows
// downwards; z is the depth that orders drawing within a layer.
class TransformNode : public HierarchyNode {
public:
    TransformNode() = default;

    bool AddChild(const IntrusivePtr<HierarchyNode>& child) override;
    bool RemoveChild(const IntrusivePtr<HierarchyNode>& child, bool notify) override;
    void RemoveAllChildren() override;

    const Vector3& GetPosition() const { return m_position; }
    float GetRotation() const { return m_rotation; }
    const Vector2& GetScale() const { return m_scale; }
    const Vector3& GetWorldPosition() const { return m_worldPosition; }
    float GetWorldRotation() const { return m_worldRotation; }
    const Vector2& GetWorldScale() const { return m_worldScale; }
    const Vector2& GetBoundScale() const { return m_boundScale; }

    // The setters do nothing for an unchanged value. A change of depth,
    // rotation or scale takes the node and its subtree out of the draw set
    // until the next draw, which puts them back in their new places.
    void SetPosition(const Vector3& position, bool updateWorld);
    void SetRotation(float rotation, bool updateWorld);
    void SetScale(const Vector2& scale, bool updateWorld);
    void SetPositionXYZ(float x, float y, float z) { SetPosition(Vector3(x, y, z), true); }
    void SetScaleXY(float x, float y) { SetScale(Vector2(x, y), true); }
    void SetScaleUniform(float scale) { SetScale(Vector2(scale, scale), true); }
    // A factor on the node's own quad only; children do not inherit it.
    void SetBoundScale(const Vector2& scale) { m_boundScale = scale; }

    // Recomputes the world placement of the node and its whole subtree. The
    // parent's rotation turns the offset but not the scale axes.
    void UpdateWorldTransform();

protected:
    TransformNode(const TransformNode& other) = default;

private:
    // Takes the node and its subtree out of the draw set until the next draw.
    void Resort();

    Vector3 m_position;
    float m_rotation = 0.0f;
    Vector2 m_scale{1.0f, 1.0f};
    Vector3 m_worldPosition;
    float m_worldRotation = 0.0f;
    Vector2 m_worldScale{1.0f, 1.0f};
    Vector2 m_boundScale{1.0f, 1.0f};
};
