#pragma once

#include <string>

#include "client/mapview/MapView.h"
#include "client/levelgen/MapPrototypeRepository.h"
#include "scene/NodeFixture.h"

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

// The program's own map prototypes (data/prototype), as a battle's start
// finds its map setting there; loaded afresh only when another test left
// the repository on its fixtures.
inline MapPrototypeRepository& UseSampleMaps()
{
    MapPrototypeRepository& repository = *MapPrototypeRepository::Instance();
    if (repository.GetFolder() != PrototypeFolder)
        repository.SetFolder(PrototypeFolder);
    return repository;
}

// The battle map's pictures: the null graphics device, an application and a
// node factory of the test's own. The map view starts afresh and lets go of
// its pictures before they go.
class MapSceneTest : public NodeFileTest {
protected:
    void SetUp() override
    {
        NodeFileTest::SetUp();
        // The clocks have run a while, so that an expired node (time-out 1)
        // counts as dead.
        clock.Advance(1000);
        Core::Instance()->GetSystemTimer()->Update();
        Core::Instance()->GetGameTimer()->Update();
        MapView::Instance()->Reset();
    }
    void TearDown() override
    {
        MapView::Instance()->Reset();
        NodeFileTest::TearDown();
    }

    // Moves the test clock, and with it the game timer, by milliseconds.
    void AdvanceGameTime(int64_t milliseconds)
    {
        clock.Advance(milliseconds);
        Core::Instance()->GetGameTimer()->Update();
    }

    MapView& view = *MapView::Instance();
};
