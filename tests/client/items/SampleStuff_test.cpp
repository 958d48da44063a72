/*
 * Checks the sample data as a whole: that it loads without warnings, that its prototypes, perks
 * and abilities refer to things that exist, that its texts are present in two languages and that
 * its pictures build. The tests share the StuffRepository singleton, which UseSampleData points at
 * the sample folder before anything is looked up. Sample then fetches a prototype by id and
 * narrows it to the expected class. The visual tests use a node fixture and look at the scene
 * nodes built from the same data.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "StuffFixtures.h"
#include "client/items/ItemFixtures.h"
#include "client/items/NameTables.h"
#include "client/items/StuffKinds.h"
#include "client/items/StuffUpgrade.h"
#include "client/items/TrapPrototype.h"
#include "client/items/SkillPreset.h"
#include "core/LogLevel.h"
#include "core/util/xml/XMLLoader.h"
#include "scene/NodeFactory.h"
#include "scene/NodeFixture.h"

namespace {

// Sample reads the same singleton without setting a folder, so a test calls this first.
StuffRepository& UseSampleData()
{
    StuffRepository::Instance()->SetFolder(PrototypeFolder);
    return *StuffRepository::Instance();
}

// The sample prototype of the id when it is of the kind, else null.
template <class Kind>
IntrusivePtr<Kind> Sample(int16_t id)
{
    // The local pointer keeps the prototype alive until the returned pointer has taken its own
    // reference. A missing id and a prototype of another class both end as null, since
    // dynamic_cast passes null through.
    IntrusivePtr<StuffPrototype> prototype = StuffRepository::Instance()->FindStuffPrototype(id);
    return dynamic_cast<Kind*>(prototype.Get());
}

TEST(SampleStuff, EveryFileLoadsWithoutAWarning)
{
    // Has to exist before LoadAll, or the lines written while loading would be missed.
    LogCapture log;
    StuffRepository& repository = UseSampleData();
    repository.LoadAll();
    for (const LogCapture::Line& line : log.Lines()) {
        // Lines below Warning are tolerated; a line at Warning or above fails and shows its own
        // text.
        EXPECT_LT(line.level, LogLevel::Warning.GetValue()) << line.message;
    }
    // Every kind has at least one prototype.
    for (int32_t kind = 0; kind < int32_t(std::size(StuffKindNames)); ++kind) {
        // Kinds are indices into StuffKindNames, so a name added there needs a sample prototype
        // too.
        EXPECT_FALSE(repository.GetPrototypeIdsOfKind(kind).empty()) << StuffKindNames[kind];
    }
}

TEST(SampleStuff, HoldsTheItemsTheOtherPartsShow)
{
    StuffRepository& repository = UseSampleData();
    IntrusivePtr<TrapPrototype> trap = Sample<TrapPrototype>(60);
    // The fatal checks in this test guard the dereferences after them: a missing prototype ends
    // the test instead of crashing the run.
    ASSERT_NE(trap, nullptr);
    ASSERT_NE(trap->GetWeapon(), nullptr);
    EXPECT_EQ(trap->GetWeapon()->GetWeaponType(), FindName(WeaponClassNames, "mine"));

    IntrusivePtr<ImplantantPrototype> implant = Sample<ImplantantPrototype>(70);
    ASSERT_NE(implant, nullptr);
    ASSERT_NE(implant->GetPerk(), nullptr);
    EXPECT_TRUE(implant->GetPerk()->IsImplantant());

    IntrusivePtr<StuffUpgrade> sword = Sample<StuffUpgrade>(50);
    ASSERT_NE(sword, nullptr);
    EXPECT_EQ(sword->GetType(), FindName(UpgradeKindNames, "sword"));
    ASSERT_NE(sword->GetFreeProtoId(), 0);
    // The id has just been checked to be nonzero, and what it leads to must be a weapon, not
    // merely some prototype.
    EXPECT_EQ(repository.FindStuffPrototype(sword->GetFreeProtoId())->GetKind(), StuffWeapon);
    ASSERT_FALSE(sword->GetForStuff().empty());
    // The second half of each pair is a prototype id; only the first pair is followed here.
    EXPECT_NE(repository.FindStuffPrototype(sword->GetForStuff().front().second), nullptr);

    EXPECT_NE(Sample<SilencerPrototype>(90), nullptr);
    EXPECT_NE(Sample<LaserPointerPrototype>(91), nullptr);
    EXPECT_NE(Sample<NotePrototype>(95), nullptr);
    EXPECT_FALSE(repository.GetPrototypeIdsForWeaponType(FindName(WeaponClassNames, "energy")).empty());
}

// The bayonet mount on the rifle leaves a blade of its own in the sword slot,
// not a second rifle: the rifle then weighs what the shop's ready-made rifle
// with bayonet does, and stabs with the bayonet.
TEST(SampleStuff, AMountedBayonetMakesTheRifleWeighAsTheReadyMadeOne)
{
    StuffRepository& repository = UseSampleData();
    IntrusivePtr<StuffItem> mount = MakeItem(50, 2);
    IntrusivePtr<StuffItem> rifle = MakeItem(12);
    // Checked before the slot is filled, because SetOwnUpgradeId below is given the id directly
    // and not the mount item.
    ASSERT_TRUE(rifle->CanApplyUpgrade(mount.Get()));
    const IntrusivePtr<StuffUpgrade> kind = Sample<StuffUpgrade>(50);
    // The id to install depends on the item that receives it: upgrade 50 is asked what it becomes
    // on prototype 12, and that answer, not 50, goes into the slot.
    const int16_t installed = kind->GetInstalledProtoId(12);
    rifle->SetOwnUpgradeId(kind->GetType(), uint16_t(installed));
    // Prototype 13 is the ready-made rifle with bayonet. Changing the weight of 12, 13 or the
    // installed blade alone breaks this equality.
    EXPECT_EQ(rifle->GetWeight(), MakeItem(13)->GetWeight());
    const IntrusivePtr<StuffUpgrade> blade = Sample<StuffUpgrade>(installed);
    ASSERT_NE(blade, nullptr) << installed;
    // The blade must have the mount's own type, because that type chose the slot it was put in.
    EXPECT_EQ(blade->GetType(), kind->GetType());
    EXPECT_EQ(repository.FindStuffPrototype(blade->GetFreeProtoId())->GetKind(), StuffWeapon);
}

TEST(SampleStuff, PerksAndAbilities)
{
    StuffRepository& repository = UseSampleData();
    repository.LoadAll();
    // A line of three steps, each needing the one before.
    IntrusivePtr<Perk> third = repository.FindPerk(UnitPerks, 3);
    ASSERT_NE(third, nullptr);
    // Exactly one requirement makes the dereference of begin() below valid and leaves a single
    // path to follow, from perk 3 back to the first step.
    ASSERT_EQ(third->GetRequiredPerks().size(), 1u);
    IntrusivePtr<Perk> second = repository.FindPerk(UnitPerks, *third->GetRequiredPerks().begin());
    ASSERT_NE(second, nullptr);
    ASSERT_EQ(second->GetRequiredPerks().size(), 1u);
    EXPECT_NE(repository.FindPerk(UnitPerks, *second->GetRequiredPerks().begin()), nullptr);

    // One perk that unlocks a skill is enough; the flag gathers the answer over the whole list.
    bool unlocks = false;
    for (const IntrusivePtr<Perk>& perk : *repository.GetPerkList(UnitPerks)) {
        unlocks = unlocks || !perk->GetUnlockedSkills().empty();
    }
    EXPECT_TRUE(unlocks);
    bool members = false;
    for (const IntrusivePtr<Perk>& perk : *repository.GetPerkList(ClanPerks)) {
        // Likewise a single clan perk that raises the member limit satisfies the check.
        members = members || perk->GetBonuses().features[FeatureMaxMembers] > 0.0f;
    }
    EXPECT_TRUE(members);

    std::vector<std::string> types;
    for (int16_t id = 1; id <= 7; ++id) {
        IntrusivePtr<PlayerAbility> ability = repository.FindPlayerAbility(id);
        ASSERT_NE(ability, nullptr) << id;
        // The type is used as an index into PlayerAbilityTypeNames on the next line, so a negative
        // one must stop the test here.
        ASSERT_GE(ability->GetType(), 0) << id;
        types.push_back(PlayerAbilityTypeNames[ability->GetType()]);
    }
    // These four types must occur somewhere among abilities 1 to 7; their order and the remaining
    // types are left open.
    for (const char* type : {"storagesize", "friend", "ignore", "maxlevel"}) {
        EXPECT_NE(std::find(types.begin(), types.end(), type), types.end()) << type;
    }
}

TEST(SampleStuff, TheSkillPresetFillsEveryRowAndSkill)
{
    SkillPreset& preset = *SkillPreset::Instance();
    // Starts at 2 because level 1 has no row and sums to zero. Passing false asks for the level's
    // own row, so a gap cannot hide behind the rows below it.
    for (int16_t level = 2; level <= SkillPreset::MaxLevel; ++level) {
        EXPECT_GT(preset.SumLevelValues(level, false).hp, 0) << level;
    }
    for (int32_t skill = 0; skill < int32_t(SkillPreset::SkillCount); ++skill) {
        // A skill need not affect every statistic, but one with no factor at all would do nothing
        // for the player.
        bool any = false;
        for (int32_t statistic = 0; statistic < int32_t(SkillPreset::WeaponStatCount); ++statistic) {
            any = any || preset.GetFactor(skill, statistic) != 0.0f;
        }
        EXPECT_TRUE(any) << SkillNames[skill];
    }
}

// The texts the sample prototypes name, in every language file.
TEST(SampleStuff, EveryTextKeyIsInBothLanguages)
{
    StuffRepository& repository = UseSampleData();
    repository.LoadAll();
    std::vector<std::string> keys = {"emptyskill.improves"};
    for (const char* statistic : WeaponStatNames) {
        keys.push_back(std::string("emptyskill.") + statistic);
        keys.push_back(std::string("skill.") + statistic);
    }
    for (const char* type : PlayerAbilityTypeNames) {
        // An empty type name is skipped, as it would ask for the key \"Ability.\" with nothing
        // after the dot.
        if (*type != 0) {
            keys.push_back(std::string("Ability.") + type);
        }
    }
    for (const IntrusivePtr<StuffPrototype>& prototype : repository.GetStuff()) {
        // The description is itself a text key, not the text shown.
        keys.push_back(prototype->GetDescription());
    }
    for (int32_t kind : {UnitPerks, ClanPerks}) {
        for (const IntrusivePtr<Perk>& perk : *repository.GetPerkList(kind)) {
            keys.push_back(perk->GetNameKey());
            keys.push_back(perk->GetDescriptionKey());
        }
    }
    for (const char* file : {"data/language/english.xml", "data/language/russian1251.xml"}) {
        IntrusivePtr<XMLElement> root = XMLLoader(file).Execute(true, false, 0);
        ASSERT_TRUE(root && root->FindChild("hierarchy")) << file;
        const IntrusivePtr<XMLElement> texts = root->FindChild("hierarchy");
        for (const std::string& key : keys) {
            // Catches a prototype or perk that names no key, before the lookup by path.
            ASSERT_FALSE(key.empty());
            const IntrusivePtr<XMLElement> text = texts->GetByPath(key);
            // A missing element and an element with empty text both count as a missing
            // translation.
            EXPECT_TRUE(text && !text->GetText().empty()) << file << ": " << key;
        }
    }
}

class SampleVisuals : public NodeFileTest {};

TEST_F(SampleVisuals, EveryPictureBuilds)
{
    StuffRepository& repository = UseSampleData();
    repository.LoadAll();
    for (const IntrusivePtr<StuffPrototype>& prototype : repository.GetStuff()) {
        EXPECT_NE(prototype->BuildVisual(), nullptr) << prototype->GetId();
    }
    for (const IntrusivePtr<PlayerAbility>& ability : repository.GetAbilities()) {
        EXPECT_NE(ability->BuildView(false), nullptr) << ability->GetId();
    }
    // The log belongs to the fixture, so it covers the loading as well as the building of the
    // pictures.
    for (const LogCapture::Line& line : log.Lines()) {
        EXPECT_LT(line.level, LogLevel::Warning.GetValue()) << line.message;
    }
}

// The marks of list entries worn in the three slots tell the slots apart.
TEST_F(SampleVisuals, EachSlotsListMarkIsAPictureOfItsOwn)
{
    // The set drops duplicates: two files sharing a texture would leave it smaller than the list
    // of files.
    std::set<std::string> pictures;
    for (const char* file : SlotStuffObjects) {
        IntrusivePtr<SceneNode> mark = NodeFactory::Instance()->CreateNode(file);
        ASSERT_TRUE(mark) << file;
        pictures.insert(mark->GetTextureName());
    }
    EXPECT_EQ(pictures.size(), std::size(SlotStuffObjects));
}

// A scope on a rifle: at one depth the textures' order would decide which
// shows; the scope must lie in front.
TEST_F(SampleVisuals, AWeaponsUpgradeLiesInFrontOfIt)
{
    UseSampleData().LoadAll();
    IntrusivePtr<StuffItem> rifle = MakeItem(12);
    rifle->SetOwnUpgradeId(1, 40);
    IntrusivePtr<SceneNode> root = rifle->BuildView(nullptr, 0, false);
    ASSERT_TRUE(root);
    // The positions compared below are world positions, which have to be computed from the
    // parents' transforms first.
    root->UpdateWorldTransform();
    IntrusivePtr<SceneNode> weapon;
    IntrusivePtr<SceneNode> scope;
    std::vector<IntrusivePtr<HierarchyNode>> nodes = root->SnapshotChildren();
    // Visits the tree level by level by appending each node's children to the list being walked.
    // The index and the size read anew each round matter: insert may move the storage, which would
    // invalidate iterators.
    for (size_t n = 0; n < nodes.size(); ++n) {
        IntrusivePtr<SceneNode> node = NodeAs<SceneNode>(nodes[n]);
        if (node->GetTextureName() == "/texture/stuff/rifle.png")
            weapon = node;
        if (node->GetTextureName() == "/texture/stuff/scope.png")
            scope = node;
        const NodeList children = node->SnapshotChildren();
        nodes.insert(nodes.end(), children.begin(), children.end());
    }
    ASSERT_TRUE(weapon && scope);
    // The smaller z lies in front. The order is then asked both ways, so that a tie, where neither
    // comes first, fails too.
    EXPECT_LT(scope->GetWorldPosition().z, weapon->GetWorldPosition().z);
    EXPECT_TRUE(DrawOrderLess(weapon.Get(), scope.Get()));
    EXPECT_FALSE(DrawOrderLess(scope.Get(), weapon.Get()));
}

} // namespace
