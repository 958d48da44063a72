#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "client/items/NameTables.h"
#include "client/items/StuffRepository.h"
#include "client/protocol/ChatLog.h"
#include "client/protocol/ClientLoopback.h"
#include "client/protocol/GameClient.h"
#include "client/protocol/UserConfig.h"
#include "core/Core.h"
#include "gui/TextFixture.h"
#include "net/Command.h"
#include "peer/PeerAccountCommands.h"
#include "support/LogCapture.h"
#include "support/MemoryBytes.h"

// A long-form entry; area -1 and no game unless given.
inline PeerPlayerInfo Player(const std::string& name, uint8_t level = 5, uint8_t status = 0, int16_t area = -1,
                             const std::string& game = "")
{
    PeerPlayerInfo player = PeerPlayerInfo::Named(name);
    player.level = level;
    player.status = status;
    player.areaId = area;
    player.gameName = game;
    return player;
}

inline PeerLocationPlayerList ListOf(std::vector<PeerPlayerInfo> players)
{
    PeerLocationPlayerList list;
    list.entries = std::move(players);
    return list;
}

inline PeerUnit UnitOf(uint64_t unitId, std::vector<uint16_t> perks = {})
{
    PeerUnit unit;
    unit.ownerId = 5;
    unit.unitId = unitId;
    unit.name = "Unit" + std::to_string(unitId);
    unit.stats.perks = perks;
    return unit;
}

// The own player's data: profile "Me" of the level (ability 3 of that value
// too), storage 40 of capacity 200, units 11 to 13 with containers 41 to 43
// of capacities 10 to 12.
inline PeerPlayerStats StatsOf(int16_t level)
{
    PeerPlayerStats stats;
    stats.profile.playerId = 5;
    stats.profile.name = "Me";
    stats.profile.level = level;
    stats.profile.abilities.entries = {{3, level}};
    stats.storage.id = 40;
    stats.storage.capacity = 200;
    for (size_t slot = 0; slot < 3; ++slot) {
        stats.units[slot] = UnitOf(11 + slot);
        stats.containers[slot].id = int64_t(41 + slot);
        stats.containers[slot].capacity = int16_t(10 + slot);
    }
    return stats;
}

// A game client that is not connected, with recording screens and battle,
// user settings and a chat log of the test's own; commands go straight to
// its dispatch, and what it sends is recorded. A shutdown is asked of the Core but refused, and counted.
// Language texts come from the sample data, their icons from the fixture's
// application; web pages are recorded by the fixture's desktop.
// The perks are those of tests/client/fixtures/account: unit perks 21 to 24
// hold 12.3, 7.5, 40000 and -40000 items.
class HandlerTest : public TextTest {
protected:
    HandlerTest()
    {
        StuffRepository::Instance()->SetFolder("tests/client/fixtures/account");
        game.SetGuiLink(gui);
        game.SetCombatLink(combat);
        game.SetCommandRecorder([this](const Command& command) {
            IntrusivePtr<MemoryFile> payload = command.GetPayload();
            sent.push_back(PeerCommand{command.GetId(), payload ? BytesOf(payload) : PeerBytes{}});
        });
        shutdowns = 0;
        Core::Instance()->quitCallback = RefuseQuit;
        log.Clear();
    }
    ~HandlerTest() override
    {
        Core::Instance()->quitCallback = nullptr;
        StuffRepository::Instance()->SetFolder(PrototypeFolder);
    }

    // The command as it arrives: its id, then its payload.
    bool Handle(const PeerCommand& command) { return game.HandleCommand(UnpackCommand(FileOf(PeerCommandToMessage(command)))); }

    // The command with its last bytes cut off, or with bytes added.
    static PeerCommand Cut(PeerCommand command, size_t bytes)
    {
        command.payload.resize(command.payload.size() - bytes);
        return command;
    }
    static PeerCommand Padded(PeerCommand command, size_t bytes)
    {
        command.payload.resize(command.payload.size() + bytes, 0);
        return command;
    }

    // The texts of the chat lines waiting, oldest first; they are taken.
    std::vector<std::string> TakeChat()
    {
        std::vector<std::string> texts;
        while (IntrusivePtr<ChatMessage> message = chat.PopMessage())
            texts.push_back(message->text);
        return texts;
    }

    LobbyData& Lobby() { return game.GetLobbyData(); }

    // The warnings and errors logged, each telling of a refused command.
    size_t Refusals() const
    {
        size_t count = 0;
        for (const LogCapture::Line& line : log.Lines())
            count += line.level >= LogLevel::Warning.GetValue();
        return count;
    }

    static bool RefuseQuit()
    {
        ++shutdowns;
        return false;
    }
    static inline int shutdowns = 0;

    InputManager input{*Core::Instance()};
    GameClient game{input};
    IntrusivePtr<RecordingGui> gui{new RecordingGui()};
    IntrusivePtr<RecordingCombat> combat{new RecordingCombat()};
    UserConfig config{folder.Path() + "/"};
    ChatLog chat;
    LogCapture log;
    // What the client sent, in order.
    std::vector<PeerCommand> sent;
};
