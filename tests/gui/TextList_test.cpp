/*
 * Checks a pane that shows a window of rows onto a longer list of lines, with its top index,
 * selection and scroll bar kept in step. Lines enter through the pane's methods, while clicks,
 * wheel turns and drags go through the screen at positions computed from the row layout. The
 * scroll range is the line count less the row count, and row r shows line top + r. Events go to a
 * shared list, and tests that prepare lines set their handlers afterwards, so that the preparation
 * is not recorded.
 */
#include "gui/TextList.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "gui/ListFixture.h"

namespace {

// A pane 200 x 200 at the centre with rows 18 high: 11 rows, row i at
// y = floor((i + 0.5) * 18 - 100) (-91, -73, ...); the scroll bar, 40 wide,
// on its right edge at x 100.
class TextListTest : public ListTest {
protected:
    void SetUp() override
    {
        ListTest::SetUp();
        // Puts the rows at world z 0.5, half a unit in front of the pane's own z.
        pane->SetPosition(0.0f, 0.0f, 1.0f);
    }

    void AddLines(int32_t count)
    {
        // Numbers a line by the count before it is added, so repeated calls continue the sequence
        // and a caption tells the line's index.
        for (int32_t i = 0; i < count; ++i)
            pane->AddLine("line " + std::to_string(pane->GetLineCount()));
    }

    // The y at which to click a row's centre: row 4 gives 4.5 * 18 - 100 = -19. It counts rows in
    // view, not lines, so the top index must be added to learn which line is hit.
    static int32_t RowY(int32_t row) { return int32_t(std::floor((float(row) + 0.5f) * 18.0f - 100.0f)); }

    IntrusivePtr<TextList> pane = new TextList(screen->GetRoot().Get(), 200, 200, 0, kAlignLeft, 18.0f);
};

TEST_F(TextListTest, RowsFillTheHeight)
{
    struct Case {
        int32_t height;
        float rowHeight;
        int32_t rows;
        float expectedRowHeight;
    };
    // The row count is the height divided by the row height, rounded down. A row height of 1 or 0
    // is replaced by the measured one, so 170 / 17 gives 10 rows.
    const Case cases[] = {
        {200, 18.0f, 11, 18.0f}, // 200 / 18 = 11.1
        {170, 1.0f, 10, 17.0f},  // measured: the fixture font's 16 and one
        {170, 0.0f, 10, 17.0f},
        {10, 18.0f, 0, 18.0f},
    };
    for (const Case& c : cases) {
        IntrusivePtr<TextList> list = new TextList(screen->GetRoot().Get(), 200, c.height, 0, kAlignLeft, c.rowHeight);
        EXPECT_EQ(list->GetRowCount(), c.rows) << c.height << " " << c.rowHeight;
        EXPECT_EQ(list->GetRowHeight(), c.expectedRowHeight) << c.height << " " << c.rowHeight;
    }
    EXPECT_EQ(Tuple(pane->GetRow(1)->GetWorldPosition()), Tuple(Vector3(-100.0f, -73.0f, 0.5f)));
    EXPECT_EQ(pane->GetRow(11), nullptr);
}

// With no rows the whole list counts as scrolled out of view, so the range is 2 - 0 = 2. Adding
// and selecting must work without a row to draw into.
TEST_F(TextListTest, PaneWithoutRowsStillTakesLines)
{
    IntrusivePtr<TextList> list = new TextList(screen->GetRoot().Get(), 200, 10, 0, kAlignLeft, 18.0f);
    list->AddLine("a");
    list->AddLine("b");
    list->SetSelection(1);
    EXPECT_EQ(list->GetLineCount(), 2);
    EXPECT_EQ(list->GetSelection(), 1);
    EXPECT_EQ(list->GetScrollBar()->GetRange(), 2);
}

TEST_F(TextListTest, TwelfthLineScrollsOneAndShowsTheBar)
{
    // Eleven lines just fill the eleven rows, so there is nothing to scroll and the bar stays
    // hidden.
    AddLines(11);
    EXPECT_EQ(pane->GetTopIndex(), 0);
    EXPECT_FALSE(pane->GetScrollBar()->GetTrack()->IsVisible());
    AddLines(1);
    EXPECT_EQ(pane->GetTopIndex(), 1);
    EXPECT_TRUE(pane->GetScrollBar()->GetTrack()->IsVisible());
    EXPECT_EQ(pane->GetScrollBar()->GetRange(), 1);
    EXPECT_EQ(pane->GetScrollBar()->GetValue(), 1);
    EXPECT_EQ(pane->GetRow(0)->GetCaption(), "line 1");
    EXPECT_EQ(pane->GetRow(10)->GetCaption(), "line 11");
}

TEST_F(TextListTest, NewLinesDoNotMoveTheViewWhileTheThumbIsDragged)
{
    AddLines(20);
    EXPECT_EQ(pane->GetTopIndex(), 9);
    const Vector3 thumb = pane->GetScrollBar()->GetThumb()->GetWorldPosition();
    Step(int32_t(thumb.x), int32_t(thumb.y), true);
    // An assertion that stops the test, since the checks below mean nothing unless the press
    // caught the thumb.
    ASSERT_TRUE(pane->GetScrollBar()->IsDragging());
    AddLines(3);
    // The range grows to 23 - 11 = 12 at once, but the view keeps its place so that the thumb is
    // not pulled from under the pointer.
    EXPECT_EQ(pane->GetTopIndex(), 9);
    EXPECT_EQ(pane->GetScrollBar()->GetRange(), 12);
    // Dragged past the lower end of the bar and then released; one more line makes 24, and 24 - 11
    // = 13.
    Step(300, 300, true);
    Step(300, 300, false);
    AddLines(1);
    EXPECT_EQ(pane->GetTopIndex(), 13) << "after the drag the pane follows again";
}

// A long chat message's rows come at once: the pane lays out for all of
// them, not once a row, and shows the last.
TEST_F(TextListTest, LinesAddedTogetherAreLaidOutOnceAndTheLastShown)
{
    AddLines(2);
    // Cleared and hooked up after the first two lines, so the log holds just what the batch
    // causes.
    ListEvents<TextList>().clear();
    pane->SetHandler(kEventChange, &RecordListEvent<TextList, kEventChange>);
    std::vector<std::string> message;
    for (int32_t i = 0; i < 30; ++i)
        message.push_back("row " + std::to_string(i));
    pane->AddLines(message);
    EXPECT_EQ(pane->GetLineCount(), 32);
    EXPECT_EQ(pane->GetTopIndex(), 21);
    EXPECT_EQ(pane->GetRow(10)->GetCaption(), "row 29");
    EXPECT_EQ(ListEvents<TextList>(), (std::vector<std::pair<int32_t, int32_t>>{{8, 0}, {8, 21}}))
        << "one layout for the lines, one for the scroll to the end";
    pane->AddLines({});
    EXPECT_EQ(ListEvents<TextList>().size(), 2u) << "nothing added, nothing laid out";
}

// Valid line indices run from 0 to the count less one. Outside them writing does nothing and
// reading gives an empty string, and neither the top index nor the selection takes a bad value.
TEST_F(TextListTest, LineIndexLimits)
{
    AddLines(3);
    pane->SetLineText(-1, "x");
    pane->SetLineText(3, "x");
    EXPECT_EQ(pane->GetLine(0), "line 0");
    EXPECT_EQ(pane->GetLine(2), "line 2");
    EXPECT_EQ(pane->GetLine(-1), "");
    EXPECT_EQ(pane->GetLine(3), "");
    EXPECT_EQ(pane->GetLineCount(), 3);
    pane->SetLineText(1, "changed");
    // A changed line in view reaches its row at once, without a scroll.
    EXPECT_EQ(pane->GetRow(1)->GetCaption(), "changed");
    pane->SetTopIndex(3);
    pane->SetSelection(7);
    EXPECT_EQ(pane->GetTopIndex(), 0);
    EXPECT_EQ(pane->GetSelection(), -1);
}

TEST_F(TextListTest, InsertedLinesGoToTheirPlace)
{
    AddLines(2);
    // Indices are clamped to the list: -3 becomes the front and 50 the end. Index 2 counts the
    // line just put in front, so "middle" lands between the two original lines.
    pane->InsertLine(-3, "first");
    pane->InsertLine(2, "middle");
    pane->InsertLine(50, "last");
    std::vector<std::string> lines;
    for (int32_t i = 0; i < pane->GetLineCount(); ++i)
        lines.push_back(pane->GetLine(i));
    EXPECT_EQ(lines, std::vector<std::string>({"first", "line 0", "middle", "line 1", "last"}));
}

TEST_F(TextListTest, ClearResetsTopAndSelectionAndHidesTheBar)
{
    AddLines(15);
    pane->SetSelectable(true);
    pane->SetSelection(12);
    pane->Clear();
    EXPECT_EQ(pane->GetLineCount(), 0);
    EXPECT_EQ(pane->GetTopIndex(), 0);
    EXPECT_EQ(pane->GetSelection(), -1);
    EXPECT_FALSE(pane->GetScrollBar()->GetTrack()->IsVisible());
    EXPECT_FALSE(pane->GetSelectionBar()->IsVisible());
    EXPECT_EQ(pane->GetRow(0)->GetCaption(), "");
}

TEST_F(TextListTest, ClickSelectsALineButNotAnEmptyOne)
{
    pane->SetSelectable(true);
    pane->AddLine("a");
    pane->AddLine("");
    pane->AddLine("c");
    EXPECT_EQ(pane->GetRow(1)->GetWidth(), 0);
    // An empty line's row has width 0, so the click finds nothing to hit.
    ClickAt(0, RowY(1));
    EXPECT_EQ(pane->GetSelection(), -1);
    // The letter ends at x -92, so this click lands beside it: the row catches clicks across the
    // pane, not just on its text.
    ClickAt(-90, RowY(2));
    EXPECT_EQ(pane->GetSelection(), 2);
    EXPECT_TRUE(pane->GetSelectionBar()->IsVisible());
    // The bar takes the y of row 2 and a z 0.01 away from the rows' own -0.5, so the two do not
    // share a depth.
    EXPECT_EQ(Tuple(pane->GetSelectionBar()->GetPosition()), Tuple(Vector3(0.0f, -55.0f, -0.49f)));
}

// A press that arrives with a jump from a lower row to a higher one selects
// the row it lands on, not the one the pointer left.
TEST_F(TextListTest, APressThatArrivesWithAJumpSelectsTheRowUnderItsOwnPosition)
{
    pane->SetSelectable(true);
    AddLines(5);
    Step(0, RowY(4), false);
    // Move and press arrive in one step, while the pane last saw the pointer over row 4.
    Step(0, RowY(1), true);
    Step(0, RowY(1), false);
    EXPECT_EQ(pane->GetSelection(), 1);
}

TEST_F(TextListTest, UnselectableRowsCatchNothing)
{
    AddLines(3);
    pane->SetHandler(kEventClick, &RecordListEvent<TextList, kEventClick>);
    ClickAt(0, RowY(0));
    EXPECT_EQ(pane->GetSelection(), -1);
    EXPECT_TRUE(ListEvents<TextList>().empty());
    pane->SetScrollBarEnabled(false);
    // With rows that cannot be selected and no scroll bar, the pane's component shrinks to no
    // width.
    EXPECT_EQ(pane->GetComponent()->GetWidth(), 0);
}

TEST_F(TextListTest, WheelScrollsAndKeepsTheSelection)
{
    AddLines(20);
    pane->SetSelectable(true);
    // Adding 20 lines left the top at 9; starting from 0 makes row and line indices agree for the
    // first click.
    pane->SetTopIndex(0);
    pane->SetHandler(kEventClick, &RecordListEvent<TextList, kEventClick>);
    pane->SetHandler(kEventChange, &RecordListEvent<TextList, kEventChange>);
    ClickAt(0, RowY(2));
    EXPECT_EQ(pane->GetSelection(), 2);
    Wheel(0, 0, -1);
    Wheel(0, 0, -1);
    EXPECT_EQ(pane->GetTopIndex(), 2);
    EXPECT_EQ(pane->GetScrollBar()->GetValue(), 2);
    EXPECT_EQ(Tuple(pane->GetSelectionBar()->GetPosition()), Tuple(Vector3(0.0f, float(RowY(0)), -0.49f)));
    Wheel(0, 0, -1);
    EXPECT_FALSE(pane->GetSelectionBar()->IsVisible()) << "the selected line is above the view";
    Wheel(0, 0, 1);
    EXPECT_EQ(pane->GetSelection(), 2);
    Step(0, RowY(3), false); // leaving a row with the button held would select it
    ClickAt(0, RowY(3));
    EXPECT_EQ(pane->GetSelection(), 5);
    // A selection sends a change with the unmoved top index before its click, hence {8, 0} then
    // {1, 2}, and {8, 2} then {1, 5}. The four changes between them come from the wheel.
    EXPECT_EQ(ListEvents<TextList>(), (std::vector<std::pair<int32_t, int32_t>>(
                                {{8, 0}, {1, 2}, {8, 1}, {8, 2}, {8, 3}, {8, 2}, {8, 2}, {1, 5}})))
        << "change carries the top index; clicks the line under the pointer";
}

TEST_F(TextListTest, RowHitAreasAreCentredOnThePaneForEveryAlignment)
{
    struct Case {
        int32_t alignment;
        float rowX;
    };
    // The row's x is the anchor of its text, at the middle or an edge of the pane. The hit area
    // must undo that shift: centred on a left anchor at -100, it would miss x 95.
    for (const Case& c : {Case{kAlignCentre, 0.0f}, Case{kAlignLeft, -100.0f}, Case{kAlignRight, 100.0f}}) {
        IntrusivePtr<TextList> list = new TextList(screen->GetRoot().Get(), 200, 200, 0, c.alignment, 18.0f);
        list->SetSelectable(true);
        list->AddLine("line");
        const IntrusivePtr<GUIComponent> row = list->GetRow(0);
        EXPECT_EQ(row->GetPosition().x, c.rowX) << c.alignment;
        // Asks the row directly, so the fixture's own pane at the same place cannot take the hit.
        EXPECT_TRUE(row->HitTest(-95, RowY(0))) << c.alignment;
        EXPECT_TRUE(row->HitTest(95, RowY(0))) << c.alignment;
        EXPECT_FALSE(row->HitTest(105, RowY(0))) << c.alignment;
    }
}

TEST_F(TextListTest, ReleasedPaneLeavesTheScreen)
{
    IntrusivePtr<TextList> list = new TextList(screen->GetRoot().Get(), 100, 100, 0, kAlignLeft, 18.0f);
    const size_t before = screen->GetRoot()->GetChildren().size();
    IntrusivePtr<GUIComponent> row = list->GetRow(0);
    list.Reset();
    // The pane counts as a single child of the root, so its release removes just one entry.
    EXPECT_EQ(screen->GetRoot()->GetChildren().size(), before - 1);
    row->FireEvent(kEventClick, 0, 0); // a handle kept elsewhere reaches no pane
}

TEST_F(TextListTest, PaneOutsideAnyScreenKeepsItsLines)
{
    IntrusivePtr<TextList> list = new TextList(nullptr, 200, 200, 0, kAlignLeft, 18.0f);
    for (int32_t i = 0; i < 15; ++i)
        list->AddLine("line");
    list->SetSelectable(true);
    list->SetSelection(14);
    EXPECT_EQ(list->GetTopIndex(), 4);
    EXPECT_EQ(list->GetSelection(), 14);
    EXPECT_EQ(list->GetComponent()->GetNode(), nullptr);
}

} // namespace
