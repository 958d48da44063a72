/*
 * Exercises CompressStream and DecompressStream on in-memory files, with zlib as the outside check
 * on the format. WrittenFile and Content turn bytes into a file and back, Payload builds
 * repeatable data, and Compressed supplies input for the decompression tests. TightFile plays a
 * target that runs out of room. The expected results are 0 for success, a zlib error code for a
 * bad level or bad data, and -1 when the target takes less than it was given.
 */
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include <zlib.h>

#include "core/util/file/CompressStream.h"
#include "core/util/file/MemoryFile.h"

namespace {

using Bytes = std::vector<unsigned char>;

IntrusivePtr<MemoryFile> WrittenFile(const Bytes& bytes)
{
    // The file is left positioned at its end, so using it as a source relies on the stream
    // functions going back to the start.
    IntrusivePtr<MemoryFile> file(new MemoryFile());
    file->Write(bytes.data(), long(bytes.size()));
    return file;
}

Bytes Content(const IntrusivePtr<MemoryFile>& file)
{
    return Bytes(file->GetBuffer(), file->GetBuffer() + file->GetSize());
}

// Text-like runs and random bytes, larger than one 64 KiB block.
Bytes Payload(size_t size)
{
    // The fixed seed gives the same bytes on each call, so a failure can be repeated.
    std::mt19937 random(7);
    Bytes bytes;
    const char words[] = "unit moves to cell; stuff item bought; ";
    while (bytes.size() < size) {
        // Both loops also stop at size, so the result has exactly the requested length even when
        // it ends inside a run.
        for (int i = 0; i < 200 && bytes.size() < size; ++i) {
            bytes.push_back(static_cast<unsigned char>(words[i % (sizeof(words) - 1)]));
        }
        for (int i = 0; i < 100 && bytes.size() < size; ++i) {
            bytes.push_back(static_cast<unsigned char>(random()));
        }
    }
    return bytes;
}

Bytes Compressed(const Bytes& bytes, int level = 1)
{
    IntrusivePtr<MemoryFile> target(new MemoryFile());
    EXPECT_EQ(CompressStream(WrittenFile(bytes), target, level), 0);
    return Content(target);
}

// A target that takes at most limit bytes in all.
class TightFile : public MemoryFile {
public:
    explicit TightFile(long limit) : m_limit(limit) {}
    long Write(const void* buffer, long count) override
    {
        // The size so far counts against the limit: with a limit of 4 and 3 bytes already
        // appended, a write of 5 passes on only 1.
        long taken = std::min(count, m_limit - GetSize());
        return MemoryFile::Write(buffer, taken);
    }

private:
    long m_limit;
};

TEST(CompressStream, EmptyInputGivesTheEmptyZlibStream)
{
    EXPECT_EQ(Compressed({}), (Bytes{0x78, 0x01, 0x03, 0x00, 0x00, 0x00, 0x00, 0x01}));
}

TEST(CompressStream, RoundTripThroughSeveralBlocks)
{
    Bytes payload = Payload(300000);
    Bytes packed = Compressed(payload);
    EXPECT_LT(packed.size(), payload.size());

    // zlib itself reads what we wrote.
    Bytes unpacked(payload.size());
    // On entry this is the room in the buffer; uncompress replaces it with the length it produced.
    uLongf size = uLongf(unpacked.size());
    ASSERT_EQ(uncompress(unpacked.data(), &size, packed.data(), uLong(packed.size())), Z_OK);
    EXPECT_EQ(unpacked, payload);

    IntrusivePtr<MemoryFile> target(new MemoryFile());
    EXPECT_EQ(DecompressStream(WrittenFile(packed), target), 0);
    EXPECT_EQ(Content(target), payload);
}

TEST(CompressStream, SourceIsReadFromItsStartAndTargetWrittenFromItsStart)
{
    IntrusivePtr<MemoryFile> source = WrittenFile({'a', 'b', 'c'});
    // The target starts out longer than the result, which shows that only its front is overwritten
    // and the old tail stays.
    IntrusivePtr<MemoryFile> target = WrittenFile(Bytes(100, 0xEE));
    ASSERT_EQ(CompressStream(source, target, 1), 0);
    Bytes expected = Compressed({'a', 'b', 'c'});
    Bytes content = Content(target);
    EXPECT_EQ(Bytes(content.begin(), content.begin() + long(expected.size())), expected);
    EXPECT_EQ(content.size(), 100u);
}

TEST(CompressStream, BadLevelIsRefusedAndNothingIsWritten)
{
    IntrusivePtr<MemoryFile> target(new MemoryFile());
    // The highest level zlib accepts is 9.
    EXPECT_EQ(CompressStream(WrittenFile({1, 2, 3}), target, 10), Z_STREAM_ERROR);
    EXPECT_EQ(target->GetSize(), 0);
}

TEST(CompressStream, TargetThatTakesLessGivesMinusOne)
{
    IntrusivePtr<MemoryFile> target(new TightFile(4));
    // The zlib header and checksum alone take six bytes, so no stream fits into four.
    EXPECT_EQ(CompressStream(WrittenFile({1, 2, 3}), target, 1), -1);
    EXPECT_EQ(DecompressStream(WrittenFile(Compressed(Payload(1000))), IntrusivePtr<BaseFile>(new TightFile(10))), -1);
}

TEST(DecompressStream, EmptyInputIsCorrupt)
{
    IntrusivePtr<MemoryFile> target(new MemoryFile());
    EXPECT_EQ(DecompressStream(WrittenFile({}), target), Z_DATA_ERROR);
}

TEST(DecompressStream, TruncatedStreamKeepsWhatCouldBeInflated)
{
    Bytes payload = Payload(200000);
    Bytes packed = Compressed(payload);
    // Three quarters of the packed data still inflates to more than one 64 KiB block, so the
    // checks below show that output made before the cut is kept and correct.
    packed.resize(packed.size() * 3 / 4);
    IntrusivePtr<MemoryFile> target(new MemoryFile());
    EXPECT_EQ(DecompressStream(WrittenFile(packed), target), Z_DATA_ERROR);
    Bytes out = Content(target);
    ASSERT_GT(out.size(), 65536u);
    EXPECT_TRUE(std::equal(out.begin(), out.end(), payload.begin()));
}

TEST(DecompressStream, BadInputGivesMinusThree)
{
    Bytes packed = Compressed(Payload(5000));
    Bytes corruptBody = packed;
    // Starting at 10 spares the two header bytes, so the damage lies in the deflate data itself.
    for (size_t i = 10; i < 40; ++i) {
        corruptBody[i] ^= 0x5A;
    }
    Bytes badChecksum = packed;
    // The last byte belongs to the checksum, so the data inflates in full and only the final
    // comparison fails.
    badChecksum.back() ^= 1;
    // A header that asks for a preset dictionary (FDICT set, check bits valid).
    Bytes dictionary = {0x78, 0xBB, 0x00, 0x00, 0x00, 0x01, 0x03, 0x00};
    const Bytes cases[] = {corruptBody, badChecksum, dictionary, {0x12, 0x34}, {0x78}, Bytes(70000, 0xFF)};
    for (const Bytes& input : cases) {
        IntrusivePtr<MemoryFile> target(new MemoryFile());
        // Z_DATA_ERROR is the -3 of the test's name. For a preset dictionary inflate itself
        // returns Z_NEED_DICT, which has to be reported as bad data too.
        EXPECT_EQ(DecompressStream(WrittenFile(input), target), Z_DATA_ERROR) << input.size();
    }
}

} // namespace
