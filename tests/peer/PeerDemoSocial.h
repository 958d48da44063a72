#pragma once

#include "peer/PeerFraming.h"

#include <map>
#include <string>
#include <vector>

// The player of the evening who is on every squad's friend list until the
// squad says otherwise.
constexpr const char* PeerDemoFriend = "Ann";

// The friend and ignore lists of the demo's squads, by squad name, as the
// server keeps them through the evening: a squad starts with
// PeerDemoFriend as its friend and nobody ignored. A player is on one of
// the two lists at most: befriending an ignored player takes him off the
// ignore list first, and ignoring a friend takes him off the friends.
class PeerDemoSocial
{
public:
    // Command 58 of the friend list (kind 1), then of the ignore list (kind
    // 2), each whole: what a selection brings before the location, so that
    // the first lobby marks them.
    std::vector<PeerCommand> ListsOf(const std::string& squad) const;
    // The answer to the chat commands "/friend NAME 1" and "/friend NAME 0",
    // "/ignore NAME 1" and "/ignore NAME 0": a command 58 for each list the
    // change touches, holding the one player (at level 0 when he leaves
    // it). Nothing for any other text, a name that is no player of the
    // evening or the squad itself, or a change that changes nothing.
    std::vector<PeerCommand> Answer(const std::string& squad, const std::string& text);
    // The player of that name onto the squad's friend list, as "/friend NAME
    // 1" does.
    std::vector<PeerCommand> Befriend(const std::string& squad, const std::string& name);
    bool IsIgnored(const std::string& squad, const std::string& name) const;

private:
    struct Lists
    {
        std::vector<std::string> friends{PeerDemoFriend};
        std::vector<std::string> ignored;
    };
    // The list of that kind (1 friends, 2 ignored) of the squad.
    std::vector<std::string>& ListOf(const std::string& squad, int kind);
    std::vector<PeerCommand> Put(const std::string& squad, int kind, const std::string& name, bool on);

    std::map<std::string, Lists> lists;
};
