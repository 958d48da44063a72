#include "client/units/GameList.h"

#include <utility>

GameList::Games::const_iterator GameList::Find(uint64_t gameId) const
{
    // Waiting games come first in display order.
    Games::const_iterator found = m_games.find(DisplayKey(false, int64_t(gameId)));
    return found != m_games.end() ? found : m_games.find(DisplayKey(true, int64_t(gameId)));
}

IntrusivePtr<GameInfo> GameList::FindGame(uint64_t gameId) const
{
    Games::const_iterator found = Find(gameId);
    return found != m_games.end() ? *found : nullptr;
}

bool GameList::Insert(IntrusivePtr<GameInfo> game)
{
    return m_games.insert(game).second;
}

GameList::MergeResult GameList::Merge(IntrusivePtr<GameInfo> received)
{
    bool removal = received->creator.empty() || received->name.empty();
    Games::const_iterator found = Find(received->gameId);
    if (found == m_games.end()) {
        if (removal)
            return MergeResult::Ignored;
        Insert(received);
        return MergeResult::Added;
    }
    // The started flag is part of the key: the game leaves the set before it
    // changes and comes back in its new place.
    Games::node_type node = m_games.extract(found);
    if (removal)
        return MergeResult::Removed;
    GameInfo& listed = *node.value();
    listed.entryFlag = received->entryFlag;
    listed.gameType = received->gameType;
    listed.teamCount = received->teamCount;
    listed.turnTime = received->turnTime;
    listed.extraByte = received->extraByte;
    m_games.insert(std::move(node));
    return MergeResult::Updated;
}
