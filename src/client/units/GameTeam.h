#pragma once

#include <cstdint>
#include <string>

#include "client/units/UnitFace.h"

class BaseFile;

// A new team as the team-creation request sends it: the team's name and
// three units, each a name and a face.
struct GameTeam {
    static constexpr int32_t UnitCount = 3;

    // The whole request payload: the team name, then each unit's name and
    // face.
    void Write(BaseFile& file) const;
    // Gives each slot of the unit's face a permanent element of the gender:
    // its own when it has one, else the lowest, else none. Timed elements
    // stay. False, changing nothing, for a unit outside 0..2.
    bool ValidateUnitFace(int32_t unit, bool male);

    std::string name;
    std::string unitNames[UnitCount];
    UnitFace faces[UnitCount];
};
