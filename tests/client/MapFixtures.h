#pragma once

#include <string>

#include "client/levelgen/MapPrototypeRepository.h"

// The hand-made map prototypes under tests/client/fixtures/maps. Their check
// words and positions come from tests/client/model/levelgen_model.py, a
// separate model of the generator's rules, never from the code under test.
inline const char* const MapFixtureFolder = "tests/client/fixtures/maps";

// The repository, switched to the fixtures and emptied, so that they load
// afresh.
inline MapPrototypeRepository& UseMapFixtures()
{
    MapPrototypeRepository::Instance()->SetFolder(MapFixtureFolder);
    return *MapPrototypeRepository::Instance();
}

// An object of the fixtures, loaded once while the repository stays on them.
inline IntrusivePtr<MapObjectProto> FixtureObject(const std::string& name)
{
    MapPrototypeRepository& repository = *MapPrototypeRepository::Instance();
    if (repository.GetFolder() != MapFixtureFolder) {
        repository.SetFolder(MapFixtureFolder);
    }
    return repository.FindMapObjectProto(name);
}
