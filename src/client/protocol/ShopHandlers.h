#pragma once

#include "core/IntrusivePtr.h"

class Command;
class GameClient;

// The shop and the trade between two players, as the game server drives
// them. While a battle runs every trade command is dropped. Each handler
// returns true when applied, false when dropped.

// Command 38: int64 cash, int16 (unused), uint8 has-assortment and, when it
// is not 0, the assortment. Cash and assortment are stored together once
// the whole record was read; then the open shop screen shows the cash, or
// the shop opens. Leftover bytes: stored, but no screen step.
bool OnCommandShopData(GameClient& client, IntrusivePtr<Command> command);
// Command 77, no fields: the trade screen opens.
bool OnCommandOpenTrade(GameClient& client, IntrusivePtr<Command> command);
// Command 78: the own offered container, which also replaces the own
// storage or unit container of its id; it goes to the open trade screen.
bool OnCommandTradeUpdate(GameClient& client, IntrusivePtr<Command> command);
// Command 82, no fields: the deal is offered for confirmation.
bool OnCommandTradeRefresh(GameClient& client, IntrusivePtr<Command> command);
// Commands 83 (exchanged) and 84 (refused), no fields: the trade ends; a
// trade waiting for agreement says how, then the state is 0.
bool OnCommandTradeResult(GameClient& client, IntrusivePtr<Command> command, bool exchanged);
// Command 85: the partner's long player entry, an int16 and the partner's
// offered container, for the open trade screen. Nothing is read during a
// battle or without the screen.
bool OnCommandTradeProposal(GameClient& client, IntrusivePtr<Command> command);

void RegisterShopHandlers(GameClient& client);
