#pragma once

#include "core/IntrusivePtr.h"

class DemoWorld;
class PreGameScreen;

// The host's game room on canned data: seven players in two teams, one of
// them ready and one on the ignore list, a closed slot, a clan war of
// capture the flags, and, with pickUp, a player picked up by the host.
IntrusivePtr<PreGameScreen> OpenDemoPreGame(DemoWorld& world, bool pickUp = true);
// The same room seen by a guest: Ready shown, nothing picked up.
IntrusivePtr<PreGameScreen> OpenDemoPreGameGuest(DemoWorld& world);
// The host's room with nobody picked up and the pointer on the idle Ban
// button, its explanation up.
IntrusivePtr<PreGameScreen> OpenDemoPreGameBanHint(DemoWorld& world);
