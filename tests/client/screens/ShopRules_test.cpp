/*
 * Tests the shop's rules as plain functions, without opening a screen: how a list value is
 * classified, which tabs are shown and where, when a purchase is refused, and how a cart is
 * counted and priced. Categories and price lists are written with the peer's records and read back
 * by the client's own classes, so the rules work on data that has passed through the wire format.
 * Most tests are tables whose rows sit on both sides of a limit. The cart tests also need a face
 * folder, which their fixture sets and puts back.
 */
#include "client/screens/shop/ShopRules.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "client/PeerRoundTrip.h"
#include "client/units/FaceFixtures.h"
#include "peer/PeerShopRecords.h"

namespace {

// Hair in slot 6: 601 group 7 colour 1, 602 group 7 colour 2, 611 group 8
// colour 1, 612 group 8 colour 2; 301 without group in slot 3.
const std::string ShopFaces = "tests/client/fixtures/shopfaces";

// Goes through bytes instead of filling the client's category by hand. The read must succeed and
// use up the data, otherwise the test is marked failed, though the category is still returned.
IntrusivePtr<ShopCategory> Tree(const PeerShopCategory& peer)
{
    PeerWriter writer;
    peer.Write(writer);
    IntrusivePtr<ShopCategory> category(new ShopCategory());
    EXPECT_TRUE(ReadsWhole(writer.Get(), [&](BaseFile& file) { return category->Read(file); }));
    return category;
}

// Without children this makes a leaf, and with neither items nor children an empty category, the
// case the tab rules treat specially. The name plays no part in these tests.
PeerShopCategory Node(std::vector<uint16_t> items, std::vector<PeerShopCategory> children = {})
{
    PeerShopCategory category;
    category.name = "c";
    category.itemIds = std::move(items);
    category.children = std::move(children);
    return category;
}

TEST(ShopValues, EachValueHasOneClassAndColourOrGroupZeroIsNone)
{
    struct Case {
        int64_t value;
        ShopValueKind kind;
        int32_t key;
    };
    // The rows stand at the edges of each range. A colour is 1000000 plus 1 to 255, so 1000255
    // gives key 255 and 1000256 is invalid; a group is 2000000 plus 1 up to the largest 32-bit
    // number. The values are 64 bits wide because the largest group value, and the one just past
    // it, do not fit in 32.
    const Case cases[] = {
        {0, ShopValueKind::Plain, 0},
        {501, ShopValueKind::Plain, 501},
        {999999, ShopValueKind::Plain, 999999},
        // Colour 0 would read as "any colour"; as a plain id it would be 16960.
        {1000000, ShopValueKind::Invalid, 0},
        {1000001, ShopValueKind::Colour, 1},
        {1000255, ShopValueKind::Colour, 255},
        {1000256, ShopValueKind::Invalid, 0},
        {1999999, ShopValueKind::Invalid, 0},
        {2000000, ShopValueKind::Invalid, 0},
        {2000001, ShopValueKind::Group, 1},
        {2000000 + int64_t(std::numeric_limits<int32_t>::max()), ShopValueKind::Group,
         std::numeric_limits<int32_t>::max()},
        {2000001 + int64_t(std::numeric_limits<int32_t>::max()), ShopValueKind::Invalid, 0},
        {-1, ShopValueKind::Invalid, 0},
        {std::numeric_limits<int64_t>::min(), ShopValueKind::Invalid, 0},
    };
    for (const Case& c : cases) {
        const ShopValue value = ClassifyShopValue(c.value);
        EXPECT_EQ(value.kind, c.kind) << c.value;
        // The key of an invalid value is not checked, so callers should look at the kind before
        // they use the key.
        if (c.kind != ShopValueKind::Invalid) {
            EXPECT_EQ(value.key, c.key) << c.value;
        }
    }
    EXPECT_EQ(ClassifyShopValue(ShopColourValue(4)).key, 4);
    EXPECT_EQ(ClassifyShopValue(ShopGroupValue(199)).kind, ShopValueKind::Group);
}

TEST(ShopPrices, YellowWhileTheCartAndThePriceFitTheCashEqualIncluded)
{
    struct Case {
        int64_t cart;
        int64_t price;
        int64_t cash;
        const char* markup;
    };
    // The rule is cart plus price at most cash: 50 + 50 of 100 is still yellow, 60 + 50 is red.
    // Nothing at no cash is yellow, and a negative balance makes even a price of 1 red.
    const Case cases[] = {
        {0, 100, 100, YellowTextMarkup}, {0, 101, 100, RedTextMarkup},  {50, 50, 100, YellowTextMarkup},
        {60, 50, 100, RedTextMarkup},    {0, 0, 0, YellowTextMarkup},    {0, 1, -5, RedTextMarkup},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(PriceMarkup(c.cart, c.price, c.cash), c.markup) << c.cart << " + " << c.price;
}

TEST(ShopFigure, TurningWrapsAtBothEnds)
{
    // There are eight directions, 0 to 7, and true counts upward. Stepping below 0 gives 7 and
    // stepping above 7 gives 0, so the result always stays a valid index.
    EXPECT_EQ(RotateDirection(0, false), 7);
    EXPECT_EQ(RotateDirection(7, true), 0);
    EXPECT_EQ(RotateDirection(3, true), 4);
    EXPECT_EQ(RotateDirection(3, false), 2);
}

TEST(ShopTabs, ShownCategoryTabsCloseRanksAndTheLineEndsHalfAStepBeforeTheLast)
{
    // An empty category (1) has no tab; one with only sub-categories (2) has.
    IntrusivePtr<ShopCategory> root =
        Tree(Node({}, {Node({1}), Node({}), Node({}, {Node({2})}), Node({3})}));
    // Part 0 is not the face part, so no fitting test is needed and null is passed. Category 2 is
    // the selected one, which is why its tab alone is disabled below.
    const ShopCategoryTabs row = LayoutCategoryTabs(root.Get(), 0, 2, nullptr);
    const bool visible[] = {true, false, true, true};
    // Each visible tab takes the next 54 pixel step, so category 2 moves into the place the hidden
    // category 1 would have had. The second number is only a filler, since the position of a
    // hidden tab is not checked.
    const float x[] = {0.0f, 54.0f, 54.0f, 108.0f};
    for (int32_t tab = 0; tab < 4; ++tab) {
        EXPECT_EQ(row.tabs[tab].visible, visible[tab]) << tab;
        if (visible[tab]) {
            EXPECT_FLOAT_EQ(row.tabs[tab].x, x[tab]) << tab;
        }
        EXPECT_EQ(row.tabs[tab].enabled, tab != 2) << tab;
    }
    for (int32_t tab = 4; tab < kShopCategoryTabs; ++tab)
        EXPECT_FALSE(row.tabs[tab].visible) << tab;
    EXPECT_EQ(row.shown, 3);
    EXPECT_TRUE(row.lineVisible);
    // Three tabs are shown, so the line stands at 162 - 27 = 135. It depends on the tabs shown,
    // not on the number of categories, which is four.
    EXPECT_FLOAT_EQ(row.lineX, 54.0f * 3 - 27.0f);

    // The temporary tree lives until the end of this whole statement, long enough for the layout
    // to read it through the raw pointer.
    const ShopCategoryTabs none = LayoutCategoryTabs(Tree(Node({})).Get(), 0, 0, nullptr);
    EXPECT_EQ(none.shown, 0);
    EXPECT_FALSE(none.lineVisible);
}

TEST(ShopTabs, AFaceCategoryOfTheOtherGenderHasNoTabEvenWithSubCategories)
{
    const std::set<int32_t> fitting = {5};
    const ShopFaceFits fits = [&](int32_t id) { return fitting.count(id) != 0; };
    // Only element 5 fits. Category 0 holds it; 1 holds it only in its sub-category; 2 holds it
    // beside one that does not fit, and one fitting item is enough; 3 has no items of its own, so
    // it gets no tab here although other parts would show it.
    IntrusivePtr<ShopCategory> root =
        Tree(Node({}, {Node({5}), Node({6}, {Node({5})}), Node({6, 5}), Node({}, {Node({5})})}));
    const ShopCategoryTabs face = LayoutCategoryTabs(root.Get(), ShopAssortment::FacePart, 0, fits);
    EXPECT_TRUE(face.tabs[0].visible);
    EXPECT_FALSE(face.tabs[1].visible) << "only its sub-category fits";
    EXPECT_TRUE(face.tabs[2].visible);
    EXPECT_FALSE(face.tabs[3].visible);
    EXPECT_FLOAT_EQ(face.tabs[2].x, 54.0f);
    EXPECT_EQ(face.shown, 2);
    // The same tree on another part counts every non-empty category.
    EXPECT_EQ(LayoutCategoryTabs(root.Get(), ShopAssortment::StuffPart, 0, fits).shown, 4);
}

TEST(ShopTabs, OnlyTheFirstTwentyCategoriesAndFifteenSubCategoriesHaveTabs)
{
    // Both counts go past their limits, 17 sub-categories for 15 tabs and 25 categories for 20, so
    // a layout that trusted the size of the data would run over the end of the row.
    std::vector<PeerShopCategory> subs(17, Node({1}));
    subs[3] = Node({});
    std::vector<PeerShopCategory> categories(25, Node({1}));
    categories[1] = Node({}, subs);
    IntrusivePtr<ShopCategory> root = Tree(Node({}, categories));

    const ShopCategoryTabs row = LayoutCategoryTabs(root.Get(), 0, 0, nullptr);
    EXPECT_EQ(row.shown, kShopCategoryTabs);
    EXPECT_FLOAT_EQ(row.lineX, 54.0f * 20 - 27.0f);

    const std::vector<ShopTabState> tabs = LayoutSubCategoryTabs(root.Get(), 1, 1);
    ASSERT_EQ(tabs.size(), size_t(kShopSubCategoryTabs));
    for (int32_t tab = 0; tab < kShopSubCategoryTabs; ++tab) {
        EXPECT_EQ(tabs[size_t(tab)].visible, tab != 3) << "an empty sub-category has no tab: " << tab;
        EXPECT_EQ(tabs[size_t(tab)].enabled, tab != 1) << tab;
    }
    // These are a negative index, a category without sub-categories, the index just past the last
    // category, and one far outside. All of them must give hidden tabs rather than reach beyond
    // the children.
    for (int32_t category : {-1, 0, 25, 99})
        for (const ShopTabState& tab : LayoutSubCategoryTabs(root.Get(), category, 0))
            EXPECT_FALSE(tab.visible) << category;
}

TEST(ShopTabs, APageFallsBackToTheNearestLevelThatExists)
{
    IntrusivePtr<ShopCategory> root = Tree(Node({}, {Node({1}), Node({2}, {Node({3}), Node({4})})}));
    // A category that is not there gives the root, and a missing sub-category gives its category:
    // (1, 7) ends at child 1. Only a missing root gives null.
    EXPECT_EQ(ShopPageCategory(root.Get(), -1, 0), root.Get());
    EXPECT_EQ(ShopPageCategory(root.Get(), 5, 0), root.Get());
    EXPECT_EQ(ShopPageCategory(root.Get(), 0, 0), root->children[0].Get());
    EXPECT_EQ(ShopPageCategory(root.Get(), 1, 1), root->children[1]->children[1].Get());
    EXPECT_EQ(ShopPageCategory(root.Get(), 1, 7), root->children[1].Get());
    EXPECT_EQ(ShopPageCategory(nullptr, 0, 0), nullptr);
}

TEST(ShopPurchase, ChecksInOrderCashSpaceThenTheAbilitysClanLevelAndLimit)
{
    PurchaseInputs base;
    base.cash = 100;
    base.freeStorage = 3;
    struct Case {
        const char* what;
        PurchaseInputs in;
        std::string key;
        int32_t argument;
    };
    std::vector<Case> cases;
    // Each case starts from a fresh copy of the base, cash 100 and three free places, and changes
    // only what it names. An empty key means the purchase is allowed.
    auto add = [&](const char* what, auto change, const std::string& key, int32_t argument = 0) {
        PurchaseInputs in = base;
        change(in);
        cases.push_back({what, in, key, argument});
    };
    add("100 of 100 goes in", [](PurchaseInputs& in) { in.price = 100; }, "");
    add("then 1 more is refused", [](PurchaseInputs& in) { in.cartTotal = 100; in.price = 1; },
        "Screen.Shop.ErrorNotEnoughtMoney");
    // A piece of stuff needs a place for itself: 3 in the cart plus this one exceeds 3. An ability
    // takes no place, so for it the 3 in the cart still fit and only 4 are too many.
    add("a fourth piece in 3 places", [](PurchaseInputs& in) { in.stuffInCart = 3; }, "Screen.Shop.ErrorNotEnoughtSpace");
    add("a third piece in 3 places", [](PurchaseInputs& in) { in.stuffInCart = 2; }, "");
    add("an ability counts only the stuff in the cart",
        [](PurchaseInputs& in) { in.part = 2; in.stuffInCart = 3; }, "");
    add("an ability with too much stuff in the cart",
        [](PurchaseInputs& in) { in.part = 2; in.stuffInCart = 4; }, "Screen.Shop.ErrorNotEnoughtSpace");
    // Both rules are broken here, and the player is told of the first one only. Changing the order
    // of the checks would change which message appears.
    add("the cash before the space",
        [](PurchaseInputs& in) { in.price = 101; in.stuffInCart = 9; }, "Screen.Shop.ErrorNotEnoughtMoney");
    add("no clan wanted, in one", [](PurchaseInputs& in) { in.part = 2; in.requiredClan = -1; in.clanId = 4; },
        "Screen.Shop.ErrorRequiredClanOut");
    add("no clan wanted, in none", [](PurchaseInputs& in) { in.part = 2; in.requiredClan = -1; }, "");
    add("a clan wanted, in none", [](PurchaseInputs& in) { in.part = 2; in.requiredClan = 1; },
        "Screen.Shop.ErrorRequiredClanIn");
    // The flags are not zero here, yet the purchase is refused: it is the bit 0x04 in the next
    // case that satisfies the rule, not just any flag.
    add("a leader wanted, a member", [](PurchaseInputs& in) { in.part = 2; in.requiredClan = 2; in.clanId = 4; in.flags = 0x80; },
        "Screen.Shop.ErrorRequiredClanLeader");
    add("a leader wanted, the leader", [](PurchaseInputs& in) { in.part = 2; in.requiredClan = 2; in.clanId = 4; in.flags = 0x04; },
        "");
    add("level 4 of 5", [](PurchaseInputs& in) { in.part = 2; in.level = 4; in.requiredLevel = 5; },
        "Screen.Shop.ErrorRequiredLevel", 5);
    add("level 5 of 5", [](PurchaseInputs& in) { in.part = 2; in.level = 5; in.requiredLevel = 5; }, "");
    auto limit = [](int32_t inCart, int32_t maximum) {
        // The numbers are captured by value because the returned function runs after this call has
        // ended. The tested sum is what the unit has, plus the value once for each copy in the
        // cart and once for the new one.
        return [=](PurchaseInputs& in) {
            in.part = 2;
            in.value = 5;
            in.maxValue = maximum;
            in.have = 10;
            in.abilityInCart = inCart;
        };
    };
    add("10 + 5 of 20", limit(0, 20), "");
    add("10 + 5 + 5 of 20", limit(1, 20), "");
    // 10 + 2 * 5 + 5 = 25 is over 20, while one copy fewer gives exactly 20 and is allowed. The
    // refusal carries the maximum as the number for its message.
    add("10 + 5 + 5 + 5 of 20", limit(2, 20), "Screen.Shop.ErrorMaxLimitExceeded", 20);
    add("maximum 0 is no limit", limit(1000, 0), "");
    // The sum is 32767 * 70002 = 2293755534, more than a 32-bit signed number can hold. Added up
    // in 32 bits it would turn negative and pass as within the limit.
    add("the sum never wraps", [](PurchaseInputs& in) {
        in.part = 2;
        in.value = 32767;
        in.have = 32767;
        in.abilityInCart = 70000;
        in.maxValue = std::numeric_limits<int32_t>::max();
    }, "Screen.Shop.ErrorMaxLimitExceeded", std::numeric_limits<int32_t>::max());
    // With part 2 both the clan and the level would refuse this purchase, so passing shows that
    // these rules depend on the part.
    add("a stuff page ignores the ability rules", [](PurchaseInputs& in) { in.requiredClan = 1; in.level = 1; in.requiredLevel = 9; },
        "");

    for (const Case& c : cases) {
        const PurchaseRefusal refusal = DecidePurchase(c.in);
        EXPECT_EQ(refusal.key, c.key) << c.what;
        EXPECT_EQ(refusal.IsRefused(), !c.key.empty()) << c.what;
        // The table uses 0 for "no argument", so a refusal with the argument 0 cannot be written
        // as a case here.
        EXPECT_EQ(refusal.hasArgument, c.argument != 0) << c.what;
        if (c.argument != 0) {
            EXPECT_EQ(refusal.argument, c.argument) << c.what;
        }
    }
}

TEST(ShopCheckOut, BuyNeedsSomethingInTheCartAndATotalWithinTheCash)
{
    // The arguments are the number of entries, their total and the cash. An empty cart cannot be
    // bought even though it costs nothing, while three free entries can be with no cash at all.
    EXPECT_FALSE(CanBuy(0, 0, 100));
    EXPECT_TRUE(CanBuy(1, 100, 100));
    EXPECT_FALSE(CanBuy(1, 101, 100));
    EXPECT_TRUE(CanBuy(3, 0, 0));
    // A row's total never wraps.
    CheckOutEntry row;
    row.count = 32767;
    row.price = std::numeric_limits<int32_t>::max();
    EXPECT_EQ(row.Total(), int64_t(32767) * std::numeric_limits<int32_t>::max());
}

// The face folder is shared by the whole test program, so it is set before each test and put back
// afterwards. Finding 601 first makes a missing fixture fail at once, before the counts that build
// on it go wrong.
class ShopCart : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(UseFaceFolder(ShopFaces).Find(601)); }
    void TearDown() override { UseFaceFixtures(); }

    // Stuff 7 for 7, 9 for 9; ability 5 for 500; groups 7 for 70 and 8 for
    // 80; colours 1 for 10 and 2 for 20; the element 301 for 300.
    static IntrusivePtr<ShopAssortment> Prices()
    {
        // The parts go by index: 0 stuff, 1 faces, 2 abilities. Colour rows have one field more
        // than the others, so their price is the third number instead of the second.
        PeerShopAssortment shop;
        shop.parts.resize(3);
        shop.parts[0].items = {{7, 7, 0}, {9, 9, 0}};
        shop.parts[1].items = {{301, 300, 0}};
        shop.parts[1].groupItems = {{7, 70, 0}, {8, 80, 0}};
        shop.parts[1].colorItems = {{1, 0, 10, 0}, {2, 0, 20, 0}};
        shop.parts[2].items = {{5, 500, 0}};
        PeerWriter writer;
        shop.Write(writer);
        IntrusivePtr<ShopAssortment> assortment(new ShopAssortment());
        EXPECT_TRUE(ReadsWhole(writer.Get(), [&](BaseFile& file) { return assortment->Read(file); }));
        return assortment;
    }

    static constexpr int64_t UnitIds[ShopOrder::UnitCount] = {11, 12, 13};
    ShopOrder order{UnitIds};
};

TEST_F(ShopCart, ASlotChangingGroupAndColourCountsTwiceAndEachPieceOnce)
{
    EXPECT_EQ(CountCartEntries(order), 0);
    // What the unit wears now is the base for counting. Without it there would be nothing to
    // compare the chosen element with, and the count could not tell a changed group from a changed
    // colour.
    order.SetCurrentFaceElement(0, 6, 601);
    ASSERT_TRUE(order.AddEntry(ShopOrder::FaceEntry, 612, 0));
    EXPECT_EQ(CountCartEntries(order), 2) << "group 7 to 8 and colour 1 to 2";
    order.SetCurrentFaceElement(1, 6, 601);
    ASSERT_TRUE(order.AddEntry(ShopOrder::FaceEntry, 602, 1));
    EXPECT_EQ(CountCartEntries(order), 3) << "unit 1 changes the colour only";
    order.AddEntry(ShopOrder::StuffEntry, 7, 0);
    order.AddEntry(ShopOrder::StuffEntry, 7, 0);
    order.AddEntry(ShopOrder::AbilityEntry, 5, 0);
    EXPECT_EQ(CountCartEntries(order), 6) << "one id added twice counts two";
}

TEST_F(ShopCart, CheckOutRowsGroupAnIdsPiecesAndPriceAFaceSlotAsItsChanges)
{
    IntrusivePtr<ShopAssortment> prices = Prices();
    // Id 9 stands between the pieces of id 7, so the rows come out right only if pieces are
    // gathered by id and not just when they are neighbours.
    for (int32_t id : {7, 9, 7, 7})
        order.AddEntry(ShopOrder::StuffEntry, id, 0);
    order.AddEntry(ShopOrder::AbilityEntry, 5, 0);
    order.SetCurrentFaceElement(2, 6, 601);
    order.AddEntry(ShopOrder::FaceEntry, 612, 2);
    order.AddEntry(ShopOrder::FaceEntry, 301, 1);

    const std::vector<CheckOutEntry> rows = BuildCheckOutEntries(order, prices.Get());
    struct Row {
        int32_t kind;
        int32_t unit;
        int32_t id;
        int32_t count;
        int32_t price;
    };
    // The rows come as stuff, then faces by unit, then abilities, whatever the order of adding:
    // the ability went in before the faces, and unit 2's face before unit 1's. Element 301 has no
    // group and costs its own price, while 612 costs its new group and its new colour.
    const Row expected[] = {
        {ShopOrder::StuffEntry, 0, 7, 3, 7}, {ShopOrder::StuffEntry, 0, 9, 1, 9},
        {ShopOrder::FaceEntry, 1, 301, 1, 300}, {ShopOrder::FaceEntry, 2, 612, 1, 80 + 20},
        {ShopOrder::AbilityEntry, 0, 5, 1, 500},
    };
    ASSERT_EQ(rows.size(), std::size(expected));
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].kind, expected[i].kind) << i;
        EXPECT_EQ(rows[i].unit, expected[i].unit) << i;
        EXPECT_EQ(rows[i].id, expected[i].id) << i;
        EXPECT_EQ(rows[i].count, expected[i].count) << i;
        EXPECT_EQ(rows[i].price, expected[i].price) << i;
    }
    EXPECT_EQ(rows[0].Total(), 21);
    // Without prices every row costs nothing but is still listed.
    for (const CheckOutEntry& row : BuildCheckOutEntries(order, nullptr))
        EXPECT_EQ(row.price, 0);
}

} // namespace

// A category tab's caption fits its fixed width: a name a little too wide
// is drawn smaller, whole; a longer one is cut, at the smallest scale, to
// the longest beginning that fits with its dot; one that fits stays whole.
TEST(ShopTabs, ACategoryCaptionWiderThanItsTabIsDrawnSmallerOrCutToFit)
{
    // Eight pixels a character, as a plain fixed-width font.
    const auto width = [](const std::string& text) { return 8.0f * float(text.size()); };
    struct Case {
        std::string name;
        float tab;
        std::string caption;
        float scale;
    };
    // "Account" is 56 pixels wide at full scale. A tab of 46 needs the scale 46 / 56, about 0.82,
    // which is allowed; a tab of 44 would need about 0.79, which is below the minimum, so the name
    // is cut. The last rows shrink the tab until only the dot fits, and then nothing.
    for (const Case& c : std::vector<Case>{{"Gear", 44.0f, "Gear", 1.0f},
                                           {"Suits", 40.0f, "Suits", 1.0f},
                                           {"Account", 46.0f, "Account", 46.0f / 56.0f},
                                           {"Account", 44.0f, "Accou.", kMinTabCaptionScale},
                                           {"Account", 16.0f, "A.", kMinTabCaptionScale},
                                           {"Account", 8.0f, ".", kMinTabCaptionScale},
                                           {"Account", 4.0f, "", kMinTabCaptionScale}}) {
        const ShopTabCaption caption = FitTabCaption(c.name, c.tab, width);
        EXPECT_EQ(caption.text, c.caption) << c.name << " in " << c.tab;
        EXPECT_FLOAT_EQ(caption.scale, c.scale) << c.name << " in " << c.tab;
        EXPECT_GE(caption.scale, kMinTabCaptionScale);
        // Holds for each row, cut or not: the text at its scale never reaches past the tab, even
        // when the caption has to end up empty.
        EXPECT_LE(width(caption.text) * caption.scale, c.tab) << c.name;
    }
}
