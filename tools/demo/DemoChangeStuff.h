#pragma once

#include "core/IntrusivePtr.h"

class DemoWorld;
class Screen;

// Stuff exchange in a battle on canned data: the first unit, overloaded,
// beside a bag lying on the map.
IntrusivePtr<Screen> OpenDemoChangeStuff(DemoWorld& world);
