/*
 * Animates position, rotation, scale and colour from a list of keys sorted by time. A channel
 * struct tells how to read, clear and apply one kind of value, and ForEachChannel pairs it with
 * the member that holds its state, so one generic lambda serves all four. Update folds the keys
 * that are due into the reached values, then moves from there towards the next key of the channel.
 * Start shifts the stored times from relative to clock time, so keys added after it must use clock
 * time.
 */
#include "scene/KeyframedNode.h"

#include <algorithm>

#include "scene/NodeValues.h"

namespace {

float Mix(float a, float b, float t)
{
    return a + (b - a) * t;
}

Vector2 Mix(const Vector2& a, const Vector2& b, float t)
{
    return Vector2(Mix(a.x, b.x, t), Mix(a.y, b.y, t));
}

Vector3 Mix(const Vector3& a, const Vector3& b, float t)
{
    return Vector3(Mix(a.x, b.x, t), Mix(a.y, b.y, t), Mix(a.z, b.z, t));
}

// How each channel reads keys and the node. Between gives the value at
// elapsed of span from a to b; false leaves the node untouched.
template <class V>
struct LinearChannel {
    using Value = V;
    // A span of 0 (a clock that went back) keeps the value reached.
    static bool Between(const V& a, const V& b, int64_t elapsed, int64_t span, V& value)
    {
        // The quotient is taken in double and then narrowed. From 10 to 20 with 250 of 1000 ms
        // gone, t is 0.25 and the value 12.5.
        value = span == 0 ? a : Mix(a, b, float(double(elapsed) / double(span)));
        return true;
    }
};

struct PositionChannel : LinearChannel<Vector3> {
    // The number indexes the array of next keys in Update, so the four must stay distinct and
    // within 0 to 3.
    static const int32_t kNumber = KeyframedNode::kPositionChannel;
    static bool Has(const AnimationKey& key) { return key.HasPosition(); }
    static Value Get(const AnimationKey& key) { return key.GetPosition(); }
    static void Clear(AnimationKey& key) { key.ClearPosition(); }
    static Value Current(const KeyframedNode& node) { return node.GetPosition(); }
    static void Apply(KeyframedNode& node, const Value& value) { node.SetPosition(value, true); }
};

struct RotationChannel : LinearChannel<float> {
    static const int32_t kNumber = KeyframedNode::kRotationChannel;
    static bool Has(const AnimationKey& key) { return key.HasRotation(); }
    static Value Get(const AnimationKey& key) { return key.GetRotation(); }
    static void Clear(AnimationKey& key) { key.ClearRotation(); }
    static Value Current(const KeyframedNode& node) { return node.GetRotation(); }
    static void Apply(KeyframedNode& node, const Value& value) { node.SetRotation(value, true); }
};

struct ScaleChannel : LinearChannel<Vector2> {
    static const int32_t kNumber = KeyframedNode::kScaleChannel;
    static bool Has(const AnimationKey& key) { return key.HasScale(); }
    static Value Get(const AnimationKey& key) { return key.GetScale(); }
    static void Clear(AnimationKey& key) { key.ClearScale(); }
    static Value Current(const KeyframedNode& node) { return node.GetScale(); }
    static void Apply(KeyframedNode& node, const Value& value) { node.SetScale(value, true); }
};

struct ColourChannel {
    using Value = uint32_t;
    static const int32_t kNumber = KeyframedNode::kColourChannel;
    static bool Has(const AnimationKey& key) { return key.HasColour(); }
    static Value Get(const AnimationKey& key) { return key.GetColour(); }
    static void Clear(AnimationKey& key) { key.ClearColour(); }
    static Value Current(const KeyframedNode& node) { return node.GetQuad().colours[0]; }
    static void Apply(KeyframedNode& node, const Value& value)
    {
        QuadGeometry quad = node.GetQuad();
        quad.SetColour(value);
        node.SetQuad(quad);
    }
    // Byte by byte in whole numbers, truncating toward zero.
    static bool Between(Value a, Value b, int64_t elapsed, int64_t span, Value& value)
    {
        // Whole-number division by 0 has to be avoided; false makes Update leave the colour alone.
        if (span == 0) {
            return false;
        }
        value = 0;
        for (int shift = 24; shift >= 0; shift -= 8) {
            int64_t from = (a >> shift) & 0xFF;
            int64_t to = (b >> shift) & 0xFF;
            // From 255 to 0 at elapsed 1 of 2 the step is -255 / 2 = -127, giving 128; from 0 to
            // 255 it gives 127. The clamp keeps a result beyond the byte range from spilling into
            // neighbouring bytes.
            int64_t byte = std::clamp<int64_t>(from + (to - from) * elapsed / span, 0, 255);
            value |= uint32_t(byte) << shift;
        }
        return true;
    }
};

} // namespace

KeyframedNode::KeyframedNode(const KeyframedNode& other)
    : SpriteNode(other), m_rotation(other.m_rotation), m_colour(other.m_colour)
{
    for (const IntrusivePtr<AnimationKey>& key : other.m_keys) {
        // The copy gets key objects of its own, because Start shifts key times in place and would
        // otherwise shift the source's too.
        m_keys.push_back(new AnimationKey(*key));
    }
    m_position.hasKeys = other.m_position.hasKeys;
    m_scale.hasKeys = other.m_scale.hasKeys;
    // With reachedTime 0 the copy's channels take their starting values afresh at its first
    // update. m_lastApplied likewise begins at -1, so keys already passed in the source count
    // again.
    m_rotation.reachedTime = 0;
    m_colour.reachedTime = 0;
}

// Calls the visitor once per channel with an empty tag object and the channel's state. Visitors
// recover the channel type with decltype; the value types differ, so a plain loop could not hold
// them.
template <class Visitor>
void KeyframedNode::ForEachChannel(Visitor&& visit)
{
    visit(PositionChannel(), m_position);
    visit(RotationChannel(), m_rotation);
    visit(ScaleChannel(), m_scale);
    visit(ColourChannel(), m_colour);
}

IntrusivePtr<HierarchyNode> KeyframedNode::Clone(bool) const
{
    IntrusivePtr<KeyframedNode> copy = new KeyframedNode(*this);
    copy->UpdateWorldTransform();
    return copy;
}

void KeyframedNode::AddKey(const IntrusivePtr<AnimationKey>& key)
{
    auto it = std::find_if(m_keys.begin(), m_keys.end(), [&](const IntrusivePtr<AnimationKey>& existing) {
        return existing->GetTime() == key->GetTime();
    });
    IntrusivePtr<AnimationKey> stored = key;
    if (it != m_keys.end()) {
        stored = *it;
        if (stored != key) {
            *stored = *key;
        }
    } else {
        auto place = std::find_if(m_keys.begin(), m_keys.end(), [&](const IntrusivePtr<AnimationKey>& existing) {
            return existing->GetTime() > key->GetTime();
        });
        m_keys.insert(place, key);
    }
    const int64_t time = stored->GetTime();
    // Update passes over keys at or before m_lastApplied, so a key this late could be missed
    // there; its values are taken here at once.
    if (time <= GetLastUpdate()) {
        ForEachChannel([&](auto channelType, auto& channel) {
            using C = decltype(channelType);
            if (C::Has(*stored)) {
                channel.reachedTime = time;
                channel.reached = C::Get(*stored);
                C::Apply(*this, channel.reached);
            }
        });
    }
    RefreshChannels();
}

void KeyframedNode::RefreshChannels()
{
    ForEachChannel([&](auto channelType, auto& channel) {
        using C = decltype(channelType);
        channel.hasKeys = std::any_of(m_keys.begin(), m_keys.end(),
                                      [](const IntrusivePtr<AnimationKey>& key) { return C::Has(*key); });
        if (!channel.hasKeys) {
            // The next update then starts from the node's own value instead of an old one.
            channel.reachedTime = 0;
        }
    });
}

void KeyframedNode::Update()
{
    const int64_t now = Now();
    ForEachChannel([&](auto channelType, auto& channel) {
        using C = decltype(channelType);
        if (channel.reachedTime == 0) {
            channel.reachedTime = now;
            channel.reached = C::Current(*this);
        }
    });
    const AnimationKey* next[4] = {nullptr, nullptr, nullptr, nullptr};
    int32_t found = 0;
    for (const IntrusivePtr<AnimationKey>& key : m_keys) {
        const int64_t time = key->GetTime();
        if (time <= m_lastApplied) {
            key->SetApplied(true);
            continue;
        }
        // Several keys can fall due between two updates. They are folded in time order, so a
        // channel ends with its latest: with keys at 1000 and 1400 and now at 1500, the motion
        // goes on from 1400.
        if (time <= now) {
            ForEachChannel([&](auto channelType, auto& channel) {
                using C = decltype(channelType);
                if (C::Has(*key)) {
                    channel.reachedTime = time;
                    channel.reached = C::Get(*key);
                }
            });
            m_lastApplied = time;
            key->SetApplied(true);
            continue;
        }
        ForEachChannel([&](auto channelType, auto&) {
            using C = decltype(channelType);
            // The list is sorted, so the first later key with a value for the channel is its
            // nearest target.
            if (C::Has(*key) && next[C::kNumber] == nullptr) {
                next[C::kNumber] = key.Get();
                ++found;
            }
        });
        if (found == 4) {
            break;
        }
    }
    ForEachChannel([&](auto channelType, auto& channel) {
        using C = decltype(channelType);
        // A channel without keys is left to other code, such as the position that MovingNode sets
        // just before this update.
        if (!channel.hasKeys) {
            return;
        }
        const AnimationKey* target = next[C::kNumber];
        typename C::Value value = channel.reached;
        if (target == nullptr || C::Between(channel.reached, C::Get(*target), now - channel.reachedTime,
                                            target->GetTime() - channel.reachedTime, value)) {
            C::Apply(*this, value);
        }
    });
    // Tested before the base update, which clears the flag once a node has a child set.
    if (HasChildLeft()) {
        PurgeKeys();
    }
    SpriteNode::Update();
}

// Applied keys are no longer needed, since the channel state holds the value last reached. hasKeys
// is not recomputed here, so a channel whose last key goes still holds its value.
void KeyframedNode::PurgeKeys()
{
    m_keys.erase(std::remove_if(m_keys.begin(), m_keys.end(),
                                [](const IntrusivePtr<AnimationKey>& key) { return key->IsApplied() || key->IsEmpty(); }),
                 m_keys.end());
}

void KeyframedNode::ClearKeys()
{
    ForEachChannel([](auto, auto& channel) {
        channel.reachedTime = 0;
        channel.hasKeys = false;
    });
    // -1 lies below any key time from 0 up, so keys added next are not taken for passed ones.
    m_lastApplied = -1;
    m_keys.clear();
}

void KeyframedNode::ClearKeyChannel(int32_t number)
{
    ForEachChannel([&](auto channelType, auto&) {
        using C = decltype(channelType);
        if (C::kNumber != number) {
            return;
        }
        for (const IntrusivePtr<AnimationKey>& key : m_keys) {
            C::Clear(*key);
        }
    });
    PurgeKeys();
}

void KeyframedNode::AddColourKey(int64_t time, uint32_t colour)
{
    IntrusivePtr<AnimationKey> key = new AnimationKey(time);
    key->SetColour(colour);
    AddKey(key);
}

void KeyframedNode::AddAlphaKey(int64_t time, uint8_t alpha)
{
    // An alpha of 0x80 gives 0x80FFFFFF.
    AddColourKey(time, uint32_t(alpha) << 24 | 0xFFFFFF);
}

void KeyframedNode::AddScaleKey(int64_t time, const Vector2& scale)
{
    IntrusivePtr<AnimationKey> key = new AnimationKey(time);
    key->SetScale(scale);
    AddKey(key);
}

void KeyframedNode::AnimateColour(bool enable, int64_t t1, int64_t t2, uint8_t a1, uint8_t a2)
{
    if (enable) {
        AddAlphaKey(t1, a1);
        // When t1 equals t2 this key replaces the first.
        AddAlphaKey(t2, a2);
    } else {
        ClearKeyChannel(kColourChannel);
    }
    // ClearKeyChannel leaves hasKeys as it was, and Update would go on writing the old colour;
    // after AddKey the flags are already up to date.
    RefreshChannels();
}

void KeyframedNode::AnimateScale(bool enable, int64_t t1, int64_t t2, const Vector2& s1, const Vector2& s2)
{
    if (enable) {
        AddScaleKey(t1, s1);
        AddScaleKey(t2, s2);
    } else {
        ClearKeyChannel(kScaleChannel);
    }
    RefreshChannels();
}

bool KeyframedNode::HasPendingKeys() const
{
    const int64_t now = Now();
    // A key exactly at now counts as passed, as in Update.
    return std::any_of(m_keys.begin(), m_keys.end(),
                       [now](const IntrusivePtr<AnimationKey>& key) { return key->GetTime() > now; });
}

void KeyframedNode::Start(int64_t startTime, bool recursive)
{
    // -1 here and 0 below are markers rather than times and must not be shifted.
    if (m_lastApplied != -1) {
        m_lastApplied += startTime;
    }
    ForEachChannel([&](auto, auto& channel) {
        if (channel.reachedTime != 0) {
            channel.reachedTime += startTime;
        }
    });
    for (const IntrusivePtr<AnimationKey>& key : m_keys) {
        // The keys move by the same amount, so the list stays sorted: 0 and 500 started at 10000
        // become 10000 and 10500.
        key->GetTime() += startTime;
    }
    HierarchyNode::Start(startTime, recursive);
}

IntrusivePtr<AnimationKey> KeyframedNode::ReadKeyframe(const XMLElement& element)
{
    using Key = IntrusivePtr<AnimationKey>;
    static const ItemReaders<Key> readers = {
        {"time", [](const XMLElement& item, Key& key) { key = new AnimationKey(ReadInteger(item)); }},
        {"position",
         [](const XMLElement& item, Key& key) {
             Vector3 position;
             ReadVector3(item, position);
             key->SetPosition(position);
         }},
        {"rotation", [](const XMLElement& item, Key& key) { key->SetRotation(ReadFloat(item)); }},
        {"scale",
         [](const XMLElement& item, Key& key) {
             Vector2 scale(1.0f, 1.0f);
             ReadVector2(item, scale);
             key->SetScale(scale);
         }},
        {"color", [](const XMLElement& item, Key& key) { key->SetColour(ReadColour(item)); }},
    };
    const XMLElement::Children& items = element.GetChildren();
    // The other readers write through the key that the time item creates, so it must exist before
    // them.
    if (items.empty() || items.front().first != "time") {
        return nullptr;
    }
    Key key;
    ReadItems(element, readers, key);
    return key;
}
