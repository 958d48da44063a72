#pragma once

#include "client/levelgen/LevelMap.h"
#include "client/levelgen/MapItemRecord.h"
#include "client/levelgen/MapSetting.h"
#include "client/levelgen/Matrix.h"
#include "core/IntrusivePtr.h"
#include "core/Random.h"

// Generates the battle level of a setting from a seeded random source, draw
// for draw as the game server does: the server checks the source's state
// after the last draw (the level's check word), so nothing else may draw
// from the source meanwhile. Sizes the map view and lays out its ground.
// records (cleared first) receives one record per placed item of a kind
// other than 0, in placement order.
IntrusivePtr<LevelMap> GenerateMap(const MapSetting& setting, Random& random, PtrList<MapItemRecord>& records);

// Scatters the background's ground elements over a grid-sized map and hands
// the ground to the map view.
void RenderLevelBackground(const LevelBackground& background, Random& random, const Matrix& ground);
