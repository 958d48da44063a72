#pragma once

#include <cstdint>

#include "core/IntrusivePtr.h"

class Command;
class GameClient;

// The lobby's commands of clans, chat, the world map, approvals, the game
// list and the game room. Each returns true when it applied the command;
// a command without payload, cut short or with unread bytes is dropped with
// one log line and false.

// Registers the handlers below on the client by their ids.
void RegisterLobbyHandlers(GameClient& client);

// 42, the own clan: a ClanRecord, replacing the own clan record whole. The
// location screen's clan page follows, outside a battle.
bool OnCommandClanRecord(GameClient& client, IntrusivePtr<Command> command);
// 45, another clan's card: a ClanRecord and its members' PlayerList. Dropped
// while an approval, a box or a player card is on top.
bool OnCommandClanInfo(GameClient& client, IntrusivePtr<Command> command);
// 54, a chat line: sender, recipient and text, into the chat log.
bool OnCommandChatMessage(GameClient& client, IntrusivePtr<Command> command);
// 55, the world map's counts: int16 count, then count times uint16 area id,
// int16 online count and uint16 controlling clan. Every area starts from
// nothing; an unknown area is logged and skipped.
bool Proceed_World_Info(GameClient& client, IntrusivePtr<Command> command);
// 59, a request waiting for the player's answer, into the approval queue,
// stamped with its arrival and the own player's id.
bool OnCommandApprovalRequest(GameClient& client, IntrusivePtr<Command> command);
// 102, the location's games while the location screen is open: uint8 replace
// flag, uint16 count, then count times a game's base form and its password
// byte. Replacing lists them anew; merging applies each to the game list
// and announces new waiting games in the chat.
// A list of thousands of games is taken over several steps, kGamesPerSlice
// a step, applied as they come: what came before a game cut short stays
// applied, and only a list taken whole redraws the game list, in a step of
// its own when the list took several.
bool OnCommandGameList(GameClient& client, IntrusivePtr<Command> command);
// Fewer than a slice's plain entries: besides its read, a game finds its
// place in the list and may be announced.
constexpr int64_t kGamesPerSlice = 512;
// 103, the game room's settings: a game's base form and the slot table.
// Fills the open room, else opens it.
bool OnCommandPreGameSettings(GameClient& client, IntrusivePtr<Command> command);
