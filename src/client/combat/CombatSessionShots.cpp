/*
 * Turns one shot record into its consequences for the battle. OnShotResult resolves the weapon and
 * the shooter, which is a unit or else a trap, and lets PayForShot take points, ammunition and
 * wear from an own unit before anything is drawn. It then shows muzzle, projectile, flash and text
 * pops, limited by which of the two cells are seen. The planned flight's hold time links the later
 * steps: it times the projectile, flash and pops and then holds the queue for as long. Built keys
 * and picture counts are kept in m_shotPictures.
 */
#include "client/combat/CombatSession.h"

#include <algorithm>

#include "client/combat/ClickRules.h"
#include "client/combat/CombatMarkup.h"
#include "client/items/StuffRepository.h"
#include "client/items/WeaponPrototype.h"
#include "client/mapview/MapView.h"
#include "client/units/UnitFaceManager.h"
#include "core/Log.h"
#include "gui/LanguageManager.h"
#include "scene/AnimationKey.h"
#include "scene/EngineApplication.h"
#include "scene/NodeFactory.h"
#include "client/items/NameTables.h"

namespace {

const char* const OutOfAmmoPicture = "/object/status/eff_out_of_ammo.xml";
const char* const KillerPicture = "/object/status/eff_killer.xml";
const char* const BrokenWeaponPicture = "/object/status/eff_broken_weapon.xml";
const char* const BrokenWeaponSound = "/sound/weaponbroken.ogg";
const char* const KnockOutSound = "/sound/damage_critical.ogg";
const char* const ProjectileNode = "/object/effect/shot-grenade.xml";
const char* const SplashNode = "/object/effect/splash.xml";
const char* const TrapSplashNode = "/object/effect/splash-trap.xml";

// Fixed delay of the out-of-ammo pop; unlike the pops in ShowShotPops it does not wait for the
// flight's hold time.
constexpr int32_t OutOfAmmoDelayMs = 300;
constexpr int64_t MuzzleParticleMs = 500;
constexpr int32_t MuzzleLayer = 3;
constexpr int32_t ProjectileLayer = 4;
constexpr int32_t SplashLayer = 5;
// Added to the flight time for the splash, so a flight of 600 ms passes 620 to PlaceEffect.
constexpr int32_t SplashExtraMs = 20;
constexpr int32_t FlashLayer = 20;
constexpr uint32_t DamageBlindKind = 4;

StatusPop MarkedPop(const char* markup, const char* textKey, const char* picture)
{
    StatusPop pop;
    pop.text = markup + LanguageManager::Instance()->GetLocalText(textKey);
    pop.picture = picture;
    return pop;
}

// The weapon's sound, or its playlist when it names one.
void PlayWeaponSound(CombatSession& session, const StuffPrototype& weapon, bool silenced)
{
    // An empty name means the weapon is silent in this mode, so nothing is played.
    const std::string& name = weapon.GetSoundName(silenced);
    if (name.empty())
        return;
    if (name.find(".xml") != std::string::npos)
        session.PlayPlaylist(name);
    else
        session.PlaySound(name);
}

// A picture of a shot effect's file, or null (logged) when the weapon's
// class names no file or the file gives no node.
IntrusivePtr<SceneNode> ShotEffectNode(int32_t weaponType, const char* suffix)
{
    // The suffix picks which of the class's effect files is wanted; ShowMuzzle asks for "particle"
    // and "cloud".
    const std::string file = ShotEffectFile(weaponType, suffix);
    if (file.empty()) {
        LogLine(LogLevel::Warning) << "Shot of a weapon without a class: " << weaponType;
        return nullptr;
    }
    return NodeFactory::Instance()->CreateNode(file);
}

} // namespace

// Returns false when the weapon is unknown or an own unit cannot pay, and in both cases nothing is
// shown and the queue is not held. The record is still kept in m_lastShot, because it is stored
// before the checks.
bool CombatSession::OnShotResult(const ShotRecord& shot)
{
    m_lastShot = shot;
    // The id is narrowed to signed 16 bits, so one above 32767 is looked up as a negative number:
    // 58999 becomes -6537.
    const IntrusivePtr<StuffPrototype> prototype =
        StuffRepository::Instance()->FindStuffPrototype(int16_t(shot.weaponId));
    if (!prototype || prototype->GetKind() != StuffWeapon) {
        LogLine(LogLevel::Warning) << "Shot with weapon " << shot.weaponId << ", which is no weapon";
        return false;
    }
    // The cast relies on the kind check just above; PayForShot repeats it without a check of its
    // own and so depends on this one.
    const WeaponPrototype& weapon = static_cast<const WeaponPrototype&>(*prototype);
    const int32_t weaponType = weapon.GetWeaponType();

    const IntrusivePtr<CombatUnit> unit = m_units ? m_units->FindUnit(uint64_t(shot.shooterId)) : nullptr;
    // Traps share the shooter id field with units, so they are searched only when no unit has that
    // id. Both may end up null, and the steps below test for that.
    const IntrusivePtr<MapObject> trap =
        !unit && m_mapObjects ? m_mapObjects->Find(uint64_t(shot.shooterId)) : nullptr;
    const bool shooterSeen = IsCellSeen(shot.from);
    const bool targetSeen = IsCellSeen(shot.target);

    // Only own units (relation 0) are charged here. Payment comes first so that the screen refresh
    // below already shows the reduced points and ammunition.
    if (unit && unit->GetRelation() == 0) {
        if (!PayForShot(*unit, shot, prototype))
            return false;
        if (m_selectedUnitId != 0 && uint64_t(m_selectedUnitId) == unit->GetUnitId() && m_gameScreen)
            m_gameScreen->SetCurrentUnit(unit);
        SetActionMode(NoActionMode, 0);
        ClearEnemyMarkers();
    }
    if (unit && unit->GetMapNode() && shooterSeen)
        ShowMuzzle(*unit, shot.target, weaponType);
    if (trap)
        ShowTextPop(trap->GetCell(), LanguageManager::Instance()->GetLocalText("Message.Trap"), 0);
    // The view follows shots during the others' turn only; in the player's own turn it stays where
    // the player put it.
    if (targetSeen && !IsOwnTurn())
        ScrollToCell(shot.target);

    const bool silenced = (shot.flags & ShotRecord::Silenced) != 0;
    if (IsShotHeard(weaponType, silenced, shooterSeen, targetSeen))
        PlayWeaponSound(*this, weapon, silenced);

    // A temporary item, never put in a container, that serves only to ask the weapon's minimum
    // distance for the flight plan.
    StuffItem thrown;
    thrown.SetPrototype(shot.weaponId);
    const ShotFlight flight =
        PlanShotFlight(weaponType, ShotDistance(shot.from, shot.target), thrown.GetMinDistance(nullptr));
    if (flight.projectile)
        ShowProjectile(shot.from, shot.target, flight.raise, flight.arc, flight.holdMs);
    if (flight.trapSplash)
        PlaceEffect(shot.target, TrapSplashNode, 0, SplashLayer);
    // The comparison is strict: a weapon whose value equals the threshold gives no flash.
    if (weapon.GetDamageKindValue(DamageBlindKind) > BlindingThreshold)
        ShowBlindingFlash(flight.holdMs);

    ShowShotPops(shot, unit.Get(), trap.Get(), shooterSeen, targetSeen, flight.holdMs);
    // Holds back what is queued behind this shot until the flight time has passed, so later
    // results do not overtake the projectile.
    HoldQueueFor(flight.holdMs);
    return true;
}

// Returns false before anything is spent when there is no item to charge. The caller must have
// checked that the prototype is a weapon. Points, ammunition and wear are settled in that order,
// each on the unit's own state or container.
bool CombatSession::PayForShot(CombatUnit& unit, const ShotRecord& shot, const IntrusivePtr<StuffPrototype>& prototype)
{
    const WeaponPrototype& weapon = static_cast<const WeaponPrototype&>(*prototype);
    const IntrusivePtr<GameContainer>& container = unit.GetContainer();
    // An empty slot gives a bare-hands item, not null, so null here means the unit has no
    // container.
    IntrusivePtr<StuffItem> item = unit.GetEquippedStuff(1);
    bool builtIn = false;
    if (item && item->GetPrototypeId() != shot.weaponId) {
        // A sword or grenade launcher built into the weapon, or a grenade
        // thrown straight from the pack.
        builtIn = item->GetUpgradeProtoId(3) == shot.weaponId || item->GetUpgradeProtoId(2) == shot.weaponId;
        // With this effect the grenade comes from the pack, so the piece there replaces the
        // equipped weapon as the item to charge. If the pack holds none, the item becomes null and
        // the shot is refused below.
        if (weapon.GetWeaponType() == GrenadeShot && unit.GetStats().effects[EffectGrenadeInventory] != 0)
            item = container ? container->FindStuffByPrototype(shot.weaponId) : nullptr;
    }
    if (!item) {
        LogLine(LogLevel::Warning) << "Own unit " << unit.GetUnitId() << " shot with nothing to shoot with";
        return false;
    }
    // The suicide is charged as the special action it is, not as a throw.
    const bool suicide = (shot.flags & ShotRecord::Kamikaze) != 0;
    // A built-in weapon costs its own points, since item is still the weapon that carries it and
    // would give the wrong cost. The final false takes common points only and leaves move points
    // alone.
    unit.SpendActionPoints(suicide   ? SpecialActionCost(kKamikazeAction)
                           : builtIn ? weapon.GetAp()
                                     : item->GetUseCost(&unit.GetStats()),
                           false);

    const IntrusivePtr<StuffItem> ammo = shot.ammoId != 0 && container ? container->FindStuff(shot.ammoId) : nullptr;
    if (ammo) {
        // Computed in 32 bits so the result can go below zero. A stack of 30 with 10 per shot
        // keeps 20; a stack of 3 with 5 per shot gives -2 and is removed.
        const int32_t left = int32_t(ammo->GetCount()) - int32_t(weapon.GetBulletPerShot());
        if (left <= 0)
            container->RemoveStuff(ammo->GetId());
        else
            ammo->SetCount(int16_t(std::min<int32_t>(left, INT16_MAX)));
        // A weapon that takes no ammunition (a grenade) is its own: the shot
        // names the piece thrown, and it is out only with its last piece.
        const bool ownAmmo = weapon.GetSupplies().empty();
        // Must follow the removal above, or the stack just emptied would still be found and the
        // warning would not appear.
        const bool out = ownAmmo ? !container->FindStuffByPrototype(shot.weaponId) : !container->FindAmmoFor(prototype);
        // A unit that blows itself up is past needing ammunition.
        if (out && !suicide)
            ShowPop(unit.GetCell(), MarkedPop(CombatMarkup::Warning, "Message.OutOfAmmo", OutOfAmmoPicture),
                    OutOfAmmoDelayMs);
    }

    // For a built-in weapon the wear falls on the weapon carrying it, because item was not
    // replaced. The local pointer keeps the item alive even after the container drops it.
    if (item->HasAttrition()) {
        item->Wear(1);
        if (item->IsUsedUp()) {
            if (container)
                container->RemoveStuff(item->GetId());
            // The second weapon takes the place of a worn-out first one.
            Unit* record = unit.GetUnit().Get();
            // A worn-out item that was not in slot 1, such as a grenade from the pack, leaves both
            // slots as they are.
            if (record && record->GetEquippedStuffId(1) == uint64_t(item->GetId())) {
                // Slot 2 has to be copied before it is cleared: ids 41 and 87 become 87 and 0,
                // where 0 marks an empty slot.
                record->SetEquippedStuffId(1, record->GetEquippedStuffId(2));
                record->SetEquippedStuffId(2, 0);
            }
        }
    }
    return true;
}

// Needs a unit with a map node, which the caller checks. The figure turns towards the target and
// acts even when there is no map layer to draw the effects on.
void CombatSession::ShowMuzzle(CombatUnit& unit, const Point16& target, int32_t weaponType)
{
    unit.GetMapNode()->SetMotion(UnitFaceManager::GetDirectionIndex(target - unit.GetCell()), FaceActing);
    MapView& view = *MapView::Instance();
    const IntrusivePtr<SceneNode>& layer = view.GetMapLayer();
    if (!layer)
        return;
    const MuzzlePlacement placement =
        PlaceMuzzle(view.CellToScreen(unit.GetCell(), false), view.CellToScreen(target, false));

    if (IntrusivePtr<SceneNode> particles = ShotEffectNode(weaponType, "particle")) {
        // Rotation, timeout and position are set on a wrapping node, so the particle node inside
        // keeps the settings from its file.
        IntrusivePtr<SceneNode> group = new SceneNode();
        group->SetTimer(layer->GetTimer(), false, true);
        group->AddChild(particles);
        group->SetRotation(placement.rotation, false);
        group->SetTimeout(MuzzleParticleMs);
        group->SetLayer(MuzzleLayer, true);
        group->SetPosition(placement.particles, true);
        layer->AddChild(group);
        group->SetLifetime(0, false);
        ++m_shotPictures.particles;
    }
    if (!HasMuzzleSmoke(weaponType))
        return;
    // The smoke is placed without the shot's rotation and gets no timeout here, unlike the
    // particles.
    if (IntrusivePtr<SceneNode> smoke = ShotEffectNode(weaponType, "cloud")) {
        smoke->SetLayer(MuzzleLayer, true);
        smoke->SetPosition(placement.smoke, true);
        layer->AddChild(smoke);
        smoke->SetLifetime(0, false);
        ++m_shotPictures.smokes;
    }
}

void CombatSession::ShowProjectile(const Point16& from, const Point16& to, float raise, float arc, int32_t durationMs)
{
    MapView& view = *MapView::Instance();
    // The keys are built and stored before the layer is checked, so they exist even when no
    // picture is made. The callback maps each screen point back to its cell, which lets the
    // projectile's look depend on whether that cell is seen.
    m_shotPictures.lastProjectile = BuildProjectileKeys(
        view.CellToScreen(from, false), view.CellToScreen(to, false), raise, arc, durationMs,
        [this, &view](const Vector2& point) { return IsCellSeen(view.ScreenToCell(point, false)); });
    const IntrusivePtr<SceneNode>& layer = view.GetMapLayer();
    IntrusivePtr<SceneNode> node = layer ? NodeFactory::Instance()->CreateNode(ProjectileNode) : nullptr;
    if (node) {
        node->SetTimer(layer->GetTimer(), true, true);
        // Read only after SetTimer, because the keys must count on the layer's clock. Key times
        // are relative to the launch: with start at 10000, a key at 250 is due at 10250.
        const int64_t start = node->Now();
        node->SetTimeout(durationMs);
        node->SetLayer(ProjectileLayer, true);
        node->SetAlpha(0);
        // Taking the first key requires a list that is not empty, which BuildProjectileKeys has to
        // guarantee.
        const ProjectileKey& first = m_shotPictures.lastProjectile.front();
        node->SetPosition(Vector3(first.position.x, first.position.y, ProjectileDepth), true);
        for (const ProjectileKey& key : m_shotPictures.lastProjectile) {
            IntrusivePtr<AnimationKey> animation = new AnimationKey(start + key.time);
            animation->SetPosition(Vector3(key.position.x, key.position.y, ProjectileDepth));
            animation->SetColour(key.colour);
            node->AddKey(animation);
        }
        layer->AddChild(node);
        ++m_shotPictures.projectiles;
    }
    // Runs even when the projectile node could not be made, so the impact is still shown.
    PlaceEffect(to, SplashNode, durationMs + SplashExtraMs, SplashLayer);
}

void CombatSession::ShowBlindingFlash(int32_t delayMs)
{
    m_shotPictures.lastFlash = BuildFlashKeys(delayMs);
    // Without a battle's view on the scene there is nothing to cover.
    const IntrusivePtr<SceneNode>& layer = MapView::Instance()->GetMapLayer();
    if (!layer)
        return;
    IntrusivePtr<SceneNode> flash = new SceneNode();
    flash->SetTimer(layer->GetTimer(), false, true);
    // The quad starts in the clear colour, and the keys added below change it over time, counted
    // from the flash's own clock.
    QuadGeometry quad(1.0f, 1.0f, ViewWidth, ViewHeight);
    quad.SetColour(FlashClearColour);
    flash->SetQuad(quad);
    flash->SetLayer(FlashLayer, false);
    const int64_t start = flash->Now();
    flash->SetTimeout(FlashLifetime(delayMs));
    for (const FlashKey& key : m_shotPictures.lastFlash)
        flash->AddColourKey(start + key.time, key.colour);
    // The flash goes to the application, not to the map layer, though it runs on that layer's
    // timer.
    EngineApplication::Instance()->AddNode(flash, true, true);
    ++m_shotPictures.flashes;
}

void CombatSession::ShowShotPops(const ShotRecord& shot, const CombatUnit* unit, const MapObject* trap,
                                 bool shooterSeen, bool targetSeen, int32_t delayMs)
{
    if (shooterSeen && shot.killer != 0) {
        // The killer pop belongs to the shooter; with neither unit nor trap known the cell falls
        // back to (-1, -1).
        const Point16 cell = unit ? unit->GetCell() : trap ? trap->GetCell() : Point16(-1, -1);
        ShowPop(cell, MarkedPop(CombatMarkup::Killer, "Message.Killer", KillerPicture), delayMs);
    }
    // These two pops need a unit, so a trap never reports a broken weapon or a suicide. The sound
    // starts at once while the pop waits for delayMs.
    if (shooterSeen && unit) {
        if (shot.flags & ShotRecord::WeaponBroken) {
            PlaySound(BrokenWeaponSound);
            ShowPop(unit->GetCell(), MarkedPop(CombatMarkup::Warning, "Message.BrokenWeapon", BrokenWeaponPicture), delayMs);
        }
        if (shot.flags & ShotRecord::Kamikaze)
            ShowPop(unit->GetCell(), MarkedPop(CombatMarkup::Warning, "Message.Kamikaze", ""), delayMs);
    }
    // Depends on the target's cell alone, so a knock-out is shown even when the shooter is out of
    // sight.
    if (targetSeen && (shot.flags & ShotRecord::KnockOut)) {
        ShowPop(shot.target, MarkedPop(CombatMarkup::Warning, "Message.KnockOut", ""), delayMs);
        PlaySound(KnockOutSound);
    }
}
