/*
 * Checks how an item's wire record turns into a StuffItem and back, and how a prototype, its
 * modifications and its installed upgrades combine into the values an item answers with. The
 * record tests build bytes with Record, wrap them with PayloadOf, read them into an item and
 * compare fields or the bytes written back. The later tests skip the bytes and build items with
 * MakeItem from a prototype id. An ItemPrototypes object, or the text fixture in one test, is set
 * up before items are made and lives to the end of the test. Expected numbers rest on the fixture
 * prototypes, so changing one of those shifts several tests at once.
 */
#include <gtest/gtest.h>

#include <cctype>

#include <string>
#include <vector>

#include "client/items/ItemFixtures.h"
#include "support/LogCapture.h"
#include "client/items/GameContainer.h"
#include "client/items/ItemHints.h"
#include "client/items/StuffItem.h"
#include "core/TextUtil.h"
#include "core/util/file/MemoryFile.h"

namespace {

// An item record: id 0x0807060504030201, then the given prototype id and the
// rest.
std::vector<uint8_t> Record(uint16_t prototype, std::vector<uint8_t> rest)
{
    // The head is 10 bytes: eight of item id, low byte first, and two of prototype id. What the
    // rest must hold depends on the kind of that prototype.
    std::vector<uint8_t> bytes;
    bytes.reserve(10 + rest.size());
    for (uint8_t b : {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08})
        bytes.push_back(b);
    // Low byte first: 300 is 0x012C and goes out as 0x2C, 0x01.
    bytes.push_back(uint8_t(prototype));
    bytes.push_back(uint8_t(prototype >> 8));
    for (uint8_t b : rest)
        bytes.push_back(b);
    return bytes;
}

struct RecordCase {
    const char* name;
    std::vector<uint8_t> bytes;
    // Written by hand in the table instead of taken from bytes, so that it checks the literal: 10
    // head bytes plus, for the medikit, 4 more make 14.
    size_t size;
};

class ItemRecord : public testing::TestWithParam<RecordCase> {
protected:
    // Built anew before each case and destroyed after it, so the prototypes exist while the record
    // is read and written.
    ItemPrototypes prototypes;
};

// Each record reads whole and writes back byte for byte.
TEST_P(ItemRecord, ReadsAndWritesBackByteForByte)
{
    const RecordCase& c = GetParam();
    // Stops a miscounted table row here, before it can look like a failure of the reader.
    ASSERT_EQ(c.bytes.size(), c.size);
    IntrusivePtr<MemoryFile> payload = PayloadOf(c.bytes);
    IntrusivePtr<StuffItem> item(new StuffItem());
    ASSERT_TRUE(item->Read(*payload));
    // A true result alone would not show bytes left over at the end, so the position is compared
    // as well.
    EXPECT_EQ(payload->GetPosition(), long(c.size)) << "the record ends where the kind's tail ends";
    EXPECT_EQ(item->GetId(), 0x0807060504030201);

    // Writing goes to a fresh file, so the comparison covers the whole output and not a remainder
    // of the input.
    IntrusivePtr<MemoryFile> written(new MemoryFile());
    item->Write(*written);
    EXPECT_EQ(BytesOf(*written), c.bytes);
}

// All tails start with a 16-bit count and a 16-bit attrition. Armour adds three modification bytes
// (4 + 3 + 10 = 17), a weapon five 16-bit upgrade ids and three modification bytes (4 + 10 + 3 +
// 10 = 27), a note a 16-bit length and its text. Upgrade 800 is 0x0320 and travels as 0x20, 0x03.
INSTANTIATE_TEST_SUITE_P(
    Kinds, ItemRecord,
    testing::Values(
        // medikit: count 3, attrition 0 (it does not wear), no tail
        RecordCase{"medikit", Record(300, {0x03, 0x00, 0x00, 0x00}), 14},
        // armour: count 1, attrition 50, modifications durable, 50, 0
        RecordCase{"armour", Record(100, {0x01, 0x00, 0x32, 0x00, 0x01, 0x32, 0x00}), 17},
        // weapon: attrition 90, own silencer 800 in slot 0, laser 900 in slot 4, modification accurate
        RecordCase{"weapon",
                   Record(200, {0x01, 0x00, 0x5A, 0x00, 0x20, 0x03, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x84, 0x03,
                                0x03, 0x00, 0x00}),
                   27},
        // a weapon whose prototype builds in a silencer: only its own (empty) ids travel
        RecordCase{"built-in",
                   Record(208, {0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                                0x00, 0x00, 0x00}),
                   27},
        // note: 16 bytes plus "hi"
        RecordCase{"note", Record(1000, {0x01, 0x00, 0x00, 0x00, 0x02, 0x00, 'h', 'i'}), 18}),
    [](const testing::TestParamInfo<RecordCase>& info) {
        // GoogleTest accepts only letters, digits and underscores in a parameter name, so
        // "built-in" becomes "built_in". Two cases must not end up with the same name.
        std::string name = info.param.name;
        for (char& c : name)
            c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return name;
    });

// The round trip above would still pass if Read and Write mixed up the same two fields, so here
// the fields are checked against the values in the bytes.
TEST(ItemRecordValues, KeepTheFieldsOfTheRecord)
{
    ItemPrototypes prototypes;
    IntrusivePtr<MemoryFile> payload = PayloadOf(Record(
        200, {0x01, 0x00, 0x5A, 0x00, 0x20, 0x03, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x84, 0x03, 0x03, 0x00, 0x00}));
    StuffItem weapon;
    ASSERT_TRUE(weapon.Read(*payload));
    EXPECT_EQ(weapon.GetPrototypeId(), 200);
    EXPECT_EQ(weapon.GetAttrition(), 90);
    EXPECT_EQ(weapon.GetUpgradeProtoId(0), 800);
    EXPECT_EQ(weapon.GetUpgradeProtoId(4), 900);
    EXPECT_TRUE(weapon.GetModification().Contains(ModAccurate));

    StuffItem quiet;
    // Seventeen zero bytes are a complete weapon tail with no upgrades and no modifications of its
    // own.
    ASSERT_TRUE(quiet.Read(*PayloadOf(Record(208, std::vector<uint8_t>(17, 0)))));
    // The own id is what the record carried; GetUpgradeProtoId falls back to the prototype when
    // that is 0. Write must use the own one, or the built-in silencer would travel as an installed
    // upgrade.
    EXPECT_EQ(quiet.GetOwnUpgradeId(0), 0);
    EXPECT_EQ(quiet.GetUpgradeProtoId(0), 800) << "the prototype's built-in silencer shows";

    StuffItem note;
    ASSERT_TRUE(note.Read(*PayloadOf(Record(1000, {0x01, 0x00, 0x00, 0x00, 0x02, 0x00, 'h', 'i'}))));
    EXPECT_EQ(note.GetNote(), "hi");
}

// An attrition above the maximum comes down to it; a lower one stays.
TEST(ItemRecordValues, AttritionAboveTheMaximumIsLowered)
{
    ItemPrototypes prototypes;
    struct Case {
        int16_t sent;
        int16_t kept;
    };
    // Armour 100 has a maximum of 100, so 32000 is lowered, while 100 itself lies on the limit and
    // stays.
    for (Case c : {Case{32000, 100}, Case{50, 50}, Case{100, 100}}) {
        StuffItem armour;
        // The value is split low byte first: 32000 is 0x7D00 and becomes 0x00, 0x7D.
        ASSERT_TRUE(armour.Read(*PayloadOf(
            Record(100, {0x01, 0x00, uint8_t(c.sent), uint8_t(uint16_t(c.sent) >> 8), 0x00, 0x00, 0x00}))));
        EXPECT_EQ(armour.GetAttrition(), c.kept) << c.sent;
    }
}

// A cut record reads false at any point.
TEST(ItemRecordValues, ACutRecordReadsFalse)
{
    ItemPrototypes prototypes;
    const std::vector<uint8_t> whole = Record(100, {0x01, 0x00, 0x32, 0x00, 0x01, 0x00, 0x00});
    // The cuts run from 0 to 16 of the 17 bytes, so they fall inside the id, the prototype id, the
    // count, the attrition and the modifications. The full length is left out because it reads
    // true.
    for (size_t cut = 0; cut < whole.size(); ++cut) {
        // A new item for each cut keeps fields of a longer or shorter attempt from mattering.
        StuffItem item;
        EXPECT_FALSE(item.Read(*PayloadOf(std::vector<uint8_t>(whole.begin(), whole.begin() + long(cut))))) << cut;
    }
}

// The tail of an unknown prototype cannot be framed: the record reads false
// with the repository's one warning, and the item answers neutrally.
TEST(ItemRecordValues, AnUnknownPrototypeCannotBeFramed)
{
    ItemPrototypes prototypes;
    StuffRepository::Instance()->FindStuffPrototype(100); // loads the list before the capture
    // Loading logs lines of its own; with the capture started after it, the count of one below
    // belongs to the failed lookup.
    LogCapture log;
    StuffItem item;
    EXPECT_FALSE(item.Read(*PayloadOf(Record(999, {0x01, 0x00, 0x32, 0x00}))));
    // Counted before the getters run, so the line comes from Read. It is an ASSERT because the
    // next line indexes the list.
    ASSERT_EQ(log.Messages().size(), 1u);
    EXPECT_EQ(log.Messages()[0], "Stuff not found. id: 999");
    // The kind is -1 because 0 already means armour. The other answers are chosen so that callers
    // need no check of their own: numbers are 0, texts empty, pointers null, and the requirements
    // count as met.
    EXPECT_EQ(item.GetKind(), -1);
    EXPECT_EQ(item.GetWeight(), 0);
    EXPECT_EQ(item.GetMaxAttrition(), 0);
    EXPECT_EQ(item.GetUseCost(nullptr), 0);
    EXPECT_TRUE(item.MeetsRequirements(nullptr, 1, false));
    EXPECT_EQ(item.GetDisplayName(), "");
    EXPECT_EQ(item.BuildView(nullptr, 0, true), nullptr);
    EXPECT_FALSE(StuffItem::FitsEquipSlot(&item, 1));
    EXPECT_EQ(CreateItemIcon(item, nullptr, nullptr, 0), nullptr);
    // The colour is written as a signed 32-bit decimal, so 0xFF777777 appears as -8947849. This is
    // the grey of level 0.
    EXPECT_EQ(BuildStuffHint(item, nullptr, nullptr, 0, nullptr, false, false),
              "#{!0xFF000000}#[@1]#[!" + IntToString(int32_t(0xFF777777)) + "]\n");
    EXPECT_EQ(BuildWeaponHint(item, nullptr, nullptr, nullptr), "");
}

// Modifications as one table: requirements, use cost, weight, resistances.
TEST(ItemModifications, ChangeRequirementsCostsAndWeight)
{
    ItemPrototypes prototypes;
    // Armour 100: level 5, skill 30.
    IntrusivePtr<StuffItem> eased = MakeItem(100, 1, {ModAccessible, ModCasual});
    EXPECT_EQ(eased->GetRequiredLevel(), 0) << "5 - 2 - 4 stops at 0";
    // Casual takes 8 off the skill, as armour 102 shows (3 - 8 = -5), and accessible another 4: 30
    // - 8 - 4 = 18. Unlike the level, the skill is not stopped at 0 by these two.
    EXPECT_EQ(eased->GetRequiredSkill(), 18);
    // Armour 102: skill 3; casual leaves a negative requirement.
    EXPECT_EQ(MakeItem(102, 1, {ModCasual})->GetRequiredSkill(), -5);
    EXPECT_EQ(MakeItem(100, 1, {ModLegendary, ModForgiving})->GetRequiredSkill(), 0);

    // Trap 500: ap 3; a trap_ap effect of -2.
    StatBlock trapper;
    // Entry 9 is added to the cost of a trap: 3 - 2 = 1.
    trapper.effects[9] = -2;
    EXPECT_EQ(MakeItem(500)->GetUseCost(&trapper), 1);
    // The effect is applied before the saving of 1. The other way round, 3 would drop to 2 and
    // then to 0.
    EXPECT_EQ(MakeItem(500, 1, {ModGodly})->GetUseCost(&trapper), 1) << "the saving needs a cost of 2";
    EXPECT_EQ(MakeItem(500, 1, {ModGodly})->GetUseCost(nullptr), 2);
    EXPECT_EQ(MakeItem(500)->GetUseCost(nullptr), 3);

    // Pistol 200 weighs 3, its silencer 800 adds 2.
    IntrusivePtr<StuffItem> pistol = MakeItem(200);
    pistol->SetOwnUpgradeId(0, 800);
    EXPECT_EQ(pistol->GetWeight(), 5);
    // The halving covers the upgrade too and uses whole numbers: 5 / 2 is 2, plus 1 gives 3.
    pistol->GetModification().SetId(0, ModLightened);
    EXPECT_EQ(pistol->GetWeight(), 3) << "5 / 2 + 1";
    // Lightened still sits in slot 0; weightless wins over it, or the result would not be 0.
    pistol->GetModification().SetId(1, ModWeightless);
    EXPECT_EQ(pistol->GetWeight(), 0);

    // Attrition 100: durable ten times, ageless none at all.
    EXPECT_EQ(MakeItem(100, 1, {ModDurable})->GetMaxAttrition(), 1000);
    IntrusivePtr<StuffItem> ageless = MakeItem(100, 1, {ModAgeless});
    EXPECT_FALSE(ageless->HasAttrition());
    // 500 is well above the prototype's 100, so an item that did wear would be used up by this
    // call.
    ageless->Wear(500);
    EXPECT_FALSE(ageless->IsUsedUp()) << "only its count can use it up";
}

TEST(ItemModifications, SettingAResistanceToOneWinsOverTheAdditions)
{
    ItemPrototypes prototypes;
    // The caller owns the array and GetDamageResistances overwrites it: entry 4 falls from 1.0 to
    // 0.8 between the first two calls. Here 2 is critical power, 3 shock, 4 blind and 5 poison.
    float r[DamageKindCount];
    // Vest 100: shock 0.1, blind 0.2, poison 0.3, critical power 0.05.
    MakeItem(100, 1, {ModSunrise, ModEagle, ModSunset})->GetDamageResistances(r);
    EXPECT_FLOAT_EQ(r[4], 1.0f);
    // Without the modification that sets the value, the additions show: 0.2 of the vest plus 0.6
    // from the two together.
    MakeItem(100, 1, {ModEagle, ModSunset})->GetDamageResistances(r);
    EXPECT_FLOAT_EQ(r[4], 0.8f);
    MakeItem(100, 1, {ModUnrestrained, ModSpider, ModLucky})->GetDamageResistances(r);
    EXPECT_FLOAT_EQ(r[3], 0.3f);
    EXPECT_FLOAT_EQ(r[5], 0.8f);
    EXPECT_FLOAT_EQ(r[2], 0.25f);
    // The sum is not capped at 1, so callers can receive a resistance above 100 percent.
    EXPECT_FLOAT_EQ(MakeItem(100, 1, {ModStoneskin, ModHardened, ModSolid})->GetMaxDamageResistance(), 1.8f);
    EXPECT_FLOAT_EQ(MakeItem(100, 1, {ModStoneskin})->GetMinDamageResistance(), 0.15f);
}

TEST(ItemModifications, QualityColours)
{
    ItemPrototypes prototypes;
    struct Case {
        // An initializer_list only refers to its elements. The braces that initialise cases keep
        // them alive as long as cases itself, so a Case must not be copied out of this test.
        std::initializer_list<uint8_t> modifications;
        uint32_t colour;
    };
    // The colour follows the sum of the modification levels. Levels 4 and 5 share one colour and 6
    // starts the next; 10, 13 and 15 each show another.
    const Case cases[] = {
        {{}, 0xFF777777},                                  // level 0
        {{ModDurable, ModDangerous, ModAccessible}, 0xFF3366FF}, // 4
        {{ModSacred}, 0xFF3366FF},                          // 5
        {{ModSacred, ModDurable}, 0xFF00FFFF},              // 6
        {{ModSacred, ModGodly}, 0xFFFF9900},                // 10
        {{ModCasual, ModSacred, ModGodly}, 0xFFFFFF00},     // 13
        {{ModSacred, ModGodly, ModFated}, 0xFFFFFFFF},      // 15
    };
    for (const Case& c : cases)
        EXPECT_EQ(MakeItem(100, 1, c.modifications)->GetQualityColour(), c.colour);
    // The same three modifications give level 15 and white on vest 100 in the table above, so the
    // green comes from the prototype alone.
    EXPECT_EQ(MakeItem(101, 1, {ModSacred, ModGodly, ModFated})->GetQualityColour(), 0xFF00FF00u)
        << "a special item is green whatever its modifications";
}

// An id beyond the table counts as level 0, shows no word and travels back
// as it came.
using ItemModificationWords = ItemTextTest;

TEST_F(ItemModificationWords, AnUnknownIdIsKeptButCountsForNothing)
{
    // Id 50 lies beyond the table and durable is worth 1, hence level 1 and a name with one word
    // and no gap for the unknown one.
    IntrusivePtr<StuffItem> vest = MakeItem(100, 1, {50, ModDurable});
    EXPECT_EQ(vest->GetModification().GetLevel(), 1);
    EXPECT_EQ(StuffModification::GetModificationLevel(43), 0);
    EXPECT_EQ(StuffModification::GetModificationLevel(255), 0);
    EXPECT_EQ(vest->GetDisplayName(), "DURABLE Vest");
    EXPECT_EQ(MakeItem(101, 1, {ModDurable})->GetDisplayName(), "Crown") << "special items show no words";

    // The three last bytes fill the modification slots with unknown, empty, unknown. Writing must
    // keep both values in their places; replacing them by 0 or closing the gap would change the
    // record.
    const std::vector<uint8_t> bytes = Record(100, {0x01, 0x00, 0x32, 0x00, 50, 0x00, 200});
    StuffItem item;
    ASSERT_TRUE(item.Read(*PayloadOf(bytes)));
    EXPECT_EQ(item.GetModification().GetLevel(), 0);
    IntrusivePtr<MemoryFile> written(new MemoryFile());
    item.Write(*written);
    EXPECT_EQ(BytesOf(*written), bytes);
}

TEST(ItemModifications, TheLevelsOfTheTable)
{
    // The sum of 3 + 5 + 5 and a few single entries.
    StuffModification modification;
    modification.SetId(0, ModCasual);
    modification.SetId(1, ModSacred);
    modification.SetId(2, ModUnstoppable);
    EXPECT_EQ(modification.GetLevel(), 13);
    // Contains(ModNone) therefore asks whether a slot is free, which turns true once slot 2 is
    // reset below.
    EXPECT_FALSE(modification.Contains(ModNone)) << "no slot is empty";
    modification.SetId(2, ModNone);
    EXPECT_TRUE(modification.Contains(ModNone));
    EXPECT_EQ(StuffModification::GetModificationLevel(ModFated), 5);
    EXPECT_EQ(StuffModification::GetModificationLevel(ModStacked), 1);
    StuffModification copy;
    copy.Assign(modification);
    EXPECT_TRUE(copy.Equals(modification));
    copy.Clear();
    EXPECT_EQ(copy.GetLevel(), 0);
}

// IsSameAs: 4 equal, 1 an upgrade removed, 2 added, 3 changed.
TEST(ItemComparison, TellsHowUpgradesDiffer)
{
    ItemPrototypes prototypes;
    // The receiver is the earlier state and the argument the later one, which is why swapping the
    // two turns 1 into 2.
    IntrusivePtr<StuffItem> pistol = MakeItem(200, 7);
    pistol->SetOwnUpgradeId(0, 800);
    EXPECT_EQ(pistol->IsSameAs(*pistol), 4);
    IntrusivePtr<StuffItem> bare = MakeItem(200, 7);
    EXPECT_EQ(pistol->IsSameAs(*bare), 1);
    EXPECT_EQ(bare->IsSameAs(*pistol), 2);
    IntrusivePtr<StuffItem> other = MakeItem(200, 7);
    other->SetOwnUpgradeId(0, 801);
    EXPECT_EQ(pistol->IsSameAs(*other), 3);
    IntrusivePtr<StuffItem> swapped = MakeItem(200, 7);
    // The silencer is missing from slot 0 and slot 4 is newly filled. A removal and an addition
    // together give 3, the same as another id in one slot.
    swapped->SetOwnUpgradeId(4, 900);
    EXPECT_EQ(pistol->IsSameAs(*swapped), 3) << "one added and one removed";
    // Here the second MakeItem argument differs, 7 against 8, and the result is 0 before any
    // upgrade counts.
    EXPECT_EQ(pistol->IsSameAs(*MakeItem(200, 8)), 0);
}

TEST(ItemUpgrades, ASwordAndABarrelUpgradeExcludeEachOther)
{
    ItemPrototypes prototypes;
    // Items 700 to 702 are the upgrades one applies; what ends up in a slot is another prototype,
    // such as 800 in slot 0. The slots here are 0 for a silencer, 2 for a launcher and 3 for a
    // sword.
    IntrusivePtr<StuffItem> silencer = MakeItem(700, 2);
    IntrusivePtr<StuffItem> bayonet = MakeItem(701, 3);
    IntrusivePtr<StuffItem> launcher = MakeItem(702, 4);

    IntrusivePtr<StuffItem> pistol = MakeItem(200);
    // Both fit while the slots are empty, so the refusals further down come from what is
    // installed.
    EXPECT_TRUE(pistol->CanApplyUpgrade(silencer.Get()));
    EXPECT_TRUE(pistol->CanApplyUpgrade(bayonet.Get()));
    pistol->SetOwnUpgradeId(3, 204);
    EXPECT_FALSE(pistol->CanApplyUpgrade(silencer.Get())) << "a sword blocks a silencer";
    EXPECT_FALSE(pistol->CanApplyUpgrade(launcher.Get())) << "and a grenade launcher";

    IntrusivePtr<StuffItem> silenced = MakeItem(200);
    silenced->SetOwnUpgradeId(0, 800);
    EXPECT_FALSE(silenced->CanApplyUpgrade(bayonet.Get())) << "a silencer blocks a sword";
    EXPECT_FALSE(silenced->CanApplyUpgrade(silencer.Get())) << "the slot is taken";
    IntrusivePtr<StuffItem> launching = MakeItem(200);
    launching->SetOwnUpgradeId(2, 210);
    EXPECT_FALSE(launching->CanApplyUpgrade(bayonet.Get())) << "a launcher blocks a sword";

    EXPECT_FALSE(MakeItem(209)->CanApplyUpgrade(silencer.Get())) << "no forstuff entry for the knife";
    EXPECT_FALSE(pistol->CanApplyUpgrade(MakeItem(800).Get())) << "a silencer item is no upgrade";
    EXPECT_FALSE(pistol->CanApplyUpgrade(nullptr));
}

TEST(ItemEquipment, FitsEquipSlot)
{
    ItemPrototypes prototypes;
    struct Case {
        uint16_t prototype;
        // Slot 0 takes armour; 1 and 2 take weapons alike.
        bool slots[3];
    };
    const Case cases[] = {
        {100, {true, false, false}},  // armour
        {200, {false, true, true}},   // weapon
        {701, {false, true, true}},   // sword upgrade carrying a bayonet
        {705, {false, false, false}}, // sword upgrade carrying nothing
        {700, {false, false, false}}, // silencer upgrade
        {300, {false, false, false}}, // medkit
    };
    for (const Case& c : cases) {
        IntrusivePtr<StuffItem> item = MakeItem(c.prototype);
        for (int32_t slot = 0; slot < 3; ++slot)
            EXPECT_EQ(StuffItem::FitsEquipSlot(item.Get(), slot), c.slots[slot]) << c.prototype << " in " << slot;
        // One past the last slot and one before the first are refused, not used as an index.
        EXPECT_FALSE(StuffItem::FitsEquipSlot(item.Get(), 3));
        EXPECT_FALSE(StuffItem::FitsEquipSlot(item.Get(), -1));
    }
    EXPECT_FALSE(StuffItem::FitsEquipSlot(nullptr, 1));
}

TEST(ItemValues, HealTrapRadiusAndDetection)
{
    ItemPrototypes prototypes;
    EXPECT_EQ(MakeItem(300)->GetHealAmount(nullptr), 20);
    StatBlock trapper;
    // Entry 10 of the skills raises the detect level and entry 10 of the effects the view radius:
    // 3.5 + 2 = 5.5. The half point of 7 x 0.5 is cut off, not rounded.
    trapper.skills[10] = 7;
    trapper.effects[10] = 2;
    // Trap 500: detect level 3, 0.5 per skill point, view radius 3.5.
    EXPECT_EQ(MakeItem(500)->GetTrapDetectLevel(&trapper), 6) << "3 + int(7 x 0.5)";
    EXPECT_EQ(MakeItem(500)->GetTrapDetectLevel(nullptr), 3);
    EXPECT_FLOAT_EQ(MakeItem(500)->GetTrapViewRadius(&trapper), 5.5f);
    EXPECT_FLOAT_EQ(MakeItem(500)->GetTrapViewRadius(nullptr), 3.5f);
    EXPECT_EQ(MakeItem(200)->GetHealAmount(nullptr), 0) << "a pistol heals nothing";
    // The trap's stat block is passed on purpose: skill 7 must add nothing to an item that is no
    // trap.
    EXPECT_EQ(MakeItem(300)->GetTrapDetectLevel(&trapper), 0);
}

TEST(ItemRequirements, LevelSkillAndTheGrenadeRule)
{
    ItemPrototypes prototypes;
    StatBlock unit;
    // One point below the pistol's 30, then exactly 30: the requirement is met by an equal skill.
    unit.skills[1] = 29;
    IntrusivePtr<StuffItem> pistol = MakeItem(200); // level 5, skill 30
    EXPECT_FALSE(pistol->MeetsRequirements(&unit, 10, false));
    unit.skills[1] = 30;
    EXPECT_TRUE(pistol->MeetsRequirements(&unit, 10, false));
    // The skill is enough by now, so only level 4 against 5 can refuse.
    EXPECT_FALSE(pistol->MeetsRequirements(&unit, 4, false));
    EXPECT_TRUE(pistol->MeetsRequirements(&unit, 0, false)) << "level 0 skips the level rule";
    // Without a stat block the skill rule is skipped, while level 5 still meets the level rule
    // exactly.
    EXPECT_TRUE(pistol->MeetsRequirements(nullptr, 5, false));

    // Grenades use entry 6 instead of 1. A value of 29 is plenty for the plain 10 and one short of
    // the 30 needed to throw.
    unit.skills[6] = 29;
    IntrusivePtr<StuffItem> grenade = MakeItem(202); // skill 10
    EXPECT_TRUE(grenade->MeetsRequirements(&unit, 0, false));
    EXPECT_FALSE(grenade->MeetsRequirements(&unit, 0, true)) << "throwing needs 10 + 20";
    unit.skills[6] = 30;
    EXPECT_TRUE(grenade->MeetsRequirements(&unit, 0, true));
}

} // namespace
