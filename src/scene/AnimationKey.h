#pragma once

#include <cstdint>

#include "core/RefCounted.h"
#include "core/Vector.h"

// What a node shall look like at one time: any of position, rotation, scale
// and colour. Times are milliseconds of the node's clock, relative until the
// node is started.
class AnimationKey : public RefCounted {
public:
    explicit AnimationKey(int64_t time) : m_time(time) {}

    int64_t& GetTime() { return m_time; }
    int64_t GetTime() const { return m_time; }
    bool IsApplied() const { return m_applied; }
    void SetApplied(bool applied) { m_applied = applied; }
    // True when the key carries no value at all.
    bool IsEmpty() const { return !m_hasPosition && !m_hasRotation && !m_hasScale && !m_hasColour; }

    void SetPosition(const Vector3& position);
    void SetPositionXYZ(float x, float y, float z) { SetPosition(Vector3(x, y, z)); }
    void SetRotation(float rotation);
    void SetScale(const Vector2& scale);
    void SetScaleUniform(float scale) { SetScale(Vector2(scale, scale)); }
    void SetColour(uint32_t colour);

    bool HasPosition() const { return m_hasPosition; }
    bool HasRotation() const { return m_hasRotation; }
    bool HasScale() const { return m_hasScale; }
    bool HasColour() const { return m_hasColour; }
    const Vector3& GetPosition() const { return m_position; }
    float GetRotation() const { return m_rotation; }
    const Vector2& GetScale() const { return m_scale; }
    uint32_t GetColour() const { return m_colour; }

    void ClearPosition() { m_hasPosition = false; }
    void ClearRotation() { m_hasRotation = false; }
    void ClearScale() { m_hasScale = false; }
    void ClearColour() { m_hasColour = false; }

private:
    int64_t m_time;
    bool m_applied = false;
    bool m_hasPosition = false;
    Vector3 m_position;
    bool m_hasRotation = false;
    float m_rotation = 0.0f;
    bool m_hasScale = false;
    Vector2 m_scale;
    bool m_hasColour = false;
    uint32_t m_colour = 0;
};
