/*
 * Writes a new team as a request payload and fits a unit's face to the elements its gender may
 * use.
 */
#include "client/units/GameTeam.h"

#include <algorithm>
#include <vector>

#include "client/units/UnitFaceRepository.h"
#include "core/Log.h"
#include "core/util/file/BaseFile.h"

void GameTeam::Write(BaseFile& file) const
{
    WriteString(file, name);
    for (int32_t unit = 0; unit < UnitCount; ++unit) {
        WriteString(file, unitNames[unit]);
        faces[unit].Write(file);
    }
}

bool GameTeam::ValidateUnitFace(int32_t unit, bool male)
{
    if (unit < 0 || unit >= UnitCount) {
        LogLine(LogLevel::Warning) << "GameTeam: invalid unit index: " << unit;
        return false;
    }
    UnitFace& face = faces[unit];
    for (int32_t slot = 0; slot < FaceSlotCount; ++slot) {
        const std::vector<int32_t> allowed = UnitFaceRepository::Instance()->GetElements(slot, male ? 1 : 2, true);
        // With 3, 5 and 9 allowed, a slot holding 5 keeps it and one holding 7 becomes 3. The
        // empty case comes first because front() needs an element.
        if (allowed.empty())
            face.base[slot] = 0;
        else if (std::find(allowed.begin(), allowed.end(), face.base[slot]) == allowed.end())
            face.base[slot] = allowed.front();
    }
    return true;
}
