/*
 * Exercises folder listing on a real temporary tree: ListFiles collects the paths of files that
 * end in a suffix, and Directory is a cursor that steps through the entries of one folder in name
 * order. A walk has to begin with FindFirstEntry; before it, the entry queries return empty or
 * invalid values and log an error, and on a closed or unopened folder the walk does not start. The
 * fixture builds the same tree for each test, so the expected lists can be written out in full.
 */
#include "core/util/file/Directory.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include "support/LogCapture.h"
#include "support/TempFolder.h"

namespace {

class DirectoryTest : public testing::Test {
protected:
    // The example tree of a prototype folder, with files in a sub-folder and
    // names that only sorting puts in order.
    void SetUp() override
    {
        root = folder.Path() + "/data/prototype/stuff";
        folder.WriteFile("data/prototype/stuff/b.txt", "text");
        folder.WriteFile("data/prototype/stuff/z.xml", "");
        folder.WriteFile("data/prototype/stuff/a.xml", "");
        folder.WriteFile("data/prototype/stuff/s/c.xml", "");
        folder.WriteFile("data/prototype/stuff/s/deep/d.xml", "");
    }

    // An empty path stands for root, so this helper cannot be used to list an empty path itself.
    std::list<std::string> List(const std::string& suffix, bool recursive, const std::string& path = std::string())
    {
        std::list<std::string> out;
        ListFiles(path.empty() ? root : path, suffix, out, recursive);
        return out;
    }

    // The line's message, and whether it ran inside the section of the
    // directory code's operation.
    static bool InSourceSection(const LogCapture::Line& line, const std::string& operation)
    {
        // With position 0, rfind can match only at the start, which makes it a prefix test. The
        // line number after the parenthesis is not compared, so edits that shift the source do not
        // break these tests.
        return line.name.rfind("core/util/file/Directory(", 0) == 0 &&
               line.name.find(") " + operation + ": ") != std::string::npos;
    }

    TempFolder folder;
    std::string root;
};

TEST_F(DirectoryTest, ListsMatchingFilesDepthFirstInNameOrder)
{
    // A sub-folder is entered at its own place in the name order: s sorts between a.xml and z.xml,
    // so its files stand between them, and s/deep follows s/c.xml.
    const std::list<std::string> expected = {root + "/a.xml", root + "/s/c.xml", root + "/s/deep/d.xml",
                                             root + "/z.xml"};
    EXPECT_EQ(List(".xml", true), expected);
    EXPECT_EQ(List(".xml", false), (std::list<std::string>{root + "/a.xml", root + "/z.xml"}));
}

TEST_F(DirectoryTest, AppendsToWhatTheListHolds)
{
    std::list<std::string> out = {"first"};
    ListFiles(root, ".txt", out, true);
    EXPECT_EQ(out, (std::list<std::string>{"first", root + "/b.txt"}));
}

TEST_F(DirectoryTest, SuffixRules)
{
    // Longer than the entry names in the tree: a comparison counted back from the end of such a
    // name would start before its beginning.
    EXPECT_TRUE(List(".longer-than-any-name.xml", true).empty());
    EXPECT_TRUE(List(".XML", true).empty());
    // An empty suffix fits any name, yet the sub-folder s is missing from the result, because only
    // files are listed.
    EXPECT_EQ(List("", false), (std::list<std::string>{root + "/a.xml", root + "/b.txt", root + "/z.xml"}));
    EXPECT_EQ(List("a.xml", true), (std::list<std::string>{root + "/a.xml"}));
}

TEST_F(DirectoryTest, SymbolicLinksAreNotFollowed)
{
    // A link back to the folder itself would loop forever if followed.
    ASSERT_EQ(symlink(".", (root + "/loop").c_str()), 0);
    // If this link were followed, c.xml and d.xml would be listed a second time below s-link and
    // the count would exceed 4.
    ASSERT_EQ(symlink("s", (root + "/s-link").c_str()), 0);
    EXPECT_EQ(List(".xml", true).size(), 4u);
}

TEST_F(DirectoryTest, WalksEntriesWithTheirTypes)
{
    Directory directory(root);
    ASSERT_TRUE(directory.IsOpen());
    EXPECT_EQ(directory.GetPath(), root);
    std::vector<std::string> seen;
    for (bool found = directory.FindFirstEntry(); found; found = directory.FindNextEntry()) {
        const bool isFolder = directory.GetEntryType() == BaseDirectory::EntryFolder;
        // The slash marks folders, so one list of strings checks names, types and order together.
        seen.push_back(directory.GetEntryName() + (isFolder ? "/" : ""));
        EXPECT_EQ(directory.GetEntryFullName(), root + "/" + directory.GetEntryName());
    }
    // The entries "." and ".." do not appear, so a caller that descends into folders does not meet
    // them here.
    EXPECT_EQ(seen, (std::vector<std::string>{"a.xml", "b.txt", "s/", "z.xml"}));
    // Exhausted: the last entry stays current.
    EXPECT_FALSE(directory.FindNextEntry());
    EXPECT_EQ(directory.GetEntryName(), "z.xml");
    // A new walk starts over.
    ASSERT_TRUE(directory.FindFirstEntry());
    EXPECT_EQ(directory.GetEntryName(), "a.xml");
}

TEST_F(DirectoryTest, FolderWithoutEntriesHasNoFirstEntry)
{
    // The file is written only to get its parent folder created; deleting it leaves the folder
    // empty.
    folder.WriteFile("empty/.keep", "");
    ASSERT_EQ(unlink((folder.Path() + "/empty/.keep").c_str()), 0);
    LogCapture log;
    Directory directory(folder.Path() + "/empty");
    EXPECT_TRUE(directory.IsOpen());
    EXPECT_FALSE(directory.FindFirstEntry());
    EXPECT_TRUE(log.Messages().empty());
}

TEST_F(DirectoryTest, QueriesBeforeTheFirstEntryAreRefused)
{
    Directory directory(root);
    LogCapture log;
    const std::string message = "Directory \"" + root + "\" pointer not set.";
    EXPECT_FALSE(directory.FindNextEntry());
    EXPECT_EQ(directory.GetEntryType(), BaseDirectory::EntryInvalid);
    EXPECT_EQ(directory.GetEntryName(), "");
    EXPECT_EQ(directory.GetEntryFullName(), "");
    // One error for each of the four calls above.
    EXPECT_EQ(log.Count(LogLevel::Error, message), 4u);
    const char* operations[] = {"bool Directory::FindNextEntry()",
                                "BaseDirectory::EEntryType Directory::GetEntryType()",
                                "std::string Directory::GetEntryName()", "std::string Directory::GetEntryFullName()"};
    size_t next = 0;
    for (const LogCapture::Line& line : log.Lines()) {
        // Lines with other messages are passed over, so the operations have to turn up in the
        // order they were called. The bound keeps a surplus line from reading past the array, and
        // the comparison after the loop catches a missing one.
        if (line.message == message && next < std::size(operations)) {
            EXPECT_TRUE(InSourceSection(line, operations[next])) << line.name;
            EXPECT_GT(line.indent, 0);
            ++next;
        }
    }
    EXPECT_EQ(next, std::size(operations));
}

TEST_F(DirectoryTest, ClosedListingIsNotOpened)
{
    Directory directory(root);
    ASSERT_TRUE(directory.FindFirstEntry());
    EXPECT_TRUE(directory.Close());
    LogCapture log;
    EXPECT_FALSE(directory.FindFirstEntry());
    EXPECT_EQ(directory.GetEntryType(), BaseDirectory::EntryInvalid);
    // One error is from FindFirstEntry and one from GetEntryType: after Close the complaint is
    // about the listing not being open, although an entry had been found before.
    EXPECT_EQ(log.Count(LogLevel::Error, "Directory \"" + root + "\" is not opened."), 2u);
}

TEST_F(DirectoryTest, AFileIsNoFolder)
{
    LogCapture log;
    const std::string file = root + "/a.xml";
    Directory directory(file);
    EXPECT_FALSE(directory.IsOpen());
    // Opening a file as a folder is silent; the error comes only when the listing below tries to
    // walk it.
    EXPECT_TRUE(log.Messages().empty());
    EXPECT_TRUE(List("", true, file).empty());
    EXPECT_EQ(log.Messages(), (std::vector<std::string>{"Directory \"" + file + "\" is not opened."}));
}

TEST_F(DirectoryTest, AMissingFolderLogsItsAttributesAndIsNotOpened)
{
    LogCapture log;
    const std::string missing = folder.Path() + "/missing";
    EXPECT_TRUE(List(".xml", true, missing).empty());
    const std::vector<std::string> messages = log.Messages();
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages[0], "Failed to get attributes of directory \"" + missing + "\" ");
    // Only the start is compared, as the rest is the system's own wording for the failure.
    EXPECT_EQ(messages[1].rfind("{System reports: ", 0), 0u) << messages[1];
    EXPECT_EQ(messages[2], "Directory \"" + missing + "\" is not opened.");
    // Only the listing's line runs inside a section named after its source.
    for (const LogCapture::Line& line : log.Lines()) {
        if (line.level != kBannerLevel) {
            EXPECT_EQ(line.level, LogLevel::Error.GetValue()) << line.message;
            // Comparing two truth values tests both directions: the listing's line outside the
            // section fails, and so does another line inside it.
            EXPECT_EQ(InSourceSection(line, "bool Directory::FindFirstEntry()"), line.message == messages[2])
                << line.message;
        }
    }
}

} // namespace
