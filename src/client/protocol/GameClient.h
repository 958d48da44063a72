#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "client/protocol/ChatCommands.h"
#include "client/protocol/ClientTask.h"
#include "client/protocol/CombatLink.h"
#include "client/protocol/GuiLink.h"
#include "client/protocol/RankTable.h"
#include "client/protocol/UserAccount.h"
#include "client/units/ClanBrief.h"
#include "client/units/LocationPlayerList.h"
#include "core/IntrusivePtr.h"
#include "core/ServerTime.h"
#include "core/Singleton.h"
#include "core/Vector.h"

class ClientSocket;
class Command;
class GameContainer;
class InputManager;
struct GameInfo;
struct GameTeam;

// The connection to the game server and the hub of the protocol: it enters
// the game server with the login record's ticket, sends every outgoing
// command, and every 10 ms takes one received command and hands it to the
// handler registered for its id (combat commands go to the battle's queue
// while one runs). It reports a lost connection, flashes the window on
// request and tells the server when the player goes away from the keyboard.
//
// The connection is datagram channel 1: receive time-out 60000 ms, sends
// gathered up to 8192 bytes and flushed at the end of every step.
class GameClient : public DirectSingleton<GameClient> {
public:
    // A handler applies a received command and tells whether it did.
    using CommandHandler = std::function<bool(IntrusivePtr<Command> command)>;

    static constexpr int64_t Channel = 1;
    static constexpr int64_t Interval = 10;
    static constexpr int64_t ReceiveTimeout = 60000;
    static constexpr int32_t SendThreshold = 8192;
    // Idle time after which the player counts as away: five minutes.
    static constexpr int64_t AwayTime = 300000;
    static constexpr int64_t FlashInterval = 1100;
    // The value of the entry command's second field.
    static constexpr int32_t EntryConstant = 36;

    // The program reaches its one client through Instance, on the one input
    // manager; a client that a test builds is the instance while it lives.
    GameClient();
    explicit GameClient(InputManager& input);
    ~GameClient();
    GameClient(const GameClient&) = delete;
    GameClient& operator=(const GameClient&) = delete;

    // Gives buttons the game's sounds, connects (after Disconnect) and
    // starts the step; false when the connection failed.
    bool Init(const std::string& host, uint16_t port);
    // Connects to the first game server of the login record and sends the
    // entry command 34 with the ticket.
    bool ConnectToGameServer();
    // Sends the logout command 35 while connected, then closes the
    // connection and stops the step.
    void Disconnect();
    // Queues the command on the connection; false, with a warning, when not
    // connected.
    bool SendCommand(IntrusivePtr<Command> command);
    bool IsConnected() const;
    // The handler's result; false for ignored, queued and unknown commands.
    bool HandleCommand(IntrusivePtr<Command> command);
    // The step, every 10 ms: window alert, away status, connection check,
    // one received command, time-outs, the map check and the flush.
    void Update();

    // Replaces the handler of an id.
    void RegisterHandler(int16_t id, CommandHandler handler);
    // The ids with a handler, ascending.
    std::vector<int16_t> GetHandlerIds() const;
    // A handler of the protocol's own, given this client with each command.
    using ClientHandler = bool (*)(GameClient& client, IntrusivePtr<Command> command);
    struct HandlerEntry {
        int16_t id;
        ClientHandler handler;
    };
    void RegisterHandlers(std::initializer_list<HandlerEntry> handlers);
    void RegisterHandlers(const HandlerEntry* handlers, size_t count);

    // Screen tests and the GUI demo: with a recorder, SendCommand hands it
    // every command instead of a connection, and succeeds.
    using CommandRecorder = std::function<void(const Command& command)>;
    void SetCommandRecorder(CommandRecorder recorder) { m_recorder = std::move(recorder); }
    // Starts flashing the window (every 1100 ms or a little more) or stops
    // it; asking again for what runs keeps its rhythm.
    void SetWindowAlert(bool on);
    // Chat: whether the window alert runs.
    bool IsWindowAlertOn() const { return m_windowAlertTime > 0; }
    // A command whose handling goes on over later steps, so that the longest
    // lists a server may send never take one long frame: each call of the
    // slice does a part of the work and says whether the command is done.
    // The first slice runs at once; while the rest waits, each step runs one
    // slice instead of taking a received command, so those keep their order,
    // and handling a command directly runs the rest first. A slice that
    // says it is done may have handed the rest of its command on to another
    // by this call, as its last act.
    using CommandSlice = std::function<bool()>;
    void ContinueCommand(CommandSlice slice);
    bool IsCommandInProgress() const { return bool(m_commandInProgress); }
    // Runs the command in progress to its end.
    void FinishCommand();
    // The entries of a long list a slice of a command reads; work that costs
    // more an entry takes more of it.
    static constexpr int64_t kEntriesPerSlice = 4096;
    // While paused, received commands wait in the channel's list.
    void SetDispatchPaused(bool paused) { m_dispatchPaused = paused; }
    bool IsDispatchPaused() const { return m_dispatchPaused; }

    // Command 35, without fields; sent only while connected.
    void SendLogout();
    // Command 41: uint8 1 away, 0 back.
    bool SendAwayStatus(bool away);

    // Requests of the lobby, the shop, trading, the game room and the battle
    // (GameClientRequests.cpp). Each returns whether the command was queued:
    // false when its condition fails (nothing sent) or the client is not
    // connected. The battle's requests for a unit fail for a unit that is not
    // one of the own team's three (217 alone takes any); those that make the
    // battle busy do so before sending, even when the send then fails.
    // 30: the new team.
    bool SendMakeTeam(const GameTeam& team);
    // 32: int64 profile id.
    bool SendSelectProfile(int64_t profileId);
    // 38: int32 version of the shop assortment held, 0 for none.
    bool SendShopRequest();
    // 43: the own clan's features; fails without an own clan.
    bool SendUnitStats();
    // 51: int16 area id (-1 after a shop order).
    bool SendEnterLocation(int16_t areaId);
    // 57: the storage, then per team slot the unit's three equipped ids and
    // its container. Fails in a battle and before the own data arrived.
    // Equipped ids whose item is not in the unit's container, or does not
    // fit the slot, are set to 0 in the unit first; the location screen's
    // stats are then redrawn.
    bool SendStuffTransfer();
    // 59: int32 request id, int32 answer.
    bool SendApprovalAnswer(int32_t requestId, int32_t answer);
    // 76: string name; fails for the own name (exact bytes).
    bool SendTradeRequest(const std::string& name);
    // 80, without fields.
    bool SendTradeCancel();
    // 81: int64 stuff id thrown into the offer.
    bool SendTradeAddStuff(int64_t stuffId);
    // 82: int64 money offered.
    bool SendTradeMoney(int64_t sum);
    // 83 to agree, 84 to refuse: int64 sum of the stuff ids of both offers.
    bool SendTradeAnswer(bool agree, int64_t checkValue);
    // 85: int16 item count, then each item's int64 stuff id in order.
    bool SendTradeProposal(const GameContainer& offer);
    // 101: the whole game.
    bool SendCreateGame(const GameInfo& game);
    // 104: int64 game id, string password.
    bool SendJoinGame(int64_t gameId, const std::string& password);
    // 105: the game's common fields.
    bool SendGameSettings(const GameInfo& game);
    // 106: string name, uint8 1 ban, 0 kick.
    bool SendKickPlayer(const std::string& name, bool ban);
    // 107: uint8 source slot, uint8 target slot.
    bool SendMoveToSlot(uint8_t from, uint8_t to);
    // 108: uint8 slot, uint8 flag.
    bool SendSlotState(uint8_t slot, uint8_t flag);
    // 109: uint8 ready.
    bool SendReady(bool ready);
    // 110 and 201, without fields.
    bool SendStartGame();
    bool SendLeaveGame();
    // 208: int64 unit, cell; the unit needs the points for a step. Busy
    // 1000 ms.
    bool SendMoveStep(int64_t unitId, Point16 cell);
    // 212, without fields: ends the own turn once; fails when the turn is
    // not the own player's. Closes the battle's popups.
    bool SendMapReady();
    // 213: int64 unit, cell. Busy 1000 ms.
    bool SendCellAction(int64_t unitId, Point16 cell);
    // 214: int64 unit, int64 container object or other unit; only in a
    // battle. Busy 7000 ms.
    bool SendExchangeRequest(int64_t unitId, int64_t targetId);
    // 215: int64 unit, both containers; only in a battle.
    bool SendStuffExchange(int64_t unitId, const GameContainer& a, const GameContainer& b);
    // 217: int64 unit, its three equipped ids, both containers; only in a
    // battle, for any unit.
    bool SendInventoryChange(int64_t unitId, const uint64_t (&equippedIds)[Unit::EquipSlotCount],
                             const GameContainer& a, const GameContainer& b);
    // 218: int64 unit.
    bool SendSwitchWeapon(int64_t unitId);
    // 219: int64 unit, target cell, uint16 weapon prototype. Busy 500 ms.
    bool SendAttack(int64_t unitId, Point16 cell, uint16_t prototypeId);
    // 220: int64 unit, target cell, uint16 item prototype.
    bool SendUseItem(int64_t unitId, Point16 cell, uint16_t prototypeId);
    // 221: int64 unit, int64 target unit, int64 stuff id.
    bool SendApplyStuff(int64_t unitId, int64_t targetUnitId, int64_t stuffId);
    // 222: int64 unit, int32 action index.
    bool SendSpecialAction(int64_t unitId, int32_t index);
    // 223: int64 unit, int64 stuff id of the trap.
    bool SendPlantTrap(int64_t unitId, int64_t stuffId);
    // Chat: command 54, string recipient and string text.
    static constexpr size_t MaxChatLength = 250;
    // Chat lines, commands too, go at most one per this many milliseconds.
    static constexpr int64_t ChatInterval = 500;
    // Sends a line to everybody (recipient ""), the own team ("$") or a
    // player. Refusals go to the chat log as system lines: silenced, too
    // fast, a forbidden word (true, with refused set), "?" (nobody to reply
    // to). A text beginning with "/" is a command for the server: it passes
    // the silence and the word filter, not the interval.
    bool SendChat(const std::string& recipient, const std::string& text, bool& refused);
    // The chat command "/whois " + name; an empty name sends nothing.
    bool SendWhois(const std::string& name);
    // The chat command "/claninfo " + id; clan 0 sends nothing.
    bool SendClanInfo(uint16_t clanId);
    // Typed chat lines and the client's chat commands (ChatCommands.h).
    // A line from a chat input box: parsed, then sent unless there is
    // nobody to reply to (false: the line stays in the box).
    bool SendTypedChat(const std::string& line, bool& refused);
    // A request sent as a chat line to everybody; false when its arguments
    // make no line.
    bool SendChatCommand(ChatCommand command, const std::string& name = "", int64_t number = 0,
                         const std::string& newName = "");
    // The system time the last chat line went, 0 before the first.
    int64_t GetLastChatTime() const { return m_lastChatTime; }

    void SetGuiLink(IntrusivePtr<GuiLink> link);
    GuiLink& GetGuiLink() const { return *m_gui; }
    // Null installs the base link: lobby data, no battle.
    void SetCombatLink(IntrusivePtr<CombatLink> link);
    CombatLink& GetCombatLink() const { return *m_combat; }
    LobbyData& GetLobbyData() const { return m_combat->GetLobbyData(); }

    // The four player lists by kind, each null until the server sent it.
    enum PlayerListKind { LocationPlayers, Friends, Ignored, ClanMembers, PlayerListKindCount };
    IntrusivePtr<LocationPlayerList> GetPlayerList(int32_t kind) const;
    void SetPlayerList(int32_t kind, IntrusivePtr<LocationPlayerList> list);
    // The location screen clears a flag once it has redrawn that list.
    bool IsPlayerListChanged(int32_t kind) const;
    void SetPlayerListChanged(int32_t kind, bool changed);
    // The entry of exactly that name in the list of that kind, or null.
    IntrusivePtr<PlayerInfo> FindInPlayerList(const std::string& name, int32_t kind) const;

    // Account, profiles and player lists.
    // 1 when the name is on the friend list, else 2 when it is on the ignore
    // list, else 0.
    int32_t GetPlayerListKind(const std::string& name) const;
    // Merges a received list into the list of its kind and writes what
    // changed for friends, ignored players and the clan into the chat log as
    // system lines; the first list of a kind is taken as it is, silently.
    // False, touching nothing, for a kind outside 0 to 3.
    bool OnSocialEvent(int32_t kind, IntrusivePtr<LocationPlayerList> received);
    enum RankTableIndex { PlayersByExperience, PlayersByRank, ClansByRank, RankTableCount };
    RankTable& GetRankTable(RankTableIndex index) { return m_rankTables[index]; }
    // The clans' ranking and the names of clans by id; null until a page came.
    IntrusivePtr<ClanBriefList> GetClanBriefList() const { return m_clanBriefs; }
    void SetClanBriefList(IntrusivePtr<ClanBriefList> list) { m_clanBriefs = list; }
    // The server's clock now, in 100-ns steps; until the server sent its
    // time the local clock stands in.
    int64_t GetServerNow() const;
    // A time on the server's clock as a time on the local clock.
    int64_t ToLocalTime(int64_t serverTime) const;

    UserAccountHolder& GetLoginRecord() { return m_login; }
    const std::string& GetAccountName() const { return m_accountName; }
    void SetAccountName(const std::string& name) { m_accountName = name; }
    UserAccount& GetAccount() { return m_account; }
    IntrusivePtr<ServerTime> GetServerTime() const { return m_serverTime; }
    void SetServerTime(IntrusivePtr<ServerTime> time) { m_serverTime = time; }
    // Set once the game server accepted the ticket; the loader waits for it.
    bool IsEntered() const { return m_entered; }
    void SetEntered(bool entered) { m_entered = entered; }
    const std::string& GetChargePageAddress() const { return m_chargePageAddress; }
    void SetChargePageAddress(const std::string& address) { m_chargePageAddress = address; }
    bool IsAway() const { return m_away; }
    // Command bytes, the 2 id bytes included, framing not; they wrap at 32
    // bits.
    int32_t GetReceivedBytes() const { return m_receivedBytes; }
    int32_t GetSentBytes() const { return m_sentBytes; }

    // Battle item use: the input the client reads, whose held keys the
    // battle's pointer looks at.
    InputManager& GetInput() const { return m_input; }

private:
    void UpdateWindowAlert(int64_t now);
    void UpdateAwayStatus(int64_t now);
    // False when the lost connection ended the step.
    bool CheckConnection();
    void DispatchOne();
    // The link installed so far forgets this client.
    void DetachCombatLink();

    IntrusivePtr<ServerTime> m_serverTime;
    int32_t m_receivedBytes = 0;
    int32_t m_sentBytes = 0;
    UserAccountHolder m_login;
    std::string m_accountName;
    UserAccount m_account;
    std::string m_chargePageAddress;
    bool m_entered = false;
    bool m_away = false;
    bool m_dispatchPaused = false;
    CommandSlice m_commandInProgress;
    // 0: no flashing; 1: requested, not flashed yet; else the time of the
    // last flash.
    int64_t m_windowAlertTime = 0;
    int64_t m_lastChatTime = 0;
    // The interval counts only once a line went.
    bool m_chatSent = false;
    std::map<int16_t, CommandHandler> m_handlers;
    CommandRecorder m_recorder;
    IntrusivePtr<LocationPlayerList> m_playerLists[PlayerListKindCount];
    bool m_playerListChanged[PlayerListKindCount] = {};
    RankTable m_rankTables[RankTableCount];
    IntrusivePtr<ClanBriefList> m_clanBriefs;
    // Its last-input time decides the away status.
    InputManager& m_input;
    IntrusivePtr<GuiLink> m_gui;
    IntrusivePtr<CombatLink> m_combat;
    IntrusivePtr<ClientSocket> m_socket;
    IntrusivePtr<ClientTask> m_task;
};
