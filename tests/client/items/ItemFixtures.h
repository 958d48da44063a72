#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "client/WireBytes.h"
#include "client/items/GameContainer.h"
#include "client/items/StuffItem.h"
#include "client/items/StuffRepository.h"
#include "core/IntrusivePtr.h"
#include "core/util/file/MemoryFile.h"
#include "gui/Language.h"
#include "gui/TextFixture.h"
#include "gui/LanguageManager.h"

// The prototypes of the item tests: armour 100-102, weapons 200-211, a
// medkit 300, ammunition 400-401, a trap 500, an optic 600, upgrades
// 700-706, a silencer 800, a laser pointer 900 and a note 1000.
inline const char* const kItemFixtures = "tests/client/fixtures/items";
// The medikit prototype of the item fixtures.
inline const uint16_t kTradedMedkit = 300;

// Points the stuff repository at the item fixtures while it lives.
class ItemPrototypes {
public:
    ItemPrototypes() : m_previous(StuffRepository::Instance()->GetFolder())
    {
        StuffRepository::Instance()->SetFolder(kItemFixtures);
    }
    ~ItemPrototypes() { StuffRepository::Instance()->SetFolder(m_previous); }
    ItemPrototypes(const ItemPrototypes&) = delete;
    ItemPrototypes& operator=(const ItemPrototypes&) = delete;

private:
    std::string m_previous;
};

// A language whose texts name their key and echo their arguments, so that a
// test sees which number went where.
class EchoLanguage : public FixtureLanguage {
public:
    EchoLanguage() : FixtureLanguage("tests/client/fixtures/items/language/echo.xml") {}
};

// Item tests that read texts: the program's language manager makes its fonts
// and icons within the fixture's application, and the echo language shows
// while the test runs.
class ItemTextTest : public TextTest {
protected:
    ItemPrototypes prototypes;
    EchoLanguage language;
};

// A new item of the prototype with the id and modifications.
inline IntrusivePtr<StuffItem> MakeItem(uint16_t prototype, int64_t id = 1,
                                        std::initializer_list<uint8_t> modifications = {})
{
    IntrusivePtr<StuffItem> item(new StuffItem());
    item->SetPrototype(prototype);
    item->SetId(id);
    int32_t slot = 0;
    for (uint8_t modification : modifications)
        item->GetModification().SetId(slot++, modification);
    return item;
}

inline std::vector<uint8_t> BytesOf(MemoryFile& file)
{
    return std::vector<uint8_t>(file.GetBuffer(), file.GetBuffer() + file.GetSize());
}

// A container of new items of the prototypes, with ids 1, 2, 3, ...
inline IntrusivePtr<GameContainer> Holding(const std::vector<uint16_t>& prototypes)
{
    IntrusivePtr<GameContainer> container(new GameContainer(5, 30));
    int64_t id = 1;
    for (uint16_t prototype : prototypes)
        container->AddStuff(MakeItem(prototype, id++), -1);
    return container;
}
