#pragma once

#include <cstddef>
#include <set>
#include <utility>

#include "client/units/GameInfo.h"
#include "core/IntrusivePtr.h"
#include "core/RefCounted.h"

// The games of the lobby's location in display order: games not yet started
// first, then the started ones, each group by ascending game id (a signed
// 64-bit comparison). Two games are the same entry only when both their
// group and their id agree, so a game takes one place per group.
class GameList : public RefCounted {
public:
    // A game's place: its started flag, then its id as the server's signed
    // number.
    using DisplayKey = std::pair<bool, int64_t>;
    static DisplayKey KeyOf(const GameInfo& game) { return {game.IsStarted(), int64_t(game.gameId)}; }

    struct DisplayOrder {
        // Looks games up by their key alone.
        using is_transparent = void;
        bool operator()(const IntrusivePtr<GameInfo>& left, const IntrusivePtr<GameInfo>& right) const
        {
            return KeyOf(*left) < KeyOf(*right);
        }
        bool operator()(const IntrusivePtr<GameInfo>& left, const DisplayKey& right) const
        {
            return KeyOf(*left) < right;
        }
        bool operator()(const DisplayKey& left, const IntrusivePtr<GameInfo>& right) const
        {
            return left < KeyOf(*right);
        }
    };
    using Games = std::set<IntrusivePtr<GameInfo>, DisplayOrder>;

    // What Merge did with a received game.
    enum class MergeResult {
        Added,   // a new id, now listed
        Updated, // a listed id, its changing fields copied
        Removed, // a listed id, taken out
        Ignored, // the removal of an id that is not listed
    };

    // The first game in display order with that id, or null.
    IntrusivePtr<GameInfo> FindGame(uint64_t gameId) const;
    // Lists the game in its place; false when an entry of the same group and
    // id is listed already (that one stays).
    bool Insert(IntrusivePtr<GameInfo> game);
    void Clear() { m_games.clear(); }

    // Applies a received game to the list. A game without a creator or a
    // title is the removal of its id. A listed id takes over the received
    // started flag, game type, team count, turn time and extra byte, keeping
    // its other fields, and moves to where its started flag places it. A new
    // id is listed as it came.
    MergeResult Merge(IntrusivePtr<GameInfo> received);

    const Games& GetGames() const { return m_games; }
    size_t GetCount() const { return m_games.size(); }

private:
    Games::const_iterator Find(uint64_t gameId) const;

    Games m_games;
};
