#pragma once

#include <string>

#include "client/units/UnitFaceRepository.h"

// The hand-made face elements under tests/client/fixtures/faces/elements.
inline const std::string FaceFixtureFolder = "tests/client/fixtures/faces/elements";

// The repository, switched to a folder and emptied, so that it loads afresh.
inline UnitFaceRepository& UseFaceFolder(const std::string& folder)
{
    UnitFaceRepository::Instance()->SetFolder(folder);
    return *UnitFaceRepository::Instance();
}

inline UnitFaceRepository& UseFaceFixtures()
{
    return UseFaceFolder(FaceFixtureFolder);
}
