/*
 * Shows a window of entries in a fixed grid of cells. The cells are built once and stay; scrolling
 * moves m_topIndex, and Layout fills the cells with pictures of the entries from there on. Most
 * changes go through Layout and then NotifyChange, which tells the owner's change handler. Pointer
 * events reach Dispatch through the user data of the components, and the scroll bar comes back
 * through OnScroll. Layout does nothing until m_layoutEnabled is set, which Refresh does.
 */
#include "gui/ListWidget.h"

#include <algorithm>

#include "core/Log.h"
#include "core/WarningTally.h"
#include "gui/ListDefaults.h"

namespace {

const uint32_t kHighlightColour = 0x44FFFF00;
const uint32_t kShadowColour = 0xFF000000;

} // namespace

ListWidget::ListWidget(GUIComponent* parent, int32_t columns, int32_t rows, float cellWidth, float cellHeight)
    : m_itemCursor(ListItemCursor), m_emptyCursor(ListEmptyCellCursor), m_columns(std::max(1, columns)),
      m_rows(std::max(1, rows)), m_cellWidth(cellWidth), m_cellHeight(cellHeight)
{
    if (columns < 1 || rows < 1)
        LogLine(LogLevel::Warning) << "ListWidget: " << columns << " columns and " << rows
                                   << " rows taken as at least one of each";
    const float width = float(m_columns) * cellWidth;
    const float height = float(m_rows) * cellHeight;
    m_list = new GUIComponent(parent, MakePlainQuadNode(width, height, ListBackgroundColour, 1.0f), kComponentPanel);
    m_list->SetUserData(this);
    m_list->SetCursor(0);
    ForwardWheelEvents<ListWidget>(*m_list);

    for (int32_t row = 0; row < m_rows; ++row) {
        for (int32_t column = 0; column < m_columns; ++column) {
            const uint32_t colour = (row + column) % 2 == 0 ? ListEvenCellColour : ListOddCellColour;
            IntrusivePtr<SceneNode> picture = MakePlainQuadNode(cellWidth, cellHeight, colour, -0.5f);
            IntrusivePtr<GUIComponent> cell = new GUIComponent(m_list.Get(), picture, kComponentPanel);
            // Positions count from the middle of the list to the middle of the cell: with 4
            // columns 50 wide, column 0 stands at 25 - 100 = -75.
            cell->SetPosition((float(column) + 0.5f) * cellWidth - width / 2.0f,
                              (float(row) + 0.5f) * cellHeight - height / 2.0f, -0.5f);
            cell->SetWidth(int32_t(cellWidth - float(ListCellInset)));
            cell->SetHeight(int32_t(cellHeight - float(ListCellInset)));
            // The tag is the cell's place, row by row. Dispatch adds the top index to it to get
            // the item, and SetAlternateColours takes row and column back out of it: with 4
            // columns, tag 6 is row 1, column 2.
            cell->SetTag(row * m_columns + column);
            cell->SetUserData(this);
            cell->SetForceHint(ListCellForceHint);
            cell->SetCursor(0);
            ForwardPointerEvents<ListWidget>(*cell);
            m_cells.push_back(cell);
        }
    }

    IntrusivePtr<SceneNode> highlight = MakePlainQuadNode(cellWidth, cellHeight, kHighlightColour, 0.0f);
    m_highlight = new GUIComponent(m_list.Get(), highlight, kComponentPanel);
    // With no hit size the highlight does not take the pointer from the cell it lies on.
    m_highlight->SetWidth(0);
    m_highlight->SetHeight(0);
    m_highlight->SetVisible(false);

    SetScrollBarEnabled(true);
}

ListWidget::~ListWidget()
{
    if (m_scrollBar != nullptr) {
        // OnScroll ignores a bar without an owner, so a bar still held elsewhere cannot reach the
        // list after this.
        m_scrollBar->SetOwner(nullptr);
        m_scrollBar.Reset();
    }
    DetachWidget(m_list);
}

// Items

void ListWidget::AddItem(const IntrusivePtr<ListItemData>& item)
{
    m_items.push_back(item);
    // The newest item comes into view once the items overflow the cells.
    if (IsValidIndex(GetItemCount() - GetCellCount()))
        m_topIndex = GetItemCount() - GetCellCount();
    Layout();
    NotifyChange();
}

void ListWidget::AppendItems(const std::vector<IntrusivePtr<ListItemData>>& items)
{
    // Items below the cells change only the scroll bar: the rows in view are
    // not built again.
    const bool reachesCells = GetItemCount() < m_topIndex + GetCellCount();
    // reachesCells has to be worked out before this line, from the old count. With the top at 0
    // and 12 cells, adding to 5 items fills cells, while adding to 12 only lengthens the scroll
    // range.
    m_items.insert(m_items.end(), items.begin(), items.end());
    if (reachesCells)
        Layout();
    else if (m_layoutEnabled)
        UpdateScrollBar();
    NotifyChange();
}

void ListWidget::InsertItem(int32_t index, const IntrusivePtr<ListItemData>& item)
{
    // An index below 0 inserts at the front and one past the end appends.
    const int32_t position = std::clamp(index, 0, GetItemCount());
    m_items.insert(m_items.begin() + position, item);
    Layout();
    NotifyChange();
}

void ListWidget::RemoveItem(int32_t index)
{
    if (!IsValidIndex(index))
        return;
    m_items.erase(m_items.begin() + index);
    Layout();
    NotifyChange();
}

// Unlike the other changes to the items, this does not call the change handler; ListFill calls
// Refresh afterwards, which does.
void ListWidget::Clear()
{
    m_items.clear();
    m_topIndex = 0;
    m_selection = -1;
    Layout();
}

IntrusivePtr<ListItemData> ListWidget::GetItem(int32_t index) const
{
    return IsValidIndex(index) ? m_items[size_t(index)] : nullptr;
}

IntrusivePtr<GUIComponent> ListWidget::GetCell(int32_t index) const
{
    return index >= 0 && index < int32_t(m_cells.size()) ? m_cells[size_t(index)] : nullptr;
}

// Top and selection

void ListWidget::SetTopIndex(int32_t index)
{
    // Leaving on an unchanged index also keeps OnScroll from laying out again when the bar reports
    // the row already shown.
    if (!IsValidIndex(index) || index == m_topIndex)
        return;
    m_topIndex = index;
    Layout();
    NotifyChange();
}

void ListWidget::SetSelection(int32_t index)
{
    // Every index without an item means no selection, so pressing on an empty cell of a selectable
    // list clears it.
    if (!IsValidIndex(index))
        index = -1;
    if (index == m_selection)
        return;
    m_selection = index;
    Layout();
    NotifyChange();
}

void ListWidget::SetHandler(int32_t index, Handler handler)
{
    if (index >= 0 && index < kEventCount)
        m_handlers[index] = handler;
}

void ListWidget::NotifyChange()
{
    // The handler gets the selection, or -1, even when it was the items or the top that changed.
    if (m_handlers[kEventChange] != nullptr)
        m_handlers[kEventChange](IntrusivePtr<ListWidget>(this), m_selection);
}

void ListWidget::Dispatch(int32_t event, const GUIComponent& component)
{
    // Taken before the handler runs, so a handler that scrolls the list does not change which item
    // this event is for. With the top at 8, the cell tagged 3 gives 11, which may lie past the
    // last item.
    const int32_t index = m_topIndex + component.GetTag();
    if (m_handlers[event] != nullptr)
        m_handlers[event](IntrusivePtr<ListWidget>(this), index);
    // The owner's handler has already run and saw the old selection; a new one is announced by the
    // change event from SetSelection.
    if (m_selectable && SelectsCell(event, component))
        SetSelection(index);
    // The wheel moves the bar and not the top itself, so bar and list stay in step and one notch
    // is one row.
    if ((event == kEventWheelForward || event == kEventWheelBack) && m_scrollBar != nullptr)
        m_scrollBar->StepBy(event == kEventWheelForward ? -1 : 1);
}

// Behaviour and looks

void ListWidget::SetSelectable(bool selectable)
{
    m_selectable = selectable;
    UpdateHitSize();
}

void ListWidget::SetItemCursor(int32_t itemCursor, int32_t emptyCursor)
{
    m_itemCursor = itemCursor;
    m_emptyCursor = emptyCursor;
    Layout();
}

void ListWidget::SetColour(uint32_t colour)
{
    if (m_list->GetNode() != nullptr)
        m_list->GetNode()->SetColour(colour);
}

void ListWidget::SetAlternateColours(uint32_t odd, uint32_t even)
{
    for (const IntrusivePtr<GUIComponent>& cell : m_cells) {
        const int32_t row = cell->GetTag() / m_columns;
        const int32_t column = cell->GetTag() % m_columns;
        if (cell->GetNode() != nullptr)
            cell->GetNode()->SetColour((row + column) % 2 == 0 ? even : odd);
    }
}

void ListWidget::SetSelectionColours(uint32_t highlight, uint32_t tint)
{
    if (m_highlight->GetNode() != nullptr)
        m_highlight->GetNode()->SetColour(highlight);
    // A tint of 0 means none: Layout then draws a shadow behind the selected item in place of a
    // tinted copy over it.
    m_selectionTint = tint;
    Layout();
}

void ListWidget::SetEnabled(bool enabled)
{
    m_list->SetEnabled(enabled);
    Layout();
}

void ListWidget::SetVisible(bool visible)
{
    m_list->SetVisible(visible);
}

void ListWidget::SetPosition(float x, float y, float z)
{
    m_list->SetPosition(x, y, z);
}

// Layout

void ListWidget::Refresh()
{
    // While this is unset, items can be added without any pictures being built.
    m_layoutEnabled = true;
    Layout();
    NotifyChange();
}

void ListWidget::SetScrollBarEnabled(bool enabled)
{
    if (!enabled) {
        m_scrollBar.Reset();
    } else if (m_scrollBar == nullptr) {
        const float barWidth = float(ListScrollBarWidth);
        m_scrollBar = new ScrollBar(m_list.Get(), barWidth, float(int32_t(float(m_rows) * m_cellHeight)), &OnScroll);
        // Puts the bar's left edge on the list's right edge: a list 200 wide with a bar of 20 has
        // it centred at 110.
        m_scrollBar->SetPosition((float(m_columns) * m_cellWidth + barWidth) / 2.0f, 0.0f, -1.0f);
        m_scrollBar->SetOwner(this);
        UpdateScrollBar();
    }
    UpdateHitSize();
}

void ListWidget::UpdateHitSize()
{
    // The panel takes the pointer only if the list can be selected from or scrolled; otherwise its
    // hit size is 0.
    const bool catches = m_selectable || m_scrollBar != nullptr;
    m_list->SetWidth(catches ? int32_t(float(m_columns) * m_cellWidth) : 0);
    m_list->SetHeight(catches ? int32_t(float(m_rows) * m_cellHeight) : 0);
}

void ListWidget::OnScroll(IntrusivePtr<ScrollBar> bar)
{
    // The bar counts rows and the top counts items: row 2 with 4 columns is item 8. The handle
    // keeps the list alive while its change handler runs.
    if (ListWidget* list = static_cast<ListWidget*>(bar->GetOwner()))
        IntrusivePtr<ListWidget>(list)->SetTopIndex(bar->GetValue() * list->m_columns);
}

void ListWidget::UpdateScrollBar()
{
    if (m_scrollBar == nullptr)
        return;
    // Whole rows beyond the visible ones; a partly filled row counts.
    const int32_t beyond = (GetItemCount() + m_columns - 1) / m_columns - m_rows;
    // With 13 items, 4 columns and 3 rows, 16 / 4 - 3 leaves 1 row to scroll.
    if (beyond > 0) {
        m_scrollBar->SetRange(beyond);
        m_scrollBar->SetValue(m_topIndex / m_columns);
        m_scrollBar->SetVisible(true);
    } else {
        // No range left, so that the wheel over a list that fits moves nothing.
        m_scrollBar->SetRange(0);
        m_scrollBar->SetVisible(false);
    }
}

// The template is cloned because the same entry may need two pictures at once, one in its cell and
// one in the highlight. BuildNode is called anew for each. Null means the entry has no picture.
IntrusivePtr<SceneNode> ListWidget::CopyPicture(const ListItemData& item) const
{
    IntrusivePtr<SceneNode> copy =
        item.node != nullptr ? NodeAs<SceneNode>(item.node->DeepClone(false)) : item.BuildNode();
    if (copy == nullptr)
        return nullptr;
    copy->SetVivid(true);
    copy->SetLayer(m_list->GetNode()->GetLayer(), true);
    return copy;
}

void ListWidget::Layout()
{
    // A list outside any screen has no pictures to lay out.
    if (!m_layoutEnabled || m_list->GetNode() == nullptr)
        return;
    // With 13 items in 3 rows of 4 columns, a top of 8 leaves 5 items for 12 cells and goes back
    // to 4, where 9 items reach the last row. A step back from a top that is not a multiple of the
    // columns can pass 0, hence the max after the loop.
    const int32_t count = GetItemCount();
    const int32_t cells = GetCellCount();
    // No full empty row at the end.
    while (m_topIndex > 0 && count - m_topIndex <= cells - m_columns)
        m_topIndex -= m_columns;
    m_topIndex = std::max(0, m_topIndex);

    // Rows built as they come into view warn once for all of them.
    WarningTally tally;
    // The highlight starts hidden and is shown again only if the selected item turns up in a cell,
    // so a selection scrolled out of view shows nothing.
    m_highlight->SetVisible(false);
    m_highlight->GetNode()->RemoveAllChildren();
    const uint8_t alpha = m_list->IsEnabled() ? 255 : ListDisabledItemAlpha;
    for (int32_t i = 0; i < cells; ++i) {
        const IntrusivePtr<GUIComponent>& cell = m_cells[size_t(i)];
        const int32_t index = m_topIndex + i;
        const IntrusivePtr<ListItemData> item = GetItem(index);
        cell->GetNode()->RemoveAllChildren();
        if (item != nullptr) {
            // An entry without a picture still gives its hint.
            if (IntrusivePtr<SceneNode> picture = CopyPicture(*item)) {
                picture->SetPositionXYZ(0.0f, 0.0f, -0.03f);
                picture->SetAlpha(alpha);
                cell->GetNode()->AddChild(picture);
            }
            cell->SetHint(item->Hint());
            cell->SetCursor(m_itemCursor);
        } else {
            cell->SetHint("");
            cell->SetCursor(m_emptyCursor);
        }
        if (index != m_selection || item == nullptr)
            continue;
        const Vector3& spot = cell->GetPosition();
        // Smaller z lies nearer, with the cells at -0.5. A tinted copy goes in front of them and
        // covers the item's own picture, while a shadow goes behind them and leaves that picture
        // on top.
        m_highlight->SetPosition(spot.x, spot.y, m_selectionTint != 0 ? -1.0f : 0.01f);
        // The tinted item over the highlight, or a drop shadow behind it.
        if (IntrusivePtr<SceneNode> picture = CopyPicture(*item)) {
            if (m_selectionTint != 0)
                picture->SetPositionXYZ(0.0f, 0.0f, -0.005f);
            else
                picture->SetPositionXYZ(1.0f, 1.0f, -0.005f);
            picture->SetColourTree(m_selectionTint != 0 ? m_selectionTint : kShadowColour, true);
            m_highlight->GetNode()->AddChild(picture);
        }
        m_highlight->SetVisible(true);
    }

    // New pictures take the visibility of the list's place.
    if (GUIComponent* parent = m_list->GetParent())
        parent->ShowTree(parent->IsVisible());
    // Comes after the loop above that may have moved the top, so the bar shows the corrected row.
    UpdateScrollBar();
}
