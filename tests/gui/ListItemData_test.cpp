/*
 * Checks the 64-bit value that a list entry carries as two 32-bit halves, and how long an entry
 * and its picture node live. The first tests build entries alone; the later ones put them into a
 * real list, where entries and nodes that count their destructor calls show what the list still
 * holds. The counters are static, so the fixture sets them to zero before each test.
 */
#include "gui/ListItemData.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "gui/ListFixture.h"

namespace {

TEST(ListItemData, ValueIsKeptAsTwoHalvesLowFirstAndReadsBackWhole)
{
    struct Case {
        int64_t value;
        int32_t low;
        int32_t high;
    };
    // A low half above 0x7FFFFFFF reads as a negative number, so joining the halves must not
    // spread its sign: low -1 with high 1 has to give 0x1FFFFFFFF, not -1.
    const Case cases[] = {
        {0, 0, 0},
        {300, 300, 0},
        {-1, -1, -1},
        {int64_t(0x0000000100000000), 0, 1},
        {int64_t(0x00000001FFFFFFFF), -1, 1},
        {int64_t(0x1234567890ABCDEF), int32_t(0x90ABCDEF), 0x12345678},
        {std::numeric_limits<int64_t>::max(), -1, 0x7FFFFFFF},
        {std::numeric_limits<int64_t>::min(), 0, std::numeric_limits<int32_t>::min()},
    };
    for (const Case& c : cases) {
        IntrusivePtr<ListItemData> item = ListItemData::WithValue(nullptr, "", c.value);
        EXPECT_EQ(item->valueLow, c.low) << c.value;
        EXPECT_EQ(item->valueHigh, c.high) << c.value;
        EXPECT_EQ(item->GetValue(), c.value);
        EXPECT_EQ(ListItemData(nullptr, "", c.low, c.high).GetValue(), c.value) << "built from the halves";
    }
}

TEST(ListItemData, AnEntryWithoutAKeyHasTheValueZero)
{
    EXPECT_EQ(ListItemData(nullptr, "hint").GetValue(), 0);
}

// A node and an entry that count their deaths.
int32_t& NodeDeaths()
{
    static int32_t deaths = 0;
    return deaths;
}

int32_t& EntryDeaths()
{
    static int32_t deaths = 0;
    return deaths;
}

class CountedNode : public SceneNode {
public:
    ~CountedNode() override { ++NodeDeaths(); }
};

class CountedEntry : public ListItemData {
public:
    CountedEntry(const IntrusivePtr<SceneNode>& node, int32_t key) : ListItemData(node, "counted", key, 0) {}
    ~CountedEntry() override { ++EntryDeaths(); }
};

class ListItemDataInList : public ListTest {
protected:
    void SetUp() override
    {
        ListTest::SetUp();
        NodeDeaths() = 0;
        EntryDeaths() = 0;
    }
};

TEST_F(ListItemDataInList, AStuffIdWithAHighHalfComesBackWholeFromTheList)
{
    // The high half is 0xABC and the low half 0x123, so a list that kept only 32 bits would give
    // back 0x123.
    const int64_t id = int64_t(0x00000ABC00000123);
    IntrusivePtr<ListWidget> list = MakeList(2);
    list->AddItem(ListItemData::WithValue(MakeQuadNode(10.0f, 10.0f), "stuff", id));
    ASSERT_EQ(list->GetItemCount(), 3);
    EXPECT_EQ(list->GetItem(2)->GetValue(), id);
    EXPECT_EQ(list->GetItem(0)->GetValue(), 0);
}

TEST_F(ListItemDataInList, AnEntryWithoutANodeShowsNoPictureButItsHint)
{
    IntrusivePtr<ListWidget> list = MakeList(0);
    list->AddItem(new ListItemData(nullptr, "no picture", 7, 0));
    list->AddItem(Item(1));
    EXPECT_EQ(Shown(*list), std::vector<std::string>({"no picture", "item 1", "", "", "", ""}));
    EXPECT_FALSE(list->GetCell(0)->GetNode()->GetChildren()) << "nothing pictured";
    EXPECT_TRUE(list->GetCell(1)->GetNode()->GetChildren());
    list->SetSelection(0);
    EXPECT_TRUE(list->GetHighlight()->GetVisibleFlag()) << "an entry without a picture can still be selected";
}

TEST_F(ListItemDataInList, ClearingAndRemovingReleaseTheEntriesAndTheirNodes)
{
    IntrusivePtr<ListWidget> list = MakeList(0);
    list->SuspendLayout();
    for (int32_t i = 0; i < 3; ++i) {
        // The local handle goes at the end of each pass, so afterwards the entry alone keeps its
        // node alive.
        IntrusivePtr<SceneNode> node(new CountedNode());
        node->SetQuad(QuadGeometry(10.0f, 10.0f, -1.0f, -1.0f));
        list->AddItem(new CountedEntry(node, i));
    }
    list->Refresh();
    list->SetSelection(1);
    EXPECT_EQ(NodeDeaths(), 0) << "the cells hold copies; each entry holds its own node";

    // A cell showed this entry until now, and no cell may keep it or its node alive after the
    // removal.
    list->RemoveItem(0);
    EXPECT_EQ(EntryDeaths(), 1);
    EXPECT_EQ(NodeDeaths(), 1);

    // After the removal, index 0 is the entry with key 1. Clear then lets go of two entries, but
    // this handle keeps one of them, so the count rises from 1 to 2 and reaches 3 at the Reset.
    IntrusivePtr<ListItemData> kept = list->GetItem(0);
    list->Clear();
    EXPECT_EQ(EntryDeaths(), 2) << "an entry a handler still holds stays";
    EXPECT_EQ(NodeDeaths(), 2) << "and keeps its node";
    EXPECT_EQ(kept->GetValue(), 1);
    kept.Reset();
    EXPECT_EQ(EntryDeaths(), 3);
    EXPECT_EQ(NodeDeaths(), 3);
}

} // namespace
