#pragma once

#include <string>
#include <vector>

#include "client/items/PlayerProfile.h"
#include "core/IntrusivePtr.h"

class Command;
class GameClient;
struct UserAccount;

// The product's web site, which serves the account's pages.
extern const char* const ProductWebSite;

// The account's squads as the server last listed them, each with only its
// id, name and level; the main menu plays the first.
extern std::vector<IntrusivePtr<PlayerProfile>> AccountProfiles;
// The name of the squad that the team-creation screen submitted last: when a
// profile list names it, that squad is chosen at once. Never cleared.
extern std::string PendingTeamName;

// Registers the handlers of commands 9, 15, 33, 34, 35, 36, 37 and 46.
void RegisterAccountHandlers(GameClient& client);

// Every handler takes the received command and tells whether it applied it.
// A command cut short is dropped whole, logged once, with the model as it was.

// Command 9: int16 count, then count times int64 profile id, string name and
// int16 level. Refills AccountProfiles; the squad named as PendingTeamName
// (the last such) is chosen at once, resuming dispatch; with none the main
// menu opens.
bool OnCommandProfileList(GameClient& client, IntrusivePtr<Command> command);
// Command 15: int64 cash and uint8 shop access into the account; an open
// shop recomputes what is left, unless bytes were left over.
bool OnCommandCash(GameClient& client, IntrusivePtr<Command> command);
// Command 33: the own profile, the storage container, then three times a unit
// and its container. The level last greeted stays the one before the first of
// these records the location screen has not shown.
bool OnCommandPlayerStats(GameClient& client, IntrusivePtr<Command> command);
// Command 34, the game server's answer to the entry: uint8 ok; when ok is
// not 0, the account record and the int64 server time. On entry the client
// is marked entered, gets the server's clock and the charge-page address,
// and holds back further commands until the next screen is ready. True only
// when entered.
bool OnCommandEnterGameServer(GameClient& client, IntrusivePtr<Command> command);
// Command 35: uint8 reason (none: 0), and for a ban (2) the int64 ban end on
// the server's clock, -1 for ever. The client disconnects; reason 0 shuts it
// down silently, a ban asks whether to open the lift-ban page, any other
// reason tells why in a box whose closing starts the loader again.
bool OnCommandForcedExit(GameClient& client, IntrusivePtr<Command> command);
// Command 36: another player's card (profile, three units with what they
// carry, online byte), shown unless a request, a box or a clan card is on top.
bool OnCommandPlayerCard(GameClient& client, IntrusivePtr<Command> command);
// Command 37: one of the own three units, with its container's capacity
// recomputed from its stats; false for any other unit.
bool OnCommandPlayerUnits(GameClient& client, IntrusivePtr<Command> command);
// Command 46: the two player rankings (by experience, by rank), the int64
// time of the page on the server's clock and the own positions in both. A
// ranking whose own position is 100 or more ends with a gap and the own entry.
bool OnCommandPlayerRankPage(GameClient& client, IntrusivePtr<Command> command);

// The address of the charge page, its fields URL-encoded. No quotes: it goes
// to the browser as a web address, never into a command line.
std::string BuildChargePageAddress(const std::string& accountName, const UserAccount& account);
// The address of the page that lifts a ban, its fields URL-encoded.
std::string BuildLiftBanPageAddress(const std::string& accountName, const UserAccount& account);
// The address of the clan creation form, its fields URL-encoded.
std::string BuildClanCreationPageAddress(const std::string& accountName, const UserAccount& account);
// The yes of the ban box: shuts the client down and opens the lift-ban page
// in the browser. The address carries the account's hash: it is never logged.
void OpenLiftBanPage(GameClient& client);
