/*
 * Pins down the file layer: positions, growth and short reads of MemoryFile, strings passed
 * through the stream operators, the path mapping of MakeDataPath, and DiskFile on a real temporary
 * file. Both kinds of file count SeekEnd backwards from the end, but a seek before the start gives
 * 0 in memory and 2147483647 on disk. The string tests depend on the global ShortStringLengths,
 * which selects a length prefix of two or four bytes, so writing and reading must happen under the
 * same setting. The fixtures put that global back or delete the temporary file after each test.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "core/TextUtil.h"
#include "core/util/file/DiskFile.h"
#include "core/util/file/MemoryFile.h"
#include "support/LogCapture.h"
#include "support/MemoryBytes.h"

namespace {

// Copies the first GetSize() bytes, not the whole capacity, and does not touch the position. For
// an empty file without a buffer both ends are null and the result is empty.
Bytes Content(MemoryFile& file)
{
    return Bytes(file.GetBuffer(), file.GetBuffer() + file.GetSize());
}

// Sets the width of string lengths for one test; the wire's width, which
// every other test reads and writes, comes back afterwards.
class StringLengths : public ::testing::Test {
protected:
    // TearDown also runs after a failed ASSERT has left the test body, so the global is restored
    // in that case too.
    void TearDown() override { ShortStringLengths = true; }
};

TEST(MemoryFile, SeekRules)
{
    IntrusivePtr<MemoryFile> file = FileOf(Bytes(10, 7));
    file->Seek(3, BaseFile::SeekBegin);
    // 3 - 5 would be -2; a position before the start becomes 0.
    EXPECT_EQ(file->Seek(-5, BaseFile::SeekCurrent), 0);
    // The offset is taken off the size: 10 - 2 = 8.
    EXPECT_EQ(file->Seek(2, BaseFile::SeekEnd), 8);
    // 7 is none of the named origins and acts like SeekBegin: counted from the current position 8
    // the result would be 12, not 4.
    EXPECT_EQ(file->Seek(4, BaseFile::ESeekType(7)), 4);
    EXPECT_EQ(file->Seek(-1, BaseFile::SeekBegin), 0);

    LogCapture log;
    // A position beyond the ten bytes is accepted; it is the read from there that returns 0, sets
    // the flag and logs.
    EXPECT_EQ(file->Seek(20, BaseFile::SeekBegin), 20);
    unsigned char buffer[4];
    EXPECT_EQ(file->Read(buffer, 4), 0);
    EXPECT_TRUE(file->IsReadPastEnd());
    EXPECT_TRUE(log.Has(LogLevel::Warning, "Trying to read data out file bounds."));
}

TEST(MemoryFile, GrowthReservesAFifthOrAtLeast256)
{
    MemoryFile empty(0);
    // No buffer is allocated until there is something to hold.
    EXPECT_EQ(empty.GetBuffer(), nullptr);
    unsigned char byte = 1;
    empty.Write(&byte, 1);
    // One byte plus the least reserve of 256 gives 257.
    EXPECT_EQ(empty.GetCapacity(), 257);

    MemoryFile reserved(1000);
    // A fifth of 1000 is 200, below the least reserve, so 256 is added instead. The constructor's
    // number only reserves room, which is why the size is still 0.
    EXPECT_EQ(reserved.GetCapacity(), 1256);
    EXPECT_EQ(reserved.GetSize(), 0);
    reserved.SetSize(2000);
    // Here the fifth wins: 2000 + 400 = 2400.
    EXPECT_EQ(reserved.GetCapacity(), 2400);

    // A length equal to the capacity already takes a larger buffer.
    MemoryFile exact(0);
    exact.SetSize(10);
    ASSERT_EQ(exact.GetCapacity(), 266);
    Bytes fill(256, 1);
    // SetSize left the position at 0, so these bytes overwrite the first ten, and the size becomes
    // 256 and not 266.
    exact.Write(fill.data(), 256);
    EXPECT_EQ(exact.GetSize(), 266 - 10);
    exact.Seek(0, BaseFile::SeekEnd);
    // 256 + 10 is exactly the capacity of 266. The buffer grows all the same, and as a fifth of
    // 266 is below 256, the new capacity is 266 + 256 = 522.
    exact.Write(fill.data(), 10);
    EXPECT_EQ(exact.GetSize(), 266);
    EXPECT_EQ(exact.GetCapacity(), 266 + 256);
}

TEST(MemoryFile, ShortReadCopiesWhatIsLeftAndTheFlagStays)
{
    LogCapture log;
    IntrusivePtr<MemoryFile> file = FileOf({1, 2, 3, 4, 5, 6});
    file->Seek(2, BaseFile::SeekBegin);
    unsigned char buffer[10] = {};
    // Six bytes less the two skipped leave 4, which are delivered although 10 were asked for.
    EXPECT_EQ(file->Read(buffer, 10), 4);
    EXPECT_EQ(Bytes(buffer, buffer + 4), (Bytes{3, 4, 5, 6}));
    EXPECT_TRUE(file->IsReadPastEnd());
    EXPECT_EQ(log.Count(LogLevel::Warning, "Trying to read data out file bounds."), 1u);
    file->Seek(0, BaseFile::SeekBegin);
    EXPECT_EQ(file->Read(buffer, 2), 2);
    // Neither the seek nor the complete read clears the flag, so a caller can test it once after a
    // series of reads.
    EXPECT_TRUE(file->IsReadPastEnd());
}

TEST(MemoryFile, WriteBeyondTheEndFillsTheGapWithZeros)
{
    MemoryFile file;
    file.Seek(3, BaseFile::SeekBegin);
    unsigned char byte = 9;
    file.Write(&byte, 1);
    EXPECT_EQ(Content(file), (Bytes{0, 0, 0, 9}));
    EXPECT_TRUE(file.IsEOF());
    // Shrinking and growing again has to clear the bytes gained; otherwise the 9 at index 3 could
    // show up again.
    file.SetSize(2);
    file.SetSize(4);
    EXPECT_EQ(Content(file), (Bytes{0, 0, 0, 0}));
}

TEST(MemoryFile, SaveToAppendsWhateverTheTargetPosition)
{
    IntrusivePtr<MemoryFile> source = FileOf({4, 5});
    IntrusivePtr<MemoryFile> target = FileOf({1, 2, 3});
    // SaveTo has to ignore this position, since both bytes are expected in the target, and has to
    // leave it at 1 afterwards. The target still stands at its start, so a plain write there would
    // overwrite 1 and 2.
    source->Seek(1, BaseFile::SeekBegin);
    source->SaveTo(target);
    EXPECT_EQ(Content(*target), (Bytes{1, 2, 3, 4, 5}));
    EXPECT_EQ(source->GetPosition(), 1);
}

TEST(MemoryFile, LoadFromWritesTheBytesRead)
{
    IntrusivePtr<MemoryFile> source = FileOf({4, 5, 6});
    IntrusivePtr<MemoryFile> target = FileOf({1, 2});
    target->Seek(1, BaseFile::SeekBegin);
    target->LoadFrom(source, 2);
    // The two bytes land at the target's position 1, so the 2 is overwritten and the file grows by
    // one. Unlike SaveTo, LoadFrom moves the source's position.
    EXPECT_EQ(Content(*target), (Bytes{1, 4, 5}));
    EXPECT_EQ(source->GetPosition(), 2);
}

TEST(MemoryFile, ClosedFileFailuresLogInsideASourceSection)
{
    MemoryFile file;
    ASSERT_TRUE(file.Close());
    LogCapture log;
    unsigned char buffer[1] = {};
    EXPECT_FALSE(file.Close());
    EXPECT_EQ(file.Read(buffer, 1), 0);
    EXPECT_EQ(file.Write(buffer, 1), 0);
    EXPECT_EQ(file.Seek(1, BaseFile::SeekBegin), 0);

    const struct {
        const char* signature;
        const char* message;
    } expected[] = {
        {"bool MemoryFile::Close()", "Trying to close memory file that is not opened."},
        {"long MemoryFile::Read(void*, long)", "Trying to read from memory file that is not opened."},
        {"long MemoryFile::Write(const void*, long)", "Trying to write to memory file that is not opened."},
        {"long MemoryFile::Seek(long, BaseFile::ESeekType)", "Trying to seek on memory file that is not opened."},
    };
    // Four failures with two lines each: a banner that names the section and then the message.
    ASSERT_EQ(log.Lines().size(), 8u);
    // Failure i has its banner at index 2i and its message at 2i + 1, so the table must keep the
    // order of the calls above.
    for (size_t i = 0; i < 4; ++i) {
        const LogCapture::Line& banner = log.Lines()[2 * i];
        const LogCapture::Line& line = log.Lines()[2 * i + 1];
        EXPECT_EQ(banner.level, kBannerLevel);
        EXPECT_EQ(banner.name.rfind("core/util/file/MemoryFile(", 0), 0u) << banner.name;
        EXPECT_TRUE(EndsWith(banner.name, std::string(") ") + expected[i].signature + ": ")) << banner.name;
        EXPECT_EQ(line.level, 3);
        EXPECT_EQ(line.message, expected[i].message);
        EXPECT_EQ(line.indent, banner.indent);
    }

    // Closing is not final: the same object can be opened again and written to.
    file.Open();
    EXPECT_EQ(file.Write(buffer, 1), 1);
}
// No program, tool or test has to switch to the wire's width first, and no
// test leaves another width behind.
TEST(StringLengthWidth, EveryProgramStartsWithTheWiresSixteenBitLengths)
{
    EXPECT_TRUE(ShortStringLengths);
    MemoryFile file;
    file << std::string("ab");
    // The length is stored low byte first, and no zero byte follows the text.
    EXPECT_EQ(Content(file), (Bytes{2, 0, 'a', 'b'}));
}


TEST_F(StringLengths, ByteFormInBothWidths)
{
    const struct {
        bool shortLengths;
        std::string text;
        Bytes bytes;
    } cases[] = {
        {true, "abc", {3, 0, 'a', 'b', 'c'}},
        {false, "abc", {3, 0, 0, 0, 'a', 'b', 'c'}},
        {true, "", {0, 0}},
        {false, "", {0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        ShortStringLengths = c.shortLengths;
        MemoryFile file;
        file << c.text;
        EXPECT_EQ(Content(file), c.bytes) << c.text << " short " << c.shortLengths;
        file.Seek(0, BaseFile::SeekBegin);
        // Old content shows that reading replaces the string; in the cases with empty text an
        // untouched string would go unnoticed without it.
        std::string back = "stale";
        file >> back;
        EXPECT_EQ(back, c.text);
        EXPECT_TRUE(file.IsEOF());
    }
}

TEST_F(StringLengths, LongLengthsAreCutTo10000AndTheRestStaysUnread)
{
    // The prefixes are stored low byte first: 0x11, 0x27 is 0x2711 = 10001, one above the limit.
    // Lengths are signed, so 0xFF, 0xFF is -1, and negative lengths are cut to 10000 just like
    // those that are too long.
    const struct {
        bool shortLengths;
        Bytes prefix;
        const char* warning;
    } cases[] = {
        {true, {0x11, 0x27}, "BaseFile: string truncated because it too long: 10001"},
        {true, {0xFF, 0xFF}, "BaseFile: string truncated because it too long: -1"},
        {true, {0x00, 0x80}, "BaseFile: string truncated because it too long: -32768"},
        {false, {0xFE, 0xFF, 0xFF, 0xFF}, "BaseFile: string truncated because it too long: -2"},
        {false, {0x00, 0x00, 0x00, 0x80}, "BaseFile: string truncated because it too long: -2147483648"},
    };
    for (const auto& c : cases) {
        ShortStringLengths = c.shortLengths;
        Bytes bytes = c.prefix;
        bytes.insert(bytes.end(), 10000, 'x');
        // Two marker bytes after the 10000 show where reading stops: they must be the 2 bytes
        // left, even when the prefix of 10001 would claim the first of them.
        bytes.insert(bytes.end(), {'y', 'z'});
        IntrusivePtr<MemoryFile> file = FileOf(bytes);
        LogCapture log;
        std::string text;
        *file >> text;
        EXPECT_EQ(text, std::string(10000, 'x'));
        EXPECT_EQ(log.Messages(), std::vector<std::string>{c.warning});
        EXPECT_EQ(file->GetSize() - file->GetPosition(), 2);
        EXPECT_FALSE(file->IsReadPastEnd());
    }
}

TEST_F(StringLengths, LengthPastTheEndReadsWhatIsThereAndLogs)
{
    ShortStringLengths = true;
    // The prefix promises 50 characters, but only two follow.
    IntrusivePtr<MemoryFile> file = FileOf({50, 0, 'h', 'i'});
    LogCapture log;
    std::string text;
    *file >> text;
    EXPECT_EQ(text, "hi");
    EXPECT_TRUE(file->IsReadPastEnd());
    EXPECT_TRUE(log.Has(LogLevel::Warning, "Trying to read data out file bounds."));
}

TEST_F(StringLengths, TextEndsAtItsFirstZeroByte)
{
    ShortStringLengths = true;
    IntrusivePtr<MemoryFile> file = FileOf({3, 0, 'a', 0, 'c'});
    std::string text;
    *file >> text;
    EXPECT_EQ(text, "a");
    // The prefix decides how much is consumed: all three bytes are gone although one character is
    // kept, so data after such a string would still be read from the right place.
    EXPECT_TRUE(file->IsEOF());
}

TEST_F(StringLengths, ShortLengthsNeverWrap)
{
    ShortStringLengths = true;
    LogCapture log;
    MemoryFile file;
    // One more than 32767, the largest signed 16-bit number. The text is cut to 32767 characters,
    // whose length is stored as 0xFF, 0x7F.
    file << std::string(32768, 'q');
    EXPECT_EQ(file.GetSize(), 2 + 32767);
    EXPECT_EQ(file.GetBuffer()[0], 0xFF);
    EXPECT_EQ(file.GetBuffer()[1], 0x7F);
    EXPECT_EQ(log.Messages(), std::vector<std::string>{"BaseFile: string truncated because it too long: 32768"});

    MemoryFile largest;
    largest << std::string(32767, 'q');
    EXPECT_EQ(largest.GetSize(), 2 + 32767);
    // The count is still 1: a text of exactly 32767 characters fits and is not reported.
    EXPECT_EQ(log.Messages().size(), 1u);
}

TEST(MakeDataPath, ResourcePathsGoBelowTheDataFolder)
{
    // A leading slash or backslash places the path below data/; without one the path keeps its
    // place. Backslashes become slashes and capitals small letters, and in the last row the byte
    // 0xC4 becomes 0xE4 as well, while the other high bytes stay.
    const struct {
        const char* path;
        const char* result;
    } cases[] = {
        {"/GUI/ShopScreen.xml", "data/gui/shopscreen.xml"},
        {"\\Sound\\Click.WAV", "data/sound/click.wav"},
        {"", ""},
        {"config.xml", "config.xml"},
        {"Data\\Prototype/Stuff.XML", "data/prototype/stuff.xml"},
        {"/\xC4\xE0\xED\xED\xFB\xE5.xml", "data/\xE4\xE0\xED\xED\xFB\xE5.xml"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MakeDataPath(c.path), c.result) << c.path;
    }
}

class DiskFiles : public ::testing::Test {
protected:
    // The tests share one file name, and one of them needs the file to be missing at its start, so
    // each has to clean up. Removing a file that was never made fails without harm.
    void TearDown() override { std::remove(path.c_str()); }

    std::string Read() const
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    std::string path = ::testing::TempDir() + "talvik_DiskFile_Test.bin";
    // Has the path used as given. Without this flag it would go through MakeDataPath, which puts a
    // path with a leading slash below data/.
    const int system = DiskFile::OpenSystemPath;
};

TEST_F(DiskFiles, WriteReadAppendAndSeek)
{
    {
        DiskFile file(path, DiskFile::OpenWrite | system);
        EXPECT_EQ(file.GetName(), path);
        EXPECT_EQ(file.Write("hello", 5), 5);
        EXPECT_EQ(file.GetSize(), 5);
        EXPECT_TRUE(file.Close());
    }
    {
        // This file is not closed by hand; the end of the block does it before Read looks at the
        // content.
        DiskFile file(path, DiskFile::OpenAppend | DiskFile::OpenWrite | system);
        EXPECT_EQ(file.GetSize(), 5);
        EXPECT_EQ(file.Seek(0, BaseFile::SeekEnd), 5);
        file.Write(" world", 6);
    }
    EXPECT_EQ(Read(), "hello world");

    DiskFile file(path, DiskFile::OpenRead | system);
    char buffer[16] = {};
    EXPECT_EQ(file.Seek(6, BaseFile::SeekBegin), 6);
    // From position 6 of 11 only five bytes are left. The buffer was filled with zeros, so the
    // text in it is terminated.
    EXPECT_EQ(file.Read(buffer, 16), 5);
    EXPECT_EQ(std::string(buffer), "world");
    EXPECT_TRUE(file.IsEOF());
    EXPECT_EQ(file.Seek(2, BaseFile::SeekEnd), 9);
    EXPECT_EQ(file.Read(buffer, 2), 2);
    // The length is needed because the buffer still holds the end of "world" behind these two
    // characters.
    EXPECT_EQ(std::string(buffer, 2), "ld");
    EXPECT_EQ(file.Seek(-3, BaseFile::SeekCurrent), 8);
    // 8 - 20 lies before the start. A MemoryFile would go to 0, while here the seek fails and
    // returns 2147483647.
    EXPECT_EQ(file.Seek(-20, BaseFile::SeekCurrent), 2147483647);
}

TEST_F(DiskFiles, AppendCreatesAMissingFileAndReadDoesNot)
{
    LogCapture log;
    DiskFile missing(path, DiskFile::OpenRead | system);
    EXPECT_TRUE(log.Has(LogLevel::Error, "Failed to open file \"" + path + "\"."));

    DiskFile created;
    EXPECT_TRUE(created.Open(path, DiskFile::OpenAppend | system));
    EXPECT_EQ(created.GetSize(), 0);
    // The one message is from the failed read above; creating a file by appending logs nothing.
    EXPECT_EQ(log.Messages().size(), 1u);
}

TEST_F(DiskFiles, ClosedFileFailuresLogWithoutSection)
{
    LogCapture log;
    DiskFile file;
    // Open reports the failure by its result alone, whereas the constructor logs it, so the list
    // below has four messages and not five. The path is kept after the failure and named in each
    // of them.
    ASSERT_FALSE(file.Open(path, DiskFile::OpenRead | system));
    char buffer[1];
    EXPECT_FALSE(file.Close());
    EXPECT_EQ(file.Read(buffer, 1), 0);
    EXPECT_EQ(file.Write(buffer, 1), 0);
    EXPECT_EQ(file.Seek(0, BaseFile::SeekBegin), 2147483647);
    std::string name = "\"" + path + "\"";
    EXPECT_EQ(log.Messages(), (std::vector<std::string>{
                                  "Trying to close file " + name + " that is not opened.",
                                  "Trying to read from file " + name + " that is not opened.",
                                  "Trying to write to file " + name + " that is not opened.",
                                  "Trying to seek on file " + name + " that is not opened.",
                              }));
    // The only banner a fresh process log may show is its base section's.
    for (const LogCapture::Line& line : log.Lines()) {
        EXPECT_EQ(line.indent, 0);
        if (line.level == kBannerLevel) {
            EXPECT_EQ(line.name, "Main");
        } else {
            EXPECT_EQ(line.level, 3);
        }
    }
}

TEST(DiskFile, DataPathsAreMadeByMakeDataPath)
{
    DiskFile file;
    EXPECT_FALSE(file.Open("/GUI/Missing.XML", DiskFile::OpenRead));
    // The name is set even though opening fails, so the mapping can be checked without a data
    // folder.
    EXPECT_EQ(file.GetName(), "data/gui/missing.xml");
}

} // namespace
