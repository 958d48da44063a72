#pragma once

#include <cstdint>
#include <vector>

#include "core/IntrusivePtr.h"
#include "core/RefCounted.h"
#include "gui/GUIComponent.h"
#include "gui/ListItemData.h"
#include "gui/ScrollBar.h"

// A grid list that screens build in code: rows x columns of cells showing
// the items from the top index on, one selected item marked by a highlight,
// and a scroll bar at the right while the items do not fit. Cells and the
// list are components below the parent; their events reach the handlers the
// screen sets by event index, with the item index under the pointer.
//
// Fill a list between SuspendLayout and Refresh so that it is laid out once.
// Hold the list in an IntrusivePtr; its components leave the parent's tree
// when it goes.
class ListWidget : public RefCounted {
public:
    // A screen's logic for one event of the list; index is the item's
    // (which may be past the last item for an empty cell).
    using Handler = void (*)(IntrusivePtr<ListWidget> list, int32_t index);

    // Builds the list below parent, which must belong to a screen. Fewer than
    // one column or row are taken as one.
    ListWidget(GUIComponent* parent, int32_t columns, int32_t rows, float cellWidth, float cellHeight);
    ~ListWidget() override;
    ListWidget(const ListWidget&) = delete;
    ListWidget& operator=(const ListWidget&) = delete;

    // Items.
    // Appends the item and scrolls so that it is in view when the items overflow.
    void AddItem(const IntrusivePtr<ListItemData>& item);
    // Appends the items, the top and the selection kept: a long list filled
    // a slice at a time (ListFill) keeps showing its first rows.
    void AppendItems(const std::vector<IntrusivePtr<ListItemData>>& items);
    // Before the item at index; at the front for index <= 0, at the end past the last.
    void InsertItem(int32_t index, const IntrusivePtr<ListItemData>& item);
    // The selection stays where it was, even past the last item.
    void RemoveItem(int32_t index);
    void Clear();
    IntrusivePtr<ListItemData> GetItem(int32_t index) const;
    int32_t GetItemCount() const { return int32_t(m_items.size()); }
    bool IsValidIndex(int32_t index) const { return index >= 0 && index < GetItemCount(); }
    int32_t GetCellCount() const { return m_rows * m_columns; }
    int32_t GetColumns() const { return m_columns; }
    int32_t GetRows() const { return m_rows; }

    // Top and selection.
    int32_t GetTopIndex() const { return m_topIndex; }
    // Ignored unless the index is valid.
    void SetTopIndex(int32_t index);
    int32_t GetSelection() const { return m_selection; }
    // An invalid index means no selection (-1).
    void SetSelection(int32_t index);

    // Handlers and the screen's data.
    void SetHandler(int32_t index, Handler handler);
    void* GetUserData() const { return m_userData; }
    void SetUserData(void* data) { m_userData = data; }

    // Behaviour and looks.
    void SetSelectable(bool selectable);
    bool IsSelectable() const { return m_selectable; }
    // The pointer over a cell with an item and over an empty cell.
    void SetItemCursor(int32_t itemCursor, int32_t emptyCursor);
    void SetColour(uint32_t colour);
    void SetAlternateColours(uint32_t odd, uint32_t even);
    // The highlight's colour and the tint of the selected item's copy on it
    // (0: no tint, a drop shadow behind the item instead).
    void SetSelectionColours(uint32_t highlight, uint32_t tint);
    void SetEnabled(bool enabled);
    void SetVisible(bool visible);
    void SetPosition(float x, float y, float z);
    const IntrusivePtr<GUIComponent>& GetComponent() const { return m_list; }

    // Layout.
    void SuspendLayout() { m_layoutEnabled = false; }
    // Lays out again, notifies the change and updates the scroll bar.
    void Refresh();
    void SetScrollBarEnabled(bool enabled);
    const IntrusivePtr<ScrollBar>& GetScrollBar() const { return m_scrollBar; }

    // Parts, for screens that decorate them.
    // Null outside 0..cells-1.
    IntrusivePtr<GUIComponent> GetCell(int32_t index) const;
    const IntrusivePtr<GUIComponent>& GetHighlight() const { return m_highlight; }

    // One event of a cell or of the list (the wheel): the screen's handler,
    // selecting while the left button is held, scrolling by the wheel.
    // A handler may drop its owner's handle: the caller holds one meanwhile.
    void Dispatch(int32_t event, const GUIComponent& component);

private:
    void Layout();
    void NotifyChange();
    void UpdateScrollBar();
    // Hit size of the list itself: only a selectable or scrollable list catches input.
    void UpdateHitSize();
    // A copy of the item's picture, or one it builds, for a cell or the
    // highlight; null for an item without any.
    IntrusivePtr<SceneNode> CopyPicture(const ListItemData& item) const;
    static void OnScroll(IntrusivePtr<ScrollBar> bar);

    IntrusivePtr<ScrollBar> m_scrollBar;
    bool m_layoutEnabled = true;
    void* m_userData = nullptr;
    uint32_t m_selectionTint = 0;
    int32_t m_itemCursor;
    int32_t m_emptyCursor;
    IntrusivePtr<GUIComponent> m_list;
    IntrusivePtr<GUIComponent> m_highlight;
    int32_t m_columns;
    int32_t m_rows;
    int32_t m_topIndex = 0;
    int32_t m_selection = -1;
    bool m_selectable = false;
    Handler m_handlers[kEventCount] = {};
    std::vector<IntrusivePtr<ListItemData>> m_items;
    float m_cellWidth;
    float m_cellHeight;
    std::vector<IntrusivePtr<GUIComponent>> m_cells;
};
