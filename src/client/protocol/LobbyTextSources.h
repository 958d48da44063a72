#pragma once

#include "client/units/PlayerTexts.h"

class GameClient;

// What the player texts of the lobby read: the client's server clock and
// clan table, and the area names of the program's worlds. The sources look
// the client up at each call, so they hold nothing that could go stale; the
// clock is the client's and lives as long as it does.
PlayerTextSources MakePlayerTextSources(const GameClient& client);
