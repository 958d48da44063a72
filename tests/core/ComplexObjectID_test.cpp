/*
 * Pins down the text and wire forms of the identifier and what it holds after failed or unusual
 * input. Wire and FromWire pass an identifier through a MemoryFile with the stream operators, so
 * the tests compare raw bytes, flag byte included. KnownWire is the shared sample for both
 * directions. Rejected texts and a short read must leave the identifier as it was.
 */
#include "core/ComplexObjectID.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/util/file/MemoryFile.h"
#include "support/LogCapture.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes Wire(const ComplexObjectID& id)
{
    MemoryFile file;
    file << id;
    return Bytes(file.GetBuffer(), file.GetBuffer() + file.GetSize());
}

ComplexObjectID FromWire(const Bytes& wire)
{
    MemoryFile file;
    file.Write(wire.data(), static_cast<long>(wire.size()));
    // Writing leaves the position at the end, so the read needs a seek back to the start.
    file.Seek(0, BaseFile::SeekBegin);
    ComplexObjectID id;
    file >> id;
    return id;
}

// A zero flag byte marks a set identifier. The first three groups of the text follow with their
// bytes reversed (00112233 becomes 33 22 11 00, 4455 becomes 55 44), and the last eight bytes keep
// the order of the text.
const Bytes KnownWire = {0x00, 0x33, 0x22, 0x11, 0x00, 0x55, 0x44, 0x77, 0x66,
                         0x88, 0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF};

TEST(ComplexObjectID, DefaultIsEmpty)
{
    ComplexObjectID id;
    EXPECT_TRUE(id.IsEmpty());
    EXPECT_EQ(id.ToString(), "<EmptyComplexObjectID>");
    // An empty identifier has flag 1 and zeroes in the bytes after it.
    Bytes expected(ComplexObjectID::WireSize, 0);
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
    // Several of these have the right length of 36 and must fail on something else: a letter that
    // is no hex digit, misplaced hyphens, underscores or a leading space.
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
        LogCapture log;
        ComplexObjectID empty;
        EXPECT_FALSE(empty.FromString(text)) << text;
        EXPECT_TRUE(empty.IsEmpty()) << text;

        ComplexObjectID set = FromWire(KnownWire);
        EXPECT_FALSE(set.FromString(text)) << text;
        EXPECT_EQ(Wire(set), KnownWire) << text;

        // One error comes from the empty identifier and one from the set one.
        EXPECT_EQ(log.Count(LogLevel::Error, std::string("Invalid UUID string: ") + text), 2u) << text;
    }
}

TEST(ComplexObjectID, KeepsTheFlagByteOfAMessage)
{
    Bytes wire = KnownWire;
    // A flag of 2 counts as empty, yet it and the sixteen bytes behind it are written back as they
    // came.
    wire[0] = 2;
    const ComplexObjectID id = FromWire(wire);
    EXPECT_TRUE(id.IsEmpty());
    EXPECT_EQ(id.ToString(), "<EmptyComplexObjectID>");
    EXPECT_EQ(Wire(id), wire);
}

TEST(ComplexObjectID, ShortReadLeavesTheIdentifier)
{
    MemoryFile file;
    // One byte fewer than the full wire form, so the read runs past the end.
    file.Write(KnownWire.data(), 16);
    file.Seek(0, BaseFile::SeekBegin);
    ComplexObjectID id;
    LogCapture log;
    file >> id;
    EXPECT_TRUE(file.IsReadPastEnd());
    EXPECT_EQ(Wire(id), Wire(ComplexObjectID()));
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
        // Index 14 opens the third group, which the wire stores byte-reversed. Index 19 opens the
        // fourth, where the variant bits 10 allow only 8, 9, A or B.
        EXPECT_EQ(text[14], '4') << text;
        EXPECT_NE(std::string("89AB").find(text[19]), std::string::npos) << text;
        ComplexObjectID parsed;
        ASSERT_TRUE(parsed.FromString(text));
        EXPECT_EQ(Wire(parsed), Wire(id));
    }
}

} // namespace
