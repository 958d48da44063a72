/*
 * Reads the sources under src/client as text and checks that their includes run one way. A room's
 * place in kRooms is its rank, and the second test walks the listed rooms, so the first one fails
 * for a folder missing from the list. The paths are relative: the run has to start in the source
 * folder.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// The client's rooms from the bottom up: each may include only itself and
// the rooms before it.
const std::vector<std::string> kRooms = {"items", "units", "mapview", "levelgen", "protocol", "combat", "screens"};

// An unknown room gives -1, which is below rank 0, so a "not later" comparison alone would let it
// pass.
int RoomRank(const std::string& room)
{
    for (size_t i = 0; i < kRooms.size(); ++i)
        if (kRooms[i] == room)
            return int(i);
    return -1;
}

// The room of an include line: the folder after "client/", or "" for none.
std::string IncludedRoom(const std::string& line)
{
    // The prefix must start the line, so an indented include is not seen.
    const std::string prefix = "#include \"client/";
    if (line.compare(0, prefix.size(), prefix) != 0)
        return "";
    const size_t end = line.find('/', prefix.size());
    return end == std::string::npos ? "" : line.substr(prefix.size(), end - prefix.size());
}

TEST(ClientRooms, EveryFolderOfTheClientIsARoom)
{
    for (const auto& entry : std::filesystem::directory_iterator("src/client")) {
        if (entry.is_directory()) {
            EXPECT_NE(RoomRank(entry.path().filename().string()), -1) << entry.path();
        }
    }
}

TEST(ClientRooms, NoRoomIncludesALaterOne)
{
    // Missing folders are skipped, so a run from elsewhere would check nothing and pass; the count
    // makes it fail.
    int files = 0;
    for (const std::string& room : kRooms) {
        const std::filesystem::path folder = std::filesystem::path("src/client") / room;
        if (!std::filesystem::exists(folder))
            continue;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
            if (!entry.is_regular_file())
                continue;
            ++files;
            std::ifstream file(entry.path());
            std::string line;
            while (std::getline(file, line)) {
                const std::string included = IncludedRoom(line);
                if (included.empty())
                    continue;
                EXPECT_NE(RoomRank(included), -1) << entry.path() << ": " << line;
                // A file of combat (5) may include units (1) but not screens (6).
                EXPECT_LE(RoomRank(included), RoomRank(room)) << entry.path() << ": " << line;
            }
        }
    }
    EXPECT_GT(files, 0) << "run from the source folder";
}

TEST(ClientRooms, AnIncludeNamesItsRoom)
{
    EXPECT_EQ(IncludedRoom("#include \"client/protocol/GameClient.h\""), "protocol");
    EXPECT_EQ(IncludedRoom("#include \"core/Log.h\""), "");
    EXPECT_GT(RoomRank("screens"), RoomRank("combat"));
}

} // namespace
