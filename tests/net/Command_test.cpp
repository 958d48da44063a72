/*
 * Pins down the byte layout of commands and their fields, so a change to the wire format shows up
 * here as a failed comparison. A packed command is a two-byte id, low byte first, followed by its
 * payload, and unpacking hands back the payload positioned just past that id. Fields carry no type
 * or name, so a reader must take them in the order they were written. The cases compare exact
 * bytes, then read back through the same file after a seek to its start, and also cover input that
 * is too short or left over.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/LogLevel.h"
#include "core/Vector.h"
#include "core/util/file/MemoryFile.h"
#include "net/Command.h"
#include "net/CommandFields.h"
#include "support/LogCapture.h"
#include "support/MemoryBytes.h"

TEST(Command, PackPutsTheIdBeforeTheWholePayload)
{
    IntrusivePtr<MemoryFile> payload = FileOf({0xAA, 0xBB, 0xCC});
    payload->Seek(2, BaseFile::SeekBegin); // already partly read: all bytes are still packed
    IntrusivePtr<MemoryFile> packed = PackCommand(new Command(0x1234, payload));
    EXPECT_EQ(BytesOf(packed), (Bytes{0x34, 0x12, 0xAA, 0xBB, 0xCC}));
    EXPECT_EQ(packed->GetPosition(), 0);

    // Without a payload the packed command is the id alone, two bytes, and a null command packs to
    // null.
    EXPECT_EQ(BytesOf(PackCommand(new Command(35))), (Bytes{35, 0}));
    EXPECT_EQ(PackCommand(nullptr), nullptr);
}

TEST(Command, UnpackKeepsThePayloadPositionedAfterTheId)
{
    IntrusivePtr<Command> command = UnpackCommand(FileOf({0xFF, 0xFF, 0x07, 0x08}));
    ASSERT_TRUE(command);
    // The id is signed, so FF FF reads as -1.
    EXPECT_EQ(command->GetId(), -1);
    ASSERT_TRUE(command->GetPayload());
    // The payload still holds the id: its size is 4, and position 2 makes the next read give 0x07.
    // Since packing ignores the position, packing this command again would put the id in twice.
    EXPECT_EQ(command->GetPayload()->GetSize(), 4);
    EXPECT_EQ(command->GetPayload()->GetPosition(), 2);
}

TEST(Command, UnpackOfTooFewBytesGivesNoCommandAndTwoBytesGiveNoPayload)
{
    EXPECT_EQ(UnpackCommand(FileOf({})), nullptr);
    EXPECT_EQ(UnpackCommand(FileOf({0x07})), nullptr);
    EXPECT_EQ(UnpackCommand(nullptr), nullptr);
    IntrusivePtr<Command> bare = UnpackCommand(FileOf({0x22, 0x00}));
    ASSERT_TRUE(bare);
    EXPECT_EQ(bare->GetId(), 34);
    EXPECT_EQ(bare->GetPayload(), nullptr);
}

TEST(Command, LeftoverBytesAreReportedWithTheirCount)
{
    IntrusivePtr<MemoryFile> payload = FileOf({1, 2, 3, 4, 5});
    payload->Seek(2, BaseFile::SeekBegin);
    LogCapture log;
    // Five bytes with the position at 2 leave 3, the count in the warning.
    EXPECT_FALSE(CheckUnprocessedData(*payload));
    EXPECT_TRUE(log.Has(LogLevel::Warning, "---->>>  Stream has unprocessed data: 3"));
    payload->Seek(0, BaseFile::SeekEnd);
    EXPECT_TRUE(CheckUnprocessedData(*payload));
    // The second check, at the end of the payload, logs nothing, so the single message is the
    // first check's.
    EXPECT_EQ(log.Messages().size(), 1u);
}

TEST(CommandFields, FieldsAreLittleEndianWithoutPadding)
{
    IntrusivePtr<MemoryFile> file(new MemoryFile(0));
    WriteField(*file, int8_t(-2));
    WriteField(*file, true);
    WriteField(*file, uint16_t(0x0102));
    WriteField(*file, int32_t(-1));
    WriteField(*file, int64_t(0x0102030405060708));
    WriteField(*file, Point16(-1, 2));
    WriteString(*file, "");
    WriteString(*file, "ab");
    // The last eight bytes are the two strings: a two-byte length, low byte first, then the
    // characters with no terminator.
    EXPECT_EQ(BytesOf(file), (Bytes{0xFE, 0x01, 0x02, 0x01, 0xFF, 0xFF, 0xFF, 0xFF, 0x08, 0x07, 0x06, 0x05, 0x04,
                                    0x03, 0x02, 0x01, 0xFF, 0xFF, 0x02, 0x00, 0x00, 0x00, 0x02, 0x00, 'a', 'b'}));

    file->Seek(0, BaseFile::SeekBegin);
    int8_t small = 0;
    bool flag = false;
    uint16_t count = 0;
    int32_t number = 0;
    int64_t id = 0;
    Point16 cell;
    // Starts non-empty so that reading a zero-length string must clear it.
    std::string empty = "x", text;
    EXPECT_TRUE(ReadField(*file, small) && ReadField(*file, flag) && ReadField(*file, count) &&
                ReadField(*file, number) && ReadField(*file, id) && ReadField(*file, cell));
    ReadString(*file, empty);
    ReadString(*file, text);
    EXPECT_EQ(small, -2);
    EXPECT_TRUE(flag);
    EXPECT_EQ(count, 0x0102);
    EXPECT_EQ(number, -1);
    EXPECT_EQ(id, 0x0102030405060708);
    EXPECT_EQ(cell, Point16(-1, 2));
    EXPECT_EQ(empty, "");
    EXPECT_EQ(text, "ab");
    EXPECT_TRUE(CheckUnprocessedData(*file));
    EXPECT_FALSE(file->IsReadPastEnd());
}

TEST(CommandFields, ABooleanReadsTrueForAnyByteButZero)
{
    IntrusivePtr<MemoryFile> file = FileOf({0x00, 0x02, 0xFF});
    // Each value starts as the opposite of what its byte should give, so a read that stores
    // nothing fails the test.
    bool values[3] = {true, false, false};
    for (bool& value : values)
        ReadField(*file, value);
    EXPECT_FALSE(values[0]);
    EXPECT_TRUE(values[1]);
    EXPECT_TRUE(values[2]);
}

TEST(CommandFields, AFieldCutShortFailsAndMarksThePayload)
{
    IntrusivePtr<MemoryFile> file = FileOf({0x34, 0x12, 0x56});
    LogCapture log;
    int32_t number = 0;
    EXPECT_FALSE(ReadField(*file, number));
    // A failed read still stores the bytes it got: 34 12 56 fill the low three, and the top one
    // keeps the zero set above. Callers must check the result, not the value.
    EXPECT_EQ(number, 0x561234);
    EXPECT_TRUE(file->IsReadPastEnd());
    EXPECT_TRUE(log.Has(LogLevel::Warning, "Trying to read data out file bounds."));
}

TEST(CommandFields, ATicketTravelsAsItsSeventeenWireBytes)
{
    ComplexObjectID ticket;
    ASSERT_TRUE(ticket.FromString("00112233-4455-6677-8899-aabbccddeeff"));
    IntrusivePtr<MemoryFile> file(new MemoryFile(0));
    WriteField(*file, ticket);
    WriteField(*file, ComplexObjectID());
    // Each ticket starts with a byte that is 0 for a set one and 1 for an empty one, then 16 bytes
    // of id. The first three groups of the text go low byte first, so 00112233 becomes 33 22 11
    // 00, while the rest keep their order.
    EXPECT_EQ(BytesOf(file), (Bytes{0x00, 0x33, 0x22, 0x11, 0x00, 0x55, 0x44, 0x77, 0x66, 0x88, 0x99, 0xAA,
                                    0xBB, 0xCC, 0xDD, 0xEE, 0xFF, 0x01, 0, 0, 0, 0, 0, 0,
                                    0,    0,    0,    0,    0,    0,    0,    0,    0,    0}));

    file->Seek(0, BaseFile::SeekBegin);
    ComplexObjectID first, second(true);
    EXPECT_TRUE(ReadField(*file, first));
    EXPECT_TRUE(ReadField(*file, second));
    EXPECT_EQ(first.ToString(), "00112233-4455-6677-8899-AABBCCDDEEFF");
    EXPECT_TRUE(second.IsEmpty());
    // Two tickets of 17 bytes use up all 34, so a third read has nothing left.
    EXPECT_FALSE(ReadField(*file, first));
}
