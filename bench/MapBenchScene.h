#pragma once

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>

#include "client/mapview/MapView.h"
#include "client/items/NameTables.h"
#include "client/levelgen/LevelGenerator.h"
#include "client/levelgen/MapPrototypeRepository.h"
#include "core/Config.h"
#include "core/Core.h"
#include "platform/NullGraphicsDevice.h"
#include "scene/EngineApplication.h"

// Runs the registered benchmarks where levels can be generated: a scratch
// storage folder of the name, the graphics device given (the null device
// unless one is), an application for the maps' pictures and the sample map
// prototypes.
inline int RunWithMapScene(int argc, char** argv, const std::string& name,
                           std::unique_ptr<GraphicsDevice> device = std::make_unique<NullGraphicsDevice>())
{
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / name;
    std::filesystem::create_directories(folder);
    // The settings are saved at exit into a folder that is gone by then.
    Config::SetStoragePath(folder.string() + "/");
    Core::Instance()->SetStoragePath(folder.string() + "/");
    GraphicsDevice::Install(std::move(device));
    {
        EngineApplication application;
        Core::Instance()->SetCrashHandler(-1);
        MapPrototypeRepository::Instance()->SetFolder(PrototypeFolder);
        MapPrototypeRepository::Instance()->LoadMapPrototypes();
        benchmark::Initialize(&argc, argv);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
        MapView::Instance()->Reset();
    }
    std::filesystem::remove_all(folder);
    return 0;
}

// The sample setting outskirts (50 x 50) generated from seed 7, as a battle
// holds it: a searched container blocks nothing. Null without the setting.
inline IntrusivePtr<LevelMap> GenerateOutskirtsForBattle()
{
    const int16_t outskirts = 1;
    IntrusivePtr<MapSetting> setting = MapPrototypeRepository::Instance()->FindMapSetting(outskirts);
    if (!setting)
        return nullptr;
    Random random;
    random.Seed(7);
    PtrList<MapItemRecord> records;
    IntrusivePtr<LevelMap> level = GenerateMap(*setting, random, records);
    level->SetFullOccupancy(false);
    return level;
}
