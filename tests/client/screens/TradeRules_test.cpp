/*
 * Checks the trade rules on containers alone, with no screen opened. A parameterised table runs
 * two offers through the size check, then feeds its result to the error text and the trade button
 * rule; plain tests cover missing containers, the check sum and the looks of the states. The Hand
 * tests drive a TradeHand, where list 0 is the stock, 1 the offer and 2 the partner's, which the
 * hand does not hold. They follow an item from pick-up to put-down or drop and compare the ids
 * left behind.
 */
#include "client/screens/trade/TradeRules.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "client/items/ItemFixtures.h"
#include "client/screens/TradeFixtures.h"

namespace {


// A container of the capacity holding medkits of the ids.
IntrusivePtr<GameContainer> Of(int16_t capacity, const std::vector<int64_t>& ids)
{
    IntrusivePtr<GameContainer> container(new GameContainer(0, capacity));
    // AddStuff with -1 appends without looking at the capacity: Of(2, {1, 2, 3}) gives three items
    // in two places, which the full-list test relies on.
    for (int64_t id : ids)
        container->AddStuff(MakeItem(kTradedMedkit, id), -1);
    return container;
}

// The cases fill this by position, so the order of the fields matters. The stock is what remains
// once the offer was taken out of it: 57 in stock with 1 offered stands for 58 owned.
struct SizeCase {
    // Becomes the suffix of the GoogleTest case name, so it must be unique and hold letters and
    // digits alone.
    const char* name;
    int32_t stock;
    int16_t capacity;
    int32_t offered;
    int32_t partnerOffered;
    bool partnerKnown;
    // Places free in the partner's storage, without those his own offer would clear.
    int32_t partnerFree;
    TradeSizeCheck result;
    int32_t excess;
    const char* errorKey;
    bool canOffer;
};

class TradeSizes : public testing::TestWithParam<SizeCase> {
protected:
    ItemPrototypes prototypes;
};

} // namespace

TEST_P(TradeSizes, DecideTheErrorTextAndTheTradeButton)
{
    const SizeCase& test = GetParam();
    // The ids start at 1, 1000 and 5000, so no item appears in two of the containers.
    const IntrusivePtr<GameContainer> stock = Of(test.capacity, StuffIds(1, test.stock));
    const IntrusivePtr<GameContainer> offer = Of(test.capacity, StuffIds(1000, test.offered));
    const IntrusivePtr<GameContainer> partner = Of(test.capacity, StuffIds(5000, test.partnerOffered));
    // Starts at a value no case expects, so a path that leaves the output unwritten fails, even
    // where 0 is expected.
    int32_t excess = -7;
    const TradeSizeCheck result =
        CheckTradeSizes(stock.Get(), offer.Get(), partner.Get(), test.partnerKnown, test.partnerFree, excess);
    EXPECT_EQ(result, test.result);
    EXPECT_EQ(excess, test.excess);
    // The key may be null, and a std::string must not be built from null; null and the empty text
    // count as the same here.
    const char* key = TradeSizeErrorKey(result);
    EXPECT_EQ(std::string(key != nullptr ? key : ""), test.errorKey);
    EXPECT_EQ(CanOfferTrade(result, offer.Get(), partner.Get()), test.canOffer);
}

// Own excess is stock + partner's offer - capacity: 58 + 3 - 60 = 1, while 57 + 3 fills the 60
// places exactly. The partner's is our offer - his free places - his offer: 3 - 2 - 0 = 1, and
// with one item from him 3 - 2 - 1 = 0. The last case fails on both sides, with 60 + 2 - 60 = 2
// against 9 - 0 - 2 = 7, and expects the own 2.
INSTANTIATE_TEST_SUITE_P(
    Cases, TradeSizes,
    testing::Values(
        SizeCase{"NoProposalYetEvenWithAnOffer", 10, 60, 2, 0, false, 50, kTradeSizesUnknown, 0,
                 "Screen.Trade.WaitingOpponent", false},
        SizeCase{"OwnStorageOneShort", 58, 60, 0, 3, true, 50, kTradeOwnStorageSmall, 1,
                 "Screen.Trade.MsgErrOwnContainerSmall", false},
        SizeCase{"OneItemOfferedMakesRoom", 57, 60, 1, 3, true, 50, kTradeSizesFit, 0, "", true},
        SizeCase{"PartnerStorageOneShort", 10, 60, 3, 0, true, 2, kTradePartnerStorageSmall, 1,
                 "Screen.Trade.MsgErrPartnerContainerSmall", false},
        SizeCase{"PartnersOwnOfferMakesRoom", 10, 60, 3, 1, true, 2, kTradeSizesFit, 0, "", true},
        SizeCase{"TwoEmptyOffersFitButOfferNothing", 10, 60, 0, 0, true, 0, kTradeSizesFit, 0, "", false},
        SizeCase{"OwnExcessCountsFirst", 60, 60, 9, 2, true, 0, kTradeOwnStorageSmall, 2,
                 "Screen.Trade.MsgErrOwnContainerSmall", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TradeSizeCheck, WithoutAStockOrAPartnerOfferTheAnswerIsUnknown)
{
    ItemPrototypes prototypes;
    const IntrusivePtr<GameContainer> some = Of(60, {1, 2});
    // Set to 5 to show that the unknown answer also resets the excess.
    int32_t excess = 5;
    EXPECT_EQ(CheckTradeSizes(nullptr, some.Get(), some.Get(), true, 10, excess), kTradeSizesUnknown);
    EXPECT_EQ(excess, 0);
    EXPECT_EQ(CheckTradeSizes(some.Get(), some.Get(), nullptr, true, 10, excess), kTradeSizesUnknown);
}

TEST(TradeCheckSum, AddsBothOffersTheSameWayOnBothSidesAndWraps)
{
    ItemPrototypes prototypes;
    const IntrusivePtr<GameContainer> own = Of(60, {5, 7});
    const IntrusivePtr<GameContainer> partner = Of(60, {100});
    EXPECT_EQ(TradeCheckSum(own.Get(), partner.Get()), 112);
    EXPECT_EQ(TradeCheckSum(partner.Get(), own.Get()), 112) << "the partner computes the same";
    // The containers are temporaries that live to the end of the full expression, long enough for
    // the raw pointers. The next line needs INT64_MAX + 1 to wrap, which plain signed addition
    // does not guarantee in C++.
    EXPECT_EQ(TradeCheckSum(Of(60, {-1}).Get(), Of(60, {2}).Get()), 1) << "all bits set plus 2";
    EXPECT_EQ(TradeCheckSum(Of(60, {INT64_MAX}).Get(), Of(60, {1}).Get()), INT64_MIN);
    // A missing offer counts as an empty one.
    EXPECT_EQ(TradeCheckSum(nullptr, partner.Get()), 100);
}

TEST(TradeStates, ShowTheirTextsListsAndButtons)
{
    struct Row {
        int32_t state;
        const char* key;
        bool lists;
        bool agree;
        bool disagree;
    };
    // The row with 17 pins the fallback: a number that is none of the three states above it looks
    // like kTradePutStuff.
    const Row rows[] = {
        {kTradePutStuff, "Screen.Trade.PutYourStuff", true, false, false},
        {kTradeWaitingAgreement, "Screen.Trade.WaitingOpponentAgree", false, false, true},
        {kTradeDealQuery, "Screen.Trade.MakeDealQuery", false, true, true},
        {17, "Screen.Trade.PutYourStuff", true, false, false},
    };
    for (const Row& row : rows) {
        const TradeStateLooks looks = LooksOfTradeState(row.state);
        EXPECT_EQ(std::string(looks.infoKey), row.key) << row.state;
        EXPECT_EQ(looks.listsEnabled, row.lists) << row.state;
        EXPECT_EQ(looks.agreeVisible, row.agree) << row.state;
        EXPECT_EQ(looks.disagreeVisible, row.disagree) << row.state;
    }
    EXPECT_EQ(std::string(TradeStateText(kTradeWaitingPartner)), "Screen.Trade.WaitingOpponent");
    // The bare text has no such fallback: 4 and -1 give an empty text, and not null, which
    // std::string could not take.
    EXPECT_EQ(std::string(TradeStateText(4)), "");
    EXPECT_EQ(std::string(TradeStateText(-1)), "");
}

// The hand over a stock and an offer of the capacity.
class Hand : public testing::Test {
protected:
    Hand() { hand.ResetStock(*Of(4, {11, 12, 13})); }

    std::vector<int64_t> Stock() const { return StuffIdsIn(*hand.GetContainer(0)); }
    std::vector<int64_t> Offer() const { return StuffIdsIn(*hand.GetContainer(1)); }

    // Declared before the hand, so it is built first and destroyed after it.
    ItemPrototypes prototypes;
    TradeHand hand{4};
};

TEST_F(Hand, AnItemPickedUpStaysInItsContainerUntilItIsPutDownOnTheOtherList)
{
    ASSERT_TRUE(hand.PickUp(0, 1));
    EXPECT_EQ(hand.GetHeld().item->GetId(), 12);
    EXPECT_EQ(hand.GetHeld().list, 0);
    EXPECT_EQ(hand.GetHeld().index, 1);
    EXPECT_EQ(Stock(), (std::vector<int64_t>{11, 12, 13})) << "still in the stock";
    EXPECT_FALSE(hand.PickUp(0, 0)) << "one item at a time";
    ASSERT_TRUE(hand.PutDown(1, 0));
    EXPECT_FALSE(hand.IsHolding());
    EXPECT_EQ(Stock(), (std::vector<int64_t>{11, 13}));
    EXPECT_EQ(Offer(), (std::vector<int64_t>{12}));
}

TEST_F(Hand, PuttingDownOnTheOwnListReordersIt)
{
    ASSERT_TRUE(hand.PickUp(0, 0));
    // The index counts without the held item: with 11 taken out, {12, 13} receives it at 2, which
    // is the end.
    ASSERT_TRUE(hand.PutDown(0, 2));
    EXPECT_EQ(Stock(), (std::vector<int64_t>{12, 13, 11}));
    ASSERT_TRUE(hand.PickUp(0, 2));
    ASSERT_TRUE(hand.PutDown(0, 99)) << "past the end appends";
    EXPECT_EQ(Stock(), (std::vector<int64_t>{12, 13, 11}));
}

TEST_F(Hand, AFullOtherListLeavesTheItemHeldWhileItsOwnListStillTakesIt)
{
    hand.ResetStock(*Of(2, {1, 2, 3}));
    ASSERT_EQ(hand.GetContainer(0)->GetCapacity(), 2);
    // Taking 3 away leaves {1, 2} in two places, a stock exactly full, so the last put-down shows
    // that an item returning to its own list needs no free place.
    ASSERT_TRUE(hand.PickUp(0, 2));
    EXPECT_TRUE(hand.PutDown(1, 0));
    hand.GetContainer(1)->AddStuff(MakeItem(kTradedMedkit, 50), -1);
    hand.GetContainer(1)->SetCapacity(2);
    ASSERT_FALSE(hand.GetContainer(1)->HasRoom());
    ASSERT_TRUE(hand.PickUp(0, 0));
    EXPECT_FALSE(hand.PutDown(1, 0)) << "the offer is full";
    EXPECT_TRUE(hand.IsHolding());
    EXPECT_EQ(Stock(), (std::vector<int64_t>{1, 2}));
    EXPECT_TRUE(hand.PutDown(0, 1)) << "its own full list takes it back";
    EXPECT_EQ(Stock(), (std::vector<int64_t>{2, 1}));
}

TEST_F(Hand, EmptyCellsAndThePartnersListTakeNothing)
{
    // The stock has three items, so 3 is the first index past the end; the offer is still empty,
    // so its index 0 is too.
    EXPECT_FALSE(hand.PickUp(0, 3));
    EXPECT_FALSE(hand.PickUp(0, -1));
    EXPECT_FALSE(hand.PickUp(1, 0));
    EXPECT_FALSE(hand.PickUp(2, 0));
    ASSERT_TRUE(hand.PickUp(0, 0));
    EXPECT_FALSE(hand.PutDown(2, 0));
    EXPECT_TRUE(hand.IsHolding());
    EXPECT_FALSE(hand.MoveAcross(0, 1)) << "not while an item is held";
    EXPECT_EQ(hand.GetContainer(2), nullptr);
}

TEST_F(Hand, MoveAcrossAppendsToTheOtherListWithoutARoomTest)
{
    // Capacity 0 leaves no place, yet the moves succeed. PutDown and MoveAll test the room
    // themselves; a caller of MoveAcross has to do it where it matters.
    hand.GetContainer(1)->SetCapacity(0);
    ASSERT_TRUE(hand.MoveAcross(0, 0));
    EXPECT_EQ(Stock(), (std::vector<int64_t>{12, 13}));
    EXPECT_EQ(Offer(), (std::vector<int64_t>{11}));
    ASSERT_TRUE(hand.MoveAcross(0, 1));
    EXPECT_EQ(Offer(), (std::vector<int64_t>{11, 13}));
    ASSERT_TRUE(hand.MoveAcross(1, 0));
    EXPECT_EQ(Stock(), (std::vector<int64_t>{12, 11}));
    EXPECT_FALSE(hand.MoveAcross(1, 5));
}

TEST_F(Hand, MoveAllStopsAtTheFirstItemWithoutRoom)
{
    hand.GetContainer(1)->SetCapacity(2);
    // 11 and 12 fill the two places and 13 stays behind.
    EXPECT_EQ(hand.MoveAll(0), 2);
    EXPECT_EQ(Stock(), (std::vector<int64_t>{13}));
    EXPECT_EQ(Offer(), (std::vector<int64_t>{11, 12}));
    hand.GetContainer(0)->SetCapacity(2);
    EXPECT_EQ(hand.MoveAll(1), 1) << "the stock has one place left";
    EXPECT_EQ(Stock(), (std::vector<int64_t>{13, 11}));
    EXPECT_EQ(Offer(), (std::vector<int64_t>{12}));
    EXPECT_EQ(hand.MoveAll(2), 0);
}

TEST_F(Hand, DroppingTakesTheHeldItemOutOfItsContainer)
{
    EXPECT_FALSE(hand.DropHeld());
    // Offers 13 first, so that the drop has to come out of list 1 and leave the stock alone.
    ASSERT_TRUE(hand.MoveAcross(0, 2));
    ASSERT_TRUE(hand.PickUp(1, 0));
    ASSERT_TRUE(hand.DropHeld());
    EXPECT_FALSE(hand.IsHolding());
    EXPECT_TRUE(Offer().empty());
    EXPECT_EQ(Stock(), (std::vector<int64_t>{11, 12}));
}

TEST_F(Hand, ANewStockIsACopyAndEmptiesTheOffer)
{
    const IntrusivePtr<GameContainer> storage = Of(9, {7, 8});
    ASSERT_TRUE(hand.MoveAcross(0, 0));
    ASSERT_TRUE(hand.PickUp(0, 0));
    hand.ResetStock(*storage);
    EXPECT_FALSE(hand.IsHolding());
    EXPECT_TRUE(Offer().empty());
    // If the hand shared the container with the storage, moving 7 out would take it from the
    // storage too.
    ASSERT_TRUE(hand.MoveAcross(0, 0));
    EXPECT_EQ(StuffIdsIn(*storage), (std::vector<int64_t>{7, 8})) << "the storage record stays as it came";
    EXPECT_EQ(hand.GetContainer(0)->GetCapacity(), 9);
}
