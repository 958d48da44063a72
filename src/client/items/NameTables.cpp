/*
 * Defines the shared constants: view geometry, paths, mark-up, screen names and name tables. In a
 * table the position is the data: FindName turns a name from a file into its index, and code such
 * as PlayerAbility::GetLocalName turns an index back into a name, so inserting or reordering
 * entries changes what a stored index means. The header must be included here, since a
 * namespace-scope const without an earlier extern declaration would be private to this file. Table
 * lengths are repeated in the header and must agree. A list shorter than its length would end in
 * null pointers, which FindName cannot compare.
 */
#include "client/items/NameTables.h"

#include <cmath>

const Vector3 ZeroVector3(0.0f, 0.0f, 0.0f);
const Vector2 ZeroVector2(0.0f, 0.0f);
// A text of one character, neither an empty text nor a null pointer.
const char* const ZeroString = "0";

// The square root of 900 + 3600 is about 67.08, and half of it about 33.54. The sum is done in
// double and narrowed to float once, at the end.
const float ViewTileHalfDiagonal = float(std::sqrt(30.0 * 30.0 + 60.0 * 60.0) * 0.5);
const Vector2 ViewMin(-400.0f, -300.0f);
const Vector2 ViewMax(400.0f, 300.0f);
// Width is 400 - (-400) = 800 and height 300 - (-300) = 600. Definitions in one file are
// initialised from top to bottom, so the corners must stay above these two, and these two above
// the tile counts.
const float ViewWidth = ViewMax.x - ViewMin.x;
const float ViewHeight = ViewMax.y - ViewMin.y;
const int32_t ViewTilesAcross = int32_t(std::sqrt(2.0) / 60.0 * ViewWidth) + 1;
const int32_t ViewTilesDown = int32_t(std::sqrt(2.0) / 30.0 * ViewHeight) + 1;
// Lies 100 units inside ViewMin on both axes.
const Vector3 ViewAnchor(-300.0f, -200.0f, -1.0f);

const char* const UnitLayerOrderFile = "data/preset/unitlayerorder.xml";
const char* const MaleUnitNameFile = "data/preset/male-unitname.xml";
const char* const FemaleUnitNameFile = "data/preset/female-unitname.xml";
const char* const SkillActionsFile = "data/preset/skillactions.xml";
const char* const LocationsFile = "data/preset/locations.xml";
const char* const DefaultStuffFile = "data/preset/-default-stuff.xml";
const char* const ShopAssortmentFile = "data/preset/-shopassortment.xml";
const char* const GameGiftFile = "data/preset/-gamegift.xml";
const char* const PrototypeFolder = "data/prototype";
// This and ClanPerkFolder begin with a slash and leave out the data/prototype part that
// FaceElementFolder spells out, so they are not complete paths by themselves.
const char* const UnitPerkFolder = "/perc";
const char* const ClanPerkFolder = "/perc2";
const char* const FaceElementFolder = "data/prototype/faceelement";
const char* const PackedNodeFolder = "data/-packednode";
const char* const GameExecutableName = "talvik.exe";

// A bare name, unlike the object constants below it, which hold a path with its extension.
const char* const BagObjectName = "bag";
const char* const DefaultGroundObject = "/object/levelgen/ground-concrete.xml";
const char* const UpgradeIconObject = "/object/status/upgrade_icon.xml";
const char* const EnemyStatusObject = "/object/status/enemystatus.xml";
const char* const CursorObjectMove = "/object/cursor/move.xml";
const char* const CursorObjectOpenContainer = "/object/cursor/opencontainer.xml";
const char* const CursorObjectOpenInventory = "/object/cursor/openinventory.xml";
const char* const CursorObjectOpenDoor = "/object/cursor/opendoor.xml";
const char* const CursorObjectPick = "/object/cursor/pick.xml";
const char* const CursorObjectTarget = "/object/cursor/target.xml";
const char* const CursorObjectCure = "/object/cursor/cure.xml";
const char* const CursorObjectTargetDisabled = "/object/cursor/targetdisabled.xml";
// The spelling inside the quotes is what has to match the file, whatever the constant is called,
// so changing it means renaming the file as well.
const char* const CursorObjectTargetFriendly = "/object/cursor/targetfrendly.xml";
const char* const CursorObjectArrowDisabled = "/object/cursor/arrowdisabled.xml";
const char* const CursorObjectArrowDrag = "/object/cursor/arrowdrag.xml";
const char* const CursorObjectHandDisabled = "/object/cursor/handdisabled.xml";
const char* const CursorObjectDisabled = "/object/cursor/disabled.xml";
const char* const SlotStuffObjects[3] = {
    "/object/slotstuff-armor.xml", "/object/slotstuff-weapon1.xml", "/object/slotstuff-weapon2.xml"};

const char* const MouseTextureNone = "/texture/gui/mouse/none.png";
const char* const MouseTextureLeft = "/texture/gui/mouse/leftbtn.png";
const char* const MouseTextureRight = "/texture/gui/mouse/rightbtn.png";
const char* const CursorTextureArrow = "/texture/gui/cursor/arrow.png";
const char* const CursorTextureHand = "/texture/gui/cursor/hand.png";

const char* const ApMarkupCommon = "#{ap_common}";
const char* const ApMarkupCommonH = "#{ap_common_h}";
const char* const ApMarkupMove = "#{ap_move}";
const char* const ApMarkupMoveH = "#{ap_move_h}";
const char* const ApMarkupVoid = "#{ap_void}";
// Colours are written with alpha first, so 0xFFFFFF00 is opaque yellow. Yellow and red carry four
// values, green and orange-red a single one.
const char* const YellowTextMarkup = "#{!0xFFFFFF00!0xFFFFFF00!0xFFFFFFFF!0xFFFFFFFF}";
const char* const RedTextMarkup = "#{!0xFFFF3333!0xFFFF3333!0xFFFFFFFF!0xFFFFFFFF}";
const char* const GreenTextMarkup = "#{!0xFF22FF22}";
const char* const OrangeRedTextMarkup = "#{!0xFFFF2200}";

const char* const PopupScreenName = "PopupScreen";
const char* const LocationScreenName = "LocationScreen";
const char* const MakeTeamScreenName = "MakeTeamScreen";
const char* const PlayerInfoScreenName = "PlayerInfoScreen";
const char* const ClanInfoScreenName = "ClanInfoScreen";
const char* const GameScreenName = "GameScreen";
const char* const PreGameScreenName = "PreGameScreen";
const char* const ChangeStuffScreenName = "ChangeStuffScreen";
const char* const UnitInventoryScreenName = "UnitInventoryScreen";
const char* const UnitStorageScreenName = "UnitStorageScreen";
const char* const TradeScreenName = "TradeScreen";
const char* const UnitPercScreenName = "UnitPercScreen";
const char* const ShopScreenName = "ShopScreen";
const char* const CheckOutScreenName = "CheckOutScreen";
const char* const MapScreenName = "MapScreen";
const char* const SelectTeamScreenName = "SelectTeamScreen";
const char* const OptionsScreenName = "OptionsScreen";
const char* const CreditsScreenName = "CreditsScreen";
const char* const LevelupScreenName = "LevelupScreen";
const char* const ApproveScreenName = "ApproveScreen";
const char* const MainMenuScreenName = "MainMenuScreen";

// Kept to plain ASCII letters, as in Francais and Espanol, so the byte-by-byte comparison in
// FindName does not depend on a text encoding.
const char* const LanguageNames[19] = {
    "English", "Deutsch", "Francais", "Espanol", "Italiano", "Portugues", "Svenska",
    "Nederlands", "Chinese", "Korean", "Japanese", "Polish", "Russian", "Ukrainian",
    "Czech", "Slovak", "Hungarian", "Romanian", "Bulgarian"};

// 64 different characters: both cases of the 26 letters, ten digits, underscore and hyphen. There
// is no space among them.
const char* const NameAlphabet = "qwertyuiopasdfghjklzxcvbnm_QWERTYUIOPASDFGHJKLZXCVBNM1234567890-";

// Some words recur in StuffKindNames at another position: optic is 1 here and 5 there, so an index
// from one table must not be used in the other.
const char* const UpgradeKindNames[5] = {"silencer", "optic", "grenadelauncher", "sword", "laser"};

// A perk file gives a bonus under the bare name and a requirement with required_ in front, so hp
// and required_hp both lead to index 2. An entry equal to a name the Perk constructor handles
// itself, such as icon, would never reach this table.
const char* const UnitStatNames[18] = {
    "maxstuffweight", "maxstuffcount", "hp", "hpregeneration", "apcommon", "apmove",
    "viewradius", "viewpower", "accuracy", "critical_chance", "critical_power",
    "resistance_damage", "resistance_critical", "resistance_critical_power",
    "resistance_poison", "resistance_shock", "resistance_blind", "maxmembers"};

// Perk files use these names bare in unlockskill and after skill_ or required_skill_ elsewhere;
// pistol is index 1 in each case.
const char* const SkillNames[12] = {
    "melee", "pistol", "shotgun", "submachinegun", "assaultrifle", "sniperrifle",
    "grenade", "rocketlauncher", "heavygun", "energy", "trap", "medikit"};

// Perk files put feature_ in front of these, so feature_insight sets effect 3.
const char* const SkillEffectNames[13] = {
    "knockout", "defense", "resist_ap_poison", "insight", "distance_pistol", "radius_optic",
    "grenade_autouse", "grenade_inventory", "trap_autouse", "trap_ap", "trap_activate_radius",
    "switchweapon_ap", "cure_other"};

const char* const DamageKindNames[6] = {
    "damagenormal", "damagecriticalchance", "damagecriticalpower", "damageshock", "damageblind",
    "damagepoison"};

// The order must match the CellKind enum, where for example CellWall is 4. The compiler does not
// check the two against each other.
const char* const CellKindNames[7] = {
    "terrain", "inhouse", "road", "roadside", "wall", "container", "checkpoint"};

const char* const AlignNames[5] = {"center", "left", "right", "top", "bottom"};

const char* const FontNames[5] = {"font1", "font2", "font3", "font4", "font5"};

const char* const GuiComponentKindNames[4] = {"panel", "button", "label", "editbox"};

const char* const GuiEventNames[17] = {
    "none", "click", "rightclick", "mousein", "mouseout", "mousemove", "mouseleftpressed",
    "mouseleftreleased", "change", "create", "destroy", "onenable", "ondisable", "onshow",
    "onhide", "mousewheelfront", "mousewheelback"};

const char* const StandardScreenFiles[4] = {
    "", "/gui/confirmscreen.xml", "/gui/infoscreen.xml", "/gui/inputscreen.xml"};

// The unnamed entries hold places, so that maxlevel stays at index 30 and clan_backperk at 31. A
// new type should take over one of them rather than be inserted, which would move the names after
// it.
const char* const PlayerAbilityTypeNames[32] = {
    "initiative", "extraexp", "storagesize", "friend", "ignore", "backskill", "backperk",
    "dropquitstat", "renameunit", "clancreate", "reserved", "statshidding",
    "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "",
    "maxlevel", "clan_backperk"};

// Tied by order to the WallPiece enum, whose WallPieceCount must equal the length of this table.
const char* const WallPieceNames[7] = {
    "wallleft", "wallright", "cornerleft", "cornerright", "cornertop", "cornerbottom",
    "cornercenter"};

const char* const LocationKindNames[5] = {"location", "combat", "shop", "trade", "offline"};

const char* const IgnoreOptionNames[7] = {
    "ignore_message_common", "ignore_message_private", "ignore_message_team",
    "ignore_gamecreate", "ignore_gamejoin", "ignore_request", "ignore_playerlist"};

const char* const NotifyOptionNames[4] = {
    "notify_friend_onlinestatus", "notify_friend_changelocation", "notify_friend_combatstatus",
    "notify_friend_levelup"};

const char* const StuffKindNames[11] = {
    "armor", "weapon", "medikit", "trap", "supply", "optic", "implantant", "upgrade",
    "weaponupgrade_silencer", "weaponupgrade_laser", "note"};

// The first ten entries stand at the same index as in SkillNames, but index 10 is mine here and
// trap there, and medikit has no counterpart.
const char* const WeaponClassNames[11] = {
    "melee", "pistol", "shotgun", "submachinegun", "assaultrifle", "sniperrifle",
    "grenade", "rocketlauncher", "heavygun", "energy", "mine"};

const char* const FaceSlotNames[13] = {
    "body", "face", "eyes", "eyeglasses", "clips", "gloves", "hair", "undershirt", "hat",
    "shoes", "pants", "jacket", "back"};

const char* const ShopItemKindNames[3] = {"stuff", "face", "ability"};

const char* const PriceKindNames[3] = {"normal", "new", "discount"};

// Shares names with UnitStatNames at other positions: accuracy is 0 here and 8 there,
// critical_chance 6 here and 9 there.
const char* const WeaponStatNames[9] = {
    "accuracy", "dispersion", "mindamagepercent", "maxdamagepercent", "distance_min",
    "distance_max", "critical_chance", "critical_power", "power"};

// Indices run from 0 to 42, where fated stands; a new name belongs at the end, with the length
// raised here and in the header.
const char* const StuffModificationNames[43] = {
    "", "durable", "ageless", "accurate", "sureshot", "dangerous", "deadly", "lightened",
    "weightless", "cleaving", "critical", "stacked", "sinister", "blessed", "holy", "sacred",
    "godly", "personal", "flashing", "stunning", "accessible", "forgiving", "casual",
    "legendary", "dazzling", "stoned", "poisoned", "noxious", "hardened", "solid",
    "stoneskin", "eagle", "sunset", "sunrise", "snake", "spider", "scorpion", "unrestrained",
    "free", "unstoppable", "lucky", "ironwill", "fated"};

