/*
 * Works out the numbers and texts that the lobby's pages put on screen, from plain values and
 * records handed in. The functions keep no state between calls, so a result depends only on the
 * arguments and the language texts. Most texts are masks filled by FormatText, so the order and
 * types of the arguments have to fit the masks of the language file. Player and clan bars share
 * one span rule, which differs only in the curve passed to it, and both rank tables share the row
 * colours.
 */
#include "client/screens/lobby/LocationPageRules.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "client/items/ExperienceCurve.h"
#include "client/items/PlayerProfile.h"
#include "client/levelgen/LocationManager.h"
#include "client/units/ClanBrief.h"
#include "client/units/ClanRecord.h"
#include "client/units/PlayerInfo.h"
#include "client/units/PlayerRank.h"
#include "core/FormatText.h"
#include "core/TextUtil.h"
#include "gui/LanguageManager.h"
#include "gui/RichText.h"
#include "gui/LocalText.h"

namespace {

// Kept as text, not as numbers, because the rank masks receive the colour as a string; the area
// hint by contrast passes its colour as an integer.
const char kOwnRowColour[] = "0xFFFFFF00";
const char kRowColour[] = "0xFFFFFFFF";
// The profile flag of a moderator who may change any clan.
// Rows of a rank table numbered by their own index; later rows are the own entry.
constexpr int32_t kNumberedRankRows = 100;

// The span of the level an experience reaches on a curve whose levels stop
// at MaxLevel.
template <class LevelOf, class StartOf>
LevelSpan SpanOf(int64_t experience, LevelOf levelOf, StartOf startOf)
{
    LevelSpan span;
    span.level = levelOf(experience);
    // A level below 1 is drawn with the span of level 1, while span.level keeps the level the
    // curve gave.
    const int16_t shown = std::max<int16_t>(span.level, 1);
    span.start = startOf(shown);
    // At MaxLevel the end is set equal to the start, which fails the test below and leads to the
    // full bar.
    span.end = shown < MaxLevel ? startOf(int16_t(shown + 1)) : span.start;
    if (span.end > span.start)
        return span;
    // The top of the curve: full.
    span.end = experience;
    // With a last level starting at 1000, an experience of 1500 gives 1000 to 1500; exactly 1000
    // gives 999 to 1000, so the width is never 0 and a bar can divide by it.
    span.start = std::min(span.start, experience - 1);
    return span;
}

} // namespace

int32_t AreaExperiencePercent(float expFactor, bool ownClanHolds)
{
    const float bonus = ownClanHolds ? 1.1f - 1.0f : 0.0f;
    // A factor of 1.5 gives 50, or 60 when the own clan holds the area. Rounding matters: 0.8
    // comes out as a float just short of -20, which a plain cast would cut to -19.
    const float percent = (expFactor - 1.0f + bonus) * 100.0f;
    return int32_t(std::lround(double(percent)));
}

int64_t SelectorGlideTime(float distance)
{
    // The float factor lies just under 0.005 and the cast drops the fraction, so 100 units take
    // 499 milliseconds.
    return int64_t(double(distance) * double(0.005f) * 1000.0);
}

AreaButtonText BuildAreaButtonText(const AreaFacts& area)
{
    // An open area passes an empty text for the lock, since the mask expects the argument in
    // either case.
    const std::string lock = area.open ? "" : FormatText(LocalText("Screen.Map.locked"), int32_t(area.minLevel));
    const uint32_t colour = area.open ? 0xFFFFFFFF : 0xFFFF2200;
    AreaButtonText text;
    text.hint = FormatText(LocalText("Screen.Map.hint"), colour, area.name, lock, int32_t(area.online), area.mapWidth,
                           area.mapHeight, area.maxPlayers);
    // An area without a bonus or penalty gets no line, rather than one that says 0 percent.
    if (area.experiencePercent != 0)
        text.hint += FormatText(LocalText("Screen.Map.expfactor"), area.experiencePercent);
    text.caption = area.open ? "" : "#[*0]#{lock}";
    text.caption += "\n#[@0]#[*0]#{!0xFFFFFFFF}" + area.name;
    if (!area.topClanIcon.empty()) {
        // The icon is mark-up and must stay as it is; the clan's name is escaped so that any
        // mark-up characters in it show as text.
        text.hint += LocalText("Screen.Map.topclan") + area.topClanIcon + " " + EscapeMarkup(area.topClanName);
        text.caption += "\n#[*0]" + area.topClanIcon;
    }
    return text;
}

std::string BuildOnlineText(int32_t areaPlayers, int32_t totalPlayers)
{
    return FormatText(LocalText("Screen.Main.online"), areaPlayers, totalPlayers);
}

bool IsWorldOpen(const LocationWorld& world, int32_t level)
{
    return !world.areas.empty() && level >= world.GetMinRequiredLevel();
}

std::string BuildWorldHint(const std::string& name, bool locked, int32_t minLevel)
{
    if (!locked)
        return name;
    return name + (name.empty() ? "" : "\n") + FormatText(LocalText("Screen.Map.locked"), minLevel);
}

std::string BuildWorldPlayersText(int32_t players)
{
    return FormatText(LocalText("Screen.Map.players"), players);
}

LevelSpan PlayerLevelSpan(int64_t experience)
{
    // The player curve needs a base and a factor, so the lambda binds them to fit the one-argument
    // form SpanOf calls.
    return SpanOf(experience, LevelForXp,
                  [](int16_t level) { return XpForLevel(level, PlayerXpBase, PlayerXpFactor); });
}

LevelSpan ClanLevelSpan(int64_t experience)
{
    return SpanOf(experience, ClanRecord::LevelForExperience, ClanRecord::ExperienceForLevel);
}

std::string FormatStatPair(int64_t first, int64_t second)
{
    return std::to_string(first) + " / " + std::to_string(second);
}

std::string BuildExtraExperienceHint(int32_t value)
{
    return FormatText(LocalText("Screen.Main.extraexp_hint"), value);
}

int32_t FirstUnitWithFreePoints(const std::vector<UnitPoints>& units)
{
    for (size_t unit = 0; unit < units.size(); ++unit) {
        if (units[unit].freePerks != 0 || units[unit].freeSkills != 0)
            return int32_t(unit);
    }
    return -1;
}

int32_t RankRowPlace(int32_t row, int32_t ownPosition)
{
    // The server's own position may be the largest int32: the place is
    // counted in 64 bits and held to what a row's "%d" shows.
    const int64_t place = row < kNumberedRankRows ? int64_t(row) + 1 : int64_t(ownPosition) + 1;
    return int32_t(std::min<int64_t>(place, std::numeric_limits<int32_t>::max()));
}

std::string BuildPlayerRankRow(const std::string& mask, const PlayerInfo* entry, int32_t place,
                               const std::string& ownName)
{
    if (entry == nullptr)
        return "    ...";
    // A clan id of 0 means no clan, and then neither icon nor space is added.
    const std::string clan = entry->clanId != 0 ? ClanIconMarkup(int16_t(entry->clanId)) + " " : "";
    return FormatText(mask, entry->name == ownName ? kOwnRowColour : kRowColour, place,
                      FormatRankIcon(entry->rank) + clan + EscapeMarkup(entry->name), int32_t(entry->level),
                      FormatRankStage(entry->rank));
}

std::string BuildClanRankRow(const std::string& mask, const ClanBrief& clan, int32_t place, int16_t ownClanId)
{
    return FormatText(mask, clan.id == ownClanId ? kOwnRowColour : kRowColour, place, int32_t(clan.id),
                      EscapeMarkup(clan.name), int32_t(clan.value));
}

int32_t FindNamePrefix(const std::vector<std::string>& names, const std::string& text)
{
    const std::string prefix = ToLower(text);
    // An empty prefix would match the first name, so it is turned away here.
    if (prefix.empty())
        return -1;
    for (size_t index = 0; index < names.size(); ++index) {
        // A name shorter than the prefix compares unequal, so "kni" finds "Knight7" but not "Kn".
        if (ToLower(names[index]).compare(0, prefix.size(), prefix) == 0)
            return int32_t(index);
    }
    return -1;
}

int32_t ClanFreePoints(const ClanRecord& clan)
{
    // Not held at zero: the button rule and TakeClanPerk both test the sign, so a negative result
    // counts as no free points.
    return int32_t(SumLevelSteps(clan.level)) - clan.features.CountPerks();
}

bool IsClanPerkButtonShown(uint8_t profileFlags, int32_t freePoints)
{
    // This decides only whether the button shows. TakeClanPerk checks the free points itself, so a
    // privileged player sees the button at 0 points but cannot take a perk with it.
    return ((profileFlags & PlayerProfile::ClanLeaderFlag) != 0 && freePoints > 0) ||
           (profileFlags & PlayerProfile::PrivilegedFlag) != 0;
}
