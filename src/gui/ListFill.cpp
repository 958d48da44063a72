/*
 * Feeds a list in slices: 10000 entries go in as 4096, 4096 and 1808. Start resets the counters
 * and runs the first Continue; a count of 0 still runs done.
 */
#include "gui/ListFill.h"

#include <algorithm>
#include <utility>
#include <vector>

void ListFill::Start(const IntrusivePtr<ListWidget>& list, int32_t count, MakeEntry make, Done done)
{
    m_list = list;
    m_make = std::move(make);
    m_done = std::move(done);
    m_count = std::max(count, 0);
    m_next = 0;
    if (!m_list)
        return;
    m_list->Clear();
    m_list->Refresh();
    Continue();
}

bool ListFill::Continue()
{
    if (!m_list)
        return false;
    std::vector<IntrusivePtr<ListItemData>> entries;
    const int32_t end = m_next + std::min(kEntriesPerSlice, m_count - m_next);
    entries.reserve(size_t(end - m_next));
    for (; m_next < end; ++m_next)
        entries.push_back(m_make(m_next));
    m_list->AppendItems(entries);
    if (m_next < m_count)
        return true;
    // The members are emptied before done runs, so done may Start another fill, and the local
    // handle keeps the list alive.
    IntrusivePtr<ListWidget> list = std::move(m_list);
    m_list = nullptr;
    m_make = nullptr;
    Done done = std::move(m_done);
    m_done = nullptr;
    if (done)
        done(*list);
    return true;
}

void ListFill::Finish()
{
    while (Continue()) {
    }
}
