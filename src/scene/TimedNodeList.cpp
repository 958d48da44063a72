/*
 * Copies wait in a set ordered by address, not by due time, so a pass searches from the start for
 * one whose clock has reached its due time. Add ends with such a pass, so a copy that is already
 * due bursts before Add returns.
 */
#include "scene/TimedNodeList.h"

#include <algorithm>
#include <vector>

void TimedNodeList::Add(const IntrusivePtr<SceneNode>& node, int64_t due)
{
    IntrusivePtr<SceneNode> copy = NodeAs<SceneNode>(node->DeepClone(true));
    copy->SetLastUpdate(0);
    const int64_t now = copy->Now();
    if (copy->GetTimeout() != 0 && due > now) {
        // With due at 1500 and the clock at 1000, a time-out of 3000 becomes 3500.
        copy->GetTimeout() += due - now;
    }
    m_entries.insert(new TimedNodeEntry(due, copy));
    Process();
}

void TimedNodeList::Process()
{
    for (;;) {
        auto due = std::find_if(m_entries.begin(), m_entries.end(), [](const IntrusivePtr<TimedNodeEntry>& entry) {
            return entry->node->Now() >= entry->due;
        });
        if (due == m_entries.end()) {
            return;
        }
        // The burst may add entries; the entry stays alive until it is erased.
        IntrusivePtr<TimedNodeEntry> entry = *due;
        entry->node->SetLifetime(0, true);
        m_entries.erase(entry);
    }
}

void TimedNodeList::ExpireLayers(int32_t first, int32_t last)
{
    // Erasing an entry invalidates the set's iterator to it, so the loop runs over a copy.
    std::vector<IntrusivePtr<TimedNodeEntry>> snapshot(m_entries.begin(), m_entries.end());
    for (const IntrusivePtr<TimedNodeEntry>& entry : snapshot) {
        const int32_t layer = entry->node->GetLayer();
        if (layer >= first && layer <= last) {
            m_entries.erase(entry);
        }
    }
}
