#pragma once

#include <cstdint>
#include <vector>

#include "scene/AnimationKey.h"
#include "scene/SpriteNode.h"

// Adds timed keys for position, rotation, scale and colour. Between two keys
// of a value the node moves linearly; after the last key the value holds,
// and is written again on every update until its channel is cleared.
class KeyframedNode : public SpriteNode {
public:
    // Channel numbers of ClearKeyChannel.
    enum KeyChannelNumber : int32_t { kPositionChannel = 0, kScaleChannel = 1, kRotationChannel = 2, kColourChannel = 3 };

    KeyframedNode() = default;

    // A node file's keyframe item: its time sub-item must come first and
    // creates the key (a later one starts it afresh); null when another
    // sub-item precedes it or there is none.
    static IntrusivePtr<AnimationKey> ReadKeyframe(const XMLElement& element);

    void Update() override;
    IntrusivePtr<HierarchyNode> Clone(bool withEmitter) const override;
    void Start(int64_t startTime, bool recursive) override;

    // A key at the time of an existing key replaces that key's values
    // entirely. A key not later than the last update takes effect at once.
    // On a started node times are clock times.
    void AddKey(const IntrusivePtr<AnimationKey>& key);
    // A key of the colour alone.
    void AddColourKey(int64_t time, uint32_t colour);
    void ClearKeys();
    // Removes the values of one channel from every key and drops the keys
    // left empty or applied.
    void ClearKeyChannel(int32_t channel);
    // An alpha fade over white from a1 at t1 to a2 at t2; false removes every colour key.
    void AnimateColour(bool enable, int64_t t1, int64_t t2, uint8_t a1, uint8_t a2);
    // false removes every scale key.
    void AnimateScale(bool enable, int64_t t1, int64_t t2, const Vector2& s1, const Vector2& s2);
    bool HasPendingKeys() const;
    // In time order.
    const std::vector<IntrusivePtr<AnimationKey>>& GetKeys() const { return m_keys; }

protected:
    KeyframedNode(const KeyframedNode& other);

private:
    template <class Value>
    struct Channel {
        // 0: no value taken yet.
        int64_t reachedTime = 0;
        Value reached{};
        bool hasKeys = false;
    };

    template <class Visitor>
    void ForEachChannel(Visitor&& visit);
    void RefreshChannels();
    void PurgeKeys();
    void AddAlphaKey(int64_t time, uint8_t alpha);
    void AddScaleKey(int64_t time, const Vector2& scale);

    std::vector<IntrusivePtr<AnimationKey>> m_keys;
    int64_t m_lastApplied = -1;
    Channel<Vector3> m_position;
    Channel<float> m_rotation;
    Channel<Vector2> m_scale;
    Channel<uint32_t> m_colour;
};
