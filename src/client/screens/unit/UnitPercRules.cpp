/*
 * Turns the difference between a unit's saved and live stats into free points, captions, button
 * states and the check before sending. ComputeEditFigures comes first, since its counters feed the
 * captions, the buttons, the raising and lowering of skills and the final check. Changes are
 * written to the live record alone, and nothing is remembered here, so the figures are out of date
 * after each change and have to be computed again. A removal that would take other skills or perks
 * along is held back through FindPerksLostBy, which also supplies the text of the loss.
 */
#include "client/screens/unit/UnitPercRules.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "client/items/GameContainer.h"
#include "client/items/NameTables.h"
#include "client/items/SkillPreset.h"
#include "client/items/StuffKinds.h"
#include "client/items/StuffRepository.h"
#include "client/units/LevelPoints.h"
#include "gui/LanguageManager.h"
#include "net/CommandFields.h"
#include "gui/LocalText.h"

namespace {

// The member count is a clan's figure: a unit never shows it.
const size_t kMemberFeature = 17;
// The first eight features are counts; the others are fractions shown in percent.
const size_t kFirstPercentFeature = 8;

// Holds the value at the limits where a plain cast would wrap: 40000 becomes 32767.
int16_t Clamp16(int32_t value)
{
    return int16_t(std::clamp<int32_t>(value, INT16_MIN, INT16_MAX));
}

// The perk an implant item gives, or null for any other item.
const Perk* ImplantPerkOf(const StuffItem& item)
{
    // The kind must be tested first, because the static_cast below checks nothing. The pointer
    // returned is borrowed from the prototype.
    if (item.GetKind() != StuffImplantant)
        return nullptr;
    return static_cast<const ImplantantPrototype&>(*item.GetPrototype()).GetPerk().Get();
}

// A rounded value as a whole number; NaN reads 0 and the range is held so
// that no conversion is undefined.
int64_t RoundedWhole(double value)
{
    // Halves round upwards, also below zero: 2.5 gives 3 and -2.5 gives -2. NaN has to be caught
    // before the clamp, which would let it through to the cast.
    const double rounded = std::floor(value + 0.5);
    if (std::isnan(rounded))
        return 0;
    return int64_t(std::clamp(rounded, -9.0e15, 9.0e15));
}

FigureCaption BackCaption(int16_t back, int16_t removed)
{
    // The text is what remains of the ability: with 3 give-backs and 1 point taken back it reads
    // 2. Without the ability the label stays hidden.
    FigureCaption caption;
    caption.shown = back > 0;
    caption.text = std::to_string(int32_t(back) - int32_t(removed));
    return caption;
}

} // namespace

EditFigures ComputeEditFigures(const UnitEdit& edit)
{
    EditFigures figures;
    // Free points are the level's total less what the saved record spends, corrected below by the
    // edit. With a total of 10, 8 spent, 3 added and 1 taken back, 2 + 1 - 3 leaves 0.
    int32_t freePerks = int32_t(SumPercPointsToLevel(edit.level)) - edit.saved.CountPerks();
    int32_t freeSkills = int32_t(SumSkillPointsToLevel(edit.level)) - edit.saved.SumPositiveValues();
    // A reference into the result, so the comparison fills the counters that the caller gets back.
    UnitStats::Difference& counts = figures.counts;
    edit.saved.CompareWith(edit.live, counts);
    // An implant perk taken back frees a point like any other perk.
    counts.perksRemoved = Clamp16(int32_t(counts.perksRemoved) + counts.implantPerksRemoved);
    // Must follow the merge of the implant perks above, since the perk line uses the merged count.
    // Later readers of perksRemoved, such as IsEditSendable, see that sum as well.
    freeSkills += int32_t(counts.skillPointsRemoved) - counts.skillPointsAdded;
    freePerks += int32_t(counts.perksRemoved) - counts.perksAdded;
    figures.freeSkillPoints = Clamp16(freeSkills);
    figures.freePerkPoints = Clamp16(freePerks);
    figures.availableImplants = CountAvailableImplants(edit.live, edit.container, edit.level);
    return figures;
}

FigureCaption BackSkillCaption(const UnitEdit& edit, const EditFigures& figures)
{
    return BackCaption(edit.backskill, figures.counts.skillPointsRemoved);
}

FigureCaption BackPerkCaption(const UnitEdit& edit, const EditFigures& figures)
{
    return BackCaption(edit.backperk, figures.counts.perksRemoved);
}

std::string FreePerkCaption(const EditFigures& figures)
{
    std::string text = std::to_string(figures.freePerkPoints);
    // With 2 free points and 1 implant to take this reads "2 (1)"; without such an implant just
    // "2".
    if (figures.availableImplants > 0)
        text += " (" + std::to_string(figures.availableImplants) + ")";
    return text;
}

ButtonState IncButtonState(const UnitEdit& edit, const EditFigures& figures, int32_t skill,
                           const SkillPreset& preset)
{
    ButtonState state;
    // Free points decide whether the button shows, the level's limit for the skill whether it
    // works. A skill exactly at its limit is disabled and gets a hint that says so.
    state.shown = figures.freeSkillPoints > 0;
    state.enabled = edit.live.GetSkill(size_t(skill)) < preset.GetSkillPercent(skill, edit.level);
    if (!state.enabled)
        state.hint = LocalText("Stat.skilldisablehint");
    else if (edit.privileged)
        state.hint = preset.BuildSkillText(skill, nullptr, false);
    return state;
}

ButtonState DecButtonState(const UnitEdit& edit, const EditFigures& figures, int32_t skill)
{
    ButtonState state;
    const int16_t live = edit.live.GetSkill(size_t(skill));
    const int16_t saved = edit.saved.GetSkill(size_t(skill));
    // A point of this edit can be taken back without any ability: live 5 over saved 3 shows the
    // button. At live 3 and saved 3 it needs a give-back ability.
    state.shown = live > saved || (live > 0 && edit.backskill > 0);
    const std::string loss = BuildLossText(edit.live, 0, skill);
    // A loss elsewhere outranks the rules below: the button stays disabled, as by default, and the
    // hint lists what has to go first.
    if (!loss.empty()) {
        state.hint = LocalText("Screen.Perc.cannotremoveskill") + LocalText("Screen.Perc.shouldremove") + loss;
        return state;
    }
    // Down to the saved value lowering is free; below it each point uses a give-back. With 2
    // give-backs and 2 already taken the button is disabled.
    state.enabled = live > saved || figures.counts.skillPointsRemoved < edit.backskill;
    state.hint = state.enabled ? LocalText("Screen.Perc.DelSkill")
                               : LocalText("Screen.Perc.cannotremoveskill") + LocalText("Screen.Perc.needskillback");
    return state;
}

ButtonState PerkRemovalState(const UnitEdit& edit, const EditFigures& figures, uint16_t perk)
{
    ButtonState state;
    // A perk missing from the saved record was added in this edit, so its removal needs no
    // give-back.
    const bool ofThisEdit = !edit.saved.HasPerk(perk);
    state.shown = edit.backperk > 0 || ofThisEdit;
    const std::string loss = BuildLossText(edit.live, perk, -1);
    if (!loss.empty()) {
        state.hint = LocalText("Screen.Perc.cannotremoveperk") + LocalText("Screen.Perc.shouldremove") + loss;
        return state;
    }
    state.enabled = ofThisEdit || figures.counts.perksRemoved < edit.backperk;
    state.hint = state.enabled ? LocalText("Screen.Perc.DelPerk")
                               : LocalText("Screen.Perc.cannotremoveperk") + LocalText("Screen.Perc.needperkback");
    return state;
}

bool CanOfferPerks(const UnitEdit& edit, const EditFigures& figures)
{
    // Either source is enough: 0 free points and 1 takeable implant still show the button.
    return int32_t(figures.freePerkPoints) + figures.availableImplants > 0 || edit.privileged;
}

std::string BuildLossText(const UnitStats& live, uint16_t perk, int32_t skill)
{
    // An empty record of the same kind, which FindPerksLostBy fills with the losses; the live
    // record is only read.
    UnitStats lost(live.GetKind());
    live.FindPerksLostBy(perk, skill, lost);
    std::string text;
    for (size_t index = 0; index < UnitStats::SkillCount; ++index) {
        const int16_t value = lost.GetSkill(index);
        if (value <= 0)
            continue;
        const std::string name = SkillNames[index];
        text += "\n  #{s_" + name + "} " + LocalText("Stat.skill_" + name) + " x " + std::to_string(value);
    }
    std::vector<UnitStats::PerkEntry> entries;
    lost.GetSortedPerks(entries);
    StuffRepository& repository = *StuffRepository::Instance();
    for (const UnitStats::PerkEntry& entry : entries) {
        // A perk without a prototype still gets its line, only without a name. The text is then
        // not empty, so callers that test for emptiness still see the loss.
        IntrusivePtr<Perk> prototype = repository.FindPerk(live.GetKind(), entry.id);
        text += "\n   " + LocalText("Stat.feature") + " " + (prototype ? prototype->GetLocalName() : std::string());
        if (entry.tier > 1)
            text += " x " + std::to_string(entry.tier);
    }
    return text;
}

bool RaiseSkill(UnitStats& live, const EditFigures& figures, int32_t skill)
{
    // The index comes from a component's tag, so it is checked here; the sign is tested before the
    // cast to an unsigned type.
    if (figures.freeSkillPoints <= 0 || skill < 0 || size_t(skill) >= UnitStats::SkillCount)
        return false;
    live.SetSkill(size_t(skill), Clamp16(int32_t(live.GetSkill(size_t(skill))) + 1));
    return true;
}

bool LowerSkill(UnitStats& live, const UnitEdit& edit, const EditFigures& figures, int32_t skill)
{
    // False is kept for a bad index or a loss elsewhere. Otherwise the result is true even when no
    // point could be taken, and the caller refreshes.
    if (skill < 0 || size_t(skill) >= UnitStats::SkillCount || !BuildLossText(live, 0, skill).empty())
        return false;
    const int16_t value = live.GetSkill(size_t(skill));
    const bool ofThisEdit = edit.saved.GetSkill(size_t(skill)) < value;
    // A give-back never takes a skill below 0.
    const bool givenBack = value > 0 && figures.counts.skillPointsRemoved < edit.backskill;
    if (ofThisEdit || givenBack)
        live.SetSkill(size_t(skill), int16_t(value - 1));
    return true;
}

bool AddPerkIfAllowed(UnitStats& live, uint16_t perk, int16_t level, int16_t freePerkPoints)
{
    IntrusivePtr<Perk> prototype = StuffRepository::Instance()->FindPerk(live.GetKind(), int16_t(perk));
    if (!prototype || !live.CanTakePerk(int16_t(perk), level, false))
        return false;
    // An implant perk is paid for by its item and needs no free point; other perks do.
    if (!prototype->IsImplantant() && freePerkPoints <= 0)
        return false;
    live.AddPerk(perk);
    return true;
}

bool RemovePerkIfAlone(UnitStats& live, uint16_t perk)
{
    UnitStats lost(live.GetKind());
    // Any further loss stops the removal, so the cascade below is reached only when the perk
    // stands alone.
    if (live.FindPerksLostBy(perk, -1, lost))
        return false;
    return live.RemovePerkCascade(perk) > 0;
}

std::set<uint16_t> CollectImplantPerks(const UnitStats& live, const GameContainer* container)
{
    // The set merges duplicates: two carried implants with the same perk give one entry.
    std::set<uint16_t> perks;
    if (container == nullptr)
        return perks;
    for (const IntrusivePtr<StuffItem>& item : container->GetItems()) {
        const Perk* perk = item ? ImplantPerkOf(*item) : nullptr;
        if (perk != nullptr && !live.HasPerk(uint16_t(perk->GetId())))
            perks.insert(uint16_t(perk->GetId()));
    }
    return perks;
}

int32_t CountAvailableImplants(const UnitStats& live, const GameContainer* container, int16_t level)
{
    if (container == nullptr)
        return 0;
    // Counts items, not perks: two implants with the same perk count as 2. Unlike in
    // CollectImplantPerks, the unit must also be able to take the perk at this level.
    int32_t count = 0;
    for (const IntrusivePtr<StuffItem>& item : container->GetItems()) {
        const Perk* perk = item ? ImplantPerkOf(*item) : nullptr;
        if (perk != nullptr && !live.HasPerk(uint16_t(perk->GetId())) && live.CanTakePerk(perk->GetId(), level, false))
            ++count;
    }
    return count;
}

bool HasStatChanges(const UnitStats& live, const UnitStats& saved)
{
    for (size_t skill = 0; skill < UnitStats::SkillCount; ++skill) {
        if (live.GetSkill(skill) != saved.GetSkill(skill))
            return true;
    }
    // With equal sizes, looking up each saved perk in the live record is enough: saved 1 and 2
    // against live 1 and 3 fails at perk 2.
    if (live.GetPerks().size() != saved.GetPerks().size())
        return true;
    return std::any_of(saved.GetPerks().begin(), saved.GetPerks().end(),
                       [&live](uint16_t perk) { return !live.HasPerk(perk); });
}

std::string BuildChangeQuestion(const EditFigures& figures)
{
    const UnitStats::Difference& counts = figures.counts;
    // The order here is the order of the lines in the question; a counter of 0 leaves its line
    // out.
    const std::pair<int16_t, const char*> parts[] = {
        {counts.skillPointsAdded, "Screen.Perc.skillscore"},
        {counts.perksAdded, "Screen.Perc.perkscore"},
        {counts.skillPointsRemoved, "Screen.Perc.backskillscore"},
        {counts.perksRemoved, "Screen.Perc.backperkscore"},
    };
    std::string text = LocalText("Screen.Perc.ChangeUnitQuery");
    for (const auto& part : parts) {
        if (part.first != 0)
            text += LocalText(part.second) + " x " + std::to_string(part.first);
    }
    return text;
}

bool IsEditSendable(const UnitEdit& edit, const EditFigures& figures)
{
    // The counters are held against the abilities once more at this point, whatever the buttons
    // allowed before.
    return edit.live.CanKeepAllPerks(edit.level) && edit.backperk >= figures.counts.perksRemoved &&
           edit.backskill >= figures.counts.skillPointsRemoved;
}

int32_t FirstUnitWithPoints(const IntrusivePtr<Unit> (&units)[3], int16_t level)
{
    // The totals depend on the level alone, so they are the same for each unit. A unit counts as
    // soon as its spending differs from either total; if none does, or no slot is filled, the
    // result is 0.
    const int32_t skillPoints = SumSkillPointsToLevel(level);
    const int32_t perkPoints = SumPercPointsToLevel(level);
    for (int32_t slot = 0; slot < 3; ++slot) {
        if (!units[slot])
            continue;
        const UnitStats& stats = *units[slot]->GetStats();
        if (skillPoints - stats.SumPositiveValues() != 0 || perkPoints - stats.CountPerks() != 0)
            return slot;
    }
    return 0;
}

std::string FeatureValueText(size_t feature, float value)
{
    if (value == 0.0f || feature >= kMemberFeature)
        return std::string();
    // A count keeps just its low 16 bits: 3.4 shows as 3, while 70000 would show as 4464.
    if (feature < kFirstPercentFeature)
        return std::to_string(int16_t(uint16_t(uint64_t(RoundedWhole(double(value))))));
    // A fraction of 0.125 becomes "+13%" and -0.05 becomes "-5%". Only an exact 0 is left out
    // above, so a tiny 0.001 still shows as "+0%".
    const int64_t percent = RoundedWhole(double(value) * 100.0);
    return (percent >= 0 ? "+" : "") + std::to_string(percent) + "%";
}

std::string ChangeColourPrefix(double saved, double live)
{
    if (saved > live)
        return "#{!0xFFFF2200}";
    if (saved < live)
        return "#{!0xFF22FF22}";
    return std::string();
}

void WriteUnitStatsPayload(const Unit& unit, BaseFile& file)
{
    // The cast settles the type that WriteField receives, whatever GetUnitId returns.
    WriteField(file, int64_t(unit.GetUnitId()));
    unit.GetStats()->Write(file);
}
