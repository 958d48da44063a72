/*
 * Builds the texts of the clan card and decides when its member commands show, from the records
 * passed in and the language's texts, with no state of its own. BuildClanInformation and
 * BuildControlledLocations give parts of one caption, ClanMemberRowText gives a list row.
 * ClanCardQuestionKey and ClanCardRequestLine switch on the same button tag, so the question asked
 * and the line sent must stay paired.
 */
#include "client/screens/lobby/ClanCardRules.h"

#include "client/items/PlayerProfile.h"
#include "client/items/StatBlock.h"
#include "client/protocol/ChatCommands.h"
#include "client/screens/lobby/ClanFeatureRows.h"
#include "client/units/ClanRecord.h"
#include "client/units/PlayerList.h"
#include "client/units/PlayerRank.h"
#include "core/FormatText.h"
#include "gui/LanguageManager.h"
#include "gui/LocalText.h"
#include "gui/RichText.h"

namespace {

bool IsClanLeader(const PlayerInfo& member)
{
    return (member.flags & PlayerProfile::ClanLeaderFlag) != 0;
}

} // namespace

std::string BuildClanInformation(const ClanRecord& clan, const PlayerList& members)
{
    return BuildClanInformation(clan, members.FindClanLeader().Get(), members.GetCount());
}

std::string BuildClanInformation(const ClanRecord& clan, const PlayerInfo* leader, int32_t memberCount)
{
    std::string leaderText;
    if (leader != nullptr)
        leaderText = FormatText("%s%s [%d]", FormatRankIcon(leader->rank), EscapeMarkup(leader->name),
                                int32_t(leader->level));
    // The member limit and the level pass through a signed 16-bit type, so 65535 would show as -1.
    return FormatText(LocalText("Stat.claninformation"), leaderText, memberCount,
                      int32_t(int16_t(clan.GetMaxMembers())), int32_t(int16_t(clan.level)),
                      int32_t(clan.GetMaxLevel()));
}

std::string BuildControlledLocations(const LocationAreas& areas, int16_t clanId)
{
    std::string lines;
    for (const IntrusivePtr<LocationArea>& area : areas) {
        // Clan id 0 matches nothing; otherwise each area whose controllingClan is 0 would be
        // listed as its holding.
        if (area && clanId != 0 && area->controllingClan == clanId)
            lines += "\n#[*0]" + LocalText(area->hintReference);
    }
    if (lines.empty())
        return lines;
    return "\n#[@1]#[*0]" + LocalText("Screen.ClanInfo.controlledLocations") + lines;
}

std::string ClanMemberRowText(const PlayerInfo& member)
{
    // The colour tag is closed right after the name, so the level in brackets keeps the row's own
    // colour.
    return FormatText("%s#{!0x%s}%s#{!} [%d]", FormatRankIcon(member.rank), IsClanLeader(member) ? "FFFFFF00" : "FFFFFFFF",
                      EscapeMarkup(member.name), int32_t(member.level));
}

bool ShowsClanMemberCommands(const PlayerInfo& member, bool viewerLeadsThisClan, bool viewerIsModerator)
{
    return !IsClanLeader(member) && (viewerLeadsThisClan || viewerIsModerator);
}

std::string ClanCardRequestLine(int32_t tag, const std::string& memberName)
{
    switch (tag) {
    // Removal has no command of its own here: it goes out as the JoinClan command with 0 as the
    // last argument.
    case 0: return ComposeChatCommand(ChatCommand::JoinClan, memberName, 0);
    case 1: return ComposeChatCommand(ChatCommand::ClanLeader, memberName);
    default: return std::string();
    }
}

const char* ClanCardQuestionKey(int32_t tag)
{
    switch (tag) {
    case 0: return "msg.clan_ask_del";
    case 1: return "msg.clanleader_give";
    default: return nullptr;
    }
}
