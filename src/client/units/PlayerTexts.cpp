/*
 * Builds the marked-up text shown for a player, as a list line or as a longer hint. For the list
 * line the level and the icon space are taken off the width first, the name is shortened to what
 * remains, and the tags are then put in front. Player, clan and game names pass through
 * EscapeMarkup, while the tags made here do not. Both builders ask IsSilenced, which depends on
 * the clock the caller passes.
 */
#include "client/units/PlayerTexts.h"

#include "client/items/NameTables.h"
#include "client/units/PlayerRank.h"
#include "core/FormatText.h"
#include "core/ServerTime.h"
#include "gui/LanguageManager.h"
#include "gui/RichText.h"

namespace {

const int64_t kSilenceGrace = 50000000;
const int64_t kStepsPerMinute = 600000000;

std::string Text(const std::string& key)
{
    return LanguageManager::Instance()->GetLocalText(key);
}

// Without a font each text measures 0, so BuildPlayerListLine then leaves names whole.
float TextWidth(const IntrusivePtr<Font>& font, const std::string& text)
{
    return font ? font->GetTextWidth(text) : 0.0f;
}

std::string NameColour(const PlayerInfo& entry, int32_t colourMode)
{
    bool grey = false;
    switch (colourMode) {
    case PlayerColourNone:
    case PlayerColourPlain:
        return "";
    case PlayerColourGreyAway:
        grey = entry.status != StatusInLocation;
        break;
    case PlayerColourGreyOffline:
        grey = entry.status == StatusOffline;
        break;
    default:
        break;
    }
    if (grey)
        return entry.male != 0 ? "#{!0xFF9393AA}" : "#{!0xFFB0889F}";
    return entry.male != 0 ? "#{!0xFFD9D9FB}" : "#{!0xFFFBC3E3}";
}

} // namespace

int64_t GetSilenceRemaining(const PlayerInfo& entry, const ServerTime* serverTime)
{
    return serverTime != nullptr ? serverTime->Until(entry.silencedUntil) : 0;
}

bool IsSilenced(const PlayerInfo& entry, const ServerTime* serverTime)
{
    return GetSilenceRemaining(entry, serverTime) > kSilenceGrace;
}

std::string BuildPlayerListLine(const PlayerInfo& entry, int32_t fontIndex, float width, int32_t colourMode,
                                int32_t listKind, const ServerTime* serverTime)
{
    IntrusivePtr<Font> font = LanguageManager::Instance()->GetFontOrFirst(fontIndex);
    std::string levelText = " [" + std::to_string(entry.level) + "]";
    // The level is measured before colour tags are put around it, so the tags do not enter the
    // width.
    float room = width - TextWidth(font, levelText) - 16.0f;
    if (entry.status == StatusInLocation && colourMode != PlayerColourNone)
        levelText = "#{!0xFFFFFFFF}" + levelText + "#{!}";
    // One 16-pixel space is taken off, even when both a clan and flags are set.
    if (entry.clanId != 0 || entry.flags != 0)
        room -= 16.0f;

    // The name is cut as typed and escaped only at the end, so shortening cannot split an escape
    // sequence.
    std::string name = entry.name;
    // With 20 pixels or less left the name stays whole. Otherwise 15 pixels of overhang are
    // allowed: with a room of 100 the name is cut until it measures at most 115, and the dots come
    // on top of that.
    if (room > 20.0f) {
        bool shortened = false;
        while (!name.empty() && TextWidth(font, name) - 15.0f > room) {
            name.pop_back();
            shortened = true;
        }
        if (shortened)
            name += "...";
    }

    std::string prefix;
    if (listKind == PlayerListLocation)
        prefix = FormatRankIcon(entry.rank);
    else if (listKind == PlayerListFriends)
        prefix = "#{friend16}";
    else if (listKind == PlayerListIgnored)
        prefix = "#{ignore16}";
    if (listKind != PlayerListNone && entry.afk != 0)
        prefix += "#{<-18}#{afk}";
    if (entry.clanId != 0)
        prefix += "#{clan" + std::to_string(entry.clanId) + "} ";
    prefix += NameColour(entry, colourMode);
    if (entry.IsModerator())
        prefix += "*";
    // Added after the normal name colour, so this tag is the one directly before the name.
    if (colourMode != PlayerColourNone && IsSilenced(entry, serverTime))
        prefix += "#{!0xFFFF5500}";
    // Names come from other players: their mark-up shows as typed.
    return prefix + EscapeMarkup(name) + levelText;
}

std::string BuildPlayerHint(const PlayerInfo& entry, const PlayerTextSources& sources)
{
    std::string rankText = FormatRankIcon(entry.rank) + " " + FormatRankStage(entry.rank);
    if (entry.clanId != 0) {
        std::string icon;
        std::string clanName;
        // The function is tested before the call, because calling an empty std::function throws.
        // The icon is mark-up itself and goes in unescaped.
        if (sources.findClan && sources.findClan(entry.clanId, icon, clanName))
            rankText += "\n#[*0]" + icon + "#{!0xFF33FFFF} " + EscapeMarkup(clanName);
        // Shown even when findClan does not know the clan, but not for clan id 0, whatever the
        // flags say.
        if (entry.IsClanLeader())
            rankText += "#{!} (" + Text("playerhintclanleader") + ")";
    }
    // The language's text is the format; the server's texts are only ever arguments.
    std::string hint = FormatText(Text("playerhint"), EscapeMarkup(entry.name), int32_t(entry.level), rankText,
                                  Text(entry.male != 0 ? "gendermale" : "genderfemale"));
    if (entry.IsModerator())
        hint += Text("playerhintmoderator");
    // A status beyond the known ones names nothing.
    if (entry.status > StatusInLocation && entry.status <= StatusOffline)
        hint += Text(std::string("playerlocationstatus.") + LocationKindNames[entry.status]);
    else if (entry.status == StatusInLocation && entry.afk != 0)
        hint += Text("playerlocationstatus.afk");
    // An offline player's area and game are left out even if the entry still holds them.
    if (entry.areaId >= 0 && entry.status != StatusOffline) {
        std::string areaName;
        if (sources.findArea && sources.findArea(entry.areaId, areaName))
            hint += FormatText(Text("playerlocationstatus.areaname"), areaName);
        if (!entry.gameName.empty())
            hint += FormatText(Text("playerlocationstatus.combatname"), EscapeMarkup(entry.gameName));
    }
    // The minutes are rounded down: 90 seconds left are 900000000 steps and give 1, 30 seconds
    // give 0.
    if (IsSilenced(entry, sources.serverTime))
        hint += FormatText(Text("playerlocationstatus.silencedfor"),
                           GetSilenceRemaining(entry, sources.serverTime) / kStepsPerMinute);
    return hint;
}
