#pragma once

#include <cstdint>
#include <vector>

// Sample map 1 with seed 7 as the demo's server knows it: which cells block
// a unit and where the doors stand. The rows were written by the separate
// model of the generator,
//     python3 tests/client/model/levelgen_model.py --grid data/prototype 1 7
// never by the client's code.
constexpr int16_t PeerDemoMapWidth = 50;
constexpr int16_t PeerDemoMapHeight = 50;

struct PeerMapCell
{
    int16_t x = 0;
    int16_t y = 0;
};

bool PeerDemoMapInside(int16_t x, int16_t y);
// A cell no unit may enter: outside the map, or a map object's. A door's own
// cell is not counted here: whether it blocks is the door's state.
bool PeerDemoMapBlocks(int16_t x, int16_t y);
bool PeerDemoMapIsDoor(int16_t x, int16_t y);
// Every door's own cell, row by row.
std::vector<PeerMapCell> PeerDemoMapDoors();
