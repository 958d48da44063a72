/*
 * Keeps a tree of reference-counted nodes and the times at which they start, update and die. A
 * parent holds its children by handle, while a child points back with a plain pointer that is
 * cleared when the link or the parent goes. Changes to the tree can be passed on to the
 * application, which keeps the draw set; Update later drops timed-out children that are no longer
 * in it. Subtrees are copied level by level through Clone and CopyChildrenInto.
 */
#include "scene/HierarchyNode.h"

#include "core/Core.h"
#include "core/Log.h"
#include "scene/EngineApplication.h"

namespace {
uint64_t NextNodeSequence()
{
    static uint64_t last = 0;
    return ++last;
}
} // namespace

bool CreationLess::operator()(const IntrusivePtr<HierarchyNode>& a, const IntrusivePtr<HierarchyNode>& b) const
{
    // The sequence is const and unique per node, so a key never changes while it sits in a set and
    // two nodes never compare equal.
    return a->GetSequence() < b->GetSequence();
}

HierarchyNode::HierarchyNode() : m_sequence(NextNodeSequence()), m_clock(Core::Instance()->GetSystemTimer()) {}

// m_clockAssigned stays false in the copy, so its first SetTimer neither warns nor alters the last
// update. The child flag starts set, so the first update after the copy has children looks for
// timed-out ones.
HierarchyNode::HierarchyNode(const HierarchyNode& other)
    : RefCounted(other), m_sequence(NextNodeSequence()), m_clock(other.m_clock), m_timeout(other.m_timeout), m_lastUpdate(other.m_lastUpdate),
      m_childLeft(true)
{
}

HierarchyNode::~HierarchyNode()
{
    if (m_children) {
        for (const IntrusivePtr<HierarchyNode>& child : m_children->nodes) {
            // A child may outlive this node through another handle and must not keep a dangling
            // parent.
            child->m_parent = nullptr;
        }
    }
}

bool HierarchyNode::AddChild(const IntrusivePtr<HierarchyNode>& child)
{
    if (!m_children) {
        m_children = new ChildSet();
    }
    child->m_parent = this;
    m_children->nodes.insert(child);
    if (m_owner != nullptr) {
        m_owner->AddNode(child, true, true);
    }
    return true;
}

bool HierarchyNode::RemoveChild(const IntrusivePtr<HierarchyNode>& handle, bool notify)
{
    // The handle may be the set's own element, which the erase destroys.
    IntrusivePtr<HierarchyNode> child = handle;
    if (notify) {
        EngineApplication::Instance()->RemoveNode(child, true, true, false);
    }
    if (!m_children || m_children->nodes.erase(child) == 0) {
        return false;
    }
    child->m_parent = nullptr;
    return true;
}

void HierarchyNode::RemoveAllChildren()
{
    EngineApplication::Instance()->RemoveNode(Self(), true, false, false);
    if (m_children) {
        for (const IntrusivePtr<HierarchyNode>& child : m_children->nodes) {
            child->m_parent = nullptr;
        }
        m_children.Reset();
    }
}

NodeList HierarchyNode::SnapshotChildren() const
{
    if (!m_children) {
        return NodeList();
    }
    return NodeList(m_children->nodes.begin(), m_children->nodes.end());
}

void HierarchyNode::Update()
{
    m_lastUpdate = Now();
    if (!m_children || !m_childLeft) {
        return;
    }
    // RemoveChild erases from the set, which would upset a loop over the set itself, so the loop
    // runs over a snapshot.
    for (const IntrusivePtr<HierarchyNode>& child : SnapshotChildren()) {
        if (!child->m_emitter && child->HasTimedOut() && child->m_owner == nullptr) {
            RemoveChild(child, false);
        }
    }
    m_childLeft = false;
}

IntrusivePtr<HierarchyNode> HierarchyNode::DeepClone(bool withEmitter) const
{
    IntrusivePtr<HierarchyNode> copy = Clone(withEmitter);
    CopyChildrenInto(*copy, withEmitter, nullptr);
    return copy;
}

IntrusivePtr<HierarchyNode> HierarchyNode::CopyChildrenInto(HierarchyNode& copy, bool withEmitter,
                                                            const HierarchyNode* watched) const
{
    IntrusivePtr<HierarchyNode> watchedCopy;
    if (!m_children) {
        return watchedCopy;
    }
    for (const IntrusivePtr<HierarchyNode>& child : m_children->nodes) {
        IntrusivePtr<HierarchyNode> childCopy = child->DeepClone(withEmitter);
        copy.AddChild(childCopy);
        if (child.Get() == watched) {
            watchedCopy = childCopy;
        }
    }
    return watchedCopy;
}

void HierarchyNode::Start(int64_t startTime, bool recursive)
{
    // 0 means no time-out and must stay 0; a lifetime of 500 started at 10000 becomes 10500.
    if (m_timeout != 0) {
        m_timeout += startTime;
    }
    m_lastUpdate += startTime;
    if (!recursive || !m_children) {
        return;
    }
    for (const IntrusivePtr<HierarchyNode>& child : m_children->nodes) {
        if (!child->m_emitter) {
            child->Start(startTime, true);
        }
    }
}

void HierarchyNode::SetTimer(const IntrusivePtr<Timer>& timer, bool recursive, bool force)
{
    if (m_clockAssigned && !force) {
        LogLine(LogLevel::Warning)
            << "Another HierarchyNode::SetTimer invoke on node where timer was already assigned. See function details.";
    }
    m_clock = timer;
    // The last update was a time of the old clock.
    if (m_clockAssigned && m_lastUpdate != 0) {
        // Now() already reads the new clock: at 5000 the last update becomes 4999.
        m_lastUpdate = Now() - 1;
    }
    m_clockAssigned = true;
    if (recursive && m_children) {
        for (const IntrusivePtr<HierarchyNode>& child : m_children->nodes) {
            // Forced, so that children with a clock already assigned are switched without a
            // warning.
            child->SetTimer(timer, true, true);
        }
    }
}

void HierarchyNode::Expire(bool children)
{
    m_timeout = 1;
    if (children && m_children) {
        for (const IntrusivePtr<HierarchyNode>& child : m_children->nodes) {
            child->m_timeout = 1;
        }
    }
}
