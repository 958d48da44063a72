/*
 * Merges a batch of received players into one of the client's player lists and writes chat lines
 * about what changed. Begin must return true before MergeMore is called: it checks the kind,
 * updates the own profile and either adopts the batch as the list or indexes the existing list by
 * name. MergeMore then takes entries until its budget is spent, keeps its place in m_next and
 * returns true when the batch is finished. An entry of level 0 removes a listed player; other
 * entries add or replace one.
 */
#include "client/protocol/SocialEventMerge.h"

#include <string>
#include <utility>

#include "client/items/PlayerProfile.h"
#include "client/levelgen/LocationManager.h"
#include "client/protocol/ChatLog.h"
#include "client/protocol/GameClient.h"
#include "client/protocol/UserConfig.h"
#include "gui/LanguageManager.h"

namespace {

// By list kind: the line of a player added to or removed from the list;
// none for the location.
const char* const AddedLines[GameClient::PlayerListKindCount] = {nullptr, "$msg.friendlist_add|",
                                                                 "$msg.ignorelist_add|", "$msg.event_clan_join|"};
// Indexed by kind like AddedLines, so both tables must keep the same order. The closing bar
// separates the message key from the name appended to it.
const char* const RemovedLines[GameClient::PlayerListKindCount] = {nullptr, "$msg.friendlist_del|",
                                                                   "$msg.ignorelist_del|", "$msg.event_clan_leave|"};

void AddListLine(const char* const lines[], int32_t kind, const std::string& name)
{
    if (lines[kind])
        ChatLog::AddSystemLine(lines[kind] + SystemLineArgument(name));
}

// At most one line of where a friend is now, then one of a new level; the
// player's settings choose which changes are told.
void AddFriendLines(const PlayerInfo& before, const PlayerInfo& now, const UserSettings& settings)
{
    const std::string name = SystemLineArgument(now.name);
    const bool online = settings.IsOn(UserSettings::NotifyFriendOnlineStatus);
    const bool combat = settings.IsOn(UserSettings::NotifyFriendCombatStatus);
    // The order of the branches decides which single line is told. A friend who changes area and
    // joins a game at once gives the location line only, if that setting is on.
    if (online && now.status == StatusOffline) {
        ChatLog::AddSystemLine("$msg.event_offline|" + name);
    } else if (online && before.status == StatusOffline) {
        ChatLog::AddSystemLine("$msg.event_online|" + name);
    } else if (now.areaId != before.areaId && now.areaId >= 0 &&
               settings.IsOn(UserSettings::NotifyFriendChangeLocation)) {
        // An area this client does not know tells nothing, not even the game.
        if (IntrusivePtr<LocationArea> area = LocationManager::Instance()->FindArea(uint16_t(now.areaId)))
            ChatLog::AddSystemLine("$msg.event_location|" + name + "|" +
                                   LanguageManager::Instance()->GetLocalText(area->hintReference));
    } else if (combat && before.gameName.empty() && !now.gameName.empty()) {
        // Only the step between no game and a game is told; moving from one named game straight to
        // another gives no line.
        ChatLog::AddSystemLine("$msg.event_ingame|" + name + "|" + SystemLineArgument(now.gameName));
    } else if (combat && !before.gameName.empty() && now.gameName.empty()) {
        // The name comes from the old entry, as the new one has none.
        ChatLog::AddSystemLine("$msg.event_outgame|" + name + "|" + SystemLineArgument(before.gameName));
    }
    // Separate from the chain above, so a level line can follow a location line. Going from 0 to 1
    // is silent, from 1 to 2 is told.
    if (now.level != before.level && now.level >= 2 && settings.IsOn(UserSettings::NotifyFriendLevelUp))
        ChatLog::AddSystemLine("$msg.event_levelup|" + name + "|" + std::to_string(now.level));
}

} // namespace

SocialEventMerge::SocialEventMerge(GameClient& client, int32_t kind, IntrusivePtr<LocationPlayerList> received)
    : m_client(client), m_kind(kind), m_received(std::move(received))
{
}

bool SocialEventMerge::Begin()
{
    // The kind indexes the flags and the lists: nothing is touched for any other.
    if (m_kind < 0 || m_kind >= GameClient::PlayerListKindCount)
        return false;
    m_client.SetPlayerListChanged(m_kind, true);
    LobbyData& lobby = m_client.GetLobbyData();
    const IntrusivePtr<PlayerProfile>& own = lobby.profile;
    if (m_received && own) {
        // Whatever the list's kind, an entry of the own player also refreshes the own flags and
        // clan id. This happens at once, before a merge that may take several steps.
        if (IntrusivePtr<PlayerInfo> entry = m_received->FindByName(own->name)) {
            own->flags = entry->flags;
            own->clanId = int16_t(entry->clanId);
            if (own->clanId == 0)
                lobby.clan.Reset();
        }
    }
    // With no list yet, the batch becomes the list as it is, without chat lines; m_list stays null
    // and MergeMore finishes on its first call.
    IntrusivePtr<LocationPlayerList> list = m_client.GetPlayerList(m_kind);
    if (!list)
        m_client.SetPlayerList(m_kind, m_received);
    else if (m_received && m_received != list)
        m_list = list;
    if (m_list) {
        for (int32_t index = 0; index < m_list->GetCount(); ++index) {
            const IntrusivePtr<PlayerInfo> entry = m_list->GetAt(index);
            // emplace keeps the first entry of a name. For the names A, B, A the index holds 2
            // against a count of 3, so m_namesOnce is false and FindListed searches the list
            // itself. The index would lose sight of the second A once the first was removed.
            m_listed.emplace(entry->name, entry);
        }
        m_namesOnce = int32_t(m_listed.size()) == m_list->GetCount();
    }
    return true;
}

IntrusivePtr<PlayerInfo> SocialEventMerge::FindListed(const std::string& name) const
{
    if (!m_namesOnce)
        return m_list->FindByName(name);
    const auto found = m_listed.find(name);
    return found != m_listed.end() ? found->second : nullptr;
}

bool SocialEventMerge::MergeMore(int64_t& budget)
{
    if (!m_list)
        return true;
    const UserSettings& settings = UserConfig::Instance()->GetSettings();
    const IntrusivePtr<PlayerProfile>& own = m_client.GetLobbyData().profile;
    for (; m_next < m_received->GetCount() && budget > 0; ++m_next) {
        // An entry costs more in a long list: 1 while the list is shorter than kListedPerBudget, 3
        // when it is twice that long. The budget may end below 0, but a positive one always gets
        // at least one entry done.
        budget -= 1 + m_list->GetCount() / kListedPerBudget;
        IntrusivePtr<PlayerInfo> entry = m_received->GetAt(m_next);
        // The first entry of the name: what LocationPlayerList::Add and
        // RemoveByName would take out.
        IntrusivePtr<PlayerInfo> before = FindListed(entry->name);
        // The pointer in before keeps the old entry alive for the comparisons below.
        if (before)
            m_list->Remove(before);
        // A player not listed yet is inserted even at level 0.
        if (entry->level != 0 || !before) {
            m_list->Insert(entry);
            // The index has to follow each change of the list, or a name repeated in the batch
            // would find an entry already taken out. Assignment is needed here because emplace
            // would keep the old entry.
            m_listed[entry->name] = entry;
        } else {
            m_listed.erase(entry->name);
        }
        if (!before) {
            // Level 0 asks for a removal only of a listed player.
            AddListLine(AddedLines, m_kind, entry->name);
            m_client.SetPlayerListChanged(GameClient::LocationPlayers, true);
        } else if (entry->level == 0) {
            AddListLine(RemovedLines, m_kind, entry->name);
            // Only noted here, so that the rest of the batch is still merged and told before the
            // clan list is dropped.
            if (m_kind == GameClient::ClanMembers && own && entry->name == own->name)
                m_ownLeftClan = true;
            m_client.SetPlayerListChanged(GameClient::LocationPlayers, true);
        } else {
            // Both entries exist here, so old and new can be compared; a clan leader is announced
            // only on becoming one.
            if (m_kind == GameClient::Friends)
                AddFriendLines(*before, *entry, settings);
            else if (m_kind == GameClient::ClanMembers && entry->IsClanLeader() && !before->IsClanLeader())
                ChatLog::AddSystemLine("$msg.event_clan_leader|" + SystemLineArgument(entry->name));
        }
    }
    if (m_next < m_received->GetCount())
        return false;
    if (m_ownLeftClan)
        m_client.SetPlayerList(GameClient::ClanMembers, nullptr);
    // A screen may have redrawn the list between two slices.
    m_client.SetPlayerListChanged(m_kind, true);
    // Lets go of the list and makes a further call return true at once.
    m_list = nullptr;
    return true;
}
