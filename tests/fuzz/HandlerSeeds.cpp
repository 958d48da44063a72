// Writes the seeds of the handler fuzzer into a folder: one file per command
// that the test peer's builders make, in the fuzzer's input form, for a
// battle with the own player's data. A new builder is one line of the table.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "peer/PeerAccountCommands.h"
#include "peer/PeerCombatCommands.h"
#include "peer/PeerLobbyCommands.h"
#include "peer/PeerShopCommands.h"
#include "peer/PeerShopRecords.h"

namespace {

// Battle and own data: the situation byte of the fuzzer's input.
const uint8_t kSituation = 3;

// Pairs each file name with the command whose bytes go into that file. The names must differ,
// since main opens them all in one folder and a repeated name would overwrite the earlier seed.
std::vector<std::pair<std::string, PeerCommand>> Seeds()
{
    // The box, players, world and games get an entry each, so the commands built from them carry
    // an element to read and not just an empty list. The stats, ranks and assortment keep their
    // defaults.
    PeerShot shot;
    PeerMapItem unit;
    unit.kind = 4;
    PeerContainer box;
    // Four entries of the table share this box: stuff-exchange and inventory-update take it as it
    // is, trade-update and trade-proposal take it through PeerEncode.
    box.items.push_back(PeerStuffItem::Plain(5, 300, PeerMedikit));
    PeerPlayerStats stats;
    PeerRankPages ranks;
    PeerPlayerInfo player;
    PeerLocationPlayerList players;
    players.entries.push_back(player);
    PeerWorldInfo world;
    world.areas.push_back(PeerWorldArea{11, 3, 0});
    PeerGameList games;
    games.replace = 1;
    games.games.push_back(PeerListedGame());
    PeerShopAssortment assortment;
    // Numbers at the ends of their ranges, and a game's end that cannot be
    // read whole (the largest lists are the heavy-lists bench's).
    PeerRankPages extremeRanks;
    // Kept apart from ranks, so that the plain player-rank-page seed holds default values while
    // this one holds a player and both ends of the 32-bit range.
    extremeRanks.byExperience.entries.push_back(player);
    extremeRanks.ownByExperience = 2147483647;
    // The lowest int is written as a subtraction because 2147483648 does not fit in an int, so a
    // minus sign before it would not give an int.
    extremeRanks.ownByRank = -2147483647 - 1;
    // A whole command with one zero byte after it, so the reader has a byte left over once the
    // result is read. The game-finished-empty entry is the opposite case, an id with no payload at
    // all.
    PeerCommand finishedWithMore = PeerGameFinished(PeerGameResult());
    finishedWithMore.payload.push_back(0);
    // All commands are built before the function returns, while assortment, which shop-data takes
    // by address, still exists.
    return {
        {"game-finished-empty", PeerCommand{202, {}}},
        {"game-finished-bytes-over", finishedWithMore},
        {"player-rank-page-extreme-places", PeerPlayerRankPageCommand(extremeRanks)},
        {"player-quit", PeerPlayerQuit(2)},
        {"game-finished", PeerGameFinished(PeerGameResult())},
        {"player-status", PeerPlayerStatus(2, 3)},
        {"game-started", PeerGameStarted({1, 2, 3, 4})},
        {"unit-equipment", PeerUnitEquipment(1, PeerEquippedStuff())},
        {"action-hint", PeerActionHint(1, 2, 3, 4)},
        {"damage", PeerDamage(1, PeerUnitState(), 0x06, 0)},
        {"shot-result", PeerShotResult(shot)},
        {"map-items", PeerMapItems({PeerMapItem(), unit})},
        {"turn-change", PeerTurnChange(1, 30000)},
        {"action-done", PeerActionDone(1)},
        {"stuff-exchange", PeerStuffExchange(1, 2, box)},
        {"inventory-update", PeerInventoryUpdate(1, {5, 0, 0}, box)},
        {"switch-weapon", PeerSwitchWeapon(1)},
        {"item-applied", PeerItemApplied(1, 300, 4, 5)},
        {"stuff-removed", PeerStuffRemoved(1, 5)},
        {"trap-placed", PeerTrapPlaced(1, 1, 300, 6, 0)},
        {"game-over", PeerGameOver({PeerFlagEntry(), PeerFlagEntry()})},
        {"profile-list", PeerProfileListCommand({PeerProfileEntry()})},
        {"cash", PeerCashCommand(500, 1)},
        {"player-stats", PeerPlayerStatsCommand(stats)},
        {"forced-exit", PeerForcedExitCommand(1)},
        {"ban", PeerBanCommand(-1)},
        {"player-card", PeerPlayerCardCommand(PeerCard())},
        {"player-unit", PeerPlayerUnitCommand(PeerUnit())},
        {"player-rank-page", PeerPlayerRankPageCommand(ranks)},
        {"clan-rank-page", PeerClanRankPageCommand(PeerClanBriefList(), 0)},
        {"location-info", PeerLocationInfoCommand(11, players)},
        {"player-entered", PeerPlayerEnteredCommand(player)},
        {"player-left", PeerPlayerLeftCommand("Player")},
        {"social-event", PeerSocialEventCommand(1, players)},
        {"clan-record", PeerClanRecordCommand(PeerClanRecord())},
        {"clan-info", PeerClanInfoCommand(PeerClanRecord(), PeerPlayerList())},
        {"chat-message", PeerChatMessageCommand("Player", "", "hello")},
        {"world-info", PeerWorldInfoCommand(world)},
        {"approval-request", PeerApprovalRequestCommand(PeerApprovalRequest())},
        {"game-list", PeerGameListCommand(games)},
        {"pre-game-settings", PeerPreGameSettingsCommand(PeerGameInfo(), PeerTeamSlotTable())},
        {"shop-data", PeerShopData(500, &assortment)},
        {"open-trade", PeerOpenTrade()},
        {"trade-refresh", PeerTradeRefresh()},
        {"trade-update", PeerTradeUpdate(PeerEncode(box))},
        {"trade-result", PeerTradeResult(true)},
        {"trade-proposal", PeerTradeProposal(PeerEncode(player), 0, PeerEncode(box))},
    };
}

} // namespace

// Returns 0 when every seed is written, 1 at the first file that fails and 2 for a wrong argument
// count. Files written before a failure stay in the folder.
int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    // The range-for keeps the vector returned by Seeds() alive for the whole loop, so name and
    // command may be references into it.
    for (const auto& [name, command] : Seeds()) {
        const std::string path = std::string(argv[1]) + "/" + name;
        // Binary mode matters on Windows, where text mode would put a CR before each 0x0A byte of
        // a payload. Opening also empties an old file of that name, so a second run replaces the
        // seeds.
        std::ofstream out(path, std::ios::binary);
        // The situation byte comes first, then the id's low byte and its high byte. Id 202 is
        // 0xCA, so game-finished-empty is just the bytes 3, 0xCA and 0. No more than 16 bits of an
        // id reach the file.
        const uint8_t head[3] = {kSituation, uint8_t(command.id), uint8_t(uint16_t(command.id) >> 8)};
        out.write(reinterpret_cast<const char*>(head), sizeof head);
        out.write(reinterpret_cast<const char*>(command.payload.data()), std::streamsize(command.payload.size()));
        // An open that fails leaves the stream failed and the writes after it do nothing, so this
        // test also catches a folder that does not exist; ofstream makes no folders.
        if (!out) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
