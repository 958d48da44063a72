#pragma once

#include <gtest/gtest.h>

#include <string>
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

// A game client that is not connected, with recording screens and battle,
// user settings and a chat log of the test's own; commands go straight to
// its dispatch. A shutdown is asked of the Core but refused, and counted.
// Language texts come from the sample data, their icons from the fixture's
// application; web pages are recorded by the fixture's desktop.
// The perks are those of tests/client/fixtures/account: unit perks 21 to 24
// hold 12.3, 7.5, 40000 and -40000 items.
class HandlerTest : public TextTest {
protected:
    HandlerTest()
    {
        ShortStringLengths = true;
        StuffRepository::Instance()->SetFolder("tests/client/fixtures/account");
        game.SetGuiLink(gui);
        game.SetCombatLink(combat);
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
        ChatMessage message("", "", "");
        while (chat.PopMessage(message))
            texts.push_back(message.text);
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
};
