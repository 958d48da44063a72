/*
 * Builds the hint shown for a battle unit. BuildUnitHint lays out the text from BuildUnitHintText
 * as the root node, then uses the measured size to hang the health line and the health bar near
 * its lower edge. The relation and the detail level decide how much is told: an enemy at detail 0
 * shows no gear and only a damage stage instead of hit points, while detail 2 and above adds
 * skills and perks. The methods are const and read the unit's state, stats and equipment, so a
 * hint has to be built again to show a later change.
 */
#include "client/combat/CombatUnit.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "client/combat/UnitHintRules.h"
#include "client/items/NameTables.h"
#include "client/items/StuffPrototype.h"
#include "client/items/StuffRepository.h"
#include "core/FormatText.h"
#include "gui/LanguageManager.h"
#include "gui/LocalText.h"
#include "gui/RichText.h"
#include "scene/NodeFactory.h"

namespace {

const char* const kHealthBarFile = "/object/status/hpbar-indicator.xml";
const uint32_t kPlainItemColour = 0xffdddddd;
const uint32_t kEnemyStateColour = 0xff888888;
const uint32_t kOwnStateColour = 0xffff2200;
// The health line and bar sit this far above the hint's lower edge.
const float kHealthLineRise = 14.0f;

// A share of 0 to 1 as a rounded percentage; anything else a sane number.
int32_t Percent(float share)
{
    // NaN or infinity would pass through the arithmetic below, so it counts as 0.
    if (!std::isfinite(share))
        return 0;
    // Half a percent rounds up: 0.125 becomes 12.5, then 13. The clamp has to come before the
    // cast, since converting a double outside the range of int32_t is undefined.
    return int32_t(std::clamp(std::floor(double(share) * 100.0 + 0.5), -1e9, 1e9));
}

// The icon and the coloured name of an item the unit carries, as the
// weapon and armour lines show it.
std::string ItemPiece(uint16_t prototypeId, const uint8_t (&modifications)[EquippedStuffInfo::ModificationCount])
{
    // A temporary item, built only to ask it for its name and colour; the pointer releases it on
    // return.
    IntrusivePtr<StuffItem> held(new StuffItem());
    StuffItem& item = *held;
    item.SetPrototype(prototypeId);
    // The modifications have to be in place before the level and the quality colour are read
    // below.
    for (int32_t slot = 0; slot < EquippedStuffInfo::ModificationCount; ++slot)
        item.GetModification().SetId(slot, modifications[slot]);
    const uint32_t colour = item.GetModification().GetLevel() > 0 ? item.GetQualityColour() : kPlainItemColour;
    const IntrusivePtr<StuffPrototype>& prototype = item.GetPrototype();
    const std::string icon = prototype ? prototype->GetHintIcon() : std::string();
    // The mark-up takes the colour as a signed decimal, so the plain 0xffdddddd is written as
    // -2236963.
    return icon + " #{!" + std::to_string(int32_t(colour)) + "}" + item.GetDisplayName() + "#{!}";
}

} // namespace

std::string CombatUnit::BuildUnitHintText(const std::string& extra, int32_t detail) const
{
    const bool enemy = m_relation == 2;
    const std::string relation = enemy ? LocalText("hint.unit_enemy")
                                 : m_relation == 1 ? LocalText("hint.unit_friendly")
                                                   : std::string();
    // Names come from the server: they fill conversions and show their
    // mark-up as written.
    const int32_t teamColour = m_mapNode ? int32_t(m_mapNode->GetTeamColor()) : -1;
    // A unit without a map node gets an empty owner and the team colour -1. The extra text is not
    // escaped here as the two names are, so a caller that puts a foreign name into it has to
    // escape it first.
    const std::string owner = m_mapNode ? EscapeMarkup(m_mapNode->GetOwnerName()) : std::string();
    const std::string name = m_unit ? EscapeMarkup(m_unit->GetName()) : std::string();
    std::string text = FormatText(LocalText("hint.unithintheader"), teamColour, relation, name, owner, extra);

    // At detail 0 an enemy's gear is left out, and any other unit shows just its first weapon
    // slot, without bare hands. From detail 1 both slots are shown for everybody, bare hands
    // included.
    if (!enemy || detail > 0) {
        const int32_t slots = detail == 0 ? 1 : 2;
        for (int32_t slot = 0; slot < slots; ++slot) {
            const EquippedStuffInfo::WeaponEntry& weapon = m_equipment.weapons[slot];
            const uint16_t prototype = uint16_t(weapon.prototypeId);
            if (prototype == 0 || (detail == 0 && prototype == kBareHandsPrototype))
                continue;
            text += FormatText(LocalText("hint.unithintweapon"), ItemPiece(prototype, weapon.modifications));
        }
        if (m_equipment.armorId != 0)
            text += FormatText(LocalText("hint.unithintarmor"),
                               ItemPiece(uint16_t(m_equipment.armorId), m_equipment.armorModifications));
    }

    const int32_t stateColour = int32_t(enemy ? kEnemyStateColour : kOwnStateColour);
    // The rounded value is tested, not the raw share: a shock of 0.004 rounds to 0 and adds no
    // line.
    if (const int32_t shock = Percent(m_state.shock); shock != 0)
        text += FormatText(LocalText("hint.unitstateshock"), stateColour, shock);
    if (const int32_t blindness = Percent(m_state.blindness); blindness != 0)
        text += FormatText(LocalText("hint.unitstateblind"), stateColour, blindness);
    if (m_state.poison != 0)
        text += FormatText(LocalText("hint.unitstatepoison"), stateColour, int32_t(m_state.poison));
    if (IsOverloaded())
        text += FormatText(LocalText("hint.unitstateoverload"), stateColour);

    if (detail >= 2) {
        std::string skills;
        for (size_t skill = 0; skill < StatBlock::SkillCount; ++skill) {
            if (m_stats.skills[skill] > 0)
                skills += std::string("#{s_") + SkillNames[skill] + "}" + std::to_string(m_stats.skills[skill]) + "  ";
        }
        // The heading is added only once the list is known to hold something, so a unit without
        // skills gets no empty section. The perks below work the same way.
        if (!skills.empty())
            text += "\n#[*0]" + LocalText("Screen.Perc.Skills") + "\n" + skills;
        std::string perks;
        if (m_unit) {
            const UnitStats& stats = *m_unit->GetStats();
            std::vector<UnitStats::PerkEntry> entries;
            stats.GetSortedPerks(entries);
            for (const UnitStats::PerkEntry& entry : entries) {
                IntrusivePtr<Perk> perk = StuffRepository::Instance()->FindPerk(stats.GetKind(), entry.id);
                perks += perk ? perk->GetIconMarkup(true) : std::string();
                // Tier 3 puts "x3" behind the icon; tier 1 shows the icon alone.
                if (entry.tier > 1)
                    perks += "x" + std::to_string(entry.tier);
                perks += " ";
            }
        }
        if (!perks.empty())
            text += "\n#[*0]" + LocalText("Screen.Perc.Percs") + "\n" + perks;
    }
    // This piece has to stay last: BuildUnitHint places the health line and bar by the lower edge
    // of the laid-out text, so lines added after it would end up beneath them.
    return text + "\n#[*0]#{hpbar}";
}

// An enemy at detail 0 gets a worded stage, where stage 2 reads the key "hint.damagestage2"; all
// others get the shown and maximum hit points.
std::string CombatUnit::BuildHealthLine(int32_t detail) const
{
    const HintHealth health = ComputeHintHealth(m_state.hitPoints, m_stats.features[FeatureHp]);
    if (m_relation == 2 && detail == 0)
        return FormatText(LocalText("hint.unithinthp_stage"),
                          LocalText("hint.damagestage" + std::to_string(health.stage)));
    return FormatText(LocalText("hint.unithinthp"), health.shown, health.maximum);
}

IntrusivePtr<SceneNode> CombatUnit::BuildUnitHint(const std::string& extra, int32_t detail) const
{
    Vector2 size;
    IntrusivePtr<SceneNode> root = BuildRichTextNode(BuildUnitHintText(extra, detail), size, false);
    // Cut to a whole number: a height of 97.5 gives 83.5, then 83.
    const float lineY = std::trunc(size.y - kHealthLineRise);

    IntrusivePtr<SceneNode> line = new SceneNode();
    LayoutRichText(BuildHealthLine(detail), line, 1, 0xffffffff, int32_t(0xffffffff), 0xff000000);
    line->SetPositionXYZ(0.0f, 0.0f, -1.0f);
    line->SetAlignedPosition(Vector2(std::trunc(size.x * 0.5f), lineY), kAlignCentre, kAlignCentre);
    root->AddChild(line);

    // The same inputs as in BuildHealthLine, so the bar and the line agree.
    const HintHealth health = ComputeHintHealth(m_state.hitPoints, m_stats.features[FeatureHp]);
    // Without a bar node the hint still comes out, with the health line alone.
    if (IntrusivePtr<SceneNode> bar = NodeFactory::Instance()->CreateNode(kHealthBarFile)) {
        bar->SetLayer(root->GetLayer(), false);
        // The offset centres the full bar width, not the filled part, so the bar starts at the
        // same place whatever the health is.
        bar->SetPositionXYZ((size.x - float(HintHealth::kBarWidth)) * 0.5f, size.y - kHealthLineRise, 0.001f);
        // This is a copy, so the changed width takes effect only through SetQuad.
        QuadGeometry quad = bar->GetQuad();
        quad.boundWidth = float(health.barWidth);
        bar->SetQuad(quad);
        root->AddChild(bar);
    }
    root->SetLayer(root->GetLayer(), true);
    return root;
}
