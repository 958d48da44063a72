/*
 * Checks a list that shows a window of its items in a fixed grid of cells, with a scroll bar and a
 * highlight for the selection. The top index says which item the first cell shows; cell n shows
 * item top + n, and layout, scrolling, selection and cell events follow from that sum. The tests
 * drive the list through direct calls and through pointer steps on the screen, then read the
 * cells, the highlight, the recorded events or the drawn quads. Later tests check what a kept cell
 * does once the list or the screen has gone, and that pictures are built just for items in view.
 */
#include "gui/ListWidget.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "gui/ListFixture.h"
#include "support/LogCapture.h"

namespace {

using Hints = std::vector<std::string>;
using Seen = std::vector<int32_t>;

// 2 columns and 3 rows of 50 x 40 cells at the centre: cell centres at
// x -25 and 25, y -40, 0 and 40; the scroll bar at x 60.
using ListWidgetTest = ListTest;

TEST_F(ListWidgetTest, ScrollBarShowsWhileWholeRowsAreBeyondTheCells)
{
    struct Case {
        int32_t items;
        bool shown;
        int32_t range;
    };
    // Rows are rounded up and the three visible ones taken off: 7 items make 4 rows and a range of
    // 1, while 12 make 6 rows and a range of 3. Without a row beyond the cells the range stays 0.
    for (const Case& c : {Case{7, true, 1}, Case{6, false, 0}, Case{12, true, 3}, Case{0, false, 0}}) {
        IntrusivePtr<ListWidget> list = MakeList(c.items);
        EXPECT_EQ(list->GetScrollBar()->GetTrack()->IsVisible(), c.shown) << c.items;
        EXPECT_EQ(list->GetScrollBar()->GetRange(), c.range) << c.items;
    }
}

TEST_F(ListWidgetTest, CellsSitInAGridAndShowTheItemsFromTheTop)
{
    IntrusivePtr<ListWidget> list = MakeList(4);
    EXPECT_EQ(list->GetCellCount(), 6);
    EXPECT_EQ(Tuple(list->GetCell(3)->GetWorldPosition()), Tuple(Vector3(25.0f, 0.0f, 0.5f)));
    EXPECT_EQ(list->GetCell(3)->GetWidth(), 48) << "the cell inset";
    EXPECT_EQ(Shown(*list), Hints({"item 0", "item 1", "item 2", "item 3", "", ""}));
    EXPECT_EQ(Tuple(list->GetScrollBar()->GetTrack()->GetWorldPosition()), Tuple(Vector3(60.0f, 0.0f, 0.0f)));
    ASSERT_TRUE(list->GetCell(0)->GetNode()->GetChildren());
    EXPECT_FALSE(list->GetCell(5)->GetNode()->GetChildren()) << "an empty cell shows no picture";
}

TEST_F(ListWidgetTest, LayoutPullsTheTopBackSoNoEmptyRowShows)
{
    IntrusivePtr<ListWidget> list = MakeList(10);
    list->SuspendLayout();
    // Index 8 is a valid item, but as the top it would leave the lower two rows empty. Refresh
    // brings it down to 4, since 5 rows less the 3 visible ones leave 2 rows of 2 items. The bar
    // counts in rows, so its value is 2.
    list->SetTopIndex(8);
    list->Refresh();
    EXPECT_EQ(list->GetTopIndex(), 4);
    EXPECT_EQ(Shown(*list), Hints({"item 4", "item 5", "item 6", "item 7", "item 8", "item 9"}));
    EXPECT_EQ(list->GetScrollBar()->GetValue(), 2);
}

TEST_F(ListWidgetTest, AddedItemComesIntoViewInTheLastCell)
{
    IntrusivePtr<ListWidget> list = MakeList(6);
    // The top moves just far enough for the new item to reach the last cell: 7 items less 6 cells
    // gives 1. It is counted in items here and need not start a row.
    list->AddItem(Item(6));
    EXPECT_EQ(list->GetTopIndex(), 1);
    EXPECT_EQ(Shown(*list).back(), "item 6");
    list->InsertItem(0, Item(7));
    EXPECT_EQ(list->GetTopIndex(), 1) << "an insertion does not scroll";
    EXPECT_EQ(list->GetItem(0)->text, "item 7");
}

TEST_F(ListWidgetTest, InsertPositionsAndIndexLimits)
{
    IntrusivePtr<ListWidget> list = MakeList(2);
    // Positions outside the list are pulled to its ends: -5 inserts at the front and 99 at the
    // back.
    list->InsertItem(-5, Item(10));
    list->InsertItem(1, Item(11));
    list->InsertItem(99, Item(12));
    std::vector<std::string> texts;
    for (int32_t i = 0; i < list->GetItemCount(); ++i)
        texts.push_back(list->GetItem(i)->text);
    EXPECT_EQ(texts, Hints({"item 10", "item 11", "item 0", "item 1", "item 12"}));
    EXPECT_EQ(list->GetItem(-1), nullptr);
    EXPECT_EQ(list->GetItem(5), nullptr);
    EXPECT_EQ(list->GetCell(6), nullptr);
    // With five items the last index is 4, so removing index 5 and moving the top there both leave
    // the list as it was.
    list->RemoveItem(5);
    list->SetTopIndex(5);
    EXPECT_EQ(list->GetItemCount(), 5);
    EXPECT_EQ(list->GetTopIndex(), 0);
}

TEST_F(ListWidgetTest, SelectionPastTheItemsIsNoneAndShowsNoHighlight)
{
    IntrusivePtr<ListWidget> list = MakeList(4);
    list->SetSelection(4);
    EXPECT_EQ(list->GetSelection(), -1);
    list->SetSelection(3);
    EXPECT_TRUE(list->GetHighlight()->IsVisible());
    EXPECT_EQ(Tuple(list->GetHighlight()->GetPosition()), Tuple(Vector3(25.0f, 0.0f, 0.01f)));
    // The selected index can outlive its item, so a caller has to test GetItem for null before
    // using it. Clear sets the index back to none.
    list->RemoveItem(3);
    EXPECT_EQ(list->GetSelection(), 3) << "removing the selected item keeps the index";
    EXPECT_EQ(list->GetItem(list->GetSelection()), nullptr);
    EXPECT_FALSE(list->GetHighlight()->IsVisible());
    list->Clear();
    EXPECT_EQ(list->GetSelection(), -1);
    EXPECT_EQ(list->GetTopIndex(), 0);
}

TEST_F(ListWidgetTest, ListScrollsWithTheWheelAndTheBarAndKeepsItsSelection)
{
    IntrusivePtr<ListWidget> list = MakeList(12); // 6 rows of 2: three beyond the cells
    list->SetSelectable(true);
    ClickAt(25, -40);
    EXPECT_EQ(list->GetSelection(), 1);

    Wheel(0, 0, -1);
    EXPECT_EQ(list->GetTopIndex(), 2) << "one row per notch";
    EXPECT_EQ(list->GetScrollBar()->GetValue(), 1);
    // From top 2 these three steps would lead to 8, but the top stops at 6, where items 6 to 11
    // fill the cells.
    Wheel(0, 0, -1);
    Wheel(0, 0, -1);
    Wheel(0, 0, -1);
    EXPECT_EQ(list->GetTopIndex(), 6) << "no farther than the last row";
    Wheel(0, 0, 1);
    EXPECT_EQ(list->GetTopIndex(), 4);
    EXPECT_FALSE(list->GetHighlight()->IsVisible()) << "the selected item is out of view";

    ClickOn(*list->GetScrollBar()->GetUpButton());
    EXPECT_EQ(list->GetTopIndex(), 2);
    ClickOn(*list->GetScrollBar()->GetUpButton());
    EXPECT_EQ(list->GetTopIndex(), 0);

    // Drag the thumb from the top (y -30) to the bottom (y 30) of its way.
    Step(60, -30, true);
    Step(60, 30, true);
    Step(60, 30, false);
    EXPECT_EQ(list->GetTopIndex(), 6);
    EXPECT_EQ(Shown(*list).front(), "item 6");

    EXPECT_EQ(list->GetSelection(), 1) << "scrolling keeps the selection";
    Wheel(0, 0, 3);
    EXPECT_EQ(list->GetTopIndex(), 4) << "one step per input step, whatever the notches";
    list->SetTopIndex(0);
    EXPECT_TRUE(list->GetHighlight()->IsVisible());
    EXPECT_EQ(Tuple(list->GetHighlight()->GetPosition()), Tuple(Vector3(25.0f, -40.0f, 0.01f)));
}

TEST_F(ListWidgetTest, WheelOverAListThatFitsMovesNothing)
{
    IntrusivePtr<ListWidget> list = MakeList(5);
    list->SetHandler(kEventChange, &RecordListEvent<ListWidget, kEventChange>);
    // Five items make three rows, which fit the cells without a row to spare, so the range is 0
    // and no change event may come.
    Wheel(0, 0, -1);
    Wheel(0, 0, -1);
    EXPECT_EQ(list->GetTopIndex(), 0);
    EXPECT_EQ(list->GetScrollBar()->GetValue(), 0);
    EXPECT_TRUE(ListEvents<ListWidget>().empty());
}

TEST_F(ListWidgetTest, PressingAndDraggingOverCellsSelects)
{
    IntrusivePtr<ListWidget> list = MakeList(5);
    list->SetSelectable(true);
    list->SetHandler(kEventChange, &RecordListEvent<ListWidget, kEventChange>);
    Step(-25, -40, true);
    EXPECT_EQ(list->GetSelection(), 0);
    Step(-25, 0, true);
    EXPECT_EQ(list->GetSelection(), 2);
    // This is cell 5, one past the last of the five items, so the selection is dropped and the
    // handler gets -1.
    Step(25, 40, true);
    EXPECT_EQ(list->GetSelection(), -1) << "an empty cell selects nothing";
    Step(25, 40, false);
    Step(-25, 40, false);
    EXPECT_EQ(list->GetSelection(), -1) << "moving without the button selects nothing";
    EXPECT_EQ(ListEvents<ListWidget>(), (std::vector<std::pair<int32_t, int32_t>>({{8, 0}, {8, 2}, {8, -1}})));
}

// A press that arrives together with a pointer jump acts where the pointer
// lands: the cell it left is not selected on the way out, whichever way the
// jump goes, and a button beside the list takes the click.
TEST_F(ListWidgetTest, APressThatArrivesWithAJumpSelectsOnlyTheCellUnderItsOwnPosition)
{
    IntrusivePtr<ListWidget> list = MakeList(5);
    list->SetSelectable(true);
    IntrusivePtr<GUIComponent> button = Make(kComponentButton, 60, 40, 200.0f, 0.0f);
    list->SetHandler(kEventChange, &RecordListEvent<ListWidget, kEventChange>);
    struct Case {
        const char* what;
        int32_t fromX, fromY; // where the pointer rests, the button up
        int32_t toX, toY;     // where it is when the button goes down
        int32_t selection;
        bool clicked;
    };
    const Case cases[] = {
        {"a later row", -25, -40, -25, 40, 4, false},
        {"an earlier row", -25, 40, 25, -40, 1, false},
        {"the button beside", -25, 0, 200, 0, 3, true},
        {"an empty spot", -25, -40, 200, 200, 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // No press in the table lands on item 3, so a selection that is still 3 afterwards means
        // that the press selected nothing.
        list->SetSelection(3);
        Advance(2000);
        Step(c.fromX, c.fromY, false);
        // The logs are emptied after the pointer has come to rest, so that they hold what the
        // press and release cause and nothing from the setup.
        FiredEvents().clear();
        ListEvents<ListWidget>().clear();
        Step(c.toX, c.toY, true);
        EXPECT_EQ(list->GetSelection(), c.selection);
        Step(c.toX, c.toY, false);
        EXPECT_EQ(list->GetSelection(), c.selection);
        // The final selection alone cannot tell a later row from the cell
        // left behind, which would be selected first and then replaced.
        const std::vector<std::pair<int32_t, int32_t>> expected =
            c.selection == 3 ? std::vector<std::pair<int32_t, int32_t>>{}
                             : std::vector<std::pair<int32_t, int32_t>>{{kEventChange, c.selection}};
        EXPECT_EQ(ListEvents<ListWidget>(), expected) << "the selection passes through no other cell";
        const Seen seen = Events(button.Get());
        EXPECT_EQ(std::count(seen.begin(), seen.end(), kEventClick), c.clicked ? 1 : 0);
    }
}

TEST_F(ListWidgetTest, CellsOfAPlainListFireButSelectNothing)
{
    IntrusivePtr<ListWidget> list = MakeList(5);
    list->SetScrollBarEnabled(false);
    EXPECT_EQ(list->GetComponent()->GetWidth(), 0) << "the list itself catches no input";
    list->SetHandler(kEventClick, &RecordListEvent<ListWidget, kEventClick>);
    list->SetHandler(kEventDoubleClick, &RecordListEvent<ListWidget, kEventDoubleClick>);
    // Both clicks land on cell 3. Each is reported as a click, and the second brings a double
    // click as well, after its own click event.
    ClickAt(25, 0);
    ClickAt(25, 0);
    EXPECT_EQ(list->GetSelection(), -1);
    EXPECT_EQ(ListEvents<ListWidget>(), (std::vector<std::pair<int32_t, int32_t>>({{1, 3}, {1, 3}, {15, 3}})));
}

TEST_F(ListWidgetTest, HandlersGetTheItemUnderThePointerAfterScrolling)
{
    IntrusivePtr<ListWidget> list = MakeList(12);
    list->SetHandler(kEventRightClick, &RecordListEvent<ListWidget, kEventRightClick>);
    list->SetHandler(kEventWheelBack, &RecordListEvent<ListWidget, kEventWheelBack>);
    // With the top at 4, the cell at x -25, y 40 is cell 4 and so shows item 8.
    list->SetTopIndex(4);
    // The last argument is the right button: down, then up, which together give one right click
    // with the item's index.
    screen->DispatchInput(-25, 40, 0, 0, 0, 0, false, true);
    screen->DispatchInput(-25, 40, 0, 0, 0, 0, false, false);
    Wheel(-25, 40, -1);
    EXPECT_EQ(ListEvents<ListWidget>(), (std::vector<std::pair<int32_t, int32_t>>({{2, 8}, {17, 4}})))
        << "the wheel reaches the list itself, whose index is the top";
}

TEST_F(ListWidgetTest, PointerShapeFollowsItemsAndEmptyCells)
{
    IntrusivePtr<ListWidget> list = MakeList(5);
    list->SetItemCursor(2, 0);
    PointerCursors().clear(); // building asks for the arrow
    Step(-25, -40, false);
    Step(25, 40, false);
    ASSERT_FALSE(PointerCursors().empty());
    // Crossing the list may ask for further shapes in between, so just the first and the last are
    // compared.
    EXPECT_EQ(PointerCursors().front(), 2);
    EXPECT_EQ(PointerCursors().back(), 0);
    EXPECT_EQ(list->GetCell(0)->GetCursor(), 2);
    EXPECT_EQ(list->GetCell(5)->GetCursor(), 0);
}

TEST_F(ListWidgetTest, HighlightCopiesTheSelectedItemTintedOrAsAShadow)
{
    IntrusivePtr<ListWidget> list = MakeList(3);
    list->SetSelection(1);
    // The copy is looked up anew on each call, since changing the colours replaces the node on the
    // highlight.
    const auto copy = [&]() {
        return NodeAs<SceneNode>(*list->GetHighlight()->GetNode()->GetChildren()->nodes.begin());
    };
    // Before any colours are set, the copy is black and shifted by one in x and y, which makes it
    // a shadow. With colours set, the highlight's own quad takes the first and the copy takes the
    // second.
    EXPECT_EQ(copy()->GetQuad().colours[0], 0xFF000000u);
    EXPECT_EQ(Tuple(copy()->GetPosition()), Tuple(Vector3(1.0f, 1.0f, -0.005f)));

    list->SetSelectionColours(0x80FFFFFF, 0xFFFF0000);
    EXPECT_EQ(list->GetHighlight()->GetNode()->GetQuad().colours[0], 0x80FFFFFFu);
    EXPECT_EQ(list->GetHighlight()->GetNode()->GetChildren()->nodes.size(), 1u) << "the old copy is gone";
    EXPECT_EQ(copy()->GetQuad().colours[0], 0xFFFF0000u);
    EXPECT_EQ(list->GetHighlight()->GetPosition().z, -1.0f);
    EXPECT_EQ(copy()->GetLayer(), screen->GetLayer());
    EXPECT_TRUE(copy()->IsVivid());
}

TEST_F(ListWidgetTest, DisabledListShowsItsItemsFaded)
{
    IntrusivePtr<ListWidget> list = MakeList(2);
    const auto alpha = [&]() {
        return NodeAs<SceneNode>(*list->GetCell(0)->GetNode()->GetChildren()->nodes.begin())->GetAlpha();
    };
    list->SetEnabled(false);
    EXPECT_EQ(alpha(), ListDisabledItemAlpha);
    list->SetEnabled(true);
    EXPECT_EQ(alpha(), 255);
}

TEST_F(ListWidgetTest, AlternateColoursFollowRowAndColumn)
{
    IntrusivePtr<ListWidget> list = MakeList(0);
    list->SetAlternateColours(0x11111111, 0x22222222);
    std::vector<uint32_t> colours;
    for (int32_t i = 0; i < 6; ++i)
        colours.push_back(list->GetCell(i)->GetNode()->GetQuad().colours[0]);
    // The second colour goes to cells whose row and column add up to an even number: cell 3 is row
    // 1, column 1 and gets it, and so does cell 4 in row 2, column 0.
    EXPECT_EQ(colours, std::vector<uint32_t>({0x22222222, 0x11111111, 0x11111111, 0x22222222, 0x22222222,
                                              0x11111111}));
}

TEST_F(ListWidgetTest, NoRowsOrColumnsAreTakenAsOne)
{
    LogCapture log;
    // Each dimension is raised to one, so the grid is a single cell and each item is a row of its
    // own: two items give a range of 1.
    IntrusivePtr<ListWidget> list = new ListWidget(screen->GetRoot().Get(), 0, -2, 50.0f, 40.0f);
    EXPECT_TRUE(log.Has(LogLevel::Warning, "ListWidget: 0 columns and -2 rows taken as at least one of each"));
    EXPECT_EQ(list->GetCellCount(), 1);
    list->AddItem(Item(0));
    list->AddItem(Item(1));
    list->SetTopIndex(1);
    EXPECT_EQ(Shown(*list), Hints({"item 1"}));
    EXPECT_EQ(list->GetScrollBar()->GetRange(), 1);
}

TEST_F(ListWidgetTest, ReleasedListLeavesTheScreen)
{
    IntrusivePtr<ListWidget> list = MakeList(12);
    list->SetSelectable(true);
    // The cell is kept past the list's end, and its events must no longer reach the list once that
    // is destroyed.
    IntrusivePtr<GUIComponent> cell = list->GetCell(0);
    list.Reset();
    EXPECT_TRUE(screen->GetRoot()->GetChildren().empty());
    cell->FireEvent(kEventClick, 0, 0); // a handle kept elsewhere reaches no list
    Wheel(0, 0, -1);
    ClickAt(-25, -40);
}

TEST_F(ListWidgetTest, CellKeptAfterItsListWentBelongsToNoScreen)
{
    IntrusivePtr<ListWidget> list = MakeList(4);
    IntrusivePtr<GUIComponent> cell = list->GetCell(0);
    list.Reset();
    EXPECT_EQ(cell->GetScreen(), nullptr);
    // The screen may go first: the cell must not reach it then.
    screen.Reset();
    // The cell has to have forgotten the screen by now; a pointer kept in it would be used after
    // the screen's end.
    cell->SetHint("after the screen");
    cell->SetVisible(true);
    EXPECT_EQ(cell->GetHint(), "after the screen");
}

TEST_F(ListWidgetTest, OnlyTheShownItemsAreDrawn)
{
    // Item squares drawn in a colour.
    const auto drawn = [&](uint32_t colour) {
        // Quads are counted by colour and by a width of 10, the size of the item squares, so
        // others drawn in the same colour do not count.
        int32_t count = 0;
        for (const GraphicsQuad& quad : Draw())
            count += quad.v[0].colour == colour && quad.v[1].x - quad.v[0].x == 10.0f;
        return count;
    };
    IntrusivePtr<ListWidget> list = MakeList(11);
    list->SetSelection(0);
    EXPECT_EQ(drawn(0xFF0000FF), 6);
    EXPECT_EQ(drawn(0xFF000000), 1) << "the selected item's shadow";
    // Two rows down the top is 4, and items 4 to 9 fill all six cells. A third step would show
    // items 6 to 10 and leave one cell empty.
    Wheel(0, 0, -1);
    Wheel(0, 0, -1);
    EXPECT_EQ(drawn(0xFF0000FF), 6) << "pictures of items scrolled away leave the scene";
    EXPECT_EQ(drawn(0xFF000000), 0);
    list->SetVisible(false);
    EXPECT_EQ(drawn(0xFF0000FF), 0);
}

TEST_F(ListWidgetTest, ListOutsideAnyScreenKeepsItsItemsButShowsNothing)
{
    // With a null parent there is no node to draw into, so the calls below have to work on the
    // list's data alone.
    IntrusivePtr<ListWidget> list = new ListWidget(nullptr, 2, 3, 50.0f, 40.0f);
    for (int32_t i = 0; i < 8; ++i)
        list->AddItem(Item(i));
    list->SetSelection(7);
    list->SetSelectionColours(0xFFFFFFFF, 0xFF00FF00);
    EXPECT_EQ(list->GetItemCount(), 8);
    EXPECT_EQ(list->GetSelection(), 7);
    EXPECT_EQ(list->GetComponent()->GetNode(), nullptr);
}

} // namespace

namespace {

// An entry without a template that builds its square when asked, counting
// the builds of all such entries.
class BuiltItem : public ListItemData {
public:
    // The counter belongs to the test and is held by reference, so it has to outlive the entries.
    // The reference is also what lets the const BuildNode change the count.
    BuiltItem(int32_t number, int32_t& builds) : ListItemData(nullptr, "built " + std::to_string(number)), m_builds(builds) {}
    IntrusivePtr<SceneNode> BuildNode() const override
    {
        ++m_builds;
        return MakePlainQuadNode(10.0f, 10.0f, 0xFF00FF00, 0.0f);
    }

private:
    int32_t& m_builds;
};

} // namespace

// A long list builds the pictures of the rows in view only: its first
// layout as many as it has cells, each scroll those of the rows then shown,
// the selection one more for the highlight.
TEST_F(ListWidgetTest, EntriesThatBuildTheirPicturesAreBuiltOnlyInView)
{
    int32_t builds = 0;
    IntrusivePtr<ListWidget> list = new ListWidget(screen->GetRoot().Get(), 2, 3, 50.0f, 40.0f);
    list->SuspendLayout();
    for (int32_t i = 0; i < 32767; ++i)
        list->AddItem(new BuiltItem(i, builds));
    EXPECT_EQ(builds, 0) << "nothing is built while the layout waits";
    // AddItem brings a new entry into view, so the top is put back to the start before the layout
    // runs.
    list->SetTopIndex(0);
    list->Refresh();
    EXPECT_EQ(builds, 6);
    EXPECT_EQ(Shown(*list), Hints({"built 0", "built 1", "built 2", "built 3", "built 4", "built 5"}));
    ASSERT_TRUE(list->GetCell(5)->GetNode()->GetChildren());
    EXPECT_EQ(list->GetCell(5)->GetNode()->GetChildren()->nodes.size(), 1u);

    builds = 0;
    // 32767 items make 16384 rows; less the 3 visible ones that gives a highest top of 32762, so
    // 32760 is taken as it is.
    list->SetTopIndex(32760);
    EXPECT_EQ(builds, 6);
    EXPECT_EQ(Shown(*list), Hints({"built 32760", "built 32761", "built 32762", "built 32763", "built 32764",
                                   "built 32765"}));

    builds = 0;
    list->SetSelection(32762);
    EXPECT_EQ(builds, 7) << "the cells and the selected entry's copy on the highlight";
    EXPECT_TRUE(list->GetHighlight()->GetNode()->GetChildren());
}

// An entry with neither template nor picture of its own still shows its hint.
TEST_F(ListWidgetTest, AnEntryWithoutAnyPictureShowsItsHint)
{
    IntrusivePtr<ListWidget> list = new ListWidget(screen->GetRoot().Get(), 1, 2, 50.0f, 40.0f);
    list->AddItem(new ListItemData(nullptr, "bare"));
    list->SetSelection(0);
    EXPECT_EQ(list->GetCell(0)->GetHint(), "bare");
    // Both forms of empty are accepted: no child list at all, or a list without nodes.
    EXPECT_FALSE(list->GetCell(0)->GetNode()->GetChildren() &&
                 !list->GetCell(0)->GetNode()->GetChildren()->nodes.empty());
}
