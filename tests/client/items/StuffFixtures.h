#pragma once

#include <string>

#include "client/items/StuffRepository.h"

// Prototype folders under tests/client/fixtures/stuff.
inline const std::string StuffFixtureFolder = "tests/client/fixtures/stuff";

// The repository, switched to a fixture folder and emptied, so that it
// loads afresh.
inline StuffRepository& UseStuffFixture(const std::string& name)
{
    StuffRepository::Instance()->SetFolder(StuffFixtureFolder + "/" + name);
    return *StuffRepository::Instance();
}
