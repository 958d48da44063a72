#include "client/units/UnitHintHeader.h"

#include "client/items/NameTables.h"
#include "client/units/Unit.h"
#include "core/FormatText.h"
#include "gui/LanguageManager.h"
#include "gui/RichText.h"

namespace {

std::string SkillLine(size_t skill, int32_t value)
{
    const std::string name = SkillNames[skill];
    return "\n#{s_" + name + "}" + LanguageManager::Instance()->GetLocalText("Stat.skill_" + name) + ": " +
           std::to_string(value);
}

} // namespace

std::string BuildUnitHintHeader(const Unit& unit, int16_t level, bool withTitle)
{
    std::string text;
    // The name comes from the server: it fills a conversion, never the
    // format, and shows its mark-up as written.
    if (withTitle)
        text = FormatText(LanguageManager::Instance()->GetLocalText("hint.unithintheader2"), EscapeMarkup(unit.GetName()));
    // A unit the server has sent no stats for has no skill lines.
    if (!unit.GetStats())
        return text;
    StatBlock block;
    unit.GetStats()->Apply(block, level);
    for (size_t skill = 0; skill < StatBlock::SkillCount; ++skill) {
        if (block.skills[skill] > 0)
            text += SkillLine(skill, block.skills[skill]);
    }
    return text;
}
