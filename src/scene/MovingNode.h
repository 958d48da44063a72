#pragma once

#include <cstdint>

#include "scene/KeyframedNode.h"

// Roam types of a moving node.
enum RoamType : int32_t {
    kRoamNone = -1,
    // The velocity turns steadily by the roam value, radians per second.
    kRoamTurn = 0,
    // The course wobbles by up to the roam value, radians, once a second;
    // the stored velocity stays.
    kRoamWobble = 1,
};

// Adds velocity (pixels per second), acceleration (pixels per second
// squared) and roaming. A node moves from its second update on; z never moves.
class MovingNode : public KeyframedNode {
public:
    MovingNode() = default;

    void Update() override;
    IntrusivePtr<HierarchyNode> Clone(bool withEmitter) const override;

    Vector3& GetVelocity() { return m_velocity; }
    const Vector3& GetVelocity() const { return m_velocity; }
    void SetVelocity(const Vector3& velocity) { m_velocity = velocity; }
    // (0, 0, 0) until set.
    Vector3 GetAcceleration() const { return m_hasAcceleration ? m_acceleration : Vector3(); }
    void SetAcceleration(const Vector3& acceleration);
    int32_t GetRoamType() const { return m_roamType; }
    float GetRoamValue() const { return m_roamValue; }
    void SetRoam(int32_t type, float value);

protected:
    MovingNode(const MovingNode& other) = default;

private:
    Vector3 m_velocity;
    int64_t m_lastMove = 0;
    int32_t m_roamType = kRoamNone;
    float m_roamValue = 0.0f;
    bool m_hasAcceleration = false;
    Vector3 m_acceleration;
};
