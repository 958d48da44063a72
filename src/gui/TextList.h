#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/IntrusivePtr.h"
#include "core/RefCounted.h"
#include "gui/GUIComponent.h"
#include "gui/ScrollBar.h"

// A pane of text lines that screens build in code (chat, message logs,
// player lists): fixed rows, each a label showing one line from the top
// index on, an optional selected line marked by a bar, and a scroll bar at
// the right edge while the lines do not fit. New lines follow at the bottom
// unless the player is dragging the thumb. Lines may carry mark-up.
//
// Hold the list in an IntrusivePtr; its components leave the parent's tree
// when it goes.
class TextList : public RefCounted {
public:
    // A screen's logic for one event of the pane; index is the line's (for
    // "change", the top index).
    using Handler = void (*)(IntrusivePtr<TextList> list, int32_t index);

    // Builds the pane below parent, which must belong to a screen. alignment:
    // 0 centre, 1 left, 2 right; a row height of 1 or less is measured from
    // the font.
    TextList(GUIComponent* parent, int32_t width, int32_t height, int32_t fontIndex, int32_t alignment,
             float rowHeight);
    ~TextList() override;
    TextList(const TextList&) = delete;
    TextList& operator=(const TextList&) = delete;

    // Lines.
    // Appends the line and scrolls to the end.
    void AddLine(const std::string& text);
    // Appends the lines and scrolls to the end, laying the rows out once
    // for all of them (a long message's many rows).
    void AddLines(const std::vector<std::string>& lines);
    // Before the line at index; at the front for index <= 0, at the end past the last.
    void InsertLine(int32_t index, const std::string& text);
    // Ignored for an invalid index.
    void SetLineText(int32_t index, const std::string& text);
    // Empty for an invalid index.
    std::string GetLine(int32_t index) const;
    int32_t GetLineCount() const { return int32_t(m_lines.size()); }
    void Clear();

    // View and selection.
    int32_t GetTopIndex() const { return m_topIndex; }
    // Ignored unless the index is valid.
    void SetTopIndex(int32_t index);
    // Shows the last lines; nothing while the player drags the thumb.
    void ScrollToEnd();
    int32_t GetSelection() const { return m_selection; }
    // An invalid index means no selection (-1).
    void SetSelection(int32_t index);
    void SetSelectable(bool selectable);
    void SetHandler(int32_t index, Handler handler);

    // Looks.
    void SetColour(uint32_t colour);
    // The colour of the selection bar.
    void SetInnerColour(uint32_t colour);
    // The shadow of the lines (-1 none), in the default shadow colour.
    void SetCaptionShadow(int32_t type);
    void SetPosition(float x, float y, float z);
    const IntrusivePtr<GUIComponent>& GetComponent() const { return m_panel; }
    void SetScrollBarEnabled(bool enabled);
    const IntrusivePtr<ScrollBar>& GetScrollBar() const { return m_scrollBar; }

    // Parts.
    int32_t GetWidth() const { return m_width; }
    int32_t GetHeight() const { return m_height; }
    float GetRowHeight() const { return m_rowHeight; }
    int32_t GetRowCount() const { return int32_t(m_rows.size()); }
    // Null outside 0..rows-1.
    IntrusivePtr<GUIComponent> GetRow(int32_t index) const;
    const IntrusivePtr<GUIComponent>& GetSelectionBar() const { return m_selectionBar; }

    // One event of a row or of the pane (the wheel): the screen's handler,
    // selecting while the left button is held, scrolling by the wheel.
    // A handler may drop its owner's handle: the forwarders hold one while
    // it runs (the change event touches the list no more after its handler).
    void Dispatch(int32_t event, const GUIComponent& component);

private:
    bool IsValidIndex(int32_t index) const { return index >= 0 && index < GetLineCount(); }
    void Layout();
    void UpdateScrollBar();
    void UpdateHitSize();
    static void OnScroll(IntrusivePtr<ScrollBar> bar);

    Handler m_handlers[kEventCount] = {};
    int32_t m_shadowType = -1;
    int32_t m_fontIndex;
    int32_t m_width;
    int32_t m_height;
    IntrusivePtr<GUIComponent> m_panel;
    IntrusivePtr<GUIComponent> m_selectionBar;
    IntrusivePtr<ScrollBar> m_scrollBar;
    int32_t m_topIndex = 0;
    int32_t m_selection = -1;
    bool m_selectable = false;
    std::vector<std::string> m_lines;
    float m_rowHeight;
    std::vector<IntrusivePtr<GUIComponent>> m_rows;
};
