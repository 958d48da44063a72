/*
 * Shows a window of m_lines through a fixed set of label rows made once in the constructor.
 * Changes to the lines, the top index or the selection store the new state and then call Layout(),
 * which brings the indices into range, refills the rows, places the selection bar, updates the
 * scroll bar and sends the change event. Pointer and wheel events come in through Dispatch(),
 * which turns a row's tag into a line index; a move of the scroll bar comes in through OnScroll()
 * and ends in SetTopIndex(). Scrolling leaves the rows in place and changes which line each one
 * shows.
 */
#include "gui/TextList.h"

#include <algorithm>
#include <cmath>

#include "gui/LanguageManager.h"
#include "gui/ListDefaults.h"

namespace {

const uint32_t kPanelColour = 0x55004488;
const uint32_t kSelectionBarColour = 0xFF888888;
const uint32_t kLineColour = 0xFFFFFFFF;

// A row one pixel higher than the font's "W".
float MeasureRowHeight(int32_t fontIndex)
{
    IntrusivePtr<Font> font = LanguageManager::Instance()->GetFontOrFirst(fontIndex);
    const float measured = font != nullptr ? font->MeasureText("W").y : 0.0f;
    // At least 1, even without a font, because the constructor divides the pane's height by it. A
    // measured 15 gives rows of 16.
    return std::max(1.0f, measured + 1.0f);
}

} // namespace

// The rows and the selection bar must exist before SetSelectable() at the end, whose Layout() uses
// them. No handler is set yet, so the change event sent there reaches no screen code.
TextList::TextList(GUIComponent* parent, int32_t width, int32_t height, int32_t fontIndex, int32_t alignment,
                   float rowHeight)
    : m_fontIndex(fontIndex), m_width(width), m_height(height),
      m_rowHeight(rowHeight <= 1.0f ? MeasureRowHeight(fontIndex) : rowHeight)
{
    m_panel = new GUIComponent(parent, MakePlainQuadNode(float(width), float(height), kPanelColour, 1.0f),
                               kComponentPanel);
    m_panel->SetUserData(this);
    m_panel->SetWidth(0);
    m_panel->SetHeight(0);
    m_panel->SetCursor(0);
    ForwardWheelEvents<TextList>(*m_panel);

    // The rows' hit areas are centred on the pane whatever the alignment.
    const int32_t x = alignment == kAlignLeft ? -(width / 2) : alignment == kAlignRight ? width / 2 : 0;
    // Whole rows only: a height of 100 with rows of 16 gives 6 rows and leaves 4 units over. Row 0
    // is then centred at floor(8 - 50) = -42.
    const int32_t rows = int32_t(float(height) / m_rowHeight);
    for (int32_t i = 0; i < rows; ++i) {
        IntrusivePtr<GUIComponent> row = new GUIComponent(m_panel.Get(), nullptr, kComponentLabel);
        row->SetPosition(float(x), std::floor((float(i) + 0.5f) * m_rowHeight - float(height) / 2.0f), -0.5f);
        row->SetFontIndex(fontIndex);
        row->SetCaptionColour(kLineColour, false);
        row->SetCaptionShadow(m_shadowType, TextListShadowColour, false);
        row->SetAlignment(alignment, kAlignCentre);
        // Undoes the shift by x for the hit area: in a pane 200 wide, a left-aligned row sits at x
        // = -100 and the offset of 100 brings its area back to 0.
        row->SetOffset(-x, 0);
        row->SetWidth(0);
        row->SetHeight(0);
        row->SetTag(i);
        row->SetUserData(this);
        row->SetCursor(0);
        ForwardPointerEvents<TextList>(*row);
        m_rows.push_back(row);
    }

    m_selectionBar = new GUIComponent(
        m_panel.Get(), MakePlainQuadNode(float(width), m_rowHeight, kSelectionBarColour, 0.0f), kComponentPanel);
    m_selectionBar->SetWidth(0);
    m_selectionBar->SetHeight(0);
    m_selectionBar->SetVisible(false);

    SetScrollBarEnabled(true);
    SetSelectable(false);
}

TextList::~TextList()
{
    // Someone else may still hold the bar through GetScrollBar(); with its owner cleared,
    // OnScroll() finds null and does nothing.
    if (m_scrollBar != nullptr) {
        m_scrollBar->SetOwner(nullptr);
        m_scrollBar.Reset();
    }
    DetachWidget(m_panel);
}

// Lines

void TextList::AddLine(const std::string& text)
{
    AddLines({text});
}

void TextList::AddLines(const std::vector<std::string>& lines)
{
    if (lines.empty())
        return;
    m_lines.insert(m_lines.end(), lines.begin(), lines.end());
    // Needed although ScrollToEnd() can lay out too: that does nothing while the thumb is dragged,
    // or with fewer lines than rows, when its index is negative.
    Layout();
    ScrollToEnd();
}

void TextList::InsertLine(int32_t index, const std::string& text)
{
    m_lines.insert(m_lines.begin() + std::clamp(index, 0, GetLineCount()), text);
    Layout();
}

void TextList::SetLineText(int32_t index, const std::string& text)
{
    if (!IsValidIndex(index))
        return;
    m_lines[size_t(index)] = text;
    Layout();
}

std::string TextList::GetLine(int32_t index) const
{
    return IsValidIndex(index) ? m_lines[size_t(index)] : std::string();
}

void TextList::Clear()
{
    m_lines.clear();
    m_topIndex = 0;
    m_selection = -1;
    Layout();
}

IntrusivePtr<GUIComponent> TextList::GetRow(int32_t index) const
{
    return index >= 0 && index < GetRowCount() ? m_rows[size_t(index)] : nullptr;
}

// View and selection

void TextList::SetTopIndex(int32_t index)
{
    if (!IsValidIndex(index))
        return;
    // May lie past the last full page; Layout() pulls it back. With 20 lines and 5 rows, 18
    // becomes 15.
    m_topIndex = index;
    Layout();
}

void TextList::ScrollToEnd()
{
    // The player reading back while dragging keeps the view.
    if (m_scrollBar != nullptr && m_scrollBar->IsDragging())
        return;
    SetTopIndex(GetLineCount() - GetRowCount());
}

void TextList::SetSelection(int32_t index)
{
    if (!IsValidIndex(index))
        index = -1;
    if (index == m_selection)
        return;
    m_selection = index;
    Layout();
}

void TextList::SetSelectable(bool selectable)
{
    m_selectable = selectable;
    UpdateHitSize();
    Layout();
}

void TextList::SetHandler(int32_t index, Handler handler)
{
    if (index >= 0 && index < kEventCount)
        m_handlers[index] = handler;
}

void TextList::Dispatch(int32_t event, const GUIComponent& component)
{
    // Taken before the handler runs, so that a handler that scrolls does not change which index
    // gets selected.
    const int32_t index = m_topIndex + component.GetTag();
    if (m_handlers[event] != nullptr)
        m_handlers[event](IntrusivePtr<TextList>(this), index);
    if (m_selectable && SelectsCell(event, component))
        SetSelection(index);
    if ((event == kEventWheelForward || event == kEventWheelBack) && m_scrollBar != nullptr)
        m_scrollBar->StepBy(event == kEventWheelForward ? -1 : 1);
}

// Looks

void TextList::SetColour(uint32_t colour)
{
    if (m_panel->GetNode() != nullptr)
        m_panel->GetNode()->SetColour(colour);
}

void TextList::SetInnerColour(uint32_t colour)
{
    if (m_selectionBar->GetNode() != nullptr)
        m_selectionBar->GetNode()->SetColour(colour);
}

void TextList::SetCaptionShadow(int32_t type)
{
    m_shadowType = type;
    for (const IntrusivePtr<GUIComponent>& row : m_rows)
        row->SetCaptionShadow(type, TextListShadowColour, true);
}

void TextList::SetPosition(float x, float y, float z)
{
    m_panel->SetPosition(x, y, z);
}

void TextList::SetScrollBarEnabled(bool enabled)
{
    if (!enabled) {
        m_scrollBar.Reset();
    } else if (m_scrollBar == nullptr) {
        m_scrollBar = new ScrollBar(m_panel.Get(), float(TextListScrollBarWidth), float(m_height), &OnScroll);
        m_scrollBar->SetPosition(float(m_width) / 2.0f, 0.0f, -1.0f);
        m_scrollBar->SetOwner(this);
        UpdateScrollBar();
    }
    UpdateHitSize();
}

void TextList::UpdateHitSize()
{
    // Rows that cannot be picked have no hit area, so the wheel over them needs the pane's own.
    const bool catches = m_selectable || m_scrollBar != nullptr;
    m_panel->SetWidth(catches ? m_width : 0);
    m_panel->SetHeight(catches ? m_height : 0);
}

void TextList::OnScroll(IntrusivePtr<ScrollBar> bar)
{
    // The handle keeps the list alive through SetTopIndex(), whose change handler may drop the
    // owner's.
    if (TextList* list = static_cast<TextList*>(bar->GetOwner()))
        IntrusivePtr<TextList>(list)->SetTopIndex(bar->GetValue());
}

void TextList::UpdateScrollBar()
{
    if (m_scrollBar == nullptr)
        return;
    const int32_t beyond = GetLineCount() - GetRowCount();
    if (beyond > 0) {
        m_scrollBar->SetRange(beyond);
        m_scrollBar->SetValue(m_topIndex);
        m_scrollBar->SetVisible(true);
    } else {
        // No range left, so that the wheel over lines that fit moves nothing.
        m_scrollBar->SetRange(0);
        m_scrollBar->SetVisible(false);
    }
}

void TextList::Layout()
{
    const int32_t count = GetLineCount();
    if (count - GetRowCount() < m_topIndex)
        m_topIndex = count - GetRowCount();
    // The lower bound comes last: 3 lines in 10 rows give -7 above, which must end as 0.
    m_topIndex = std::max(0, m_topIndex);
    if (m_selection >= count)
        m_selection = count - 1;

    m_selectionBar->SetVisible(false);
    for (int32_t i = 0; i < GetRowCount(); ++i) {
        const IntrusivePtr<GUIComponent>& row = m_rows[size_t(i)];
        const int32_t index = m_topIndex + i;
        const std::string text = GetLine(index);
        // An empty line cannot be picked.
        const bool picks = !text.empty() && m_selectable;
        row->SetWidth(picks ? m_width : 0);
        // One less than the whole part of the row height, so that neighbouring hit areas do not
        // meet: 16.5 gives 15.
        row->SetHeight(picks ? int32_t(m_rowHeight) - 1 : 0);
        row->SetCaption(text);
        if (index == m_selection && row->GetNode() != nullptr) {
            const Vector3& spot = row->GetPosition();
            // Within the panel the rows lie at z = -0.5, so the bar at -0.49 falls between the
            // text and the pane.
            m_selectionBar->SetPosition(0.0f, spot.y, spot.z + 0.01f);
            m_selectionBar->SetVisible(true);
        }
    }
    UpdateScrollBar();
    Dispatch(kEventChange, *m_panel);
}
