/*
 * Reads small hand-built records through a reader that checks each field against the bytes left.
 * The tests compare the result, the value, the file position and the log. A failure leaves the
 * target value as it was, logs one message and makes the reader refuse all further work, so
 * independent checks need a reader of their own.
 */
#include "net/RecordReader.h"

#include <gtest/gtest.h>

#include <vector>

#include "client/WireBytes.h"

namespace {

// The record tests of the client share these hand-built bytes.
class RecordReaderTest : public WireTest {};

TEST_F(RecordReaderTest, TextsNeedTheirWholeLengthAndASaneOne)
{
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        bool ok;
        std::string text;
        long position;
    };
    // The length is a signed 16-bit number, low byte first: FF FF is -1 and 11 27 is 10001. A text
    // stops at a zero byte, yet its whole length is consumed, so "a" still ends at position 5. On
    // failure the position stays behind the length if that could be read, else at 0.
    const Case cases[] = {
        {"whole", {3, 0, 'a', 'b', 'c', 'd'}, true, "abc", 5},
        {"ends at zero", {3, 0, 'a', 0, 'c'}, true, "a", 5},
        {"empty", {0, 0}, true, "", 2},
        {"short", {4, 0, 'a', 'b', 'c'}, false, "old", 2},
        {"negative", {0xFF, 0xFF, 'a'}, false, "old", 2},
        {"too long", {0x11, 0x27}, false, "old", 2},
        {"no length", {1}, false, "old", 0},
    };
    for (const Case& c : cases) {
        IntrusivePtr<MemoryFile> file = PayloadOf(c.bytes);
        LogCapture log;
        RecordReader reader(*file, "Test");
        std::string text = "old";
        EXPECT_EQ(reader.ReadText(text), c.ok) << c.what;
        EXPECT_EQ(text, c.text) << c.what;
        EXPECT_EQ(file->GetPosition(), c.position) << c.what;
        EXPECT_EQ(log.Messages().size(), c.ok ? 0u : 1u) << c.what;
    }
}

TEST_F(RecordReaderTest, AfterTheFirstFailureNothingIsReadOrLogged)
{
    IntrusivePtr<MemoryFile> file = PayloadOf({1, 2, 3});
    LogCapture log;
    RecordReader reader(*file, "Test");
    int16_t first = 0;
    int32_t second = 0;
    uint8_t third = 0;
    EXPECT_TRUE(reader.Read(first));
    EXPECT_FALSE(reader.Read(second));
    // One byte is left and would be enough, but the earlier failure holds.
    EXPECT_FALSE(reader.Read(third));
    EXPECT_FALSE(reader.CheckCount(0, 1));
    // The callback would report success, so false can only come from the reader's failed state.
    EXPECT_FALSE(reader.Nested([](BaseFile&) { return true; }));
    EXPECT_FALSE(reader.IsOk());
    EXPECT_EQ(first, 0x0201);
    EXPECT_EQ(third, 0);
    EXPECT_EQ(file->GetPosition(), 2);
    ASSERT_EQ(log.Messages().size(), 1u);
    EXPECT_EQ(log.Messages()[0], "Test: record cut short: a field of 4 bytes, with 1 left");
}

TEST_F(RecordReaderTest, CountsMustFitTheBytesLeft)
{
    IntrusivePtr<MemoryFile> file = PayloadOf(std::vector<uint8_t>(9, 0));
    LogCapture log;
    RecordReader fits(*file, "Test");
    // Three items of 3 bytes fill the 9 bytes exactly, while four would need 12. A count of zero
    // fits, a negative one does not.
    EXPECT_TRUE(fits.CheckCount(3, 3));
    EXPECT_TRUE(fits.CheckCount(0, 3));
    RecordReader over(*file, "Test");
    EXPECT_FALSE(over.CheckCount(4, 3));
    RecordReader negative(*file, "Test");
    EXPECT_FALSE(negative.CheckCount(-1, 3));
    EXPECT_EQ(log.Messages().size(), 2u);
}

} // namespace
