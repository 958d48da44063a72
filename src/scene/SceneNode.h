#pragma once

#include <cstdint>

#include "scene/MovingNode.h"

// Random jitter of a node's position and scale: new offsets every period,
// from time begin until time end (0: for ever).
class NoiseRecord : public RefCounted {
public:
    int64_t period = 100;
    Vector3 positionAmplitude;
    Vector2 scaleAmplitude;
    int64_t lastChange = 0;
    // The node's undisturbed values, saved at each change.
    Vector3 basePosition;
    Vector2 baseScale;
    bool active = false;
    Vector3 positionOffset;
    Vector2 scaleOffset;
    int64_t timeBegin = 0;
    int64_t timeEnd = 0;
};

// The node that every picture is made of. Adds a lifetime with a burst of
// the emitters at its end, emitters that spawn copies of their subtree (the
// templates), noise, a trail stretching back to a start point, rotation
// along the direction of motion, and freezing.
class SceneNode : public MovingNode {
public:
    SceneNode();
    ~SceneNode() override;

    void Update() override;
    IntrusivePtr<HierarchyNode> Clone(bool withEmitter) const override;
    IntrusivePtr<HierarchyNode> DeepClone(bool withEmitter) const override;
    void Start(int64_t startTime, bool recursive) override;

    // 0 bursts now. With register, a copy made now bursts at the time from
    // the application's timed list and this node is left alone. Otherwise
    // the node bursts then and is removed 5000 ms later (or the time after
    // an earlier time-out).
    void SetLifetime(int32_t milliseconds, bool registerCopy);
    void SetNoise(bool enable, int64_t timeBegin, int64_t timeEnd, int64_t period, const Vector3& positionAmplitude,
                  const Vector2& scaleAmplitude);
    // A null trail node removes the trail. The trail node hangs from this
    // node's position, one texel wide, stretching toward start.
    void SetTrail(const IntrusivePtr<SceneNode>& trail, const Vector3& start, float length);
    // Spawns the emitter's copies (count per call) and plays its sound; final
    // marks the end-of-life burst.
    void EmitChildren(bool final);
    // Fires the emitters of the node and of its direct children once.
    void EndOfLife();
    // Hides and freezes every node below, leaving this node's emitter active.
    void FreezeEmitterTemplates();

    bool GetRotateToDirection() const { return m_rotateToDirection; }
    void SetRotateToDirection(bool rotate) { m_rotateToDirection = rotate; }
    int64_t GetEndOfLife() const { return m_endOfLife; }
    bool IsFrozen() const { return m_frozen; }
    const IntrusivePtr<NoiseRecord>& GetNoise() const { return m_noise; }
    const IntrusivePtr<SceneNode>& GetTrail() const { return m_trail; }
    const Vector3& GetTrailStart() const { return m_trailStart; }
    float GetTrailLength() const { return m_trailLength; }

    // SceneNode objects alive in the program.
    static int32_t GetLiveCount() { return s_liveCount; }

protected:
    SceneNode(const SceneNode& other);

private:
    void UpdateNoise(int64_t now);
    void UpdateTrail();
    // The copy's start velocity or acceleration: base's length plus up to
    // range more, in a random direction (or along current, unless zero).
    static Vector3 RandomVector(const Vector3& base, int32_t range, const Vector3& current);
    void PlaceSpawn(const IntrusivePtr<SceneNode>& copy, bool attached);

    bool m_rotateToDirection = false;
    int64_t m_endOfLife = 0;
    IntrusivePtr<NoiseRecord> m_noise;
    IntrusivePtr<SceneNode> m_trail;
    float m_trailLength = 0.0f;
    Vector3 m_trailStart;
    bool m_frozen = false;

    static int32_t s_liveCount;
};
