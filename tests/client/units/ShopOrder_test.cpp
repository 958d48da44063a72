/*
 * Checks the shop order of a player's units: the bytes it writes, the entries it accepts, what
 * they cost and how face choices are changed or taken back. An order holds stuff and ability lists
 * for all units together, but face choices per unit and slot, where 0 means no change. Face prices
 * depend on the difference between the worn element and the chosen one, so the cost and choice
 * tests set the worn element where it matters. The fixture loads a small face folder that decides
 * the slot, group and colour of each element id, and Prices() supplies the matching assortment.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "client/WireBytes.h"
#include "client/units/FaceFixtures.h"
#include "client/units/ShopOrder.h"
#include "support/LogCapture.h"
#include "support/MemoryBytes.h"

namespace {

// Hair in slot 6 (601 group 7 colour 1, 602 group 7 colour 2, 611 group 8
// colour 1, 612 group 8 colour 2), 301 without group in slot 3, 401 group 9
// colour 3 in slot 4, 1300 outside the slots.
const std::string ShopFaces = "tests/client/fixtures/shopfaces";
constexpr int32_t HairSlot = 6;

class ShopOrderTest : public ::testing::Test {
protected:
    // Loaded before any test captures the log.
    void SetUp() override { ASSERT_TRUE(UseFaceFolder(ShopFaces).Find(601)); }
    // Puts the common face fixtures back, as the face repository outlives a single test.
    void TearDown() override { UseFaceFixtures(); }

    std::vector<uint8_t> Written() const
    {
        IntrusivePtr<MemoryFile> file(new MemoryFile());
        order.Write(*file);
        return BytesOf(file);
    }

    // A small, a negative and the largest 64-bit id, so that a cut or wrongly signed id shows in
    // the written bytes.
    static constexpr int64_t UnitIds[ShopOrder::UnitCount] = {0x1111, -2, 0x7FFFFFFFFFFFFFFF};
    ShopOrder order{UnitIds};
};

// The face prices: group 7 for 70, group 8 for 80, colour 1 for 10, colour 2
// for 20, the ungrouped element 301 for 300; stuff 7 for 7 and 9 for 9,
// ability 5 for 500.
IntrusivePtr<ShopAssortment> Prices()
{
    IntrusivePtr<ShopAssortment> shop(new ShopAssortment());
    // Each part has to exist before items are added below: part 0 prices stuff, part 1 faces and
    // part 2 abilities.
    for (IntrusivePtr<ShopPart>& part : shop->parts)
        part = new ShopPart();
    auto addItem = [](ShopPart& part, uint16_t id, int32_t price) {
        part.items.push_back(new ShopItem());
        part.items.back()->id = id;
        part.items.back()->price = price;
    };
    addItem(*shop->parts[0], 7, 7);
    addItem(*shop->parts[0], 9, 9);
    addItem(*shop->parts[2], 5, 500);
    addItem(*shop->parts[1], 301, 300);
    for (int32_t group : {7, 8}) {
        shop->parts[1]->groupItems.push_back(new ShopGroupItem());
        shop->parts[1]->groupItems.back()->group = group;
        shop->parts[1]->groupItems.back()->price = group * 10;
    }
    for (uint8_t color : {1, 2}) {
        shop->parts[1]->colorItems.push_back(new ShopColorItem());
        shop->parts[1]->colorItems.back()->color = color;
        shop->parts[1]->colorItems.back()->price = color * 10;
    }
    return shop;
}

} // namespace

TEST_F(ShopOrderTest, AnEmptyOrderIs184BytesOfUnitIdsAndEmptyChoices)
{
    WireBytes expected;
    // Two 16-bit counts, three 64-bit unit ids and 3 * 13 choices of 32 bits make 4 + 24 + 156 =
    // 184 bytes. With 13 slots, 12 is the last valid one.
    expected.Int(int16_t(0)).Int(int16_t(0));
    for (int64_t id : UnitIds)
        expected.Int(id);
    for (int32_t index = 0; index < ShopOrder::UnitCount * FaceSlotCount; ++index)
        expected.Int(int32_t(0));
    EXPECT_EQ(Written().size(), 184u);
    EXPECT_EQ(Written(), expected.Bytes());
}

TEST_F(ShopOrderTest, WritesStuffThenAbilitiesThenUnitsThenChoicesUnitBySlot)
{
    ASSERT_TRUE(order.AddEntry(ShopOrder::StuffEntry, 9, 0));
    // A negative id is accepted and must be written as a signed 32-bit number.
    ASSERT_TRUE(order.AddEntry(ShopOrder::StuffEntry, -7, 0));
    ASSERT_TRUE(order.AddEntry(ShopOrder::AbilityEntry, 5, 0));
    ASSERT_TRUE(order.AddEntry(ShopOrder::FaceEntry, 602, 1));
    ASSERT_TRUE(order.AddEntry(ShopOrder::FaceEntry, 301, 2));
    WireBytes expected;
    // Each list is preceded by its own 16-bit count, so the three entries add only 3 * 4 bytes to
    // the empty order.
    expected.Int(int16_t(2)).Int(int32_t(9)).Int(int32_t(-7)).Int(int16_t(1)).Int(int32_t(5));
    for (int64_t id : UnitIds)
        expected.Int(id);
    // The unit is the outer loop: 602 lands at choice 1 * 13 + 6 = 19 and 301 at 2 * 13 + 3 = 29.
    for (int32_t unit = 0; unit < ShopOrder::UnitCount; ++unit)
        for (int32_t slot = 0; slot < FaceSlotCount; ++slot)
            expected.Int(int32_t(unit == 1 && slot == HairSlot ? 602 : unit == 2 && slot == 3 ? 301 : 0));
    EXPECT_EQ(Written().size(), 184u + 3 * 4);
    EXPECT_EQ(Written(), expected.Bytes());
}

TEST_F(ShopOrderTest, CountsAndRemovesStuffAndAbilityEntries)
{
    for (int32_t id : {7, 7, 9})
        ASSERT_TRUE(order.AddEntry(ShopOrder::StuffEntry, id, 0));
    ASSERT_TRUE(order.AddEntry(ShopOrder::AbilityEntry, 7, 0));
    // Id 0 counts every entry of the kind. The unit makes no difference for stuff: 2 and 1 are
    // passed here, though the entries were added with 0.
    EXPECT_EQ(order.CountEntries(ShopOrder::StuffEntry, 0, 2), 3);
    EXPECT_EQ(order.CountEntries(ShopOrder::StuffEntry, 7, 1), 2);
    EXPECT_EQ(order.CountEntries(ShopOrder::AbilityEntry, 7, 0), 1);
    EXPECT_EQ(order.CountEntries(5, 0, 0), 0);

    // Only one of the two sevens goes and the order of the rest is kept: 7, 7, 9 becomes 7, 9.
    EXPECT_TRUE(order.RemoveEntry(ShopOrder::StuffEntry, 7, 0));
    EXPECT_EQ(order.GetEntries(ShopOrder::StuffEntry, 0), (std::vector<int32_t>{7, 9}));
    EXPECT_FALSE(order.RemoveEntry(ShopOrder::StuffEntry, 8, 0));
    // Kind 4 is unknown: removing reports false, while adding reports true and stores nothing in
    // the ability list.
    EXPECT_FALSE(order.RemoveEntry(4, 7, 0));
    EXPECT_TRUE(order.AddEntry(4, 7, 0)) << "other kinds do nothing";
    EXPECT_EQ(order.GetEntries(ShopOrder::AbilityEntry, 0), (std::vector<int32_t>{7}));
}

TEST_F(ShopOrderTest, FaceEntriesGoToTheElementsSlotAndUnknownOnesAreRefused)
{
    LogCapture log;
    EXPECT_TRUE(order.AddEntry(ShopOrder::FaceEntry, 612, 2));
    EXPECT_TRUE(order.AddEntry(ShopOrder::FaceEntry, 301, 2));
    EXPECT_EQ(order.GetChosenFaceElement(2, HairSlot), 612);
    // Face entries are listed by slot, not in the order they were added: 301 of slot 3 comes
    // before 612 of slot 6.
    EXPECT_EQ(order.GetEntries(ShopOrder::FaceEntry, 2), (std::vector<int32_t>{301, 612}));
    EXPECT_EQ(order.CountEntries(ShopOrder::FaceEntry, 612, 2), 1);
    EXPECT_TRUE(log.Messages().empty());

    EXPECT_FALSE(order.AddEntry(ShopOrder::FaceEntry, 999, 2));
    EXPECT_FALSE(order.AddEntry(ShopOrder::FaceEntry, 1300, 2)) << "no slot 13";
    // 601 is a known element, so it is the unit index that gets this one refused.
    EXPECT_FALSE(order.AddEntry(ShopOrder::FaceEntry, 601, 3)) << "no unit 3";
    EXPECT_EQ(log.Count(LogLevel::Warning, "Invalid face element id: 999"), 1u);
    EXPECT_EQ(log.Count(LogLevel::Warning, "Invalid face element id: 1300"), 1u);

    // The id only serves to find the slot: 611 was never chosen, yet 612 is cleared because both
    // belong to slot 6.
    EXPECT_TRUE(order.RemoveEntry(ShopOrder::FaceEntry, 611, 2)) << "clears the slot of that element";
    EXPECT_EQ(order.GetEntries(ShopOrder::FaceEntry, 2), (std::vector<int32_t>{301}));
    EXPECT_FALSE(order.RemoveEntry(ShopOrder::FaceEntry, 999, 2));
}

namespace {

// One worn element, one chosen element and the cost expected of the change. A worn id of 0
// (nothing) or 999 (unknown) leaves nothing to compare with, so both group and colour count as
// changed.
struct FaceCostCase {
    const char* name;
    int32_t current;
    int32_t chosen;
    bool withColorPrices;
    int32_t changes; // CountEntries (1, 0, unit)
    int32_t count;   // GetSlotCost's count
    int32_t price;
};

// ShopOrderTest brings the fixture and WithParamInterface brings GetParam(), which TEST_P needs.
class FaceCosts : public ShopOrderTest, public ::testing::WithParamInterface<FaceCostCase> {};

} // namespace

TEST_P(FaceCosts, PriceTheGroupAndColourChangesOfASlot)
{
    const FaceCostCase& test = GetParam();
    IntrusivePtr<ShopAssortment> shop = Prices();
    if (!test.withColorPrices)
        shop->parts[1]->colorItems.clear();
    // 301 is the one chosen element of the table that lies outside the hair slot.
    const int32_t slot = test.chosen == 301 ? 3 : HairSlot;
    order.SetCurrentFaceElement(1, slot, test.current);
    ASSERT_TRUE(order.AddEntry(ShopOrder::FaceEntry, test.chosen, 1));
    // No case expects -1, so a GetSlotCost that left its outputs unwritten would fail.
    int32_t count = -1;
    int32_t price = -1;
    order.GetSlotCost(shop.Get(), 1, slot, count, price);
    // Changes are counted without looking at prices, while GetSlotCost counts only what has a
    // price: without colour prices, 601 to 612 gives 2 changes but a count of 1.
    EXPECT_EQ(order.CountEntries(ShopOrder::FaceEntry, 0, 1), test.changes);
    EXPECT_EQ(count, test.count);
    EXPECT_EQ(price, test.price);
    EXPECT_EQ(order.GetTotalCost(shop.Get()), test.price);
    // The outputs still hold the figures of unit 1, so GetSlotCost must overwrite them with zeros
    // for a slot without a choice.
    order.GetSlotCost(shop.Get(), 0, slot, count, price);
    EXPECT_EQ(count + price, 0) << "another unit chose nothing";
}

// From 601 (group 7, colour 1), 612 changes both parts for 80 + 20, 602 only the colour for 20 and
// 611 only the group for 80. The ungrouped 301 is a single change at its own item price.
INSTANTIATE_TEST_SUITE_P(Slots, FaceCosts,
                         ::testing::Values(FaceCostCase{"GroupAndColour", 601, 612, true, 2, 2, 80 + 20},
                                           FaceCostCase{"ColourAlone", 601, 602, true, 1, 1, 20},
                                           FaceCostCase{"GroupAlone", 601, 611, true, 1, 1, 80},
                                           FaceCostCase{"NothingWorn", 0, 601, true, 2, 2, 70 + 10},
                                           FaceCostCase{"UnknownWorn", 999, 612, true, 2, 2, 80 + 20},
                                           FaceCostCase{"NoColourPrice", 601, 612, false, 2, 1, 80},
                                           FaceCostCase{"Ungrouped", 0, 301, true, 1, 1, 300}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ShopOrderTest, TotalAddsStuffAbilitiesAndFacesAndMissingPricesAddNothing)
{
    IntrusivePtr<ShopAssortment> shop = Prices();
    // The repeated 7 is paid twice. 8 has no price, and neither has 70000, which is also beyond
    // the 16-bit ids of shop items.
    for (int32_t id : {7, 7, 9, 70000, 8})
        ASSERT_TRUE(order.AddEntry(ShopOrder::StuffEntry, id, 0));
    ASSERT_TRUE(order.AddEntry(ShopOrder::AbilityEntry, 5, 0));
    // Unit 0 wears nothing here, so 612 costs its group and its colour, 80 + 20; the whole order
    // comes to 923.
    ASSERT_TRUE(order.AddEntry(ShopOrder::FaceEntry, 612, 0));
    ASSERT_TRUE(order.AddEntry(ShopOrder::FaceEntry, 301, 2));
    EXPECT_EQ(order.GetTotalCost(shop.Get()), 7 + 7 + 9 + 500 + (80 + 20) + 300);
    EXPECT_EQ(order.GetTotalCost(nullptr), 0);
}

namespace {

struct SaturationCase {
    const char* name;
    int32_t price;
    int32_t expected;
};

class CostSaturation : public ShopOrderTest, public ::testing::WithParamInterface<SaturationCase> {};

} // namespace

TEST_P(CostSaturation, SumsAreHeldWithinInt32)
{
    const SaturationCase& test = GetParam();
    IntrusivePtr<ShopAssortment> shop = Prices();
    // Item 0 of part 0 is stuff 7, the first one Prices() adds.
    shop->parts[0]->items[0]->price = test.price;
    for (const IntrusivePtr<ShopGroupItem>& item : shop->parts[1]->groupItems)
        item->price = test.price;
    for (const IntrusivePtr<ShopColorItem>& item : shop->parts[1]->colorItems)
        item->price = test.price;
    ASSERT_TRUE(order.AddEntry(ShopOrder::StuffEntry, 7, 0));
    ASSERT_TRUE(order.AddEntry(ShopOrder::StuffEntry, 7, 0));
    EXPECT_EQ(order.GetTotalCost(shop.Get()), test.expected) << "two stuff prices";

    // A new order for the second sum, holding a face choice and no stuff.
    ShopOrder faces(UnitIds);
    ASSERT_TRUE(faces.AddEntry(ShopOrder::FaceEntry, 612, 0));
    int32_t count = 0;
    int32_t price = 0;
    faces.GetSlotCost(shop.Get(), 0, HairSlot, count, price);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(price, test.expected) << "a group and a colour price";
}

// Twice 2147483000 is 4294966000, beyond int32, so the sum stops at the largest value; the
// negative case stops at the smallest. That one is written as -2147483647 - 1 because 2147483648
// does not fit an int.
INSTANTIATE_TEST_SUITE_P(Prices, CostSaturation,
                         ::testing::Values(SaturationCase{"High", 2147483000, 2147483647},
                                           SaturationCase{"Low", -2147483000, -2147483647 - 1},
                                           SaturationCase{"Ordinary", 1000, 2000}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ShopOrderTest, ChoosingAColourOrAGroupKeepsTheOtherOfWhatIsWornOrChosen)
{
    order.SetCurrentFaceElement(0, HairSlot, 601);
    // The arguments are group, colour and unit, and a 0 for group or colour means keep it. A
    // choice already made takes precedence over the worn element as the source of the kept part.
    EXPECT_TRUE(order.ChooseFaceElement(0, 2, 0));
    EXPECT_EQ(order.GetChosenFaceElement(0, HairSlot), 602) << "group 7 of the worn element, colour 2";
    EXPECT_TRUE(order.ChooseFaceElement(8, 0, 0));
    EXPECT_EQ(order.GetChosenFaceElement(0, HairSlot), 612) << "group 8, colour 2 of the choice";
    EXPECT_TRUE(order.ChooseFaceElement(0, 1, 1));
    EXPECT_EQ(order.GetChosenFaceElement(1, HairSlot), 601) << "nothing worn: the first element of colour 1";
    EXPECT_FALSE(order.ChooseFaceElement(99, 0, 0));
    EXPECT_FALSE(order.ChooseFaceElement(10, 4, 0)) << "an element outside the slots";
    // Both refused calls left the earlier choice alone.
    EXPECT_EQ(order.GetChosenFaceElement(0, HairSlot), 612);
}

TEST_F(ShopOrderTest, RevertingTakesTheWornGroupOrColourBackAndTheWornElementStoresZero)
{
    order.SetCurrentFaceElement(0, HairSlot, 601);
    ASSERT_TRUE(order.AddEntry(ShopOrder::FaceEntry, 612, 0));
    // Captured from here on, so that the log holds only what the reverts write: the id stored
    // after each successful one.
    LogCapture log;
    // Worn is group 7 colour 1, chosen group 8 colour 2. Giving back group 8 yields 7 and 2, which
    // is 602; giving back colour 2 then yields 601, the worn element, stored as 0.
    EXPECT_TRUE(order.RevertFaceChoice(8, 0, 0));
    EXPECT_EQ(order.GetChosenFaceElement(0, HairSlot), 602) << "the worn group 7, the chosen colour 2";
    EXPECT_TRUE(order.RevertFaceChoice(0, 2, 0));
    EXPECT_EQ(order.GetChosenFaceElement(0, HairSlot), 0) << "back to the worn 601: no change left";
    EXPECT_EQ(log.Messages(), (std::vector<std::string>{"602", "0"}));
    EXPECT_FALSE(order.RevertFaceChoice(0, 2, 0)) << "nothing chosen any more";

    ASSERT_TRUE(order.AddEntry(ShopOrder::FaceEntry, 301, 0));
    // Group 9 and colour 3 belong to element 401, so slot 4 is looked at and the choice in slot 3
    // does not help.
    EXPECT_FALSE(order.RevertFaceChoice(9, 3, 0)) << "slot 4 chose nothing";
    ASSERT_TRUE(order.AddEntry(ShopOrder::FaceEntry, 611, 1));
    EXPECT_TRUE(order.RevertFaceChoice(8, 1, 1));
    EXPECT_EQ(order.GetChosenFaceElement(1, HairSlot), 0) << "nothing worn: the choice goes";
}
