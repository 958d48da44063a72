#pragma once

#include "core/IntrusivePtr.h"

class DemoWorld;
class Screen;

// The equipment screens on a canned team of three (level 3): the battle
// inventory on the own turn with the second unit fallen and a weapon on the
// mouse lighting both weapon slots; the lobby's storage with the first unit
// full, a storage weapon on the mouse locking the empty weapon slot.
IntrusivePtr<Screen> OpenDemoInventory(DemoWorld& world);
// The same inventory on another player's turn: view only.
IntrusivePtr<Screen> OpenDemoInventoryViewOnly(DemoWorld& world);
IntrusivePtr<Screen> OpenDemoStorage(DemoWorld& world);
// The storage with 30 items in the first unit's full pack and 30 in the
// storage: both lists hold more than their rows show.
IntrusivePtr<Screen> OpenDemoStorageFull(DemoWorld& world);
