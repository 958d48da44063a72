#pragma once

#include "core/IntrusivePtr.h"

class DemoWorld;
class LocationScreen;

// The lobby on canned data: a level-3 squad in a sample area with players
// (one ignored, one away, one in a game), friends, waiting and started games
// and a chat line of each kind.
IntrusivePtr<LocationScreen> OpenDemoLobby(DemoWorld& world);
