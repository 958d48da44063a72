#pragma once

#include "core/IntrusivePtr.h"
#include "gui/Screen.h"

class DemoWorld;

// The shop on the demo server's squad, cash and assortment, with a small
// cart: two pieces of one gun, an armour, an ability and a new hair colour
// for the first unit.
IntrusivePtr<Screen> OpenDemoShop(DemoWorld& world);
// That shop on its part of the player abilities.
IntrusivePtr<Screen> OpenDemoShopAbilities(DemoWorld& world);
// That shop (added below) with its checkout on top.
IntrusivePtr<Screen> OpenDemoCheckOut(DemoWorld& world);
