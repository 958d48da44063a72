#pragma once

#include "core/IntrusivePtr.h"

class DemoWorld;
class Screen;

// Stuff exchange in a battle on canned data: the first unit, overloaded,
// beside a bag lying on the map, for a player new to the game (the first
// container's hint shows).
IntrusivePtr<Screen> OpenDemoChangeStuff(DemoWorld& world);
