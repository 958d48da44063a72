/*
 * Sends combat commands to their handlers as real message bytes and checks what reaches the battle
 * and the screens. A peer command is serialised, unpacked as the client would, and run through
 * Dispatch; RecordingCombat and RecordingGui then hold the steps as strings. One table of commands
 * drives the tests for whole, overlong and truncated payloads and for commands arriving outside a
 * battle. Later tests compare single blocks field by field with values worked out from the raw
 * bytes, then cover game start, inventory and flag counts. The number of log warnings is checked
 * alongside, since a refusal often shows only there.
 */
#include "client/protocol/CombatHandlers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>
#include <type_traits>
#include <vector>

#include "client/items/ItemFixtures.h"
#include "client/protocol/ClientLoopback.h"
#include "peer/PeerCombatCommands.h"
#include "support/LogCapture.h"

namespace {

// The recorded steps contain these ids as plain numbers, so changing one means changing the
// expected strings too.
const int64_t kOwnPlayer = 7;
const int64_t kOtherPlayer = 8;
// The own team's three units, slots 0 to 2.
const int64_t kOwnUnits[3] = {101, 102, 103};

// A game client without screens or connection whose battle records every
// step it is handed; the own player and his three units are known.
class CombatHandlers : public ItemTextTest {
protected:
    CombatHandlers()
    {
        game.SetCombatLink(combat);
        game.SetGuiLink(gui);
        // Most handlers drop their command unless a battle is running, so that is the default here
        // and some tests switch it off.
        combat->inCombat = true;
        LobbyData& lobby = game.GetLobbyData();
        lobby.profile = new PlayerProfile(0, "Own", 1);
        lobby.profile->playerId = kOwnPlayer;
        for (int32_t slot = 0; slot < 3; ++slot)
            lobby.units[slot] = new Unit(kOwnPlayer, kOwnUnits[slot]);
        // Unit 103 is an own unit but not alive, which the cases about a fallen unit rely on.
        combat->aliveUnits = {kOwnUnits[0], kOwnUnits[1]};
    }

    // The command as the client unpacks it from a datagram.
    static IntrusivePtr<Command> Received(const PeerCommand& command)
    {
        // Going through bytes instead of building a Command directly makes the unpacking part of
        // what is tested.
        const PeerBytes message = PeerCommandToMessage(command);
        IntrusivePtr<MemoryFile> file(new MemoryFile());
        file->Write(message.data(), long(message.size()));
        return UnpackCommand(file);
    }

    // As the battle's queue runs a command, or the lobby's dispatch the game
    // start.
    bool Dispatch(const PeerCommand& command)
    {
        IntrusivePtr<Command> received = Received(command);
        // Commands without a combat handler, such as the game start, fall through to the game
        // client's own dispatch.
        if (CombatHandler handler = FindCombatHandler(command.id))
            return handler(game, received);
        return game.HandleCommand(received);
    }

    // Counts warnings and anything more severe, so an expected count of zero also rules out
    // errors.
    size_t Warnings() const
    {
        size_t count = 0;
        for (const LogCapture::Line& line : log.Lines())
            count += line.level >= LogLevel::Warning.GetValue() ? 1 : 0;
        return count;
    }

    // Puts a player into the list that RecordingCombat::FindGamePlayer searches. The returned
    // pointer refers to the same object, so a test sees in it what a handler stored. A flags value
    // of -1 stands for a count not yet received.
    IntrusivePtr<GamePlayer> AddPlayer(int64_t playerId, const std::string& name, uint8_t colour, int16_t flags)
    {
        IntrusivePtr<PlayerProfile> profile(new PlayerProfile(0, name, 1));
        profile->playerId = playerId;
        IntrusivePtr<GamePlayer> player(new GamePlayer(profile, 1));
        player->colourIndex = colour;
        player->flagsHeld = flags;
        // Without this the handler would not find the player and his entry would change nothing
        // the test can see.
        combat->players.Add(player);
        return player;
    }

    InputManager input{*Core::Instance()};
    GameClient game{input};
    IntrusivePtr<RecordingCombat> combat{new RecordingCombat()};
    IntrusivePtr<RecordingGui> gui{new RecordingGui()};
    LogCapture log;
};

// An empty container; the capacity of 12 is checked again where an inventory update is stored.
PeerContainer Box(int64_t id)
{
    PeerContainer box;
    box.id = id;
    box.capacity = 12;
    return box;
}

// Distinct values in every field.
PeerUnitState SomeState()
{
    PeerUnitState state;
    state.hitPoints = -12;
    state.value = 77;
    state.movePoints = 3;
    state.commonPoints = -2;
    state.shock = 0.25f;
    state.poison = 9;
    state.blindness = 0.5f;
    return state;
}

// A command with the handler's expected answer and the steps it should cause, split by receiver:
// steps are the battle's, screenSteps the GUI's.
struct HandlerCase {
    const char* name;
    PeerCommand command;
    bool result;
    std::vector<std::string> steps;
    std::vector<std::string> screenSteps;
};

void PrintTo(const HandlerCase& test, std::ostream* out)
{
    *out << test.name;
}

// Steps list their arguments as the battle receives them, which can differ from the order given to
// the builder: PeerItemApplied(101, 512, 4, -5) becomes unit, cell, then prototype. An exchange
// names team slots instead of unit ids, so units 101 and 102 give 0 and 1, while container 5000
// belongs to no slot and gives -1. A fallen unit's inventory fails because the recording battle
// refuses units missing from aliveUnits.
std::vector<HandlerCase> HandlerCases()
{
    PeerShot shot;
    shot.shooterId = 101;
    // Three different kinds in one message, so that an item read with the wrong length would
    // disturb those after it.
    PeerMapItem door;
    door.kind = 1;
    door.id = 55;
    PeerMapItem unit;
    unit.kind = 4;
    unit.id = 101;
    unit.radius = 7.5f;
    PeerMapItem plain;
    plain.kind = 0;
    return {
        {"PlayerQuit", PeerPlayerQuit(kOtherPlayer), true, {"OnPlayerQuit 8"}, {}},
        {"GameFinished", PeerGameFinished(PeerGameResult()), true, {"OpenGameFinishScreen"}, {}},
        {"PlayerStatus", PeerPlayerStatus(kOtherPlayer, 2), true, {"OnPlayerStatus 8 2"}, {}},
        {"UnitState", PeerUnitEquipment(101, PeerEquippedStuff()), true, {"OnUnitState 101"}, {}},
        {"ActionHint", PeerActionHint(101, 3, -1, 4), true, {"ShowActionHint 101 3 -1 4"}, {}},
        {"Damage", PeerDamage(101, SomeState(), 0x46, -1), true, {"OnDamage 101 70 -1"}, {}},
        {"ShotResult", PeerShotResult(shot), true, {"OnShotResult"}, {}},
        {"MapItems", PeerMapItems({door, unit, plain}), true, {"OnMapItems 3"}, {}},
        {"MapItemsNegativeCount", PeerMapItems({}, -3), true, {"OnMapItems 0"}, {}},
        {"TurnChange", PeerTurnChange(kOtherPlayer, 30000), true, {"OnTurnChange 8 30000"}, {}},
        {"OthersTurnDone", PeerActionDone(kOtherPlayer), true, {"ResetPlayerValue 8"}, {}},
        {"OwnTurnDone",
         PeerActionDone(kOwnPlayer),
         true,
         {"ResetPlayerValue 7", "ClosePopups", "ResetPendingObject", "ShowPathPreview 0"},
         {}},
        {"ExchangeWithOwnUnit",
         PeerStuffExchange(101, 102, Box(40)),
         true,
         {"SpendActionCost 101 3", "SetBusyFor 1000"},
         {"BuildContainerPanel 0 1 40"}},
        {"ExchangeWithContainer",
         PeerStuffExchange(102, 5000, Box(41)),
         true,
         {"SpendActionCost 102 3", "SetBusyFor 1000"},
         {"BuildContainerPanel 1 -1 41"}},
        {"ExchangeOfAnotherPlayersUnit", PeerStuffExchange(555, 101, Box(40)), false, {}, {}},
        {"ExchangeOfAFallenUnit", PeerStuffExchange(103, 101, Box(40)), false, {}, {}},
        {"ExchangeOfAnEmptyTeamSlot", PeerStuffExchange(0, 101, Box(40)), false, {}, {}},
        {"InventoryInBattle",
         PeerInventoryUpdate(101, {1, 2, 3}, Box(42)),
         true,
         {"SetUnitContainer 101 1 2 3 42", "ClosePopups"},
         {}},
        {"InventoryOfAFallenUnit", PeerInventoryUpdate(103, {1, 2, 3}, Box(42)), false, {}, {}},
        {"SwitchWeapon", PeerSwitchWeapon(102), true, {"SwitchWeapon 102"}, {}},
        {"ItemApplied", PeerItemApplied(101, 512, 4, -5), true, {"OnItemApplied 101 4 -5 512"}, {}},
        {"StuffRemoved", PeerStuffRemoved(101, 900), true, {"OnStuffRemoved 101 900"}, {}},
        {"TrapPlaced", PeerTrapPlaced(kOwnPlayer, 2, 600, 44, 1), true, {"OnTrapPlaced 7 2 600 44 1"}, {}},
        {"GameOverOfNobodyKnown", PeerGameOver({PeerFlagEntry()}), true, {}, {}},
    };
}

// Runs the whole command table through each test written for this class, so a new entry in
// HandlerCases is also tried overlong, truncated and, with two exceptions, outside a battle.
class CombatCommands : public CombatHandlers, public ::testing::WithParamInterface<HandlerCase> {
protected:
    // What a command read short or with bytes left over still does: only the
    // game's end goes on, as a game cut off, since its finish screen alone
    // releases the dispatch.
    static std::vector<std::string> StepsOfABadPayload(int16_t id)
    {
        return id == GameFinishedCommand ? std::vector<std::string>{"OpenGameFinishScreen"}
                                         : std::vector<std::string>{};
    }
};

} // namespace

TEST_P(CombatCommands, HandTheirFieldsToTheBattle)
{
    const HandlerCase& test = GetParam();
    EXPECT_EQ(Dispatch(test.command), test.result);
    EXPECT_EQ(combat->steps, test.steps);
    EXPECT_EQ(gui->steps, test.screenSteps);
    // A well-formed command has to pass without any complaint in the log.
    EXPECT_EQ(Warnings(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Commands, CombatCommands, ::testing::ValuesIn(HandlerCases()),
                         [](const ::testing::TestParamInfo<HandlerCase>& info) { return info.param.name; });

// A unit exchanging with itself would show one container on both sides:
// refused with a warning, nothing charged or opened.
TEST_F(CombatHandlers, AnExchangeOfAUnitWithItselfOpensNothing)
{
    EXPECT_FALSE(Dispatch(PeerStuffExchange(101, 101, Box(40))));
    EXPECT_TRUE(combat->steps.empty());
    EXPECT_TRUE(gui->steps.empty());
    // The exact text is compared, so the warning has to name the unit concerned.
    EXPECT_EQ(log.Count(LogLevel::Warning, "OnCommandStuffExchange: unit 101 with itself"), 1u);
}

// A command with one byte too many is read, warned about and dropped.
TEST_P(CombatCommands, DropWhatCarriesBytesLeftOver)
{
    // A copy, because the parameter is constant and its payload grows by one byte here.
    HandlerCase test = GetParam();
    test.command.payload.push_back(0);
    EXPECT_FALSE(Dispatch(test.command));
    EXPECT_EQ(log.Count(LogLevel::Warning, "---->>>  Stream has unprocessed data: 1"), 1u);
    // The line about unprocessed data must be the only warning: no second one may come from the
    // handler.
    EXPECT_EQ(Warnings(), 1u);
    EXPECT_EQ(combat->steps, StepsOfABadPayload(test.command.id));
    EXPECT_TRUE(gui->steps.empty());
}

// A command cut short anywhere is dropped with one warning and nothing
// applied.
TEST_P(CombatCommands, DropWhatIsCutShort)
{
    const HandlerCase& test = GetParam();
    if (test.command.payload.empty())
        return;
    // Tries every shorter length, from an empty payload to one byte missing, so each field is cut
    // at least once at its start and, if longer than a byte, inside.
    for (size_t length = 0; length < test.command.payload.size(); ++length) {
        PeerCommand cut{test.command.id, PeerBytes(test.command.payload.begin(), test.command.payload.begin() + length)};
        // Steps and log start afresh for each length, since exactly one warning is expected every
        // time. The GUI's steps need no clearing because they must stay empty throughout.
        combat->steps.clear();
        log.Clear();
        EXPECT_FALSE(Dispatch(cut)) << length;
        EXPECT_EQ(combat->steps, StepsOfABadPayload(test.command.id)) << length;
        EXPECT_TRUE(gui->steps.empty()) << length;
        EXPECT_EQ(Warnings(), 1u) << "bytes: " << length;
    }
}

// Outside a battle the battle's commands are dropped unread: even bytes left
// over go unnoticed.
TEST_P(CombatCommands, OutsideABattleAreDroppedUnread)
{
    HandlerCase test = GetParam();
    const int16_t id = test.command.id;
    // These two are also handled outside a battle and have tests of their own for it: 202 carries
    // the game result, 217 the inventory update.
    if (id == 202 || id == 217)
        return;
    combat->inCombat = false;
    test.command.payload.push_back(0);
    EXPECT_FALSE(Dispatch(test.command));
    EXPECT_TRUE(combat->steps.empty());
    EXPECT_TRUE(gui->steps.empty());
    // The extra byte added above makes the difference visible: a handler that reads before
    // checking for a battle warns about it, one that drops the command first does not.
    EXPECT_EQ(Warnings(), id == 205 ? 1u : 0u) << "the unit state alone is read first";
}

namespace {

// Bytes 1, 2, 3, ... : every offset holds a byte of its own.
PeerBytes Distinct(size_t count, uint8_t first = 1)
{
    // Values wrap after 256 bytes, so offsets are told apart only in shorter blocks; the long
    // payloads further down need just the length and a recognisable pattern.
    PeerBytes bytes(count);
    for (size_t offset = 0; offset < count; ++offset)
        bytes[offset] = uint8_t(first + offset);
    return bytes;
}

// The little-endian value of the bytes at the offset, composed by hand.
template <class T>
T At(const PeerBytes& bytes, size_t offset)
{
    // Shifting byte by byte gives the same value on any host, whatever its byte order, and works
    // at odd offsets. Bytes 0x40 and 0x41 give 0x4140.
    uint64_t word = 0;
    for (size_t i = 0; i < sizeof(T); ++i)
        word |= uint64_t(bytes[offset + i]) << (8 * i);
    if constexpr (std::is_same_v<T, float>) {
        // The bit pattern is copied, not converted: a cast from the integer would give its numeric
        // value instead.
        const uint32_t bits = uint32_t(word);
        float value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    } else {
        return T(word);
    }
}

// Places the block under test between the fields sent before and after it, so a block read with
// the wrong length also spoils what follows or leaves bytes over.
PeerCommand WithBlock(int16_t id, const PeerBytes& before, const PeerBytes& block, const PeerBytes& after = {})
{
    PeerCommand command{id, before};
    command.payload.insert(command.payload.end(), block.begin(), block.end());
    command.payload.insert(command.payload.end(), after.begin(), after.end());
    return command;
}

// Eight bytes, the unit id that precedes the block in commands 205 and 207.
const PeerBytes kUnitId = PeerWriter().Int(int64_t(101)).Get();

} // namespace

TEST_F(CombatHandlers, TheEquipmentBlockIsReadFieldByField)
{
    // Two weapons of 15 bytes each (a prototype of 2, five upgrades of 2, three modifications of
    // 1), then 2 bytes of armour id and 3 of armour modifications make 35.
    const PeerBytes block = Distinct(35, 0x40);
    ASSERT_TRUE(Dispatch(WithBlock(205, kUnitId, block)));
    const EquippedStuffInfo& got = combat->equipped;
    for (size_t weapon = 0; weapon < 2; ++weapon) {
        // The second weapon starts at the odd offset 15, so its prototype is made of bytes 0x4F
        // and 0x50 and reads as 0x504F.
        const size_t base = 15 * weapon;
        EXPECT_EQ(got.weapons[weapon].prototypeId, At<int16_t>(block, base)) << weapon;
        for (size_t upgrade = 0; upgrade < 5; ++upgrade)
            EXPECT_EQ(got.weapons[weapon].upgradeIds[upgrade], At<int16_t>(block, base + 2 + 2 * upgrade)) << weapon;
        for (size_t modification = 0; modification < 3; ++modification)
            EXPECT_EQ(got.weapons[weapon].modifications[modification], block[base + 12 + modification]) << weapon;
    }
    EXPECT_EQ(got.armorId, At<int16_t>(block, 30));
    for (size_t modification = 0; modification < 3; ++modification)
        EXPECT_EQ(got.armorModifications[modification], block[32 + modification]);
}

TEST_F(CombatHandlers, TheUnitStateBlockIsReadFieldByField)
{
    // Starting at 0x81 sets the top bit of every byte, so a field read with the wrong sign shows
    // up. Neither float becomes a NaN, which would compare unequal even to itself.
    const PeerBytes block = Distinct(18, 0x81);
    ASSERT_TRUE(Dispatch(WithBlock(207, kUnitId, block, {0xF0, 0xFE})));
    const CombatUnitState& got = combat->damage;
    EXPECT_EQ(got.hitPoints, At<int16_t>(block, 0));
    EXPECT_EQ(got.value, At<int32_t>(block, 2));
    EXPECT_EQ(got.movePoints, int8_t(block[6]));
    EXPECT_EQ(got.commonPoints, int8_t(block[7]));
    EXPECT_EQ(got.shock, At<float>(block, 8));
    EXPECT_EQ(got.poison, At<int16_t>(block, 12));
    EXPECT_EQ(got.blindness, At<float>(block, 14));
    // The two trailing bytes have different signs: 0xF0 is the unsigned flags, 240, and 0xFE the
    // signed kind, -2.
    EXPECT_EQ(combat->steps.back(), "OnDamage 101 240 -2") << "the bytes after the block";
}

TEST_F(CombatHandlers, TheShotRecordIsReadFieldByField)
{
    const PeerBytes block = Distinct(30, 0xC1);
    ASSERT_TRUE(Dispatch(WithBlock(209, {}, block)));
    const ShotRecord& got = combat->shot;
    EXPECT_EQ(got.shooterId, At<int64_t>(block, 0));
    EXPECT_EQ(got.from.x, At<int16_t>(block, 8));
    EXPECT_EQ(got.from.y, At<int16_t>(block, 10));
    EXPECT_EQ(got.target.x, At<int16_t>(block, 12));
    EXPECT_EQ(got.target.y, At<int16_t>(block, 14));
    // Unsigned, unlike the coordinates before it: bytes 0xD1 and 0xD2 give 53969, which a signed
    // 16-bit field would turn negative.
    EXPECT_EQ(got.weaponId, At<uint16_t>(block, 16));
    EXPECT_EQ(got.flags, block[18]);
    EXPECT_EQ(got.killer, block[19]);
    EXPECT_EQ(got.unused, At<int16_t>(block, 20));
    EXPECT_EQ(got.ammoId, At<int64_t>(block, 22));
}

TEST_F(CombatHandlers, TheGameResultIsReadFieldByFieldAlsoOutsideABattle)
{
    // The result has to arrive even when no battle is running any more.
    combat->inCombat = false;
    // The fields add up to 29 bytes: two of 2, four of 4, one of 8 and a last single byte.
    const PeerBytes block = Distinct(29, 0x90);
    ASSERT_TRUE(Dispatch(WithBlock(202, {}, block)));
    const GameResult& got = combat->gameResult;
    EXPECT_EQ(got.unitsKilled, At<int16_t>(block, 0));
    EXPECT_EQ(got.unitsLost, At<int16_t>(block, 2));
    EXPECT_EQ(got.damageTaken, At<int32_t>(block, 4));
    EXPECT_EQ(got.damageGiven, At<int32_t>(block, 8));
    EXPECT_EQ(got.outcome, At<int32_t>(block, 12));
    EXPECT_EQ(got.experience, At<int32_t>(block, 16));
    EXPECT_EQ(got.elapsedTime, At<int64_t>(block, 20));
    EXPECT_EQ(got.last, block[28]);
}

// A game's end whose result cannot be read whole still ends the game, shown
// as cut off (no counts, no outcome), with one warning.
TEST_F(CombatHandlers, AGameEndThatCannotBeReadWholeEndsTheGameAsCutOff)
{
    const struct {
        const char* name;
        // A complete result has 29 bytes. The cases fall below it, pass it by one, and pass it by
        // far, where there are still exactly one warning and one finish screen.
        size_t length;
    } cases[] = {{"no payload", 0}, {"cut short", 12}, {"one byte over", 30}, {"kilobytes over", 29 + 60000}};
    for (const auto& c : cases) {
        combat->steps.clear();
        log.Clear();
        // Set to a value the handler must overwrite, so the zero expected below cannot be left
        // over from an earlier round.
        combat->gameResult.outcome = -1;
        EXPECT_FALSE(Dispatch(PeerCommand{GameFinishedCommand, Distinct(c.length, 1)})) << c.name;
        EXPECT_EQ(combat->steps, std::vector<std::string>{"OpenGameFinishScreen"}) << c.name;
        EXPECT_EQ(combat->gameResult.outcome, 0) << c.name;
        EXPECT_EQ(combat->gameResult.unitsKilled, 0) << c.name;
        EXPECT_EQ(combat->gameResult.experience, 0) << c.name;
        EXPECT_EQ(Warnings(), 1u) << c.name;
    }
}

TEST_F(CombatHandlers, TheGameStartKeepsAPayloadOfAnyLengthUnchanged)
{
    // The game start comes while the lobby is still in charge, so no battle is running yet.
    combat->inCombat = false;
    for (size_t length : {size_t(0), size_t(1), size_t(5000)}) {
        // The first byte depends on the length (0x88 for 5000), so data kept from an earlier round
        // would not match.
        const PeerBytes data = Distinct(length, uint8_t(length));
        ASSERT_TRUE(Dispatch(PeerGameStarted(data))) << length;
        IntrusivePtr<MemoryFile> kept = combat->gameData;
        if (length == 0) {
            EXPECT_FALSE(kept) << "a game start without fields has no payload";
            continue;
        }
        ASSERT_TRUE(kept);
        // The size is compared from the current position, because the battle gets the file
        // positioned at its first unread byte.
        ASSERT_EQ(kept->GetSize() - kept->GetPosition(), long(length)) << "nothing was read";
        EXPECT_EQ(PeerBytes(kept->GetBuffer() + kept->GetPosition(), kept->GetBuffer() + kept->GetSize()), data);
    }
    EXPECT_TRUE(log.Has(LogLevel::Hint, "CLIENT: game started"));
    EXPECT_EQ(Warnings(), 0u);
    // Steps are not cleared between rounds, so the pair appears three times. The old command queue
    // is emptied before each transition starts.
    EXPECT_EQ(combat->steps, (std::vector<std::string>{"ClearCommandQueue", "StartCombatTransition", "ClearCommandQueue",
                                                       "StartCombatTransition", "ClearCommandQueue",
                                                       "StartCombatTransition"}));
}

TEST_F(CombatHandlers, MapItemsKeepTheirFieldsAndAForgedCountCostsNothing)
{
    PeerMapItem unit;
    unit.kind = 4;
    // Sent as an unsigned byte but kept signed: 200 arrives as -56.
    unit.state = 200;
    unit.x = -3;
    unit.y = 9;
    // Every byte of the id differs, so a swapped byte order or a lost half would show.
    unit.id = 0x0102030405060708;
    unit.team = 2;
    unit.radius = 6.5f;
    unit.viewValue = 3;
    unit.threshold = 4;
    unit.extra = -5;
    ASSERT_TRUE(Dispatch(PeerMapItems({unit})));
    ASSERT_EQ(combat->mapItems.size(), 1u);
    const MapItemRecord& got = *combat->mapItems[0];
    EXPECT_EQ(got.kind, 4);
    EXPECT_EQ(got.state, int8_t(200));
    EXPECT_EQ(got.cell, Point16(-3, 9));
    EXPECT_EQ(got.id, 0x0102030405060708);
    EXPECT_EQ(got.team, 2);
    EXPECT_EQ(got.radius, 6.5f);
    EXPECT_EQ(got.viewValue, 3);
    EXPECT_EQ(got.visibilityThreshold, 4);
    EXPECT_EQ(got.extra, -5);

    combat->steps.clear();
    // Announces 32000 items but carries one. Reading runs out after the first, and even that
    // complete item must not reach the battle.
    EXPECT_FALSE(Dispatch(PeerMapItems({unit}, 32000)));
    EXPECT_TRUE(combat->steps.empty());
    EXPECT_EQ(Warnings(), 1u);
}

TEST_F(CombatHandlers, TheInventoryOfAnOwnUnitChangesOutsideABattleToo)
{
    combat->inCombat = false;
    // The handler asks which screen is open: with the inventory on display it has to select the
    // unit again, or the old content would stay visible.
    gui->openScreens = {"UnitInventoryScreen"};
    // Unit 102 sits in slot 1, which is the slot checked below.
    ASSERT_TRUE(Dispatch(PeerInventoryUpdate(102, {11, 12, 13}, Box(43))));
    const LobbyData& lobby = game.GetLobbyData();
    EXPECT_EQ(lobby.units[1]->GetEquippedStuffId(0), 11u);
    EXPECT_EQ(lobby.units[1]->GetEquippedStuffId(1), 12u);
    EXPECT_EQ(lobby.units[1]->GetEquippedStuffId(2), 13u);
    ASSERT_TRUE(lobby.unitContainers[1]);
    EXPECT_EQ(lobby.unitContainers[1]->GetId(), 43);
    EXPECT_EQ(lobby.unitContainers[1]->GetCapacity(), 12);
    EXPECT_FALSE(lobby.unitContainers[0]) << "only that unit's slot";
    EXPECT_EQ(gui->steps, std::vector<std::string>{"ReselectInventoryUnit"});
    // Outside a battle the update changes the lobby's units alone; neither the battle's container
    // nor its popups are touched.
    EXPECT_TRUE(combat->steps.empty());

    // With the exchange screen open the popups stay.
    gui->openScreens = {"ChangeStuffScreen"};
    gui->steps.clear();
    // Zeros are accepted as ids here and the update still succeeds, this time without a screen
    // step.
    ASSERT_TRUE(Dispatch(PeerInventoryUpdate(102, {0, 0, 0}, Box(44))));
    EXPECT_TRUE(gui->steps.empty());
    EXPECT_TRUE(combat->steps.empty());
}

TEST_F(CombatHandlers, AnInventoryUpdateIsAppliedOnlyWhole)
{
    // A unit that is no own unit is named.
    EXPECT_FALSE(Dispatch(PeerInventoryUpdate(555, {1, 2, 3}, Box(42))));
    EXPECT_TRUE(log.Has(LogLevel::Warning, "InventoryUpdate: unknown own unit ID: 555"));

    // Cut inside the container: nothing taken.
    PeerContainer box = Box(45);
    // The container claims two items but none follow, so reading fails after the equipped ids have
    // already been read.
    box.count = 2;
    EXPECT_FALSE(Dispatch(PeerInventoryUpdate(101, {1, 2, 3}, box)));
    const LobbyData& lobby = game.GetLobbyData();
    // The ids read before the failure must not be stored either; otherwise the unit would refer to
    // items of a container it never received.
    EXPECT_EQ(lobby.units[0]->GetEquippedStuffId(1), 0u);
    EXPECT_FALSE(lobby.unitContainers[0]);

    // Bytes left over: the unit takes what came, nothing else happens.
    PeerCommand longer = PeerInventoryUpdate(101, {1, 2, 3}, Box(46));
    longer.payload.push_back(9);
    EXPECT_FALSE(Dispatch(longer));
    // Here the data was complete and only something extra followed, so unit and container are
    // stored, yet the command counts as failed and the battle is not told.
    EXPECT_EQ(lobby.units[0]->GetEquippedStuffId(1), 2u);
    ASSERT_TRUE(lobby.unitContainers[0]);
    EXPECT_EQ(lobby.unitContainers[0]->GetId(), 46);
    EXPECT_TRUE(combat->steps.empty());
}

namespace {

// Builds one player's entry. It is announced by default, so a test that expects silence despite
// that shows the handler's own rule at work.
PeerFlagEntry Flags(int64_t playerId, int16_t flags, int16_t target, uint8_t announce = 1)
{
    PeerFlagEntry entry;
    entry.playerId = playerId;
    entry.flags = flags;
    entry.target = target;
    entry.announce = announce;
    return entry;
}

} // namespace

TEST_F(CombatHandlers, TheFirstFlagCountsOfABattleAreStoredSilently)
{
    IntrusivePtr<GamePlayer> own = AddPlayer(kOwnPlayer, "Own", 0, -1);
    IntrusivePtr<GamePlayer> other = AddPlayer(kOtherPlayer, "Bob", 1, -1);
    // Both entries ask to be announced and the other player already holds two flags, but a
    // previous count of -1 means there is nothing to compare with, so no rise is reported.
    ASSERT_TRUE(Dispatch(PeerGameOver({Flags(kOwnPlayer, 0, 3), Flags(kOtherPlayer, 2, 4)})));
    EXPECT_TRUE(combat->steps.empty());
    EXPECT_EQ(own->flagsHeld, 0);
    EXPECT_EQ(own->flagsNeeded, 3);
    EXPECT_EQ(other->flagsHeld, 2);
    EXPECT_EQ(other->flagsNeeded, 4);
}

TEST_F(CombatHandlers, OwnFlagsRisingToTheTargetAreLoggedAndWin)
{
    IntrusivePtr<GamePlayer> own = AddPlayer(kOwnPlayer, "Own", 0, 1);
    ASSERT_TRUE(Dispatch(PeerGameOver({Flags(kOwnPlayer, 3, 3)})));
    // The log gives the rise, 3 - 1 = 2, not the new total. The colour in the tag is a signed
    // decimal: -16711936 is 0xFF00FF00.
    EXPECT_EQ(combat->steps, (std::vector<std::string>{"AddLogMessage yougotflag(2)",
                                                       "ShowCenterMessage win(#{!-16711936}Own#{!})"}));
    EXPECT_EQ(own->flagsHeld, 3);
}

// A single entry for the other player, with the count he held before it and the messages it should
// cause.
struct FlagCase {
    const char* name;
    uint8_t colour;
    const char* playerName;
    int16_t before;
    PeerFlagEntry entry;
    std::vector<std::string> steps;
};

void PrintTo(const FlagCase& test, std::ostream* out)
{
    *out << test.name;
}

class FlagCounts : public CombatHandlers, public ::testing::WithParamInterface<FlagCase> {};

TEST_P(FlagCounts, AnnounceOnlyAnnouncedRises)
{
    const FlagCase& test = GetParam();
    IntrusivePtr<GamePlayer> player = AddPlayer(kOtherPlayer, test.playerName, test.colour, test.before);
    ASSERT_TRUE(Dispatch(PeerGameOver({test.entry})));
    EXPECT_EQ(combat->steps, test.steps);
    // The new count has to be stored even when nothing is announced, because the next rise is
    // measured from it.
    EXPECT_EQ(player->flagsHeld, test.entry.flags) << "stored, announced or not";
    EXPECT_EQ(player->flagsNeeded, test.entry.target);
}

// A win needs a rise as well as the target: 2 to 4 of 4 reports two flags and the win, while
// staying at 2 of 2 reports nothing. Colour index 14 and 0xC8, which is -56 as a signed byte, both
// fall back to -1, or 0xFFFFFFFF. In a name each # becomes ##{<0}, so typed mark-up is shown and
// not applied.
INSTANTIATE_TEST_SUITE_P(
    Entries, FlagCounts,
    ::testing::Values(
        FlagCase{"AnotherPlayersRise", 1, "Bob", 0, Flags(kOtherPlayer, 2, 5), {"AddLogMessage gotflag(#{!-13855234}Bob#{!}|2)"}},
        FlagCase{"ReachingTheTarget",
                 1,
                 "Bob",
                 2,
                 Flags(kOtherPlayer, 4, 4),
                 {"AddLogMessage gotflag(#{!-13855234}Bob#{!}|2)", "ShowCenterMessage win(#{!-13855234}Bob#{!})"}},
        FlagCase{"NotAnnounced", 1, "Bob", 0, Flags(kOtherPlayer, 2, 5, 0), {}},
        FlagCase{"NoRise", 1, "Bob", 2, Flags(kOtherPlayer, 2, 2), {}},
        FlagCase{"AFall", 1, "Bob", 3, Flags(kOtherPlayer, 1, 2), {}},
        FlagCase{"ColourBeyondTheTable", 14, "Bob", 0, Flags(kOtherPlayer, 1, 5), {"AddLogMessage gotflag(#{!-1}Bob#{!}|1)"}},
        FlagCase{"NegativeColour", 0xC8, "Bob", 0, Flags(kOtherPlayer, 1, 5), {"AddLogMessage gotflag(#{!-1}Bob#{!}|1)"}},
        FlagCase{"MarkupInTheName",
                 0,
                 "#{!0xFFFF0000}#[*0]|%s",
                 0,
                 Flags(kOtherPlayer, 1, 5),
                 {"AddLogMessage gotflag(#{!-16711936}##{<0}{!0xFFFF0000}##{<0}[*0]|%s#{!}|1)"}}),
    [](const ::testing::TestParamInfo<FlagCase>& info) { return info.param.name; });

TEST_F(CombatHandlers, FlagCountsAreCheckedBeforeAnyEntry)
{
    // Starts at 0, not at the unknown -1, so an entry applied by mistake would produce a message
    // as well as a changed count.
    IntrusivePtr<GamePlayer> other = AddPlayer(kOtherPlayer, "Bob", 1, 0);
    // Two entries announced, one sent: nothing applied.
    EXPECT_FALSE(Dispatch(PeerGameOver({Flags(kOtherPlayer, 2, 5)}, 2)));
    EXPECT_EQ(other->flagsHeld, 0);
    EXPECT_EQ(Warnings(), 1u);
    // A negative count holds no entries.
    EXPECT_TRUE(Dispatch(PeerGameOver({}, -1)));
    // Bytes left over: the entries are applied all the same.
    PeerCommand longer = PeerGameOver({Flags(kOtherPlayer, 1, 5, 0)});
    // The entry before the extra byte is sent unannounced, so the stored count is the only trace
    // it leaves and the battle's steps stay empty.
    longer.payload.push_back(0);
    EXPECT_FALSE(Dispatch(longer));
    EXPECT_EQ(other->flagsHeld, 1);
    EXPECT_TRUE(combat->steps.empty());
}
