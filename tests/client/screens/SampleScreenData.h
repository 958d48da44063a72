#pragma once

#include <string>

#include "client/MapFixtures.h"
#include "client/items/NameTables.h"
#include "client/items/StuffRepository.h"
#include "client/units/FaceFixtures.h"
#include "client/units/UnitFaceRepository.h"
#include "gui/IconSet.h"
#include "gui/LanguageManager.h"

// The sample prototypes, maps, faces and icons for screens opened on canned data,
// whatever folders an earlier test left; the folders go back at the end.
class SampleScreenData {
public:
    SampleScreenData()
        : m_stuffFolder(StuffRepository::Instance()->GetFolder()),
          m_faceFolder(UnitFaceRepository::Instance()->GetFolder())
    {
        StuffRepository::Instance()->SetFolder(PrototypeFolder);
        UseFaceFolder(FaceElementFolder);
        UseSampleMaps();
        // An earlier test's end took the language's icons away with its device.
        for (const std::string& iconSet : LanguageManager::Instance()->GetIconSetPaths())
            IconSet::RegistryInstance()->Load(iconSet);
    }
    ~SampleScreenData()
    {
        StuffRepository::Instance()->SetFolder(m_stuffFolder);
        UseFaceFolder(m_faceFolder);
    }
    SampleScreenData(const SampleScreenData&) = delete;
    SampleScreenData& operator=(const SampleScreenData&) = delete;

private:
    std::string m_stuffFolder;
    std::string m_faceFolder;
};
