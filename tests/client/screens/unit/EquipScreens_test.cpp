#include "client/screens/unit/UnitInventoryScreen.h"
#include "client/screens/unit/UnitStorageScreen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/items/ItemFixtures.h"
#include "client/protocol/ChatLog.h"
#include "client/protocol/ClientLoopback.h"
#include "client/protocol/LobbyData.h"
#include "client/screens/ScreenGuiLink.h"
#include "demo/DemoScreens.h"
#include "gui/LanguageManager.h"
#include "gui/ScreenFixture.h"
#include "peer/PeerItemRecords.h"

namespace {

constexpr int64_t kOwnPlayer = 77;
constexpr int64_t kUnits[3] = {11, 12, 13};

std::string Local(const std::string& key)
{
    return LanguageManager::Instance()->GetLocalText(key);
}

// The own team on the item fixtures: each unit holds a pistol (id 10 +
// slot, worn in the first weapon slot) and armour (id 20 + slot) in a
// container of capacity 4; the storage holds a shotgun (31) and a medkit
// (32).
class EquipScreens : public ScreenTest {
protected:
    EquipScreens()
    {
        world.client.SetGuiLink(gui);
        world.client.SetCombatLink(combat);
        LobbyData& lobby = world.client.GetLobbyData();
        lobby.profile = new PlayerProfile(0, "Haldor", 1);
        lobby.profile->playerId = kOwnPlayer;
        lobby.profile->level = 10;
        for (int32_t slot = 0; slot < 3; ++slot) {
            lobby.profile->teamUnitIds[slot] = kUnits[slot];
            lobby.units[slot] = new Unit(kOwnPlayer, kUnits[slot]);
            lobby.units[slot]->SetEquippedStuffId(1, uint64_t(10 + slot));
            lobby.unitContainers[slot] = new GameContainer(50 + slot, 4);
            lobby.unitContainers[slot]->AddStuff(MakeItem(208, 10 + slot), -1);
            lobby.unitContainers[slot]->AddStuff(MakeItem(101, 20 + slot), -1);
        }
        lobby.storage = new GameContainer(40, 30);
        lobby.storage->AddStuff(MakeItem(201, 31), -1);
        lobby.storage->AddStuff(MakeItem(300, 32), -1);
        UnitInventoryScreen::Presses() = ResetPressMemory(EquipMode::Inventory);
        UnitStorageScreen::Presses() = ResetPressMemory(EquipMode::Storage);
    }

    // The screens send as they go, while the client still lives.
    ~EquipScreens() override
    {
        screens->RemoveAll();
        Frame();
    }

    template <class T>
    IntrusivePtr<T> Open(int32_t position)
    {
        IntrusivePtr<T> screen = new T(world.client, position);
        screens->AddScreen(screen, 0);
        Frame();
        world.client.ClearSent();
        gui->steps.clear();
        return screen;
    }

    std::vector<int16_t> SentIds() const
    {
        std::vector<int16_t> ids;
        for (const RecordingGameClient::SentCommand& command : world.client.GetSent())
            ids.push_back(command.id);
        return ids;
    }

    void CloseAll()
    {
        for (EquipMode mode : {EquipMode::Inventory, EquipMode::Storage}) {
            if (EquipScreen* screen = EquipScreen::FindOpen(mode))
                screen->Close(nullptr);
        }
        Frames(60);
    }

    ItemPrototypes prototypes;
    DemoWorld world{input};
    IntrusivePtr<RecordingGui> gui{new RecordingGui()};
    IntrusivePtr<RecordingCombat> combat{new RecordingCombat()};
};

TEST_F(EquipScreens, StorageOpensOnTheFirstUnitAndCyclesWithASoundEachStep)
{
    IntrusivePtr<UnitStorageScreen> screen = Open<UnitStorageScreen>(0);
    ASSERT_TRUE(screen->IsLoaded());
    EXPECT_EQ(screen->GetName(), "UnitStorageScreen");
    EXPECT_EQ(screen->GetCurrentIndex(), 0);
    EXPECT_FALSE(screen->GetComponent("icon1")->IsEnabled());
    EXPECT_TRUE(screen->GetComponent("icon2")->IsEnabled());
    EXPECT_EQ(screen->GetList(0)->GetItemCount(), 2);
    EXPECT_EQ(screen->GetList(1)->GetItemCount(), 2);
    EXPECT_EQ(screen->GetComponent("inventorycountvalue")->GetCaption(), "2/4");
    const std::vector<int32_t> order = {1, 2, 0};
    for (int32_t expected : order) {
        gui->steps.clear();
        EquipScreen::OnNextUnitButton(screen->GetComponent("nextunitbutton"), 0, 0);
        EXPECT_EQ(screen->GetCurrentIndex(), expected);
        EXPECT_EQ(gui->steps, (std::vector<std::string>{"PlaySound /sound/switchweapon.ogg"})) << expected;
    }
    EXPECT_TRUE(SentIds().empty()) << "switching sends nothing";
}

// A unit without a container is refused with the inventory's line; the
// screen keeps its unit.
TEST_F(EquipScreens, StorageRefusesAUnitWithoutContainer)
{
    IntrusivePtr<UnitStorageScreen> screen = Open<UnitStorageScreen>(0);
    world.client.GetLobbyData().unitContainers[1] = nullptr;
    log.Clear();
    EXPECT_FALSE(screen->SelectUnit(1));
    EXPECT_TRUE(log.Has(LogLevel::Error, "Inventory: invalid unit or unitcontainer"));
    EXPECT_EQ(screen->GetCurrentIndex(), 0);
    EXPECT_FALSE(screen->SelectUnit(3));
    EXPECT_FALSE(screen->SelectUnit(-1));
}

// A storage item with the unit full locks the empty fitting slot, whose hint
// explains it; the worn one still lights.
TEST_F(EquipScreens, StorageLocksEmptySlotsForAFullUnit)
{
    world.client.GetLobbyData().unitContainers[0]->SetCapacity(2);
    IntrusivePtr<UnitStorageScreen> screen = Open<UnitStorageScreen>(0);
    screen->PressTarget(kStorageStoreTarget, 0);
    screen->ReleaseTarget(kStorageStoreTarget, 0);
    ASSERT_TRUE(screen->GetDesk().IsCarrying());
    EXPECT_EQ(screen->GetPanel().GetSlotMark(1), SlotMark::Highlight);
    EXPECT_EQ(screen->GetPanel().GetSlotMark(2), SlotMark::Lock);
    EXPECT_EQ(screen->GetPanel().GetSlotMark(0), SlotMark::Disable);
    EXPECT_EQ(screen->GetPanel().GetSlot(2)->GetHint(), Local("Screen.Inventory.SlotError"));
    EXPECT_EQ(screen->GetPanel().GetSlot(0)->GetHint(), Local("Screen.Inventory.slothint_armor"));
    EXPECT_EQ(screen->GetList(1)->GetItemCount(), 1) << "the carried item leaves its list";
    EXPECT_EQ(screen->GetComponent("inventorycountvalue")->GetCaptionColour(), kFullCountColour);
}

// The storage sends one 57 when it closes with changes, and a player with
// the 0x80 flags sees the language's line for it in the chat.
TEST_F(EquipScreens, StorageSendsOnCloseWithTheChatLineFromAKey)
{
    world.client.GetLobbyData().profile->flags = 0x80;
    IntrusivePtr<UnitStorageScreen> screen = Open<UnitStorageScreen>(0);
    screen->RightClickTarget(kStorageStoreTarget, 1);
    EXPECT_EQ(world.client.GetLobbyData().unitContainers[0]->GetCount(), 3);
    while (world.chat.HasMessages())
        world.chat.PopMessage();
    CloseAll();
    EXPECT_EQ(SentIds(), (std::vector<int16_t>{57}));
    ASSERT_TRUE(world.chat.HasMessages());
    IntrusivePtr<ChatMessage> line = world.chat.PopMessage();
    ASSERT_TRUE(line);
    EXPECT_EQ(line->text, "$Screen.Inventory.StorageSend");
    EXPECT_EQ(Local("Screen.Inventory.StorageSend"), "** Storage send");

    world.client.ClearSent();
    Open<UnitStorageScreen>(0);
    CloseAll();
    EXPECT_TRUE(SentIds().empty()) << "nothing changed";
}

// A 217 for the open inventory rebuilds it from the records and ends the
// carry, so nothing of the old copy stays on the mouse.
TEST_F(EquipScreens, InventoryUpdateFromTheServerEndsTheCarry)
{
    IntrusivePtr<ScreenGuiLink> link(new ScreenGuiLink());
    world.client.SetGuiLink(link);
    IntrusivePtr<UnitInventoryScreen> screen = Open<UnitInventoryScreen>(1);
    EXPECT_EQ(screen->GetName(), "UnitInventoryScreen");
    EXPECT_EQ(screen->GetCurrentIndex(), 1);
    EXPECT_FALSE(screen->GetComponent("icon2")->IsEnabled());
    screen->PressTarget(kInventoryListTarget, 1);
    screen->ReleaseTarget(kInventoryListTarget, 1);
    ASSERT_TRUE(screen->GetDesk().IsCarrying());
    ASSERT_TRUE(screen->GetPanel().HasCarriedPicture());

    PeerWriter update;
    update.Int(kUnits[1]).Int(uint64_t(0)).Int(uint64_t(0)).Int(uint64_t(0));
    PeerContainer container{51, 4, {PeerStuffItem::Weapon(41, 208)}, {}};
    container.Write(update);
    ASSERT_TRUE(world.client.Receive(217, update.Get()));
    EXPECT_FALSE(screen->GetDesk().IsCarrying());
    EXPECT_FALSE(screen->GetPanel().HasCarriedPicture());
    EXPECT_EQ(screen->GetCurrentIndex(), 1);
    EXPECT_EQ(screen->GetList(0)->GetItemCount(), 1);
    EXPECT_EQ(screen->GetDesk().sides[0]->GetStuffAt(0)->GetId(), 41);
    EXPECT_EQ(screen->GetDesk().ids[1], 0u);
}

// In battle on another player's turn the inventory is view-only with its
// line; closing it then sends nothing.
TEST_F(EquipScreens, InventoryOnAnotherPlayersTurnIsViewOnly)
{
    combat->inCombat = true;
    combat->turnPlayerId = kOwnPlayer + 1;
    IntrusivePtr<UnitInventoryScreen> screen = Open<UnitInventoryScreen>(0);
    EXPECT_FALSE(screen->IsEditable());
    EXPECT_NE(screen->GetComponent("status")->GetCaption().find(Local("Screen.Inventory.ViewOnly1")),
              std::string::npos);
    EXPECT_FALSE(screen->GetComponent("dropbutton")->IsEnabled());
    EXPECT_FALSE(screen->GetComponent("sortbutton")->IsEnabled());
    screen->GetDesk().ids[1] = 0;
    EXPECT_FALSE(screen->ApplyChanges(true));
    CloseAll();
    EXPECT_TRUE(SentIds().empty());
}

// Outside a battle the inventory drops after a question and sends 57 at
// close; the overload highlight plays once per crossing.
TEST_F(EquipScreens, InventoryOutsideBattleSendsTheTransferAtClose)
{
    IntrusivePtr<UnitInventoryScreen> screen = Open<UnitInventoryScreen>(0);
    ASSERT_TRUE(screen->IsEditable());
    EXPECT_EQ(screen->GetComponent("countvalue")->GetCaption(), "2/4");
    screen->PressTarget(kInventoryListTarget, 1);
    screen->ReleaseTarget(kInventoryListTarget, 1);
    EXPECT_TRUE(screen->GetComponent("dropbutton")->IsEnabled());
    screen->PressTarget(0, 0);
    EXPECT_EQ(screen->GetDesk().ids[0], 20u);
    CloseAll();
    EXPECT_EQ(SentIds(), (std::vector<int16_t>{57}));
    EXPECT_EQ(world.client.GetLobbyData().units[0]->GetEquippedStuffId(0), 20u);
}

} // namespace
