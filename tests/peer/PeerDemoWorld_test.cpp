/*
 * Checks the demo world's tables against one another: the levels that open an area, the games it
 * lists, and its online counter against the names in its location. The location command is parsed
 * back with PeerReader, so the last test also depends on the field order of a location entry.
 */
#include "peer/PeerDemoPeople.h"
#include "peer/PeerDemoWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

TEST(PeerDemoWorld, TheSquadEntersTheAreasItsLevelOpens)
{
    struct Case
    {
        int16_t area;
        int16_t level;
        bool open;
    };
    // Bounds are tried from both sides: 11 ends at level 10, so 10 enters and 11 does not, while
    // 22 begins at 8, so 7 fails. Neither 13 nor -1 is an area of the world.
    for (const Case& c : {Case{11, 1, true}, Case{11, 10, true}, Case{11, 11, false}, Case{PeerDemoArea, 2, false},
                          Case{PeerDemoArea, PeerDemoLevel, true}, Case{22, 7, false}, Case{22, 8, true},
                          Case{21, 4, false}, Case{21, 5, true}, Case{31, 1, false}, Case{31, 2, true},
                          Case{13, 5, false}, Case{-1, 5, false}})
    {
        SCOPED_TRACE(std::to_string(c.area) + " at level " + std::to_string(c.level));
        EXPECT_EQ(PeerDemoMayEnter(c.area, c.level), c.open);
    }
}

// Each area lists the games its own players made, in the game types the
// area offers.
TEST(PeerDemoWorld, AnAreaListsTheGamesOfItsOwnPlayers)
{
    struct Case
    {
        int16_t area;
        std::vector<uint64_t> games;
    };
    // The ids are compared in order, so the demo's area must list 7, 9, 3 in just that sequence;
    // the unknown area 13 must list nothing.
    for (const Case& c : {Case{11, {14}}, Case{PeerDemoArea, {7, 9, 3}}, Case{21, {16}}, Case{22, {17}},
                          Case{31, {18}}, Case{13, {}}})
    {
        std::vector<uint64_t> listed;
        for (const PeerListedGame& game : PeerDemoGamesIn(c.area))
        {
            listed.push_back(game.game.gameId);
            const PeerDemoPerson* host = PeerDemoFindPerson(game.game.creator);
            // Asserted, not expected, because the next check dereferences the pointer.
            ASSERT_TRUE(host) << game.game.creator;
            EXPECT_EQ(host->area, c.area) << game.game.creator;
        }
        EXPECT_EQ(listed, c.games) << c.area;
    }
}

// An area's location lists its own players and the squad where it stands,
// and the world's counter of each area is the number of players listed
// there.
TEST(PeerDemoWorld, EachAreaShowsItsOwnPlayersAndItsCounterAgrees)
{
    for (const PeerDemoWorldArea& stands : PeerDemoWorldAreas())
    {
        SCOPED_TRACE("the squad in " + std::to_string(stands.id));
        const PeerWorldInfo world = PeerDemoWorldInfo(stands.id);
        // Without this, an area missing from the world would go unnoticed, as the loop below
        // visits just the areas that are there.
        ASSERT_EQ(world.areas.size(), PeerDemoWorldAreas().size());
        for (const PeerWorldArea& area : world.areas)
        {
            const PeerCommand location = PeerDemoLocationCommand("Haldor", int16_t(area.areaId));
            PeerReader reader(location.payload);
            int16_t id = 0;
            uint16_t listed = 0;
            ASSERT_TRUE(reader.Int(id) && reader.Int(listed));
            EXPECT_EQ(id, int16_t(area.areaId));
            // The location always lists the squad; elsewhere the counter leaves it out.
            EXPECT_EQ(area.online, int16_t(listed) - (area.areaId == uint16_t(stands.id) ? 0 : 1)) << area.areaId;
        }
    }
    std::vector<std::string> seen;
    for (const PeerDemoWorldArea& area : PeerDemoWorldAreas())
    {
        const PeerCommand location = PeerDemoLocationCommand("Haldor", area.id);
        PeerReader reader(location.payload);
        int16_t id = 0;
        uint16_t count = 0;
        ASSERT_TRUE(reader.Int(id) && reader.Int(count));
        for (uint16_t entry = 0; entry < count; ++entry)
        {
            std::string name;
            ASSERT_TRUE(reader.String(name));
            // The fields have to be read in this order and at these widths; a wrong one would
            // shift everything after it, the next entry's name included.
            uint8_t level = 0, male = 0, afk = 0, status = 0;
            int8_t rank = 0;
            uint16_t clan = 0;
            uint8_t flags = 0;
            int64_t silenced = 0;
            int16_t where = 0;
            std::string game;
            ASSERT_TRUE(reader.Int(level) && reader.Int(rank) && reader.Int(clan) && reader.Int(flags) &&
                        reader.Int(male) && reader.Int(afk) && reader.Int(status) && reader.Int(silenced) &&
                        reader.Int(where) && reader.String(game));
            EXPECT_EQ(where, area.id) << name;
            // The squad appears in every location built here, so counting it would break the
            // duplicate check below.
            if (name != "Haldor")
                seen.push_back(name);
        }
    }
    // Sorting puts equal names side by side, which is what adjacent_find needs to spot a repeat;
    // the size check then shows that nobody is missing.
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(std::adjacent_find(seen.begin(), seen.end()), seen.end()) << "nobody stands in two areas";
    EXPECT_EQ(seen.size(), PeerDemoPeople().size());
}
