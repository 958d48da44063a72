#pragma once

#include <cstdint>
#include <functional>

#include "core/IntrusivePtr.h"
#include "gui/ListItemData.h"
#include "gui/ListWidget.h"

// Fills a list a slice of entries at a time, so that a list of tens of
// thousands of entries never takes one long frame: Start clears the list and
// adds the first slice, and each Continue (a screen calls it once a frame)
// adds the next, while the list shows what it has from its top: the rows in
// view are built once, not again for each slice. After the last entry, done
// runs (to put back the top and the selection). A list short enough is
// filled whole by Start.
class ListFill {
public:
    static constexpr int32_t kEntriesPerSlice = 4096;
    using MakeEntry = std::function<IntrusivePtr<ListItemData>(int32_t index)>;
    using Done = std::function<void(ListWidget& list)>;

    // Entries 0 to count - 1, each made by make; a fill under way is dropped.
    void Start(const IntrusivePtr<ListWidget>& list, int32_t count, MakeEntry make, Done done);
    // Adds the next slice; false when nothing was left to add.
    bool Continue();
    // Adds the rest at once.
    void Finish();
    bool IsFilling() const { return m_list != nullptr; }

private:
    IntrusivePtr<ListWidget> m_list;
    MakeEntry m_make;
    Done m_done;
    int32_t m_count = 0;
    int32_t m_next = 0;
};
