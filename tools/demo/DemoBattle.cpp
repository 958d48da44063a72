#include "demo/DemoBattle.h"

#include <array>
#include <string>

#include "client/combat/CombatSession.h"
#include "client/combat/CursorRules.h"
#include "client/levelgen/LocationManager.h"
#include "client/mapview/MapView.h"
#include "client/screens/battle/GameScreen.h"
#include "client/screens/unit/UnitInventoryScreen.h"
#include "demo/DemoScreens.h"
#include "peer/PeerCombatCommands.h"
#include "scene/EngineApplication.h"

namespace {

const int64_t kOwnId = DemoBattleOwnId;
const uint8_t kOwnTeam = 1;
const int16_t kUnitLevel = 5;
const float kOwnViewRadius = 6.0f;
// The selected unit's points, and where the hovered cell lies from it: six
// steps, two more than the points reach.
const int8_t kSelectedMovePoints = 2;
const int8_t kSelectedCommonPoints = 2;
const Point16 kHoverOffset(6, 2);
// A minute and a quarter of the own turn left.
const int32_t kDemoTurnTime = 75000;
// The view's centre in window coordinates.
const Vector2 kViewCentre(400.0f, 300.0f);
// A figure's legs stand this far above the middle of its cell.
const float kLegsAboveFeet = 12.0f;

struct DemoSide {
    int64_t playerId;
    const char* name;
    uint8_t team;
    int8_t colour;
};

const DemoSide kSides[] = {
    {kOwnId, DemoWorld::CannedAccountName, kOwnTeam, 0},
    {1002, "Sigrun", kOwnTeam, 1},
    {1003, "Torvald", 2, 2},
    {1004, "Ylva", 2, 3},
};

// The first own unit's stuff, by sample prototype: a rifle with a bayonet
// built in, in hand, and what fills the action panel beside it.
const uint16_t kBayonetRifle = 13;
const uint16_t kOptic = 40;
const uint16_t kGrenade = 14;
const uint16_t kKnife = 10;
const uint16_t kCarried[] = {kOptic, kGrenade, kGrenade, 60, 80, 80};
const int16_t kCarriedCounts[] = {1, 3, 2, 1, 2, 1};
// The stack of three grenades among them, and a knife the unit may take.
const int64_t kGrenadeStackId = kOwnId * 100 + 3;
const int64_t kKnifeId = kOwnId * 100 + 50;
// Where a grenade or the optic aims from the selected unit.
const Point16 kAimOffset(4, 1);
const float kCarryReserve = 20.0f;

// The unit carries the rifle, an optic, two stacks of grenades, a trap and
// two stacks of bandages, throws grenades from its pack and has points to
// spend on them.
void EquipDemoUnit(LobbyData& lobby, CombatUnit& unit)
{
    IntrusivePtr<GameContainer> stuff = new GameContainer(kOwnId * 100, 20);
    IntrusivePtr<StuffItem> rifle = new StuffItem();
    rifle->SetPrototype(kBayonetRifle);
    rifle->SetId(kOwnId * 100 + 1);
    stuff->AddStuff(rifle, -1);
    for (size_t i = 0; i < sizeof(kCarried) / sizeof(kCarried[0]); ++i) {
        IntrusivePtr<StuffItem> item = new StuffItem();
        item->SetPrototype(kCarried[i]);
        item->SetId(kOwnId * 100 + 2 + int64_t(i));
        item->SetCount(kCarriedCounts[i]);
        stuff->AddStuff(item, -1);
    }
    unit.SetContainer(stuff);
    unit.GetUnit()->SetEquippedStuffId(1, uint64_t(rifle->GetId()));
    unit.GetStats().effects[EffectGrenadeInventory] = 1;
    // Strong enough to carry all of it without being overloaded.
    unit.GetStats().features[FeatureMaxStuffWeight] += kCarryReserve;
    unit.GetState().commonPoints = 6;
    unit.GetState().movePoints = 3;
    lobby.units[0] = unit.GetUnit();
    lobby.unitContainers[0] = stuff;
}

} // namespace

PeerGameStart DemoBattleStartOn(uint16_t mapSetting)
{
    PeerGameStart start;
    start.game.gameId = 77;
    start.game.name = "Demo battle";
    start.game.mapSettingId = mapSetting;
    start.game.seed = 7;
    for (const DemoSide& side : kSides) {
        PeerGamePlayer player;
        player.team = side.team;
        player.colourIndex = side.colour;
        player.profile.playerId = side.playerId;
        player.profile.name = side.name;
        for (int64_t slot = 0; slot < 3; ++slot) {
            const int64_t unitId = side.playerId * 10 + slot;
            player.profile.teamUnitIds[size_t(slot)] = unitId;
            PeerCombatUnit unit;
            unit.level = kUnitLevel;
            unit.team = side.team;
            unit.state.hitPoints = 12;
            unit.unit.ownerId = uint64_t(side.playerId);
            unit.unit.unitId = uint64_t(unitId);
            unit.unit.name = std::string(side.name) + " " + std::to_string(slot + 1);
            // Body, eyes, hair and shirt of the sample face elements.
            unit.unit.face.base[0] = 1;
            unit.unit.face.base[2] = 201;
            unit.unit.face.base[6] = slot == 1 ? 602 : 601;
            unit.unit.face.base[7] = 701;
            start.units.push_back(unit);
        }
        start.players.push_back(player);
    }
    return start;
}

Point16 FreeCellNear(const CombatSession& session, Point16 wanted, int16_t width)
{
    const auto free = [&session](const Point16& cell) {
        return session.IsCellFree(cell) && !session.GetUnits()->FindActiveUnitAt(cell);
    };
    for (int16_t reach = 0; reach < 30; ++reach)
        for (int16_t dy = int16_t(-reach); dy <= reach; ++dy)
            for (int16_t dx = int16_t(-reach); dx <= reach; ++dx) {
                const Point16 cell(int16_t(wanted.x + dx), int16_t(wanted.y + dy));
                bool fits = true;
                for (int16_t step = 0; step < width && fits; ++step)
                    fits = free(Point16(int16_t(cell.x + step), cell.y));
                if (fits)
                    return cell;
            }
    return wanted;
}

namespace {

// The pointer at a point of the view.
void PutPointer(const Vector2& at)
{
    EngineApplication::Instance()->GetGraphics().SetMousePos(at.x + kViewCentre.x, at.y + kViewCentre.y);
}

// The selected unit points at a free cell past the points it has, and the
// pointer stands on that cell, with the camera on the unit.
void HoverPastThePoints(CombatSession& session, const CombatUnit& unit)
{
    MapView* view = MapView::Instance();
    view->SetScrollPosition(view->GetScrollTarget());
    const Point16 from = unit.GetCell();
    const Point16 wanted(int16_t(from.x + kHoverOffset.x), int16_t(from.y + kHoverOffset.y));
    const Point16 hovered = FreeCellNear(session, wanted, 1);
    session.HoverCell(hovered, true);
    // The pointer stands on the cell, so the screen's first input step
    // hovers the same cell and keeps the preview.
    PutPointer(view->CellToScreen(hovered, true));
}

} // namespace

IntrusivePtr<Screen> OpenDemoBattle(DemoWorld& world, CombatSession& session)
{
    // The session keeps the lobby data the client reaches: installed first,
    // so that the battle knows the own player.
    world.client.SetCombatLink(&session);
    LobbyData& lobby = world.client.GetLobbyData();
    lobby.profile = new PlayerProfile(0, DemoWorld::CannedAccountName, 1);
    lobby.profile->playerId = kOwnId;
    lobby.profile->experience = 500;
    // The player's level allows the rifle in hand.
    lobby.profile->level = kUnitLevel;
    for (int32_t slot = 0; slot < LobbyData::UnitCount; ++slot)
        lobby.profile->teamUnitIds[size_t(slot)] = uint64_t(kOwnId * 10 + slot);
    GameScreen::InstallIn(session, world.client, *LocationManager::Instance());

    PeerWriter writer;
    DemoBattleStartOn(1).Write(writer);
    const PeerBytes bytes = writer.Get();
    IntrusivePtr<MemoryFile> data = new MemoryFile(long(bytes.size()));
    data->Write(bytes.data(), long(bytes.size()));
    data->Seek(0, BaseFile::SeekBegin);
    session.SetGameData(data);
    if (!session.StartCombat())
        return nullptr;

    // The own team around the middle, the others in two groups beyond it.
    const Point16 middle(int16_t(session.GetLevel()->GetWidth() / 2), int16_t(session.GetLevel()->GetHeight() / 2));
    const std::array<Point16, 4> groups = {Point16(0, 0), Point16(-4, 3), Point16(6, -5), Point16(7, 4)};
    const CombatUnitList::Units& units = session.GetUnits()->GetUnits();
    for (size_t index = 0; index < units.size(); ++index) {
        const Point16 offset = groups[index / 3];
        const Point16 wanted(int16_t(middle.x + offset.x + int16_t(index % 3) * 2), int16_t(middle.y + offset.y));
        units[index]->MoveTo(FreeCellNear(session, wanted, 1), int32_t(index % 8));
        if (units[index]->GetRelation() == 0)
            session.GetLevel()->SetViewSource(units[index]->GetCell(), kOwnViewRadius, 1);
    }
    IntrusivePtr<CombatUnit> hurt = units[1];
    hurt->ChangeHp(-7);
    IntrusivePtr<CombatUnit> poisoned = units[2];
    poisoned->GetState().poison = 4;
    poisoned->GetMapNode()->SetStatusIcons(poisoned->GetState(), poisoned->IsOverloaded());
    EquipDemoUnit(world.client.GetLobbyData(), *units[0]);
    session.OnTurnChange(kOwnId, kDemoTurnTime);
    session.RefreshFogOfWar(false);
    // What the server's map update after the placement would leave: the
    // walkable cells, from which the selection's distance map is made.
    session.SetObstacleGrid(session.GetLevel()->GetOccupancyGrid(1));
    IntrusivePtr<CombatUnit> selected = units[0];
    selected->GetState().movePoints = kSelectedMovePoints;
    selected->GetState().commonPoints = kSelectedCommonPoints;
    session.SelectUnit(int64_t(selected->GetUnitId()));
    HoverPastThePoints(session, *selected);
    return session.GetGameScreen();
}

namespace {

// The pointer on the cell, previewed as the screen's first input step
// would: that step finds the same cell and keeps the preview.
void PointAt(CombatSession& session, const Point16& cell)
{
    session.HoverCell(cell, true);
    PutPointer(MapView::Instance()->CellToScreen(cell, true));
}

// A free cell about the aim's distance from the unit.
Point16 AimedCell(const CombatSession& session, const CombatUnit& unit)
{
    const Point16 from = unit.GetCell();
    return FreeCellNear(session, Point16(int16_t(from.x + kAimOffset.x), int16_t(from.y + kAimOffset.y)), 1);
}

// The cell of the enemy nearest the unit.
Point16 NearestEnemy(const CombatSession& session, const CombatUnit& unit)
{
    Point16 nearest = unit.GetCell();
    float best = 1e9f;
    for (const IntrusivePtr<CombatUnit>& other : session.GetUnits()->GetUnits()) {
        const Vector2 d(float(other->GetCell().x - unit.GetCell().x), float(other->GetCell().y - unit.GetCell().y));
        if (other->GetRelation() == EnemyRelation && d.Length() < best) {
            best = d.Length();
            nearest = other->GetCell();
        }
    }
    return nearest;
}

// A new item of the prototype in the unit's pack.
IntrusivePtr<StuffItem> Carry(CombatUnit& unit, uint16_t prototypeId, int64_t itemId)
{
    IntrusivePtr<StuffItem> item = new StuffItem();
    item->SetPrototype(prototypeId);
    item->SetId(itemId);
    unit.GetContainer()->AddStuff(item, -1);
    return item;
}

} // namespace

IntrusivePtr<Screen> OpenDemoBattleAim(DemoWorld& world, CombatSession& session, DemoAim aim)
{
    IntrusivePtr<Screen> battle = OpenDemoBattle(world, session);
    auto* screen = dynamic_cast<GameScreen*>(battle.Get());
    if (!screen)
        return battle;
    IntrusivePtr<CombatUnit> selected = session.FindSelectedUnit();
    // Enough for the grenade, the optic or the knife, and no more icons
    // than the action-point row shows.
    selected->GetState().commonPoints = 4;
    selected->GetState().movePoints = 0;
    Point16 target = AimedCell(session, *selected);
    switch (aim) {
    case DemoAim::OutOfReach:
        // A knife in hand, pointed at the nearest enemy.
        selected->GetUnit()->SetEquippedStuffId(1, uint64_t(Carry(*selected, kKnife, kKnifeId)->GetId()));
        screen->SetCurrentUnit(selected);
        session.SetActionMode(0, 0);
        target = NearestEnemy(session, *selected);
        break;
    case DemoAim::Grenade:
        session.UseItem(kGrenade, 0);
        break;
    case DemoAim::Optic:
        session.UseItem(kOptic, 0);
        break;
    }
    PointAt(session, target);
    return battle;
}

IntrusivePtr<Screen> OpenDemoBattleSwap(DemoWorld& world, CombatSession& session)
{
    IntrusivePtr<Screen> battle = OpenDemoBattle(world, session);
    auto* screen = dynamic_cast<GameScreen*>(battle.Get());
    if (!screen)
        return battle;
    IntrusivePtr<CombatUnit> selected = session.FindSelectedUnit();
    selected->GetUnit()->SetEquippedStuffId(2, uint64_t(kGrenadeStackId));
    screen->SetCurrentUnit(selected);
    // On the swap button: its first input step slides the slot out.
    if (const IntrusivePtr<GUIComponent> swap = screen->GetComponent("swapweaponbutton")) {
        const Vector3 at = swap->GetWorldPosition();
        PutPointer(Vector2(at.x, at.y));
    }
    return battle;
}

IntrusivePtr<Screen> OpenDemoBattleInventory(DemoWorld& world, CombatSession& session)
{
    if (!OpenDemoBattle(world, session))
        return nullptr;
    const int32_t slot = world.client.GetLobbyData().FindUnitSlot(session.GetSelectedUnitId());
    return new UnitInventoryScreen(world.client, slot < 0 ? 0 : slot);
}

IntrusivePtr<Screen> OpenDemoBattleHint(DemoWorld& world, CombatSession& session)
{
    IntrusivePtr<Screen> battle = OpenDemoBattle(world, session);
    if (!battle)
        return nullptr;
    // The second unit of the own team is the hurt one. The screen's first
    // input step hovers its cell, once the pointer's hint can be shown.
    const IntrusivePtr<CombatUnit> hurt = session.GetUnits()->GetUnits()[1];
    session.HoverCell(Point16(-1, -1), true);
    // On the figure's legs, still over its cell.
    PutPointer(MapView::Instance()->CellToScreen(hurt->GetCell(), true) - Vector2(0.0f, kLegsAboveFeet));
    return battle;
}

IntrusivePtr<Screen> OpenDemoBattleChat(DemoWorld& world, CombatSession& session)
{
    IntrusivePtr<Screen> battle = OpenDemoBattle(world, session);
    auto* screen = dynamic_cast<GameScreen*>(battle.Get());
    if (!screen)
        return battle;
    for (const char* line : {"Torvald: we hold the shed, come and get us", "Haldor's turn", "Sigrun: moving up on the left",
                             "Ylva hits Sigrun 2 for 7", "Haldor: hold the fence"})
        screen->AddLogMessage(line);
    screen->ToggleChat();
    return battle;
}
