/*
 * Tests how ShopAssortment reads the shop record. The peer's own record types are filled in and
 * encoded to bytes, which the client class then reads, so the two sides are checked against each
 * other. Good records are compared field by field; for bad ones the counts or the depth are
 * falsified, and the read must fail, log one line and leave the earlier contents in place. The
 * last test covers lookups in a part that is filled by hand, without any bytes.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "client/WireBytes.h"
#include "client/items/ShopAssortment.h"
#include "peer/PeerShopRecords.h"
#include "support/LogCapture.h"

namespace {

// Writes whatever the record says, including counts that contradict its contents, which the
// refusal cases rely on.
std::vector<uint8_t> Encode(const PeerShopAssortment& shop)
{
    PeerWriter writer;
    shop.Write(writer);
    return writer.Get();
}

// Stuff with two goods in a tree of two levels; faces with colour and group
// prices; abilities with one good.
PeerShopAssortment SampleShop()
{
    PeerShopAssortment shop;
    shop.version = 41;
    shop.parts.resize(3);
    PeerShopPart& stuff = shop.parts[0];
    // The second entry is chosen for its signs: 0xFFFF would come back as -1 if ids were read as
    // signed, and -1 as 255 if the price kind were read as unsigned.
    stuff.items = {{7, 250, 0}, {0xFFFF, 99, -1}};
    stuff.root.name = "Stuff";
    stuff.root.number = 1;
    stuff.root.children.resize(2);
    stuff.root.children[0].name = "Guns";
    stuff.root.children[0].number = 7;
    stuff.root.children[0].itemIds = {7, 0xFFFF};
    stuff.root.children[1].name = "Empty";
    // A negative count goes out in place of the real one, although the category has no children.
    stuff.root.children[1].childCount = -1;
    PeerShopPart& faces = shop.parts[1];
    // The colour has its top bit set, so it is negative as an int32_t and must keep all its 32
    // bits.
    faces.colorItems = {{200, int32_t(0xFF112233), 30, 2}};
    faces.groupItems = {{-5, 70, 1}};
    shop.parts[2].items = {{12, 1000, 1}};
    return shop;
}

// A description of what an assortment holds, for comparing before and after.
std::string Describe(const ShopAssortment& shop)
{
    // SampleShop gives \"41 part 2 part 0 part 1\", since its faces hold no plain items. Only the
    // version and these item counts are compared, not prices or trees.
    std::string text = std::to_string(shop.version);
    for (const IntrusivePtr<ShopPart>& part : shop.parts)
        text += part ? " part " + std::to_string(part->items.size()) : " null";
    return text;
}

class ShopAssortmentRead : public WireTest {};

} // namespace

TEST_F(ShopAssortmentRead, ReadsEveryFieldWithTheWidthsAndSignsOfTheRecord)
{
    IntrusivePtr<MemoryFile> file = PayloadOf(Encode(SampleShop()));
    ShopAssortment shop;
    ASSERT_TRUE(shop.Read(*file));
    // Ending exactly at the end shows that every field was read at its written width, even fields
    // not compared below.
    EXPECT_EQ(file->GetPosition(), file->GetSize());
    EXPECT_EQ(shop.version, 41);
    // The parts are pointers and are dereferenced from here on.
    ASSERT_TRUE(shop.parts[0] && shop.parts[1] && shop.parts[2]);

    const ShopPart& stuff = *shop.parts[0];
    ASSERT_EQ(stuff.items.size(), 2u);
    EXPECT_EQ(stuff.items[0]->id, 7);
    EXPECT_EQ(stuff.items[0]->price, 250);
    EXPECT_EQ(stuff.items[1]->id, 65535) << "ids are unsigned";
    EXPECT_EQ(stuff.items[1]->priceKind, -1) << "the price kind is a signed byte";
    ASSERT_TRUE(stuff.root);
    EXPECT_EQ(stuff.root->name, "Stuff");
    ASSERT_EQ(stuff.root->children.size(), 2u);
    EXPECT_EQ(stuff.root->children[0]->number, 7);
    EXPECT_EQ(stuff.root->children[0]->itemIds, (std::vector<uint16_t>{7, 65535}));
    EXPECT_TRUE(stuff.root->children[1]->children.empty()) << "a negative child count reads none";

    const ShopPart& faces = *shop.parts[1];
    ASSERT_EQ(faces.colorItems.size(), 1u);
    EXPECT_EQ(faces.colorItems[0]->color, 200);
    EXPECT_EQ(faces.colorItems[0]->displayColor, int32_t(0xFF112233));
    EXPECT_EQ(faces.colorItems[0]->price, 30);
    EXPECT_EQ(faces.colorItems[0]->priceKind, 2);
    ASSERT_EQ(faces.groupItems.size(), 1u);
    EXPECT_EQ(faces.groupItems[0]->group, -5);
    EXPECT_EQ(faces.groupItems[0]->price, 70);
    EXPECT_EQ(shop.parts[2]->items[0]->price, 1000);
}

TEST_F(ShopAssortmentRead, ItemIdCountsAboveTheSignedRangeAreRead)
{
    PeerShopAssortment shop;
    shop.parts.resize(1);
    // 40000 is beyond 32767; read as a signed 16-bit count it would be 40000 - 65536 = -25536.
    shop.parts[0].root.itemIds.assign(40000, 3);
    ShopAssortment read;
    ASSERT_TRUE(read.Read(*PayloadOf(Encode(shop))));
    EXPECT_EQ(read.parts[0]->root->itemIds.size(), 40000u);
}

namespace {

struct PartCountCase {
    const char* name;
    // The count put into the record, set apart from the parts really written so that it can be
    // negative.
    int16_t declared;
    size_t written;
    // One answer for each of the three part slots, in order.
    std::vector<bool> present;
    // Parts whose bytes stay in the message.
    size_t unread;
};

class ShopPartCounts : public ShopAssortmentRead, public ::testing::WithParamInterface<PartCountCase> {};

} // namespace

TEST_P(ShopPartCounts, OnlyTheFirstThreePartsAreReadAndMissingOnesAreNull)
{
    const PartCountCase& test = GetParam();
    PeerShopAssortment shop;
    shop.partCount = test.declared;
    for (size_t index = 0; index < test.written; ++index) {
        shop.parts.emplace_back();
        // Each part carries an item whose id is its position plus one, which later tells which
        // written part landed in which slot.
        shop.parts.back().items = {{uint16_t(index + 1), int32_t(index * 10), 0}};
    }
    std::vector<uint8_t> bytes = Encode(shop);
    size_t unreadBytes = 0;
    // Encodes the trailing parts again on their own to learn their size. With five parts and two
    // unread, these are indices 3 and 4; with none unread the loop does not run.
    for (size_t index = shop.parts.size() - test.unread; index < shop.parts.size(); ++index) {
        PeerWriter part;
        shop.parts[index].Write(part);
        unreadBytes += part.Get().size();
    }
    IntrusivePtr<MemoryFile> file = PayloadOf(bytes);
    ShopAssortment read;
    ASSERT_TRUE(read.Read(*file));
    // The surplus parts are not skipped over: the read succeeds and the file stays just behind the
    // third part.
    EXPECT_EQ(size_t(file->GetSize() - file->GetPosition()), unreadBytes);
    for (int32_t kind = 0; kind < ShopAssortment::PartCount; ++kind) {
        EXPECT_EQ(bool(read.parts[kind]), bool(test.present[kind])) << kind;
        // A null slot has no items to look at; its absence was already checked above.
        if (read.parts[kind]) {
            EXPECT_EQ(read.parts[kind]->items[0]->id, kind + 1) << "parts fill in their order";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Counts, ShopPartCounts,
                         ::testing::Values(PartCountCase{"None", 0, 0, {false, false, false}, 0},
                                           PartCountCase{"Negative", -1, 0, {false, false, false}, 0},
                                           PartCountCase{"Two", 2, 2, {true, true, false}, 0},
                                           PartCountCase{"Three", 3, 3, {true, true, true}, 0},
                                           PartCountCase{"FiveLeaveTwoUnread", 5, 5, {true, true, true}, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

namespace {

struct RefusalCase {
    const char* name;
    // The complete record to be refused.
    std::vector<uint8_t> bytes;
    // The exact log line, numbers included, so changing the record layout may change the byte
    // counts expected here.
    std::string line;
};

class ShopRefusals : public ShopAssortmentRead, public ::testing::WithParamInterface<RefusalCase> {};

PeerShopAssortment OnePart()
{
    PeerShopAssortment shop;
    shop.parts.resize(1);
    return shop;
}

std::vector<uint8_t> TreeOfDepth(int32_t depth)
{
    // Chain builds the nested categories; 16 levels are still accepted and 17 are not.
    PeerShopAssortment shop = OnePart();
    shop.parts[0].root = PeerShopCategory::Chain(depth);
    return Encode(shop);
}

std::vector<uint8_t> WithItemCount(uint16_t count)
{
    PeerShopAssortment shop = OnePart();
    // The part has no items, so a count of 3 promises entries that were never written; the reader
    // compares it with the 14 bytes left after it.
    shop.parts[0].itemCount = count;
    return Encode(shop);
}

std::vector<uint8_t> WithIdCount(uint16_t count)
{
    PeerShopAssortment shop = OnePart();
    // No ids are written, so only the two bytes of the child count follow. That is why the refusal
    // of 65535 ids speaks of 2 bytes.
    shop.parts[0].root.itemCount = count;
    return Encode(shop);
}

std::vector<uint8_t> WithChildCount(int16_t count)
{
    PeerShopAssortment shop = OnePart();
    // The child count is the last thing in a record with one childless part, so a count of 1 finds
    // 0 bytes left.
    shop.parts[0].root.childCount = count;
    return Encode(shop);
}

} // namespace

TEST_P(ShopRefusals, RefuseTheRecordWholeWithOneLine)
{
    const RefusalCase& test = GetParam();
    ShopAssortment shop;
    // A good read comes first, so that there are contents a refused read could damage.
    ASSERT_TRUE(shop.Read(*PayloadOf(Encode(SampleShop()))));
    const std::string before = Describe(shop);
    // Begins after the good read, so the single line counted below can only come from the refused
    // one.
    LogCapture log;
    EXPECT_FALSE(shop.Read(*PayloadOf(test.bytes)));
    EXPECT_EQ(Describe(shop), before);
    ASSERT_EQ(log.Messages().size(), 1u);
    EXPECT_EQ(log.Messages()[0], test.line);
}

INSTANTIATE_TEST_SUITE_P(
    Records, ShopRefusals,
    ::testing::Values(RefusalCase{"SeventeenLevels", TreeOfDepth(17), "ShopCategory: tree deeper than 16 levels refused"},
                      RefusalCase{"ItemsBeyondTheBytes", WithItemCount(3),
                                  "ShopPart: record cut short: 3 entries cannot fit in 14 bytes"},
                      RefusalCase{"IdsBeyondTheBytes", WithIdCount(0xFFFF),
                                  "ShopCategory: record cut short: 65535 entries cannot fit in 2 bytes"},
                      RefusalCase{"ChildrenBeyondTheBytes", WithChildCount(1),
                                  "ShopCategory: record cut short: 1 entries cannot fit in 0 bytes"},
                      RefusalCase{"PartsBeyondTheBytes", WireBytes().Int(int32_t(9)).Int(int16_t(2)).Bytes(),
                                  "ShopAssortment: record cut short: 2 entries cannot fit in 0 bytes"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ShopAssortmentRead, SixteenLevelsAreRead)
{
    ShopAssortment shop;
    ASSERT_TRUE(shop.Read(*PayloadOf(TreeOfDepth(16))));
    // Follows the first child of each category down from the root, counting the root as level one.
    int32_t depth = 0;
    for (IntrusivePtr<ShopCategory> category = shop.parts[0]->root; category;
         category = category->children.empty() ? nullptr : category->children[0])
        ++depth;
    EXPECT_EQ(depth, 16);
}

TEST_F(ShopAssortmentRead, EveryCutRefusesTheRecordWithOneLine)
{
    ShopAssortment shop;
    // Starts from a record unlike the sample, so a partly applied read would show up in Describe.
    ASSERT_TRUE(shop.Read(*PayloadOf(Encode(OnePart()))));
    ExpectEveryCutRefused(
        Encode(SampleShop()), [&](BaseFile& file) { return shop.Read(file); }, [&] { return Describe(shop); });
}

TEST(ShopPartFind, FindsTheFirstEntryOrWarns)
{
    ShopPart part;
    // Two entries share each key and differ only in price; getting 5 back shows that the first one
    // wins.
    for (int32_t price : {5, 6}) {
        part.items.push_back(new ShopItem());
        part.items.back()->id = 4;
        part.items.back()->price = price;
        part.colorItems.push_back(new ShopColorItem());
        part.colorItems.back()->color = 2;
        part.colorItems.back()->price = price;
        part.groupItems.push_back(new ShopGroupItem());
        part.groupItems.back()->group = 3;
        part.groupItems.back()->price = price;
    }
    LogCapture log;
    EXPECT_EQ(part.FindShopItem(4)->price, 5);
    EXPECT_EQ(part.FindShopColorItem(2)->price, 5);
    EXPECT_EQ(part.FindShopGroupItem(3)->price, 5);
    // Successful lookups must stay silent, which also leaves the log empty for the three failures
    // that follow.
    EXPECT_TRUE(log.Messages().empty());
    EXPECT_FALSE(part.FindShopItem(9));
    // The colour is logged as 250, not -6, so it must not pass through a signed byte.
    EXPECT_FALSE(part.FindShopColorItem(250));
    EXPECT_FALSE(part.FindShopGroupItem(-8));
    EXPECT_EQ(log.Messages(), (std::vector<std::string>{"ShopPart: ShopItem not found. id: 9",
                                                        "ShopPart: ShopColorItem not found. id: 250",
                                                        "ShopPart: ShopGroupItem not found. Group: -8"}));
}
