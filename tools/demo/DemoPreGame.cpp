/*
 * Opens one canned game room in three views: as host, as guest and as host with the pointer on the
 * ban button. OpenCannedRoom first fills the profile, ignore list, settings and chat of the world,
 * then hands the game and the slot table to the room's constructor. The creator's name is what
 * separates host from guest; the views then act on the finished room.
 */
#include "demo/DemoPreGame.h"

#include <string>

#include "client/protocol/ChatLog.h"
#include "client/protocol/UserConfig.h"
#include "client/screens/lobby/PreGameScreen.h"
#include "client/units/LocationPlayerList.h"
#include "demo/DemoScreens.h"

namespace {

// Dockside: ten players in a game, up to five teams, capture the flags only.
const int16_t kPreGameArea = 21;
// Used for the profile and for the own player in slot 0, which have to show the same level.
const int16_t kPreGameLevel = 5;
// The player the host holds on the mouse in the demo.
const int32_t kDraggedSlot = 3;

IntrusivePtr<PlayerInfo> Player(const std::string& name, uint8_t level)
{
    IntrusivePtr<PlayerInfo> player(new PlayerInfo());
    player->name = name;
    player->level = level;
    player->areaId = kPreGameArea;
    return player;
}

// Fills seven of the slots and closes slot 9. Slots 4 and 8 are not touched and keep what a new
// table holds.
TeamSlotTable CannedSlots()
{
    TeamSlotTable slots;
    const std::pair<int32_t, IntrusivePtr<PlayerInfo>> seated[] = {
        {0, Player(DemoWorld::CannedAccountName, kPreGameLevel)},
        {1, Player("Ann", 3)},
        {2, Player("Orm", 2)},
        {kDraggedSlot, Player("Tove", 4)},
        {5, Player("Sigvar", 5)},
        {6, Player("Brand", 6)},
        {7, Player("Eyvind", 5)},
    };
    // The state and the occupant are separate arrays under the same slot number, so both are
    // written together; a seat with only one of them set would contradict itself.
    for (const auto& [slot, player] : seated) {
        slots.slots[size_t(slot)] = 1;
        slots.occupants[size_t(slot)] = player;
    }
    slots.slots[9] = TeamSlotTable::kClosed;
    // Slot 1 is Ann's, the only player marked ready here.
    slots.readyFlags[1] = 1;
    return slots;
}

// The canned room made by creator.
IntrusivePtr<PreGameScreen> OpenCannedRoom(DemoWorld& world, const std::string& creator)
{
    LobbyData& lobby = world.client.GetLobbyData();
    lobby.profile = new PlayerProfile(0, DemoWorld::CannedAccountName, 1);
    lobby.profile->level = kPreGameLevel;
    lobby.profile->areaId = kPreGameArea;
    lobby.profile->statisticD = 1;
    IntrusivePtr<LocationPlayerList> ignored(new LocationPlayerList());
    ignored->Add(Player("Orm", 2));
    world.client.SetPlayerList(GameClient::Ignored, ignored);
    // This host lets ignored players in, so the ignored one stays in the
    // picture and opening the room asks nothing of the server.
    world.settings.flags[UserSettings::IgnoreGameJoin] = 0;
    ChatLog::Instance()->Add(ChatMessage("Ann", "", "Ready when you are."));

    GameInfo game;
    game.gameId = 0x0102030405060708;
    game.kind = GameInfo::kClanWar;
    game.gameType = 1;
    game.teamCount = 2;
    game.turnTime = 80;
    game.creator = creator;
    game.name = "Flags at dawn";
    return new PreGameScreen(game, CannedSlots(), world.client, *LocationManager::Instance(), world.settings);
}

} // namespace

IntrusivePtr<PreGameScreen> OpenDemoPreGame(DemoWorld& world, bool pickUp)
{
    IntrusivePtr<PreGameScreen> room = OpenCannedRoom(world, DemoWorld::CannedAccountName);
    // Slot 3 holds Tove, so the action picks her up. It needs the host's room, where the creator
    // is the own account.
    if (pickUp)
        room->SlotAction(kDraggedSlot);
    return room;
}

// With Ann as the creator, the own player still sits in slot 0 but is not the host.
IntrusivePtr<PreGameScreen> OpenDemoPreGameGuest(DemoWorld& world)
{
    return OpenCannedRoom(world, "Ann");
}

IntrusivePtr<PreGameScreen> OpenDemoPreGameBanHint(DemoWorld& world)
{
    IntrusivePtr<PreGameScreen> room = OpenCannedRoom(world, DemoWorld::CannedAccountName);
    // Without a component of that name the room opens all the same, only with the pointer left
    // where it was.
    if (IntrusivePtr<GUIComponent> ban = room->GetComponent("banbutton"))
        PointerOver(*ban);
    return room;
}

