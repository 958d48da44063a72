/*
 * Checks that text sources made once from a game client keep answering from live data. Clan
 * lookups go to the table the game holds at the time of the call, area names come from the shared
 * location manager, and the server time is the game's own object.
 */
#include "client/protocol/LobbyTextSources.h"

#include <gtest/gtest.h>

#include "client/levelgen/LocationManager.h"
#include "client/protocol/HandlerFixture.h"
#include "client/units/ClanTable.h"

namespace {

class LobbyTextSources : public HandlerTest {};

TEST_F(LobbyTextSources, ClansComeFromTheClientsTableAndAreasFromTheWorlds)
{
    PlayerTextSources sources = MakePlayerTextSources(game);
    std::string icon;
    std::string name;
    EXPECT_FALSE(sources.findClan(5, icon, name)) << "no clan table yet";

    game.SetClanBriefList(ClanTableOf(5, "Wolves"));
    ASSERT_TRUE(sources.findClan(5, icon, name)) << "the table is looked up at each call";
    EXPECT_EQ(icon, "#{clan5}");
    EXPECT_EQ(name, "Wolves");
    EXPECT_FALSE(sources.findClan(6, icon, name));

    IntrusivePtr<LocationArea> area = LocationManager::Instance()->FindArea(11);
    ASSERT_TRUE(area);
    ASSERT_TRUE(sources.findArea(11, name));
    EXPECT_EQ(name, LanguageManager::Instance()->GetLocalText(area->hintReference));
    EXPECT_FALSE(name.empty());
    // An id without an area, negative or too large, is refused.
    EXPECT_FALSE(sources.findArea(-1, name));
    EXPECT_FALSE(sources.findArea(9999, name));
    EXPECT_EQ(sources.serverTime, game.GetServerTime().Get());
}

} // namespace
