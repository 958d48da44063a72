#pragma once

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "client/protocol/AutorizationClient.h"
#include "client/protocol/CombatLink.h"
#include "client/protocol/GameClient.h"
#include "client/protocol/GuiLink.h"
#include "client/protocol/UserConfig.h"
#include "core/util/file/MemoryFile.h"
#include "gui/InputManager.h"
#include "net/Command.h"
#include "net/Loopback.h"
#include "peer/PeerLogin.h"
#include "support/NullGraphicsScope.h"
#include "support/TempFolder.h"

// The screens as a test sees them: every box is recorded, and a box once
// shown counts as the open "PopupScreen", as the GUI's boxes are named.
// Every other screen step is recorded in steps, as its name and arguments
// ("ShowPlayerStats", "ShowWorldList 0").
class RecordingGui : public GuiLink {
public:
    struct Box {
        std::string text;
        bool log;
        bool relaunch;
    };

    bool IsScreenOpen(const std::string& name) override
    {
        return open.count(name) != 0 || (name == "PopupScreen" && !boxes.empty());
    }
    void RemoveAllScreens() override { ++removals; }
    void ShowMessageBox(const std::string& text, bool log, bool relaunch) override
    {
        boxes.push_back(Box{text, log, relaunch});
    }
    // Screen refresh.
    void MarkScreenDirty(const std::string& name) override { steps.push_back("MarkScreenDirty " + name); }

    // Account, profile and player-list steps.
    void ShowQuestionBox(const std::string& text, BoxAction yes, BoxAction no) override
    {
        questions.push_back(Question{text, yes, no});
    }
    std::string GetTopScreenName() override { return top; }
    void ShowMainMenu() override { steps.push_back("ShowMainMenu"); }
    void OpenLocationScreen() override { steps.push_back("OpenLocationScreen"); }
    void ShowPlayerStats() override { steps.push_back("ShowPlayerStats"); }
    void ShowRankPage() override { steps.push_back("ShowRankPage"); }
    void ShowClanInfo() override { steps.push_back("ShowClanInfo"); }
    void ShowPlayer(IntrusivePtr<PlayerCard> card) override
    {
        steps.push_back("ShowPlayer " + card->profile->name);
    }
    void SelectUnit(int32_t slot) override { steps.push_back("SelectUnit " + std::to_string(slot)); }
    void UpdateCash() override { steps.push_back("UpdateCash"); }

    struct Question {
        std::string text;
        BoxAction yes;
        BoxAction no;
    };

    std::vector<Box> boxes;
    std::vector<std::string> steps;
    int removals = 0;
    // The screens a test declares open, and the name of the one on top.
    std::set<std::string> open;
    std::string top;
    std::vector<Question> questions;
};

// A battle that only records what the game client hands it: queued ids,
// and every other battle step in steps, as its name and arguments.
class RecordingCombat : public CombatLink {
public:
    bool IsInCombat() override { return inCombat; }
    void QueueDatagram(IntrusivePtr<Command> command) override { queued.push_back(command->GetId()); }
    void Clear() override { ++clears; }
    void CheckMapCrc() override { ++checks; }

    // What the requests ask of the battle: the turn is turnPlayerId's, and
    // the units in stepUnits have the points for a step.
    void SetBusyFor(int32_t milliseconds) override { steps.push_back("SetBusyFor " + std::to_string(milliseconds)); }
    int64_t GetTurnPlayerId() override { return turnPlayerId; }
    void SetTurnPlayerId(int64_t id) override { turnPlayerId = id; }
    void ClosePopups() override { steps.push_back("ClosePopups"); }
    bool HasStepPoints(int64_t unitId) override
    {
        return std::find(stepUnits.begin(), stepUnits.end(), unitId) != stepUnits.end();
    }
    int64_t turnPlayerId = 0;
    std::vector<int64_t> stepUnits;

    bool inCombat = false;
    std::vector<int16_t> queued;
    std::vector<std::string> steps;
    int clears = 0;
    int checks = 0;
};

// A game client and an authorization client of the test's own against the
// scripted peer, which plays both servers, with an input manager of their
// own on the null graphics device. The clients step with the Loopback's
// manual clock.
class ClientLoopback : public Loopback {
protected:
    void SetUp() override
    {
        Loopback::SetUp();
        // The player has just been busy: the tests that share the system
        // timer cannot make them away.
        input.SetLastInputTime(Core::Instance()->GetSystemTimer()->GetTime());
        game = std::make_unique<GameClient>(input);
        game->SetGuiLink(gui);
        auth = std::make_unique<AutorizationClient>(*game);
        auth->SetServer("127.0.0.1", peer.GetPort());
    }

    void TearDown() override
    {
        auth.reset();
        game.reset();
        Loopback::TearDown();
    }

    bool AuthorizationOpen() const { return bool(DatagramManager::Instance()->FindChannel(AuthChannel)); }

    // Steps until the peer has received count commands in all.
    bool AwaitReceived(size_t count)
    {
        return StepUntil([&] { return peer.GetReceived().size() >= count; });
    }

    // The peer as the only game server, with the scripted ticket.
    void GiveLoginRecord(const PeerLogin& login)
    {
        UserAccountHolder& record = game->GetLoginRecord();
        record.servers.assign(1, GameServerEntry("127.0.0.1", int16_t(peer.GetPort()), -1, 0));
        IntrusivePtr<MemoryFile> wire(new MemoryFile(0));
        wire->Write(login.ticket.data(), long(login.ticket.size()));
        wire->Seek(0, BaseFile::SeekBegin);
        *wire >> record.ticket;
    }

    NullGraphicsScope graphics;
    // The log-in writes the player's settings: into the test's own folder.
    TempFolder userFolder;
    UserConfig userConfig{userFolder.Path() + "/"};
    InputManager input{*Core::Instance()};
    IntrusivePtr<RecordingGui> gui{new RecordingGui()};
    std::unique_ptr<GameClient> game;
    std::unique_ptr<AutorizationClient> auth;
};
