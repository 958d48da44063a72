#pragma once

#include <cstdint>
#include <string>

#include "core/IntrusivePtr.h"

class Command;
struct GamePlayer;
class GameClient;

// The handlers of the battle's commands (201 to 224). The game start (204)
// comes through the lobby's dispatch; the others arrive while a battle runs
// and wait in the battle's queue, whose dispatcher finds them with
// FindCombatHandler. Each reads its fields, makes the leftover check (a
// command with bytes left over is dropped) and hands the values to the
// battle (CombatLink); its result is the battle's. Except for 202, 204 and
// the first half of 217, a command outside a battle is dropped unread. A
// command cut short is dropped with one warning, nothing applied.
using CombatHandler = bool (*)(GameClient& client, IntrusivePtr<Command> command);

// The game's end: its arrival in a battle pauses the game client's dispatch,
// which its finish screen releases, so it reaches its handler whatever its
// payload.
constexpr int16_t GameFinishedCommand = 202;

// The handler of a queued combat command, or null for ids without one (the
// game start among them).
CombatHandler FindCombatHandler(int16_t id);
// Registers every combat handler on the game client too: the game start
// comes through the lobby's dispatch, and a combat command that arrives
// outside a battle meets its handler's guard (most drop it unread; an
// inventory update still updates the own unit).
void RegisterCombatHandlers(GameClient& client);

// 201: int64 player id.
bool OnCommandPlayerQuit(GameClient& client, IntrusivePtr<Command> command);
// 202: the 29-byte game result; opens the game-finish screen, true. A result
// not read whole (none, cut short, bytes left over) opens it as a game cut
// off, false.
bool OnCommandGameFinished(GameClient& client, IntrusivePtr<Command> command);
// 203: int64 player id, int32 status.
bool OnCommandPlayerStatus(GameClient& client, IntrusivePtr<Command> command);
// 204: the whole payload, unread, becomes the game data; the transition into
// the battle starts. True.
bool OnCommandGameStarted(GameClient& client, IntrusivePtr<Command> command);
// 205: int64 unit id, the 35-byte equipment block; false outside a battle,
// after the reads.
bool OnCommandUnitState(GameClient& client, IntrusivePtr<Command> command);
// 206: int64 unit id, move points, common points, hint index (bytes).
bool OnCommandActionHint(GameClient& client, IntrusivePtr<Command> command);
// 207: int64 unit id, the 18-byte unit state, uint8 flags, int8 kind.
bool OnCommandDamage(GameClient& client, IntrusivePtr<Command> command);
// 209: the 30-byte shot record.
bool OnCommandShotResult(GameClient& client, IntrusivePtr<Command> command);
// 210: int16 count (none for 0 or below), the map item records. True.
bool OnCommandMapItems(GameClient& client, IntrusivePtr<Command> command);
// 211: int64 player id, int32 turn time.
bool OnCommandTurnChange(GameClient& client, IntrusivePtr<Command> command);
// 212: int64 player id whose turn is done; for the own player the popups,
// the pending object and the path preview go. True.
bool OnCommandActionDone(GameClient& client, IntrusivePtr<Command> command);
// 216: int64 own unit id, int64 other id, the other side's container. The
// own unit pays the exchange, the exchange screen opens, and for a second the
// battle refuses clicks and the unit inventory. False for a unit that is not own, not active or
// not alive.
bool OnCommandStuffExchange(GameClient& client, IntrusivePtr<Command> command);
// 217: int64 own unit id, its three equipped stuff ids, its container. The
// own unit takes them (also outside a battle) once all arrived; in a battle
// the combat unit gets the container too.
bool InventoryUpdate(GameClient& client, IntrusivePtr<Command> command);
// 218: int64 unit id.
bool OnCommandSwitchWeapon(GameClient& client, IntrusivePtr<Command> command);
// 220: int64 unit id, int16 stuff prototype id, the target cell (int16 x,
// int16 y).
bool OnCommandItemApplied(GameClient& client, IntrusivePtr<Command> command);
// 221: int64 unit id, int64 stuff id.
bool OnCommandStuffRemoved(GameClient& client, IntrusivePtr<Command> command);
// 223: int64 player id, int16 team, int16 stuff prototype id, int64 object
// id, int16 kind.
bool OnCommandTrapPlaced(GameClient& client, IntrusivePtr<Command> command);
// 224: int16 count (none for 0 or below), then per entry int64 player id,
// int16 flag count, int16 flag target, uint8 announce. Each entry stores
// the player's counts; a rise that is announced goes to the battle's log,
// and reaching the target is the win line. The leftover check comes after
// every entry was applied. True.
bool OnCommandGameOver(GameClient& client, IntrusivePtr<Command> command);

// The mark-up colour of a game player's colour index: one of the 14 team
// colours, white for an index outside them.
uint32_t TeamColour(int32_t colourIndex);
// The player's profile name, escaped, in the mark-up colour of his colour
// index.
std::string ColouredName(const GamePlayer& player);
