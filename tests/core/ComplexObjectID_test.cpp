#include "core/ComplexObjectID.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>

namespace {

using WireBytes = std::array<uint8_t, ComplexObjectID::WireSize>;

WireBytes Wire(const ComplexObjectID& id)
{
    uint8_t bytes[ComplexObjectID::WireSize];
    id.ToBytes(bytes);
    WireBytes out;
    std::memcpy(out.data(), bytes, out.size());
    return out;
}

ComplexObjectID FromWire(const WireBytes& wire)
{
    uint8_t bytes[ComplexObjectID::WireSize];
    std::memcpy(bytes, wire.data(), wire.size());
    ComplexObjectID id;
    id.FromBytes(bytes);
    return id;
}

const WireBytes KnownWire = {0x00, 0x33, 0x22, 0x11, 0x00, 0x55, 0x44, 0x77, 0x66,
                             0x88, 0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF};

TEST(ComplexObjectID, DefaultIsEmpty)
{
    ComplexObjectID id;
    EXPECT_TRUE(id.IsEmpty());
    EXPECT_EQ(id.ToString(), "<EmptyComplexObjectID>");
    WireBytes expected{};
    expected[0] = 1;
    EXPECT_EQ(Wire(id), expected);
}

TEST(ComplexObjectID, TextToWireAndBack)
{
    ComplexObjectID id;
    ASSERT_TRUE(id.FromString("00112233-4455-6677-8899-aabbccddeeff"));
    EXPECT_FALSE(id.IsEmpty());
    EXPECT_EQ(Wire(id), KnownWire);
    EXPECT_EQ(id.ToString(), "00112233-4455-6677-8899-AABBCCDDEEFF");

    const ComplexObjectID read = FromWire(KnownWire);
    EXPECT_FALSE(read.IsEmpty());
    EXPECT_EQ(read.ToString(), "00112233-4455-6677-8899-AABBCCDDEEFF");
}

TEST(ComplexObjectID, AcceptsEitherCase)
{
    ComplexObjectID lower;
    ComplexObjectID upper;
    ASSERT_TRUE(lower.FromString("a0b1c2d3-e4f5-a6b7-c8d9-eafbfcfdfeff"));
    ASSERT_TRUE(upper.FromString("A0B1C2D3-E4F5-A6B7-C8D9-EAFBFCFDFEFF"));
    EXPECT_EQ(Wire(lower), Wire(upper));
    EXPECT_EQ(lower.ToString(), "A0B1C2D3-E4F5-A6B7-C8D9-EAFBFCFDFEFF");
}

TEST(ComplexObjectID, RejectsTextsThatAreNotUuids)
{
    const char* texts[] = {
        "",
        "00112233-4455-6677-8899-aabbccddeef",
        "00112233-4455-6677-8899-aabbccddeeff0",
        "{00112233-4455-6677-8899-aabbccddeef}",
        "00112233-4455-6677-8899-aabbccddeefg",
        "0011223344556677-8899-aabbccddeeff--",
        "00112233_4455_6677_8899_aabbccddeeff",
        "0011223-34455-6677-8899-aabbccddeeff",
        " 0112233-4455-6677-8899-aabbccddeeff",
        "<EmptyComplexObjectID>",
    };
    for (const char* text : texts) {
        ComplexObjectID empty;
        EXPECT_FALSE(empty.FromString(text)) << text;
        EXPECT_TRUE(empty.IsEmpty()) << text;

        ComplexObjectID set = FromWire(KnownWire);
        EXPECT_FALSE(set.FromString(text)) << text;
        EXPECT_EQ(Wire(set), KnownWire) << text;
    }
}

TEST(ComplexObjectID, KeepsTheFlagByteOfAMessage)
{
    WireBytes wire = KnownWire;
    wire[0] = 2;
    const ComplexObjectID id = FromWire(wire);
    EXPECT_TRUE(id.IsEmpty());
    EXPECT_EQ(id.ToString(), "<EmptyComplexObjectID>");
    EXPECT_EQ(Wire(id), wire);
}

TEST(ComplexObjectID, ClearEmptiesAndZeroes)
{
    ComplexObjectID id = FromWire(KnownWire);
    id.Clear();
    EXPECT_EQ(Wire(id), Wire(ComplexObjectID()));
}

TEST(ComplexObjectID, GeneratesRandomVersionFourUuids)
{
    ComplexObjectID a(true);
    ComplexObjectID b;
    EXPECT_TRUE(b.Generate());
    ASSERT_FALSE(a.IsEmpty());
    ASSERT_FALSE(b.IsEmpty());
    EXPECT_NE(a.ToString(), b.ToString());
    // The version and variant digits land where the text form puts them only
    // when the byte order was converted correctly.
    for (const ComplexObjectID& id : {a, b}) {
        const std::string text = id.ToString();
        ASSERT_EQ(text.size(), 36u);
        EXPECT_EQ(text[14], '4') << text;
        EXPECT_NE(std::string("89AB").find(text[19]), std::string::npos) << text;
        ComplexObjectID parsed;
        ASSERT_TRUE(parsed.FromString(text));
        EXPECT_EQ(Wire(parsed), Wire(id));
    }
}

} // namespace
