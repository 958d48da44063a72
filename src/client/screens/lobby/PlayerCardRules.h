#pragma once

#include <cstdint>
#include <functional>
#include <string>

class PlayerProfile;

// Who looks at whose card: the viewer's rights and lists against the shown
// player.
struct PlayerCardFlags {
    bool isModerator = false;  // the viewer's bit 0x80
    bool isPrivileged = false; // the viewer's bit 0x80 or 0x40
    bool isFriend = false;
    bool isIgnored = false;
    bool isSelf = false;
    bool isOwnClan = false; // the viewer has a clan, and it is the shown player's
    bool isLeader = false;  // the viewer leads a clan (bit 0x04)
    bool statsHidden = false;
};

// The viewer's own profile may be missing (before the server sent it): then
// nobody is the viewer, and the viewer has no rights and no clan.
PlayerCardFlags ComputePlayerCardFlags(const PlayerProfile* own, const PlayerProfile& shown, bool isFriend,
                                       bool isIgnored);

// A list button: whether it shows, the request its tag selects, its hint's
// language key and whether it offers to add ("+" child) rather than remove.
struct PlayerCardListButton {
    bool visible = false;
    int32_t tag = 0;
    const char* hintKey = "";
    bool adds = true;
};

// Every control of the card that depends on who looks.
struct PlayerCardControls {
    PlayerCardListButton friendButton;
    PlayerCardListButton ignoreButton;
    PlayerCardListButton clanButton;
    bool clanLeaderButton = false;
    // The game statistics are filled in (grey while hidden); else the
    // layout's captions stay.
    bool statisticsShown = false;
    bool unhideStatsButton = false;
    bool dropQuitStatButton = false;
    bool dropQuitStatEnabled = false;
    bool renameButtons = false;
    bool donatorMark = false;
};

PlayerCardControls ComputePlayerCardControls(const PlayerCardFlags& flags, const PlayerProfile* own,
                                             const PlayerProfile& shown, bool online);

// Games quit per game lost, as a rounded whole percentage of the unsigned
// counts. Without lost games it is 100 when any game was quit, else 0.
int64_t QuitPercentage(uint32_t quit, uint32_t lost);
// Privileged viewers always see the quit line; others when more than 5
// games were quit and the percentage is above 5.
bool IsQuitLineShown(bool privileged, uint32_t quit, int64_t percentage);
// The count, and for privileged viewers " (N%)".
std::string QuitLineText(bool privileged, uint32_t quit, int64_t percentage);

// 100-ns steps of the server times.
constexpr int64_t kCardFiveSeconds = 50000000;
constexpr int64_t kCardMinute = 600000000;
constexpr int64_t kCardHour = 36000000000;

// The on-line and penalty line: off-line, until when (told to everyone while
// the player is off-line, else only to privileged viewers), silence minutes
// (64-bit), the ban for ever or in hours and minutes. Silences and bans with
// 5 seconds or less left are not told. serverNow is the server's clock now;
// showTime turns a server time into the text of its local time.
std::string BuildPlayerStatusText(const PlayerProfile& shown, bool online, bool privileged, int64_t serverNow,
                                  const std::function<std::string(int64_t serverTime)>& showTime);

// A new unit name the card may send: the name rules, and equal, ignoring
// case, to none of the three unit names (the renamed unit's own among them).
bool IsNewUnitNameAcceptable(const std::string& name, const std::string (&current)[3]);
// A rename button's tag as a unit index 0 to 2.
int32_t RenameUnitIndex(int32_t tag);

// The chat line of a list request by its tag, for the shown name and the
// viewer's clan; empty for a tag outside 0 to 7 or a line the composer
// refuses (which the chat sender then refuses too).
std::string PlayerCardRequestLine(int32_t tag, const std::string& name, int16_t ownClanId);
// The language key of a list request's question; null outside 0 to 7.
const char* PlayerCardQuestionKey(int32_t tag);
