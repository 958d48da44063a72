#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/Vector.h"

// The game's fixed vocabulary: names that records store by index and that
// data files and text keys spell out, paths of preset files and scene
// objects, screen names, mark-up, and the geometry of the 800 x 600 view.
// All constant, built before main runs.

extern const Vector3 ZeroVector3;
extern const Vector2 ZeroVector2;
extern const char* const ZeroString;

// The view: 60 x 30 map tiles in an 800 x 600 view around its centre.
extern const float ViewTileHalfDiagonal;
extern const Vector2 ViewMin;
extern const Vector2 ViewMax;
extern const float ViewWidth;
extern const float ViewHeight;
// How many tiles the view spans along each diagonal of the cell grid.
extern const int32_t ViewTilesAcross;
extern const int32_t ViewTilesDown;
extern const Vector3 ViewAnchor;

// Files and folders below the program folder.
extern const char* const UnitLayerOrderFile;
extern const char* const MaleUnitNameFile;
extern const char* const FemaleUnitNameFile;
extern const char* const SkillActionsFile;
extern const char* const LocationsFile;
extern const char* const DefaultStuffFile;
extern const char* const ShopAssortmentFile;
extern const char* const GameGiftFile;
extern const char* const PrototypeFolder;
extern const char* const UnitPerkFolder;
extern const char* const ClanPerkFolder;
extern const char* const FaceElementFolder;
extern const char* const PackedNodeFolder;
extern const char* const GameExecutableName;

// Node files of scene objects.
extern const char* const BagObjectName;
extern const char* const DefaultGroundObject;
extern const char* const UpgradeIconObject;
extern const char* const EnemyStatusObject;
extern const char* const CursorObjectMove;
extern const char* const CursorObjectOpenContainer;
extern const char* const CursorObjectOpenInventory;
extern const char* const CursorObjectOpenDoor;
extern const char* const CursorObjectPick;
extern const char* const CursorObjectTarget;
extern const char* const CursorObjectCure;
extern const char* const CursorObjectTargetDisabled;
extern const char* const CursorObjectTargetFriendly;
extern const char* const CursorObjectArrowDisabled;
extern const char* const CursorObjectArrowDrag;
extern const char* const CursorObjectHandDisabled;
extern const char* const CursorObjectDisabled;
// By equipment slot: armour, first weapon, second weapon.
extern const char* const SlotStuffObjects[3];

// Interface textures.
extern const char* const MouseTextureNone;
extern const char* const MouseTextureLeft;
extern const char* const MouseTextureRight;
extern const char* const CursorTextureArrow;
extern const char* const CursorTextureHand;

// Mark-up of action-point icons and text colours.
extern const char* const ApMarkupCommon;
extern const char* const ApMarkupCommonH;
extern const char* const ApMarkupMove;
extern const char* const ApMarkupMoveH;
extern const char* const ApMarkupVoid;
extern const char* const YellowTextMarkup;
extern const char* const RedTextMarkup;
extern const char* const GreenTextMarkup;
extern const char* const OrangeRedTextMarkup;

// The names under which open screens are found; each constant holds its own
// name without the suffix.
extern const char* const PopupScreenName;
extern const char* const LocationScreenName;
extern const char* const MakeTeamScreenName;
extern const char* const PlayerInfoScreenName;
extern const char* const ClanInfoScreenName;
extern const char* const GameScreenName;
extern const char* const PreGameScreenName;
extern const char* const ChangeStuffScreenName;
extern const char* const UnitInventoryScreenName;
extern const char* const UnitStorageScreenName;
extern const char* const TradeScreenName;
extern const char* const UnitPercScreenName;
extern const char* const ShopScreenName;
extern const char* const CheckOutScreenName;
extern const char* const MapScreenName;
extern const char* const SelectTeamScreenName;
extern const char* const OptionsScreenName;
extern const char* const CreditsScreenName;
extern const char* const LevelupScreenName;
extern const char* const ApproveScreenName;
extern const char* const MainMenuScreenName;

// Indexed tables: records keep the index, files and text keys the name.
extern const char* const LanguageNames[19];
extern const char* const NameAlphabet;
extern const char* const UpgradeKindNames[5];
extern const char* const UnitStatNames[18];
extern const char* const SkillNames[12];
extern const char* const SkillEffectNames[13];
extern const char* const DamageKindNames[6];
extern const char* const CellKindNames[7];
// The ground kinds of a level's cells, by their index in CellKindNames.
enum CellKind : int32_t {
    CellTerrain = 0,
    CellInhouse = 1,
    CellRoad = 2,
    CellRoadside = 3,
    CellWall = 4,
    CellContainer = 5,
    CellCheckpoint = 6
};
extern const char* const AlignNames[5];
extern const char* const FontNames[5];
extern const char* const GuiComponentKindNames[4];
extern const char* const GuiEventNames[17];
extern const char* const StandardScreenFiles[4];
extern const char* const PlayerAbilityTypeNames[32];
extern const char* const WallPieceNames[7];
// The pieces of a wall, by their index in WallPieceNames.
enum WallPiece : int32_t {
    WallLeft = 0,
    WallRight = 1,
    CornerLeft = 2,
    CornerRight = 3,
    CornerTop = 4,
    CornerBottom = 5,
    CornerCenter = 6,
    WallPieceCount = 7
};
extern const char* const LocationKindNames[5];
extern const char* const IgnoreOptionNames[7];
extern const char* const NotifyOptionNames[4];
extern const char* const StuffKindNames[11];
extern const char* const WeaponClassNames[11];
extern const char* const FaceSlotNames[13];
extern const char* const ShopItemKindNames[3];
extern const char* const PriceKindNames[3];
extern const char* const WeaponStatNames[9];
extern const char* const StuffModificationNames[43];


// The index of the first entry equal to name (exact, case counts), or -1.
template <size_t N>
int32_t FindName(const char* const (&table)[N], const std::string& name)
{
    for (size_t i = 0; i < N; ++i) {
        if (name == table[i]) {
            return int32_t(i);
        }
    }
    return -1;
}
