#pragma once

#include <cstdint>
#include <functional>
#include <set>
#include <vector>

#include "core/IntrusivePtr.h"
#include "core/RefCounted.h"
#include "core/Timer.h"
#include "scene/EmitterRecord.h"

class EngineApplication;
class HierarchyNode;

// Orders handles by the objects' addresses: a fixed order with each object at most once.
struct AddressLess {
    template <class T>
    bool operator()(const IntrusivePtr<T>& a, const IntrusivePtr<T>& b) const
    {
        return std::less<T*>()(a.Get(), b.Get());
    }
};

// Orders nodes by their creation: a fixed order, the same from run to run.
struct CreationLess {
    bool operator()(const IntrusivePtr<HierarchyNode>& a, const IntrusivePtr<HierarchyNode>& b) const;
};

// The children of a node; the order carries no meaning, but copies of a tree
// are made in it, so it is the same in every run.
class ChildSet : public RefCounted {
public:
    std::set<IntrusivePtr<HierarchyNode>, CreationLess> nodes;
};

using NodeList = std::vector<IntrusivePtr<HierarchyNode>>;

// The root of the node chain: the tree, the clock, the time-out and the
// emitter settings. Nodes live in IntrusivePtr: the operations that re-sort a
// node hand the application a handle of the node itself, which would delete
// a node that no handle holds.
//
// Times are milliseconds of the node's clock. Nodes made from templates keep
// relative times (0 = the start) until Start turns them into clock times.
class HierarchyNode : public RefCounted {
public:
    HierarchyNode();
    ~HierarchyNode() override;
    HierarchyNode& operator=(const HierarchyNode&) = delete;

    // Joins the child to the tree and, when this node is on screen, the
    // child's subtree to the draw set.
    virtual bool AddChild(const IntrusivePtr<HierarchyNode>& child);
    // With notify, the child's subtree leaves the draw set for good. False
    // when it is not a child.
    virtual bool RemoveChild(const IntrusivePtr<HierarchyNode>& child, bool notify);
    // Every descendant leaves the draw set; this node stays.
    virtual void RemoveAllChildren();
    // The frame step; derived updates end in this one.
    virtual void Update();
    // A copy without children, parent or owner; with emitter, the emitter
    // settings come along (where the level supports them).
    virtual IntrusivePtr<HierarchyNode> Clone(bool withEmitter) const = 0;
    // A copy of the whole subtree.
    virtual IntrusivePtr<HierarchyNode> DeepClone(bool withEmitter) const;
    // Turns relative times into clock times by adding startTime. Children
    // that are emitters keep theirs: they are templates for their spawns.
    virtual void Start(int64_t startTime, bool recursive);

    // The place of the node among all nodes made, copies included: the draw
    // order's last tie-break.
    uint64_t GetSequence() const { return m_sequence; }
    IntrusivePtr<ChildSet> GetChildren() const { return m_children; }
    // A copy of the children that stays valid while the tree changes.
    NodeList SnapshotChildren() const;
    HierarchyNode* GetParent() const { return m_parent; }
    // The application while the node is in its draw set.
    EngineApplication* GetOwner() const { return m_owner; }

    IntrusivePtr<Timer> GetTimer() const { return m_clock; }
    // A second assignment without force is logged and carried out.
    void SetTimer(const IntrusivePtr<Timer>& timer, bool recursive, bool force);
    int64_t Now() const { return m_clock->GetTime(); }

    // 0: none; otherwise the node is dead from that time on (1: dead already).
    int64_t& GetTimeout() { return m_timeout; }
    int64_t GetTimeout() const { return m_timeout; }
    void SetTimeoutValue(int64_t timeout) { m_timeout = timeout; }
    void SetTimeout(int64_t delay) { m_timeout = Now() + delay; }
    bool IsAlive() const { return m_timeout == 0 || m_timeout > Now(); }
    bool HasTimedOut() const { return !IsAlive(); }
    // Dead at once; with children, the direct children too.
    void Expire(bool children);

    // The clock's time at the last base update, 0 before the first.
    int64_t GetLastUpdate() const { return m_lastUpdate; }
    void SetLastUpdate(int64_t time) { m_lastUpdate = time; }
    // Set when a child left the draw set; the next update drops timed-out children.
    bool HasChildLeft() const { return m_childLeft; }
    void SetChildLeft() { m_childLeft = true; }

    const IntrusivePtr<EmitterRecord>& GetEmitter() const { return m_emitter; }
    void SetEmitter(const IntrusivePtr<EmitterRecord>& emitter) { m_emitter = emitter; }

protected:
    // The first step of every node copy: the same clock, time-out and last
    // update; no parent, owner, children or emitter.
    HierarchyNode(const HierarchyNode& other);

    IntrusivePtr<HierarchyNode> Self() { return IntrusivePtr<HierarchyNode>(this); }
    // Adds a deep copy of every child to copy; returns the copy of the child
    // watched (null when it is not a child).
    IntrusivePtr<HierarchyNode> CopyChildrenInto(HierarchyNode& copy, bool withEmitter,
                                                 const HierarchyNode* watched) const;

private:
    friend class EngineApplication; // the only one that sets the owner

    const uint64_t m_sequence;
    HierarchyNode* m_parent = nullptr;
    IntrusivePtr<Timer> m_clock;
    EngineApplication* m_owner = nullptr;
    int64_t m_timeout = 0;
    int64_t m_lastUpdate = 0;
    bool m_childLeft = false;
    IntrusivePtr<ChildSet> m_children;
    bool m_clockAssigned = false;
    IntrusivePtr<EmitterRecord> m_emitter;
};

// Every node below the abstract levels is a sprite node or more; the levels
// use this to reach the fields of their own kind in parents and children.
template <class T>
T* NodeAs(HierarchyNode* node)
{
    return static_cast<T*>(node);
}

template <class T>
IntrusivePtr<T> NodeAs(const IntrusivePtr<HierarchyNode>& node)
{
    return IntrusivePtr<T>(static_cast<T*>(node.Get()));
}
