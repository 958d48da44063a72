#pragma once

#include <cstdint>
#include <vector>

#include "client/combat/CombatSession.h"
#include "client/levelgen/LocationManager.h"
#include "client/protocol/GameClient.h"
#include "client/screens/battle/GameScreen.h"
#include "core/Core.h"
#include "core/TaskManager.h"
#include "core/util/file/BaseFile.h"
#include "demo/DemoBattle.h"
#include "gui/InputManager.h"
#include "gui/LanguageManager.h"
#include "gui/ScreenManager.h"
#include "scene/EngineApplication.h"

// The sample setting depot (80 x 64).
const uint16_t kDepot = 3;

// The battle: a game client without connection, the session, the game
// screen on the screen manager, the units placed.
struct Battle {
    Battle()
    {
        LanguageManager::Instance();
        client.SetCombatLink(session);
        GameScreen::InstallIn(*session, client, *LocationManager::Instance());
        LobbyData& lobby = client.GetLobbyData();
        lobby.profile = new PlayerProfile(0, "Bench", 1);
        lobby.profile->playerId = DemoBattleOwnId;
        for (int32_t slot = 0; slot < 3; ++slot)
            lobby.profile->teamUnitIds[size_t(slot)] = uint64_t(DemoBattleOwnId * 10 + slot);
        PeerWriter writer;
        DemoBattleStartOn(kDepot).Write(writer);
        const PeerBytes& bytes = writer.Get();
        IntrusivePtr<MemoryFile> data = new MemoryFile(long(bytes.size()));
        data->Write(bytes.data(), long(bytes.size()));
        data->Seek(0, BaseFile::SeekBegin);
        session->SetGameData(data);
        started = session->StartCombat();
        if (!started)
            return;
        const Point16 middle(int16_t(session->GetLevel()->GetWidth() / 2),
                             int16_t(session->GetLevel()->GetHeight() / 2));
        const CombatUnitList::Units& units = session->GetUnits()->GetUnits();
        for (size_t index = 0; index < units.size(); ++index) {
            const Point16 wanted(int16_t(middle.x - 6 + int16_t(index % 4) * 4), int16_t(middle.y - 4 + int16_t(index / 4) * 4));
            // Room for the walkers' step to the right.
            cells.push_back(FreeCellNear(*session, wanted, 2));
            units[index]->MoveTo(cells.back(), 3);
        }
        session->SelectUnit(int64_t(units[0]->GetUnitId()));
    }
    ~Battle()
    {
        session->Clear();
        session->SetLevel(nullptr);
        screens.RemoveAll();
        Core::Instance()->GetTaskManager()->Update();
    }

    // The walking half steps to the neighbouring cell and back, one step
    // every 300 ms of frames, as the server confirms a walk.
    void StepWalkers(int64_t frame)
    {
        if (frame % 18 != 0)
            return;
        const CombatUnitList::Units& units = session->GetUnits()->GetUnits();
        for (size_t index = 0; index < units.size(); index += 2) {
            const bool out = (frame / 18) % 2 == 0;
            units[index]->MoveTo(Point16(int16_t(cells[index].x + (out ? 1 : 0)), cells[index].y), out ? 2 : 6);
        }
    }

    InputManager& input = *InputManager::Instance();
    ScreenManager screens{input};
    GameClient client{input};
    IntrusivePtr<CombatSession> session{new CombatSession()};
    std::vector<Point16> cells;
    bool started = false;
};

// One frame of the battle: the walkers' step, the tasks, the scene drawn.
inline void PlayBattleFrame(Battle& battle, int64_t frame)
{
    battle.StepWalkers(frame);
    Core::Instance()->GetTaskManager()->Update();
    EngineApplication* app = EngineApplication::Instance();
    app->BeginScene();
    app->DrawScene();
    app->EndScene();
}
