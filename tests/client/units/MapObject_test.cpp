/*
 * Checks the objects lying on the map and their list: when a picture is made, which objects have
 * one, how lookups go by id, cell and team, and what a hint tells. The list makes objects without
 * pictures; SetCell gets a factory and uses it at the first placement of a trap. The factory here
 * hands out RecordingPicture, which keeps each cell it is given, and counts its calls in made.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/items/NameTables.h"
#include "client/items/StuffRepository.h"
#include "client/units/MapObject.h"
#include "core/FormatText.h"
#include "gui/LocalText.h"
#include "gui/TextFixture.h"

namespace {

// Remembers how it was made and where it was shown.
class RecordingPicture : public MapObjectPicture {
public:
    RecordingPicture(const std::string& visual_, bool enemy_) : visual(visual_), enemy(enemy_) {}
    void Update(const Point16& cell) override { cells.push_back(cell); }

    std::string visual;
    bool enemy;
    std::vector<Point16> cells;
};

// The object must already have a picture, and one from the pictures factory below, as the cast
// isn't checked.
RecordingPicture& PictureOf(const MapObject& object)
{
    return static_cast<RecordingPicture&>(*object.GetPicture());
}

const Point16 Off(-1, -1);
const int16_t OwnTeam = 1;

// Trap 70 fires weapon 15, trap 71 fires nothing, 30 is armour. Hints read
// the program's language, whose icons belong to the fixture's application.
class MapObjectListTest : public TextTest {
protected:
    void SetUp() override { StuffRepository::Instance()->SetFolder("tests/client/fixtures/mapobjects"); }
    // The repository is one shared instance, so the usual folder has to be set again for the tests
    // that follow.
    void TearDown() override { StuffRepository::Instance()->SetFolder(PrototypeFolder); }

    MapObjectPictures pictures = [this](const std::string& visual, bool enemy) {
        ++made;
        return IntrusivePtr<MapObjectPicture>(new RecordingPicture(visual, enemy));
    };
    int made = 0;
    MapObjectList list;
};

} // namespace

TEST_F(MapObjectListTest, TheFirstPlacementOffTheMapMakesAHiddenPicture)
{
    // The arguments are prototype, id, cell, team, value and kind.
    IntrusivePtr<MapObject> own = list.Add(70, 5, Off, OwnTeam, 900, 2);
    EXPECT_EQ(own->GetPicture(), nullptr);
    EXPECT_EQ(own->GetValue(), 900);
    EXPECT_EQ(own->GetKind(), 2);
    // Even a cell off the map makes the picture and is passed on to it, so the picture exists
    // before the object comes into view.
    own->SetCell(Off, OwnTeam, pictures);
    ASSERT_NE(own->GetPicture(), nullptr);
    EXPECT_EQ(PictureOf(*own).visual, "/object/trap/mine.xml");
    EXPECT_FALSE(PictureOf(*own).enemy);
    EXPECT_EQ(PictureOf(*own).cells, (std::vector<Point16>{Off}));

    // Later placements move the same picture.
    own->SetCell(Point16(4, 6), OwnTeam, pictures);
    EXPECT_EQ(own->GetCell(), Point16(4, 6));
    EXPECT_EQ(made, 1);
    EXPECT_EQ(PictureOf(*own).cells, (std::vector<Point16>{Off, Point16(4, 6)}));

    IntrusivePtr<MapObject> enemy = list.Add(71, 6, Off, 2, 0, 0);
    // The object's team 2 is compared with the viewer's team 1 passed here, which makes it an
    // enemy.
    enemy->SetCell(Point16(1, 1), OwnTeam, pictures);
    EXPECT_TRUE(PictureOf(*enemy).enemy);
}

TEST_F(MapObjectListTest, OnlyATrapHasAPictureOrAWeapon)
{
    IntrusivePtr<MapObject> armour = list.Add(30, 1, Off, OwnTeam, 0, 0);
    IntrusivePtr<MapObject> unknown = list.Add(999, 2, Off, OwnTeam, 0, 0);
    IntrusivePtr<MapObject> dud = list.Add(71, 3, Off, OwnTeam, 0, 0);
    IntrusivePtr<MapObject> mine = list.Add(70, 4, Off, OwnTeam, 0, 0);
    ASSERT_NE(armour->GetPrototype(), nullptr);
    EXPECT_EQ(armour->GetTrap(), nullptr);
    EXPECT_EQ(unknown->GetPrototype(), nullptr);
    EXPECT_EQ(unknown->GetTrap(), nullptr);
    // Placing still moves the object, but the factory isn't called for something that is no trap.
    for (const IntrusivePtr<MapObject>& object : {armour, unknown}) {
        object->SetCell(Point16(2, 2), OwnTeam, pictures);
        EXPECT_EQ(object->GetPicture(), nullptr);
        EXPECT_EQ(object->GetCell(), Point16(2, 2));
    }
    EXPECT_EQ(made, 0);
    // The dud is a trap but fires nothing, so the mine alone is left.
    EXPECT_EQ(list.GetWithWeapon(), (MapObjects{mine}));
    EXPECT_NE(dud->GetTrap(), nullptr);
}

TEST_F(MapObjectListTest, LookupsKeepTheOrderOfAddition)
{
    // Id 8 is given twice on purpose: Find and Remove take the earlier object, and the later one
    // shows up once the first is gone.
    IntrusivePtr<MapObject> first = list.Add(70, 8, Point16(3, 3), 2, 0, 0);
    IntrusivePtr<MapObject> own = list.Add(70, 9, Point16(3, 3), OwnTeam, 0, 0);
    IntrusivePtr<MapObject> second = list.Add(71, 8, Point16(3, 3), 3, 0, 0);
    IntrusivePtr<MapObject> elsewhere = list.Add(70, 10, Point16(3, 4), 2, 0, 0);
    EXPECT_EQ(list.Find(8), first);
    EXPECT_EQ(list.Find(11), nullptr);
    EXPECT_EQ(list.GetAtCellExceptTeam(Point16(3, 3), OwnTeam), (MapObjects{first, second}));
    EXPECT_EQ(list.GetAtCellExceptTeam(Point16(3, 3), 2), (MapObjects{own, second}));
    EXPECT_EQ(list.GetAll(), (MapObjects{first, own, second, elsewhere}));

    EXPECT_TRUE(list.Remove(8));
    EXPECT_EQ(list.Find(8), second);
    EXPECT_TRUE(list.Remove(8));
    EXPECT_FALSE(list.Remove(8));
    EXPECT_EQ(list.GetAll(), (MapObjects{own, elsewhere}));
}

TEST_F(MapObjectListTest, AnEnemysHintIsTheEnemyTextAlone)
{
    const std::string enemyText = LocalText("hint.object_enemy");
    ASSERT_FALSE(enemyText.empty());
    StatBlock block;
    block.effects[EffectTrapActivateRadius] = 4;
    // A trap, an armour and an unknown prototype get the same text, with or without values, so an
    // enemy's hint doesn't give the item away.
    for (uint16_t prototype : {uint16_t(70), uint16_t(30), uint16_t(999)}) {
        IntrusivePtr<MapObject> enemy = list.Add(prototype, 1, Off, 2, 0, 0);
        EXPECT_EQ(enemy->BuildHint(nullptr, 5, OwnTeam), enemyText) << prototype;
        EXPECT_EQ(enemy->BuildHint(&block, 5, OwnTeam), enemyText) << prototype;
    }
}

TEST_F(MapObjectListTest, AnOwnHintDescribesTheItemForTheGivenValues)
{
    IntrusivePtr<MapObject> own = list.Add(70, 1, Off, OwnTeam, 0, 0);
    const std::string friendly = LocalText("hint.object_friendly");
    const std::string plain = own->BuildHint(nullptr, 5, OwnTeam);
    // The friendly text ends the hint. The size check comes first because the subtraction below is
    // unsigned and would wrap on a shorter hint.
    ASSERT_GT(plain.size(), friendly.size());
    EXPECT_EQ(plain.substr(plain.size() - friendly.size()), friendly);
    EXPECT_NE(plain.find(LocalText("stuff.mine_trap")), std::string::npos);

    // The viewing unit's values reach the item hint: its trap radius shows.
    StatBlock block;
    block.effects[EffectTrapActivateRadius] = 4;
    const std::string radius = FormatText(LocalText("hint.viewradius"), 5);
    EXPECT_EQ(plain.find(radius), std::string::npos);
    // Both hints get the same 5, so the block alone brings in the radius line.
    EXPECT_NE(own->BuildHint(&block, 5, OwnTeam).find(radius), std::string::npos);
}
