/*
 * Checks the hint shown for a unit in battle, from its text down to the drawn health bar. Units
 * are read from peer records and given equipment, states and stats, then the built text is
 * compared piece by piece with formats that echo their arguments. Relation and detail level decide
 * how much a viewer learns: an enemy's gear and exact health appear later than an own unit's.
 * Further tests measure the bar's node against the empty bar drawn by the text, and call the
 * health and header rules directly.
 */
#include "client/combat/CombatUnit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "client/combat/UnitHintRules.h"
#include "client/items/StuffPrototype.h"
#include "client/units/PerkFixtures.h"
#include "client/units/UnitHintHeader.h"
#include "core/util/file/MemoryFile.h"
#include "core/FormatText.h"
#include "gui/LocalText.h"
#include "gui/IconSet.h"
#include "gui/RichText.h"
#include "peer/PeerItemRecords.h"
#include "peer/PeerPayload.h"

namespace {

// Positions in the skill arrays, used alike for the peer record and for the combat stats.
constexpr size_t Pistol = 1;
constexpr size_t Trap = 10;
// 0xffff2200 and 0xff888888 as the formats receive them.
const std::string kOwnState = std::to_string(int32_t(0xffff2200));
// The colours pass as signed 32-bit numbers, so those with a full alpha byte come out negative:
// 0xff888888 is written as -7829368.
const std::string kEnemyState = std::to_string(int32_t(0xff888888));
const std::string kPlainColour = std::to_string(int32_t(0xffdddddd));

// Units of the perk fixtures with the hint fixtures' pistol 200, shotgun
// 201 and vest 100; the texts echo their arguments.
class UnitHint : public PerkTextTest {
protected:
    // A unit named name holding the perks and skills, with the pistol and
    // shotgun, the vest, 13% shock and 3 poison; 40 of 100 hit points.
    IntrusivePtr<CombatUnit> MakeUnit(int32_t relation, const std::string& name = "Vera",
                                      std::vector<uint16_t> perks = {10, 11, 40},
                                      int16_t weapon1 = 200)
    {
        PeerUnit record;
        record.name = name;
        record.stats.skills[Pistol] = 20;
        record.stats.skills[Trap] = 2;
        record.stats.perks = perks;
        PeerWriter writer;
        record.Write(writer);
        const PeerBytes bytes = writer.Get();
        MemoryFile file;
        file.Write(bytes.data(), long(bytes.size()));
        // Writing leaves the file's position behind the last byte, so it must go back to the start
        // or the unit would find nothing to read.
        file.Seek(0, BaseFile::SeekBegin);
        IntrusivePtr<Unit> unit = new Unit();
        EXPECT_TRUE(unit->Read(file));

        IntrusivePtr<CombatUnit> combat = new CombatUnit();
        combat->SetUnit(unit);
        // The tests use 0 for an own unit, 1 for an ally and 2 for an enemy.
        combat->SetRelation(relation);
        EquippedStuffInfo equipment;
        equipment.weapons[0].prototypeId = weapon1;
        equipment.weapons[1].prototypeId = 201;
        equipment.armorId = 100;
        combat->SetEquipment(equipment);
        combat->GetState().hitPoints = 40;
        // The text shows shock in whole percent, so 0.125, which is 12.5%, appears as 13. The
        // blindness of 0.004 is less than half a percent, and the expected texts have no entry for
        // it.
        combat->GetState().shock = 0.125f;
        combat->GetState().blindness = 0.004f;
        combat->GetState().poison = 3;
        // This feature is the maximum the 40 hit points are measured against. The weight limit is
        // set high so that no overload line gets into the texts; the overload test lowers it.
        combat->GetStats().features[FeatureHp] = 100.0f;
        combat->GetStats().features[FeatureMaxStuffWeight] = 100.0f;
        combat->GetStats().skills[Pistol] = 20;
        combat->GetStats().skills[Trap] = 2;
        return combat;
    }

    static std::string Piece(uint16_t prototype, const std::string& name)
    {
        // The icon is looked up in the same repository the hint uses, so the expectation follows
        // the fixtures. An unknown prototype gives no icon, but the space and the coloured name
        // remain.
        IntrusivePtr<StuffPrototype> found = StuffRepository::Instance()->FindStuffPrototype(int16_t(prototype));
        return (found ? found->GetHintIcon() : std::string()) + " #{!" + kPlainColour + "}" + name + "#{!}";
    }

    FixtureFonts fonts{font};
};

TEST_F(UnitHint, EachFormatReceivesItsArgumentsInOrder)
{
    struct Case {
        const char* name;
        int32_t relation;
        int32_t detail;
        std::string expected;
    };
    const std::string states = "shock(" + kOwnState + "|13)poison(" + kOwnState + "|3)";
    const std::string enemyStates = "shock(" + kEnemyState + "|13)poison(" + kEnemyState + "|3)";
    const std::string pistol = "weapon(" + Piece(200, "Pistol") + ")";
    const std::string shotgun = "weapon(" + Piece(201, "Shotgun") + ")";
    const std::string vest = "armor(" + Piece(100, "Vest") + ")";
    const std::string tail = "\n#[*0]#{hpbar}";
    // Each case fixes the order of the parts as well: header, weapons, armour, states, then skills
    // and perks, with the bar on the last line. An enemy at detail 0 shows neither weapon nor
    // vest. Of the three perks two share a family, which is why one icon is followed by x2 and the
    // other stands alone.
    const Case cases[] = {
        {"own at detail 0: the first weapon", 0, 0, "header(-1||Vera||+x)" + pistol + vest + states + tail},
        {"an ally at detail 1: both weapons", 1, 1, "header(-1|ally|Vera||+x)" + pistol + shotgun + vest + states + tail},
        {"an enemy at detail 0: states only", 2, 0, "header(-1|enemy|Vera||+x)" + enemyStates + tail},
        {"an enemy at detail 1: what it carries", 2, 1,
         "header(-1|enemy|Vera||+x)" + pistol + shotgun + vest + enemyStates + tail},
        {"detail 2 adds skills and perk families", 0, 2,
         "header(-1||Vera||+x)" + pistol + shotgun + vest + states +
             "\n#[*0]skills\n#{s_pistol}20  #{s_trap}2  \n#[*0]perks\n#{aim2_s}x2 #{mixed_s} " + tail},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MakeUnit(c.relation)->BuildUnitHintText("+x", c.detail), c.expected) << c.name;
}

TEST_F(UnitHint, HealthShowsNumbersOrAnEnemysStage)
{
    IntrusivePtr<CombatUnit> own = MakeUnit(0);
    EXPECT_EQ(own->BuildHealthLine(0), "hp(40|100)");
    // An enemy's numbers are withheld at detail 0, and only a damage stage is given: 40 of 100 is
    // stage 4. From detail 1 the viewer gets the numbers, limited to the range from 0 to the
    // maximum.
    IntrusivePtr<CombatUnit> enemy = MakeUnit(2);
    EXPECT_EQ(enemy->BuildHealthLine(0), "stage(damagestage4)") << "40% left";
    EXPECT_EQ(enemy->BuildHealthLine(1), "hp(40|100)") << "exact values from detail 1";
    enemy->GetState().hitPoints = 150;
    EXPECT_EQ(enemy->BuildHealthLine(2), "hp(100|100)") << "above the maximum shows the maximum";
    enemy->GetState().hitPoints = -20;
    EXPECT_EQ(enemy->BuildHealthLine(2), "hp(0|100)");
}

TEST_F(UnitHint, TheBareHandsFallbackShowsFromDetailOne)
{
    const std::string line = "weapon(" + Piece(CombatUnit::kBareHandsPrototype, "") + ")";
    IntrusivePtr<CombatUnit> unit = MakeUnit(0, "Vera", {}, int16_t(CombatUnit::kBareHandsPrototype));
    EXPECT_EQ(unit->BuildUnitHintText("", 0).find("weapon("), std::string::npos);
    const std::string detailed = unit->BuildUnitHintText("", 1);
    // Equal positions mean that the first weapon shown is the bare hands. The positions would also
    // be equal if neither text were found, so the next check rules that out.
    EXPECT_EQ(detailed.find(line), detailed.find("weapon(")) << detailed;
    EXPECT_NE(detailed.find(line), std::string::npos) << detailed;
    IntrusivePtr<CombatUnit> empty = MakeUnit(0, "Vera", {}, 0);
    EXPECT_EQ(empty->BuildUnitHintText("", 1).find("weapon(" + Piece(200, "Pistol")), std::string::npos);
}

TEST_F(UnitHint, NamesFromTheServerShowTheirMarkupAsText)
{
    const std::string text = MakeUnit(0, "V#{!0xFF00FF00}x")->BuildUnitHintText("", 0);
    EXPECT_EQ(text.find("header(-1||V#{!0xFF00FF00}x"), std::string::npos) << text;
    // The name arrives from outside and could hold a colour tag. It must be in the text in its
    // escaped form, or the tag would take effect and change the look of the hint.
    EXPECT_NE(text.find(EscapeMarkup("V#{!0xFF00FF00}x")), std::string::npos) << text;
}

TEST_F(UnitHint, TheSampleHeadersPutTheNameTheOwnerAndTheTextOnLinesOfTheirOwn)
{
    for (const char* file : {"data/language/english.xml", "data/language/russian1251.xml"}) {
        const FixtureLanguage sample(file);
        // The header's arguments as a unit with a figure gives them.
        const std::string text = FormatText(LocalText("hint.unithintheader"), int32_t(-1), std::string("Enemy "),
                                            std::string("Vera"), std::string("Tove"), std::string("Damage 6-10\n"));
        // Each search starts at the previous hit, and one that starts at npos finds nothing. The
        // single assertion on the last position therefore covers all three texts and their order.
        const size_t name = text.find("Vera");
        const size_t owner = text.find("Tove", name);
        const size_t extra = text.find("Damage 6-10", owner);
        ASSERT_NE(extra, std::string::npos) << file << ": " << text;
        EXPECT_NE(text.substr(name, owner - name).find('\n'), std::string::npos) << file << ": " << text;
        EXPECT_NE(text.substr(owner, extra - owner).find('\n'), std::string::npos) << file << ": " << text;
    }
}

TEST_F(UnitHint, AnOverloadedUnitSaysSo)
{
    IntrusivePtr<CombatUnit> unit = MakeUnit(1);
    IntrusivePtr<GameContainer> container = new GameContainer(1, 10);
    IntrusivePtr<StuffItem> item = new StuffItem();
    item->SetPrototype(201);
    item->SetId(5);
    container->AddStuff(item, -1);
    unit->SetContainer(container);
    // The shotgun's weight is over a limit of 4 but not over 5, so the line comes and goes with
    // the limit alone. An ally's overload is shown in the same colour as an own unit's.
    unit->GetStats().features[FeatureMaxStuffWeight] = 4.0f;
    EXPECT_NE(unit->BuildUnitHintText("", 0).find("overload(" + kOwnState + ")"), std::string::npos);
    unit->GetStats().features[FeatureMaxStuffWeight] = 5.0f;
    EXPECT_EQ(unit->BuildUnitHintText("", 0).find("overload("), std::string::npos);
}

// The bar of a hint: the child quad of the hint bar file's size.
const SceneNode* BarOf(const SceneNode& hint)
{
    // Looks at direct children only, because the bar hangs on the hint node itself. The empty bar
    // drawn by the text is equally wide but 28 high, so the height tells them apart.
    for (const IntrusivePtr<HierarchyNode>& child : hint.GetChildren()->nodes) {
        const SceneNode* node = NodeAs<SceneNode>(child.Get());
        if (node->GetQuad().width == 122.0f && node->GetQuad().height == 8.0f)
            return node;
    }
    return nullptr;
}

TEST_F(UnitHint, TheHintNodeCarriesTheHealthBar)
{
    struct Case {
        const char* name;
        int32_t hitPoints;
        float maxHitPoints;
        float barWidth;
    };
    // The width is 122 times the share of hit points, cut to a whole number: 40 of 100 gives 48.8
    // and so 48. Without a usable maximum there is no share, and the outcome depends on the case:
    // a living unit with a maximum of 0 gets the full bar, a maximum that is not a number an empty
    // one.
    const Case cases[] = {
        {"40 of 100", 40, 100.0f, 48.0f},
        {"full", 100, 100.0f, 122.0f},
        {"negative: empty", -5, 100.0f, 0.0f},
        {"no maximum: a living unit is not shown hurt", 10, 0.0f, 122.0f},
        {"no maximum and no hit points: empty", 0, 0.0f, 0.0f},
        {"maximum not a number: empty", 10, std::numeric_limits<float>::quiet_NaN(), 0.0f},
    };
    for (const Case& c : cases) {
        IntrusivePtr<CombatUnit> unit = MakeUnit(0);
        unit->GetState().hitPoints = int16_t(c.hitPoints);
        unit->GetStats().features[FeatureHp] = c.maxHitPoints;
        IntrusivePtr<SceneNode> hint = unit->BuildUnitHint("", 0);
        ASSERT_TRUE(hint) << c.name;
        const SceneNode* bar = BarOf(*hint);
        ASSERT_NE(bar, nullptr) << c.name;
        EXPECT_EQ(bar->GetQuad().boundWidth, c.barWidth) << c.name;
        EXPECT_EQ(bar->GetLayer(), hint->GetLayer()) << c.name;
        EXPECT_EQ(bar->GetPosition().z, 0.001f) << c.name;
    }
}

// The rectangle a quad node covers on the screen, its children aside.
struct HintRect {
    float left, top, right, bottom;
};
// A node's position is that of its hot spot, so the rectangle reaches from there to both sides,
// scaled by world and bound scale together. A quad 122 wide with its hot spot at 0, drawn at x 10
// in scale 1, covers 10 to 132.
HintRect DrawnRect(const SceneNode& node)
{
    const Vector3 at = node.GetWorldPosition();
    const QuadGeometry& quad = node.GetQuad();
    const float sx = node.GetWorldScale().x * node.GetBoundScale().x;
    const float sy = node.GetWorldScale().y * node.GetBoundScale().y;
    return {at.x - sx * quad.hotSpotX, at.y - sy * quad.hotSpotY, at.x + (quad.width - quad.hotSpotX) * sx,
            at.y + (quad.height - quad.hotSpotY) * sy};
}

// The empty bar the hint's text draws: a descendant of the size of the
// empty bar's picture.
const SceneNode* TrackOf(const SceneNode& node, const SceneNode* bar)
{
    // Searches depth first, since the text may nest its pictures at any level, and a node without
    // children ends a branch. The filled bar is passed in so that it is never returned as its own
    // track.
    if (!node.GetChildren())
        return nullptr;
    for (const IntrusivePtr<HierarchyNode>& child : node.GetChildren()->nodes) {
        const SceneNode* inner = NodeAs<SceneNode>(child.Get());
        if (inner != bar && inner->GetQuad().width == 122.0f && inner->GetQuad().height == 28.0f)
            return inner;
        if (const SceneNode* found = TrackOf(*inner, bar))
            return found;
    }
    return nullptr;
}

TEST_F(UnitHint, TheBarLiesInsideItsTrackAtTheWholeWidth)
{
    // The empty bar is a picture of the icon set; unless that is loaded, the text has nothing to
    // draw it with and the search for the track fails.
    ASSERT_TRUE(IconSet::RegistryInstance()->Load("/gui/icons.xml"));
    for (const int16_t hitPoints : {100, 40, 0}) {
        IntrusivePtr<CombatUnit> unit = MakeUnit(0);
        unit->GetState().hitPoints = hitPoints;
        IntrusivePtr<SceneNode> hint = unit->BuildUnitHint("+x", 2);
        ASSERT_TRUE(hint);
        const SceneNode* bar = BarOf(*hint);
        ASSERT_NE(bar, nullptr);
        const SceneNode* track = TrackOf(*hint, bar);
        ASSERT_NE(track, nullptr) << "the text's last line draws the empty bar";
        const HintRect fill = DrawnRect(*bar);
        const HintRect empty = DrawnRect(*track);
        EXPECT_FLOAT_EQ(empty.right - empty.left, 122.0f) << "the empty bar keeps its width at any line height";
        // Both start at the hint's middle less half the bar, give or take the text's whole pixel.
        EXPECT_NEAR(fill.left, empty.left, 1.0f) << hitPoints;
        // The fill shrinks with the hit points, 122, 48 and 0 wide for the three values, while the
        // track stays at 122. A shared left edge and middle line keep the fill inside it.
        EXPECT_FLOAT_EQ(fill.right - fill.left, std::trunc(122.0f * float(hitPoints) / 100.0f)) << hitPoints;
        // The empty bar is drawn 8 high in the middle of its picture.
        EXPECT_FLOAT_EQ((fill.top + fill.bottom) / 2.0f, (empty.top + empty.bottom) / 2.0f) << hitPoints;
        EXPECT_FLOAT_EQ(fill.bottom - fill.top, 8.0f) << hitPoints;
    }
}

TEST(UnitHintRules, DamageStagesAndHealth)
{
    // A boundary belongs to the worse stage: 0.2 is still stage 5 and 0.21 is stage 4. Close to
    // the top a small tolerance applies, so 0.999 counts as stage 1 but 0.9995 already as unhurt.
    const std::pair<float, int32_t> stages[] = {{0.0f, 5}, {0.2f, 5}, {0.21f, 4}, {0.4f, 4}, {0.6f, 3},
                                                {0.8f, 2}, {0.81f, 1}, {0.999f, 1}, {0.9995f, 0}, {1.0f, 0}};
    for (const std::pair<float, int32_t>& s : stages)
        EXPECT_EQ(DamageStage(s.first), s.second) << s.first;

    struct Case {
        int32_t hitPoints;
        float maximum;
        int32_t shown;
        int32_t whole;
        int32_t barWidth;
        int32_t stage;
    };
    // The maximum is rounded before it is shown, so 150 of 99.6 reads 100 of 100. A negative or
    // infinite maximum counts as none, with an empty bar and stage 5. A huge one is limited to
    // 2147483647 for display, and 1 of it gives a bar of width 0.
    const Case cases[] = {
        {40, 100.0f, 40, 100, 48, 4},  {150, 99.6f, 100, 100, 122, 0},
        {-3, 100.0f, 0, 100, 0, 5},    {10, 0.0f, 0, 0, 122, 0},
        {0, 0.0f, 0, 0, 0, 5},         {10, -5.0f, 0, 0, 0, 5},
        {10, std::numeric_limits<float>::infinity(), 0, 0, 0, 5},
        {1, 1e30f, 1, 2147483647, 0, 5},
    };
    for (const Case& c : cases) {
        const HintHealth health = ComputeHintHealth(c.hitPoints, c.maximum);
        EXPECT_EQ(health.shown, c.shown) << c.hitPoints << " of " << c.maximum;
        EXPECT_EQ(health.maximum, c.whole) << c.hitPoints << " of " << c.maximum;
        EXPECT_EQ(health.barWidth, c.barWidth) << c.hitPoints << " of " << c.maximum;
        EXPECT_EQ(health.stage, c.stage) << c.hitPoints << " of " << c.maximum;
    }
}

TEST_F(UnitHint, TheHeaderListsTheSkillsOfTheLevel)
{
    IntrusivePtr<CombatUnit> unit = MakeUnit(0);
    // The header takes its skills from the unit's record and applies the perks, so the pistol's 20
    // becomes 25 here, while the battle hint at detail 2 prints 20. The flag only decides whether
    // a title line with the name comes first.
    const Unit& record = *unit->GetUnit();
    // Perk 40 adds 5 pistol points and takes 3 melee ones.
    EXPECT_EQ(BuildUnitHintHeader(record, 1, false), "\n#{s_pistol}skill_pistol: 25\n#{s_trap}skill_trap: 2");
    EXPECT_EQ(BuildUnitHintHeader(record, 1, true), "title(Vera)\n#{s_pistol}skill_pistol: 25\n#{s_trap}skill_trap: 2");
}

} // namespace
