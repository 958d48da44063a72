/*
 * Moves a node by velocity and acceleration over the clock time since its last update, then runs
 * the keyframe step. That step comes last, so position keys override the motion.
 */
#include "scene/MovingNode.h"

#include <cmath>

#include "scene/VectorMath.h"

namespace {
const double kTwoPi = 6.283185307179586;
}

void MovingNode::SetAcceleration(const Vector3& acceleration)
{
    m_acceleration = acceleration;
    m_hasAcceleration = true;
}

void MovingNode::SetRoam(int32_t type, float value)
{
    m_roamType = type;
    m_roamValue = value;
}

IntrusivePtr<HierarchyNode> MovingNode::Clone(bool) const
{
    IntrusivePtr<MovingNode> copy = new MovingNode(*this);
    copy->UpdateWorldTransform();
    return copy;
}

void MovingNode::Update()
{
    const int64_t now = Now();
    if (m_lastMove != 0 && now > m_lastMove) {
        Vector3 position = GetPosition();
        const float dt = float(now - m_lastMove) * 0.001f;
        Vector3 v = m_velocity;
        const Vector3 acceleration = GetAcceleration();
        v += Vector3(acceleration.x * dt, acceleration.y * dt, acceleration.z * dt);
        if (m_roamType == kRoamTurn) {
            v = Turned(v, dt * m_roamValue);
        }
        m_velocity = v;
        if (m_roamType == kRoamWobble) {
            // Turns only the local copy, after the velocity was stored, so the wobble does not
            // build up. At now = 250 the sine is 1 and the turn is the full roam value.
            v = Turned(v, float(std::sin(double(now) * kTwoPi * 0.001)) * m_roamValue);
        }
        position.x += dt * v.x;
        position.y += dt * v.y;
        SetPosition(position, true);
    }
    m_lastMove = now;
    KeyframedNode::Update();
}
