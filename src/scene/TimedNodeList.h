#pragma once

#include <cstdint>
#include <set>

#include "core/IntrusivePtr.h"
#include "core/RefCounted.h"
#include "scene/SceneNode.h"

// A copy of a node waiting for its time.
class TimedNodeEntry : public RefCounted {
public:
    TimedNodeEntry(int64_t due_, const IntrusivePtr<SceneNode>& node_) : due(due_), node(node_) {}

    // Milliseconds of the node's clock.
    int64_t due;
    IntrusivePtr<SceneNode> node;
};

// Delayed end-of-life bursts: a copy of the node is kept (never drawn) and
// ends its life when its time comes, which fires its emitters and those of
// its direct children.
class TimedNodeList : public RefCounted {
public:
    // Keeps a deep copy of the node, emitters included, due at that time;
    // its time-out moves later by the wait.
    void Add(const IntrusivePtr<SceneNode>& node, int64_t due);
    // Ends the life of every copy whose time has come.
    void Process();
    // Drops, without a burst, the copies whose layer lies between first and last (both included).
    void ExpireLayers(int32_t first, int32_t last);
    size_t GetCount() const { return m_entries.size(); }

private:
    std::set<IntrusivePtr<TimedNodeEntry>, AddressLess> m_entries;
};
