// libFuzzer target: arbitrary payloads for every handler of received
// commands, the lobby's and the battle's, as the server could send them, with
// and without a battle and the own player's data, while every screen counts
// as open.
//
// Input: byte 0 the situation (bit 0 a battle runs, bit 1 the own player's
// data is there), bytes 1 and 2 the command id (little-endian; an id without
// a handler picks one of the handled ids), the rest the command's fields.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "client/protocol/CombatHandlers.h"
#include "client/protocol/GameClient.h"
#include "core/Config.h"
#include "core/Core.h"
#include "core/util/file/MemoryFile.h"
#include "gui/InputManager.h"
#include "gui/LanguageManager.h"
#include "net/Command.h"
#include "sound/SoundRepository.h"

namespace {

const int64_t kOwnPlayer = 1;
const int16_t kFirstCombatId = 200;
const int16_t kLastCombatId = 225;

// Every screen a handler asks for is open.
class OpenScreens : public GuiLink {
public:
    bool IsScreenOpen(const std::string&) override { return true; }
    void RemoveAllScreens() override {}
    void ShowMessageBox(const std::string&, bool, bool) override {}
};

// A battle that knows every player of the handlers' choosing and whose
// units are all alive.
class AnyBattle : public CombatLink {
public:
    bool IsInCombat() override { return inCombat; }
    void QueueDatagram(IntrusivePtr<Command>) override {}
    IntrusivePtr<GamePlayer> FindGamePlayer(int64_t playerId) override
    {
        IntrusivePtr<PlayerProfile> profile(new PlayerProfile(0, "#{Fuzzed#[", 1));
        profile->playerId = playerId;
        IntrusivePtr<GamePlayer> player(new GamePlayer(profile, 1));
        player->colourIndex = uint8_t(playerId);
        player->flagsHeld = int16_t(playerId % 4 - 1);
        return player;
    }
    bool IsActiveUnitAlive(int64_t) override { return true; }
    bool SetUnitContainer(int64_t, const EquippedIds&, IntrusivePtr<GameContainer>) override { return true; }

    bool inCombat = false;
};

void GiveOwnData(LobbyData& lobby)
{
    lobby.profile = new PlayerProfile(0, "Own", 1);
    lobby.profile->playerId = kOwnPlayer;
    lobby.storage = new GameContainer(10, 30);
    for (int32_t slot = 0; slot < LobbyData::UnitCount; ++slot) {
        lobby.units[slot] = new Unit(uint64_t(kOwnPlayer), uint64_t(slot + 1));
        lobby.unitContainers[slot] = new GameContainer(slot + 20, 12);
    }
}

struct Harness {
    Harness() : input(*Core::Instance()), client(input), battle(new AnyBattle())
    {
        client.SetGuiLink(new OpenScreens());
        client.SetCombatLink(battle);
        ids = client.GetHandlerIds();
        for (int16_t id = kFirstCombatId; id <= kLastCombatId; ++id) {
            if (FindCombatHandler(id))
                ids.push_back(id);
        }
    }

    bool Handles(int16_t id) const
    {
        for (int16_t known : ids) {
            if (known == id)
                return true;
        }
        return false;
    }

    InputManager input;
    GameClient client;
    IntrusivePtr<AnyBattle> battle;
    std::vector<int16_t> ids;
};

Harness* harness = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    ShortStringLengths = true;
    // Whatever the settings write at exit goes to a scratch folder.
    char folder[] = "/tmp/talvik-handler-fuzz-XXXXXX";
    if (!mkdtemp(folder))
        std::abort();
    Config::SetStoragePath(std::string(folder) + "/");
    Core::Instance()->SetStoragePath(std::string(folder) + "/");
    // Made once here, so that no input is charged with opening the sound
    // device or loading the language.
    SoundRepository::Instance();
    LanguageManager::Instance();
    harness = new Harness();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 3)
        return 0;
    const uint8_t situation = data[0];
    int16_t id = int16_t(uint16_t(data[1] | data[2] << 8));
    if (!harness->Handles(id))
        id = harness->ids[uint16_t(id) % harness->ids.size()];

    harness->battle->inCombat = (situation & 1) != 0;
    LobbyData& lobby = harness->client.GetLobbyData();
    lobby = LobbyData();
    if (situation & 2)
        GiveOwnData(lobby);

    // The datagram payload: the id, then the fields.
    const uint8_t idBytes[2] = {uint8_t(id), uint8_t(uint16_t(id) >> 8)};
    IntrusivePtr<MemoryFile> message(new MemoryFile());
    message->Write(idBytes, long(sizeof idBytes));
    message->Write(data + 3, long(size - 3));
    IntrusivePtr<Command> command = UnpackCommand(message);
    if (!command)
        return 0;
    // In a battle its commands go to the battle's queue, which runs them.
    CombatHandler queued = FindCombatHandler(id);
    if (harness->battle->inCombat && queued)
        queued(harness->client, command);
    else
        harness->client.HandleCommand(command);
    return 0;
}
