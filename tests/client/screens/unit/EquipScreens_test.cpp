#include "client/screens/unit/UnitInventoryScreen.h"
#include "client/screens/unit/UnitStorageScreen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "client/items/ItemFixtures.h"
#include "client/protocol/ChatLog.h"
#include "client/protocol/ClientLoopback.h"
#include "client/protocol/LobbyData.h"
#include "client/screens/ScreenGuiLink.h"
#include "client/screens/StuffListLooks.h"
#include "client/screens/TradeFixtures.h"
#include "client/units/UnitHintHeader.h"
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

// The deepest world depth of the node and everything under it: the part
// drawn furthest back.
float FurthestDepthOf(const SceneNode& node)
{
    float depth = node.GetWorldPosition().z;
    if (const IntrusivePtr<ChildSet> children = node.GetChildren())
        for (const IntrusivePtr<HierarchyNode>& child : children->nodes)
            depth = std::max(depth, FurthestDepthOf(*NodeAs<SceneNode>(child.Get())));
    return depth;
}

bool ShowsTextureUnder(const SceneNode& node, const std::string& texture)
{
    if (node.GetTextureName() == texture)
        return true;
    if (const IntrusivePtr<ChildSet> children = node.GetChildren())
        for (const IntrusivePtr<HierarchyNode>& child : children->nodes)
            if (ShowsTextureUnder(*NodeAs<SceneNode>(child.Get()), texture))
                return true;
    return false;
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
        UnitInventoryScreen::PlacedOnce() = false;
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

// The storage's lists stand in front of their frames: the frame's picture
// lay over the entries and dimmed every one, most plainly a white medkit
// of one piece, which looked unusable while its hint said nothing of it.
// Only a worn item is dimmed, and only an item the unit cannot use carries
// the disabled cross.
TEST_F(EquipScreens, ListEntriesStandInFrontOfTheirFramesAndOnlyTheUnusableAreMarked)
{
    LobbyData& lobby = world.client.GetLobbyData();
    lobby.storage->FindStuff(32)->SetCount(1);
    lobby.storage->AddStuff(MakeItem(200, 33), -1); // asks for a skill of 30
    IntrusivePtr<UnitStorageScreen> screen = Open<UnitStorageScreen>(0);
    const char* const disabled = "/texture/status/disabled.png";
    std::vector<int64_t> seen;
    for (int32_t side = 0; side < 2; ++side) {
        const IntrusivePtr<GUIComponent> frame = screen->GetComponent(side == 0 ? "inventory" : "storage");
        ASSERT_TRUE(frame && frame->GetNode());
        const float frameDepth = frame->GetNode()->GetWorldPosition().z;
        const ListWidget& list = *screen->GetList(side);
        for (int32_t index = 0; index < list.GetItemCount(); ++index) {
            const int64_t id = list.GetItem(index)->GetValue();
            // Some fixture prototypes have no picture.
            if (!list.GetItem(index)->node)
                continue;
            const IntrusivePtr<ChildSet> pictures = list.GetCell(index)->GetNode()->GetChildren();
            ASSERT_TRUE(pictures && !pictures->nodes.empty()) << "item " << id;
            const SceneNode& picture = *NodeAs<SceneNode>(pictures->nodes.begin()->Get());
            EXPECT_LT(FurthestDepthOf(picture), frameDepth) << "item " << id << " behind its frame";
            // The worn pistol alone is dimmed, beside its slot's marker.
            EXPECT_EQ(picture.GetAlpha(), id == 10 ? 0x88 : 0xFF) << "item " << id;
            EXPECT_EQ(ShowsTextureUnder(picture, disabled), id == 33) << "item " << id;
            seen.push_back(id);
        }
    }
    // The armour, the medkit and the gun have pictures.
    EXPECT_EQ(seen, (std::vector<int64_t>{20, 32, 33}));
}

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

// The colours the caption's glyphs are drawn in (shadows apart, which are black).
std::set<uint32_t> DrawnTextColours(const GUIComponent& label)
{
    std::set<uint32_t> colours;
    std::function<void(const SceneNode&)> look = [&](const SceneNode& node) {
        if (node.GetQuad().width > 0.0f && (node.GetQuad().colours[0] & 0x00FFFFFF) != 0)
            colours.insert(node.GetQuad().colours[0]);
        if (node.GetChildren())
            for (const IntrusivePtr<HierarchyNode>& child : node.GetChildren()->nodes)
                if (const SceneNode* inner = dynamic_cast<const SceneNode*>(child.Get()))
                    look(*inner);
    };
    if (label.GetCaptionNode())
        look(*label.GetCaptionNode());
    return colours;
}

// A storage item with the unit full locks the empty fitting slot, whose hint
// explains it; the worn one still lights.
TEST_F(EquipScreens, StorageLocksEmptySlotsForAFullUnit)
{
    world.client.GetLobbyData().unitContainers[0]->SetCapacity(2);
    IntrusivePtr<UnitStorageScreen> screen = Open<UnitStorageScreen>(0);
    const IntrusivePtr<GUIComponent> count = screen->GetComponent("inventorycountvalue");
    ASSERT_EQ(count->GetCaption(), "2/2");
    EXPECT_EQ(DrawnTextColours(*count), std::set<uint32_t>{kFullCountColour}) << "the full pack's count is orange at once";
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

namespace {

// The pointer and the left button through the device, as a player's hand
// moves them: a few frames at each point, so every component under the
// path sees the pointer pass.
class EquipDrags : public EquipScreens {
protected:
    ~EquipDrags() override { graphics->Hold(1, false); }

    void PointAt(const IntrusivePtr<GUIComponent>& component)
    {
        ASSERT_TRUE(component);
        const Vector3 at = component->GetWorldPosition();
        MoveMouse(at.x, at.y);
        Frames(2);
    }
    void Button(bool down)
    {
        graphics->Hold(1, down);
        Frames(2);
    }
    // Moves with the button held from one component to the other in steps.
    void DragTo(const IntrusivePtr<GUIComponent>& from, const IntrusivePtr<GUIComponent>& to)
    {
        const Vector3 a = from->GetWorldPosition();
        const Vector3 b = to->GetWorldPosition();
        for (int step = 1; step <= 4; ++step) {
            MoveMouse(a.x + (b.x - a.x) * float(step) / 4.0f, a.y + (b.y - a.y) * float(step) / 4.0f);
            Frame();
        }
        Frames(2);
    }
};

TEST_F(EquipDrags, AnItemDraggedWithTheButtonHeldDropsWhereTheButtonComesUp)
{
    IntrusivePtr<UnitStorageScreen> screen = Open<UnitStorageScreen>(0);
    const IntrusivePtr<GUIComponent> shotgun = screen->GetList(1)->GetCell(0);
    const IntrusivePtr<GUIComponent> slot = screen->GetComponent("weaponslot2");
    PointAt(shotgun);
    Button(true);
    ASSERT_TRUE(screen->GetDesk().IsCarrying()) << "the press picks the item up";
    DragTo(shotgun, slot);
    EXPECT_TRUE(screen->GetDesk().IsCarrying()) << "still held on the way";
    Button(false);
    EXPECT_FALSE(screen->GetDesk().IsCarrying());
    EXPECT_EQ(screen->GetDesk().ids[2], 31u);
    EXPECT_EQ(StuffIdsIn(*world.client.GetLobbyData().storage), (std::vector<int64_t>{32}));
    EXPECT_FALSE(screen->GetPanel().HasCarriedPicture());
}

// The press's frame builds the carried picture; when that frame is slow the
// pointer reaches the slot and the button comes up before the next step, so
// the slot never sees the button down over it. The drag lands all the same.
TEST_F(EquipDrags, AHeldDragLandsWhenTheButtonComesUpInTheStepThatReachesTheTarget)
{
    IntrusivePtr<UnitStorageScreen> screen = Open<UnitStorageScreen>(0);
    const IntrusivePtr<GUIComponent> shotgun = screen->GetList(1)->GetCell(0);
    const IntrusivePtr<GUIComponent> slot = screen->GetComponent("weaponslot2");
    PointAt(shotgun);
    graphics->Hold(1, true);
    Frame();
    ASSERT_TRUE(screen->GetDesk().IsCarrying()) << "the press picks the item up";
    const Vector3 at = slot->GetWorldPosition();
    MoveMouse(at.x, at.y);
    graphics->Hold(1, false);
    Frames(2);
    EXPECT_FALSE(screen->GetDesk().IsCarrying()) << "the item stays on the pointer";
    EXPECT_EQ(screen->GetDesk().ids[2], 31u);
    EXPECT_FALSE(screen->GetPanel().HasCarriedPicture());
}

TEST_F(EquipDrags, AnItemDraggedOntoAnotherUnitGoesIntoItsStuff)
{
    IntrusivePtr<UnitStorageScreen> screen = Open<UnitStorageScreen>(0);
    const IntrusivePtr<GUIComponent> medkit = screen->GetList(1)->GetCell(1);
    const IntrusivePtr<GUIComponent> icon = screen->GetComponent("icon3");
    PointAt(medkit);
    Button(true);
    ASSERT_TRUE(screen->GetDesk().IsCarrying());
    DragTo(medkit, icon);
    Button(false);
    EXPECT_FALSE(screen->GetDesk().IsCarrying());
    EXPECT_EQ(StuffIdsIn(*world.client.GetLobbyData().unitContainers[2]), (std::vector<int64_t>{12, 22, 32}));
    EXPECT_EQ(StuffIdsIn(*world.client.GetLobbyData().storage), (std::vector<int64_t>{31}));
    EXPECT_EQ(screen->GetCurrentIndex(), 0) << "the screen stays on its unit";
}

// A click picks up and a second click somewhere else puts down.
TEST_F(EquipDrags, ClickThenClickStillMovesTheItem)
{
    IntrusivePtr<UnitStorageScreen> screen = Open<UnitStorageScreen>(0);
    PointAt(screen->GetList(1)->GetCell(0));
    Button(true);
    Button(false);
    ASSERT_TRUE(screen->GetDesk().IsCarrying()) << "a release on the same spot keeps it";
    PointAt(screen->GetComponent("weaponslot2"));
    Button(true);
    Button(false);
    EXPECT_FALSE(screen->GetDesk().IsCarrying());
    EXPECT_EQ(screen->GetDesk().ids[2], 31u);
}

// Whatever ends the carry, the drop button follows it: the right button
// through the device puts the item back and disables it.
TEST_F(EquipDrags, TheDropButtonFollowsTheCarryAlsoAfterTheRightButton)
{
    IntrusivePtr<UnitInventoryScreen> screen = Open<UnitInventoryScreen>(0);
    const IntrusivePtr<GUIComponent> drop = screen->GetComponent("dropbutton");
    ASSERT_FALSE(drop->IsEnabled());
    PointAt(screen->GetComponent("weaponslot1"));
    Button(true);
    Button(false);
    ASSERT_TRUE(screen->GetDesk().IsCarrying());
    EXPECT_TRUE(drop->IsEnabled());
    EXPECT_EQ(screen->GetDesk().ids[1], 0u);
    graphics->Hold(2, true);
    Frames(2);
    graphics->Hold(2, false);
    Frames(2);
    EXPECT_FALSE(screen->GetDesk().IsCarrying());
    EXPECT_EQ(screen->GetDesk().ids[1], 10u) << "back into its slot";
    EXPECT_FALSE(drop->IsEnabled());
}

// Each screen's unit icons tell the unit's skills under its name.
TEST_F(EquipScreens, UnitIconsHintTheUnitsHeader)
{
    LobbyData& lobby = world.client.GetLobbyData();
    for (int32_t mode = 0; mode < 2; ++mode) {
        SCOPED_TRACE(mode);
        // Held by the screen manager while open.
        EquipScreen* screen = mode == 0 ? static_cast<EquipScreen*>(Open<UnitInventoryScreen>(0).Get())
                                        : static_cast<EquipScreen*>(Open<UnitStorageScreen>(0).Get());
        for (int32_t i = 0; i < 3; ++i) {
            const std::string hint = screen->GetComponent("icon" + std::to_string(i + 1))->GetHint();
            EXPECT_FALSE(hint.empty());
            EXPECT_EQ(hint, BuildUnitHintHeader(*lobby.units[i], 10, true));
        }
        CloseAll();
    }
}

// The units' figures are drawn with their icons' pictures, not on a layer
// under the screen's panel.
TEST_F(EquipScreens, UnitFiguresShareTheirIconsLayer)
{
    for (int32_t mode = 0; mode < 2; ++mode) {
        SCOPED_TRACE(mode);
        EquipScreen* screen = mode == 0 ? static_cast<EquipScreen*>(Open<UnitInventoryScreen>(0).Get())
                                        : static_cast<EquipScreen*>(Open<UnitStorageScreen>(0).Get());
        for (int32_t i = 0; i < 3; ++i) {
            const IntrusivePtr<SceneNode>& icon = screen->GetComponent("icon" + std::to_string(i + 1))->GetNode();
            ASSERT_TRUE(icon);
            EXPECT_GT(icon->GetLayer(), 0);
            int32_t figureNodes = 0;
            std::vector<const SceneNode*> open{icon.Get()};
            while (!open.empty()) {
                const SceneNode* node = open.back();
                open.pop_back();
                EXPECT_EQ(node->GetLayer(), icon->GetLayer()) << "icon " << i + 1;
                if (!node->GetChildren())
                    continue;
                for (const IntrusivePtr<HierarchyNode>& child : node->GetChildren()->nodes) {
                    open.push_back(NodeAs<SceneNode>(child.Get()));
                    ++figureNodes;
                }
            }
            EXPECT_GT(figureNodes, 0) << "icon " << i + 1 << " holds a figure";
        }
        CloseAll();
    }
}

// A player with no experience sees where to take a weapon and, once it is
// carried, where to put it; with any experience, nothing.
TEST_F(EquipScreens, BeginnerHintsShowOnlyAtExperienceZero)
{
    LobbyData& lobby = world.client.GetLobbyData();
    for (int64_t experience : {int64_t(0), int64_t(1)}) {
        SCOPED_TRACE(experience);
        // The first weapon slot empty: the pistol is to be taken and placed.
        lobby.units[0]->SetEquippedStuffId(1, 0);
        UnitInventoryScreen::PlacedOnce() = false;
        lobby.profile->experience = experience;
        IntrusivePtr<UnitInventoryScreen> screen = Open<UnitInventoryScreen>(0);
        const bool shown = experience == 0;
        EXPECT_EQ(screen->ShowsBeginnerHints(), shown);
        ASSERT_EQ(bool(screen->GetTakeHint()), shown);
        EXPECT_FALSE(screen->GetPlaceHint());
        if (shown) {
            const IntrusivePtr<ListItemData> pistol = screen->GetList(0)->GetItem(0);
            ASSERT_EQ(pistol->GetValue(), 10);
            EXPECT_EQ(screen->GetTakeHint()->GetParent(), pistol->node.Get()) << "on the suggested weapon";
        }
        screen->PressTarget(kInventoryListTarget, 0);
        screen->ReleaseTarget(kInventoryListTarget, 0);
        ASSERT_TRUE(screen->GetDesk().IsCarrying());
        EXPECT_FALSE(screen->GetTakeHint());
        ASSERT_EQ(bool(screen->GetPlaceHint()), shown);
        if (shown) {
            const Vector3 slot = screen->GetComponent("weaponslot1")->GetWorldPosition();
            EXPECT_EQ(screen->GetPlaceHint()->GetPosition().x, slot.x);
            EXPECT_EQ(screen->GetPlaceHint()->GetPosition().y, slot.y);
        }
        screen->PressTarget(1, 0);
        EXPECT_EQ(screen->GetDesk().ids[1], 10u);
        EXPECT_FALSE(screen->GetPlaceHint());
        EXPECT_TRUE(UnitInventoryScreen::PlacedOnce()) << "any put-down on a slot counts";
        CloseAll();
    }
    // Once placed, the hints do not come back at experience 0.
    lobby.profile->experience = 0;
    lobby.units[0]->SetEquippedStuffId(1, 0);
    IntrusivePtr<UnitInventoryScreen> again = Open<UnitInventoryScreen>(0);
    EXPECT_FALSE(again->ShowsBeginnerHints());
    EXPECT_FALSE(again->GetTakeHint());
    UnitInventoryScreen::PlacedOnce() = false;
}

} // namespace
