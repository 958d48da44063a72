#pragma once

#include "core/IntrusivePtr.h"

class CombatSession;
class DemoWorld;
class Screen;

// A battle on sample map 1 (seed 7) started from a canned game start that
// the test peer writes: twelve units of four players in two teams placed
// around the middle, the own three seeing around them, one of them
// selected, one hurt and one poisoned. The session's game screen, already
// open.
IntrusivePtr<Screen> OpenDemoBattle(DemoWorld& world, CombatSession& session);
