#pragma once

#include <cstdint>

#include "core/IntrusivePtr.h"

class DemoWorld;
class LocationScreen;
class Screen;

// The lobby on canned data: a level-3 squad in a sample area with players
// (one ignored, one away, one in a game), friends, waiting and started games
// and a chat line of each kind.
IntrusivePtr<LocationScreen> OpenDemoLobby(DemoWorld& world);
// The lobby on one page over canned standings: statistics of a clan leader,
// rank tables with the own entry after a gap, the own clan with two perks and
// a free point, areas with players, one of them held by the own clan; the
// squad in the area of that id when it is not 0.
IntrusivePtr<LocationScreen> OpenDemoLobbyPage(DemoWorld& world, int32_t page, int16_t areaId = 0);
// The world map over the same data: the second world is locked at level 3.
IntrusivePtr<Screen> OpenDemoMap(DemoWorld& world);
