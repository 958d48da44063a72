#pragma once

#include <cstdint>

#include "core/IntrusivePtr.h"
#include "core/Vector.h"
#include "peer/PeerCombatCommands.h"

class CombatSession;
class DemoWorld;
class Screen;

// A battle on sample map 1 (seed 7) started from a canned game start that
// the test peer writes: twelve units of four players in two teams placed
// around the middle, the own three seeing around them, one of them
// selected, one hurt and one poisoned. The pointer hovers a cell six steps
// from the selected unit, which has four points: the preview shows the
// path it can afford, the rest, the ghost where its points end and the
// cost. The session's game screen, already open.
IntrusivePtr<Screen> OpenDemoBattle(DemoWorld& world, CombatSession& session);
// That battle with the selected unit's inventory open over it, as its
// button opens it; the inventory screen, the battle under it already open.
IntrusivePtr<Screen> OpenDemoBattleInventory(DemoWorld& world, CombatSession& session);
// That battle with the pointer resting on the hurt team-mate beside the
// selected unit, whose hint tells its hit points.
IntrusivePtr<Screen> OpenDemoBattleHint(DemoWorld& world, CombatSession& session);
// That battle with its chat window open on the lines of the battle's log.
IntrusivePtr<Screen> OpenDemoBattleChat(DemoWorld& world, CombatSession& session);

// What the selected unit aims at in that battle: an enemy out of its knife's
// reach (the range ring), a cell to throw a grenade at (the blast circle), a
// cell to look at through the optic (its view zone).
enum class DemoAim { OutOfReach, Grenade, Optic };
IntrusivePtr<Screen> OpenDemoBattleAim(DemoWorld& world, CombatSession& session, DemoAim aim);
// That battle with a stack of grenades as the second weapon and the
// pointer on the swap button: the second slot slid out beside its count.
IntrusivePtr<Screen> OpenDemoBattleSwap(DemoWorld& world, CombatSession& session);

// The canned start: four players of three units each in two teams on the
// map setting, seed 7, written as the server would.
PeerGameStart DemoBattleStartOn(uint16_t mapSetting);
// The free cell nearest the wanted one, searched in growing squares, with
// width - 1 more free cells to its right and no unit on any of them; the
// wanted cell when none is found.
Point16 FreeCellNear(const CombatSession& session, Point16 wanted, int16_t width);
// The canned start's own player.
constexpr int64_t DemoBattleOwnId = 1001;
