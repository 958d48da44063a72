#pragma once

#include <string>

#include "core/IntrusivePtr.h"

class Command;
class GameClient;
struct UserAccount;

// The product's web site, which serves the account's pages.
extern const char* const ProductWebSite;

// Command 34, the game server's answer to the entry: uint8 ok; when ok is
// not 0, the account record and the int64 server time. On entry the client
// is marked entered, gets the server's clock and the charge-page address,
// and holds back further commands until the next screen is ready. True only
// when entered.
bool OnCommandEnterGameServer(GameClient& client, IntrusivePtr<Command> command);

// The address of the charge page, in double quotes, its fields URL-encoded.
std::string BuildChargePageAddress(const std::string& accountName, const UserAccount& account);
