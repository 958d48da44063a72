#pragma once

#include "core/IntrusivePtr.h"

class DemoWorld;
class Screen;

// A clan invitation from a player of the canned lobby, whose clan the
// client's clan table knows.
IntrusivePtr<Screen> OpenDemoApprove(DemoWorld& world);
// A clan mate's card seen by the clan's leader: 64-bit experience and
// damage, a quit line, a silence, three units with their looks.
IntrusivePtr<Screen> OpenDemoPlayerCard(DemoWorld& world);
// The own card: its units' rename buttons shown.
IntrusivePtr<Screen> OpenDemoOwnPlayerCard(DemoWorld& world);
// The own clan's card: bonuses, a held area and members with the leader.
IntrusivePtr<Screen> OpenDemoClanCard(DemoWorld& world);
