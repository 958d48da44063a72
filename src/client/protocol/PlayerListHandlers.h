#pragma once

#include "core/IntrusivePtr.h"

class Command;
class GameClient;

// Registers the handlers of commands 44, 51, 52, 53 and 58.
void RegisterPlayerListHandlers(GameClient& client);

// Every handler takes the received command and tells whether it applied it.
// A command cut short is dropped whole, logged once, with the lists as they
// were.

// Command 44: the clans' ranking (int16 count, then count times int16 clan
// id, uint8 and string name) and the int64 time of the page on the server's
// clock.
bool OnCommandClanRankPage(GameClient& client, IntrusivePtr<Command> command);
// Command 51, entering a location: int16 area id and the location's players
// (uint16 count, then long-form entries). Opens the location screen unless it
// is open.
bool OnCommandLocationInfo(GameClient& client, IntrusivePtr<Command> command);
// Command 52: a long-form entry of a player who entered the location.
bool OnCommandPlayerEntered(GameClient& client, IntrusivePtr<Command> command);
// Command 53: the name of a player who left the location.
bool OnCommandPlayerLeft(GameClient& client, IntrusivePtr<Command> command);
// Command 58: uint8 list kind and a batch of that list's players, merged as
// GameClient::OnSocialEvent merges; kinds above 3 are ignored. The longest
// batches are read, then merged, over several steps (SocialEventMerge).
bool OnCommandSocialEvent(GameClient& client, IntrusivePtr<Command> command);
