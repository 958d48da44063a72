/*
 * Checks that a list filled slice by slice ends like one filled in one go. Start drops the old
 * entries and puts in the first slice, Continue adds one more slice, and Finish puts in whatever
 * is left. The end callback runs once, after the last entry, and a maker supplies the entries by
 * index. The expected end state is read from a second list that is built whole.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/ListFill.h"
#include "gui/ListFixture.h"

namespace {

class ListFillTest : public ListTest {
protected:
    // The entries' hints in the list's order.
    static std::vector<std::string> Hints(const ListWidget& list)
    {
        std::vector<std::string> hints;
        for (int32_t i = 0; i < list.GetItemCount(); ++i)
            hints.push_back(list.GetItem(i)->Hint());
        return hints;
    }

    ListFill::MakeEntry Maker()
    {
        return [this](int32_t index) { return Item(index); };
    }
};

TEST_F(ListFillTest, ALongListFillsASliceAFrameShowingItsTopAndEndsAsAFillInOneGo)
{
    const int32_t count = 2 * ListFill::kEntriesPerSlice + 5;
    IntrusivePtr<ListWidget> whole = MakeList(count);
    whole->SetTopIndex(10);
    whole->SetSelection(11);
    IntrusivePtr<ListWidget> sliced = MakeList(3);
    int32_t doneCalls = 0;
    ListFill fill;
    fill.Start(sliced, count, Maker(), [&doneCalls](ListWidget& list) {
        ++doneCalls;
        list.SetTopIndex(10);
        list.SetSelection(11);
    });

    ASSERT_TRUE(fill.IsFilling());
    EXPECT_EQ(sliced->GetItemCount(), ListFill::kEntriesPerSlice) << "the old entries went, one slice came";
    EXPECT_EQ(sliced->GetTopIndex(), 0) << "the first rows stay in view";
    EXPECT_EQ(Shown(*sliced), (std::vector<std::string>{"item 0", "item 1", "item 2", "item 3", "item 4", "item 5"}));
    ASSERT_TRUE(sliced->GetScrollBar());
    // Two columns turn the slice into half as many rows, and three of those rows are in view,
    // hence the minus three.
    EXPECT_EQ(sliced->GetScrollBar()->GetRange(), ListFill::kEntriesPerSlice / 2 - 3) << "the bar spans what came";
    EXPECT_EQ(doneCalls, 0);

    EXPECT_TRUE(fill.Continue());
    EXPECT_EQ(sliced->GetItemCount(), 2 * ListFill::kEntriesPerSlice);
    // The call that puts in the last five entries still returns true; the next one finds nothing
    // to do and returns false.
    EXPECT_TRUE(fill.Continue());
    EXPECT_FALSE(fill.IsFilling());
    EXPECT_FALSE(fill.Continue()) << "nothing is left";
    EXPECT_EQ(doneCalls, 1);
    EXPECT_EQ(Hints(*sliced), Hints(*whole));
    EXPECT_EQ(sliced->GetTopIndex(), whole->GetTopIndex());
    EXPECT_EQ(sliced->GetSelection(), whole->GetSelection());
    EXPECT_EQ(Shown(*sliced), Shown(*whole));
}

TEST_F(ListFillTest, AShortListIsFilledByTheStartAndANewStartDropsAFillUnderWay)
{
    // The boundary is one full slice: exactly that many entries are done within Start, and one
    // more leaves a fill under way.
    const struct {
        int32_t count;
        bool filling;
    } cases[] = {{0, false}, {5, false}, {ListFill::kEntriesPerSlice, false}, {ListFill::kEntriesPerSlice + 1, true}};
    for (const auto& c : cases) {
        IntrusivePtr<ListWidget> list = MakeList(2);
        int32_t doneCalls = 0;
        ListFill fill;
        fill.Start(list, c.count, Maker(), [&doneCalls](ListWidget&) { ++doneCalls; });
        EXPECT_EQ(fill.IsFilling(), c.filling) << c.count;
        EXPECT_EQ(doneCalls, c.filling ? 0 : 1) << c.count;
        // On a fill that Start has already ended this must change nothing, so the callback count
        // stays at one.
        fill.Finish();
        EXPECT_EQ(list->GetItemCount(), c.count);
        EXPECT_EQ(doneCalls, 1) << c.count;
    }

    IntrusivePtr<ListWidget> list = MakeList(0);
    ListFill fill;
    int32_t firstDone = 0;
    fill.Start(list, 3 * ListFill::kEntriesPerSlice, Maker(), [&firstDone](ListWidget&) { ++firstDone; });
    // Seven entries fit into one slice, so the second fill ends within Start, and it does so with
    // a null end callback.
    fill.Start(list, 7, [this](int32_t index) { return Item(100 + index); }, nullptr);
    EXPECT_FALSE(fill.IsFilling());
    fill.Finish();
    EXPECT_EQ(firstDone, 0) << "the dropped fill never ends";
    EXPECT_EQ(Hints(*list), (std::vector<std::string>{"item 100", "item 101", "item 102", "item 103", "item 104",
                                                       "item 105", "item 106"}));
}

} // namespace
