/*
 * Decides what a player card shows and which requests it can send, without keeping state or
 * touching a component. The viewer's and the shown player's profiles are first reduced to flags,
 * and the flags then decide the buttons, marks and statistics. The tags given to the list buttons
 * are indexes into the request table, which later supplies the question and the chat command for a
 * click. The other functions work out the quit figures, the status line and the checks on a new
 * unit name.
 */
#include "client/screens/lobby/PlayerCardRules.h"

#include <cmath>

#include "client/items/NameTables.h"
#include "client/items/PlayerProfile.h"
#include "client/protocol/ChatCommands.h"
#include "client/units/GameTexts.h"
#include "core/FormatText.h"
#include "core/TextUtil.h"
#include "gui/LanguageManager.h"
#include "gui/LocalText.h"

namespace {

constexpr uint8_t kModeratorBit = 0x80;
// Contains the moderator bit as well as 0x40, so a moderator also counts as privileged.
constexpr uint8_t kPrivilegedBits = 0xC0;

// A missing profile, a missing ability set and a name absent from the table all mean no; a
// non-zero value means yes.
bool HasAbility(const PlayerProfile* profile, const char* name)
{
    if (profile == nullptr || !profile->abilities)
        return false;
    const int32_t type = FindName(PlayerAbilityTypeNames, name);
    return type >= 0 && profile->abilities->GetValue(type) != 0;
}

// From now until the end, saturating: both times come from the server.
int64_t TimeLeft(int64_t end, int64_t now)
{
    int64_t left = 0;
    // On overflow the order of the two times picks the limit. An end of INT64_MIN with now at 1
    // gives INT64_MIN, which reads as long past instead of wrapping to a huge time left.
    if (__builtin_sub_overflow(end, now, &left))
        return end > now ? INT64_MAX : INT64_MIN;
    return left;
}

} // namespace

PlayerCardFlags ComputePlayerCardFlags(const PlayerProfile* own, const PlayerProfile& shown, bool isFriend,
                                       bool isIgnored)
{
    PlayerCardFlags flags;
    flags.isFriend = isFriend;
    flags.isIgnored = isIgnored;
    // Set before the early return because it depends on the shown player alone and must hold even
    // without the viewer's profile.
    flags.statsHidden = HasAbility(&shown, "statshidding");
    if (own == nullptr)
        return flags;
    flags.isModerator = (own->flags & kModeratorBit) != 0;
    flags.isPrivileged = (own->flags & kPrivilegedBits) != 0;
    flags.isSelf = shown.playerId == own->playerId;
    // The test against 0 keeps two players without a clan from counting as members of the same
    // one.
    flags.isOwnClan = own->clanId != 0 && own->clanId == shown.clanId;
    flags.isLeader = (own->flags & PlayerProfile::ClanLeaderFlag) != 0;
    return flags;
}

// The flags must have been computed from the same two profiles. A null own profile is accepted, as
// HasAbility answers no for it.
PlayerCardControls ComputePlayerCardControls(const PlayerCardFlags& flags, const PlayerProfile* own,
                                             const PlayerProfile& shown, bool online)
{
    PlayerCardControls controls;
    PlayerCardListButton& friendButton = controls.friendButton;
    friendButton.tag = flags.isFriend ? 1 : 0;
    friendButton.hintKey = flags.isFriend ? "Screen.Main.friendlist_del" : "Screen.Main.friendlist_add";
    friendButton.adds = !flags.isFriend;
    // Adding needs the player on-line, but a friend can be removed while off-line. An ignored
    // player must leave the ignore list before he can become a friend, and the ignore button
    // mirrors this rule.
    friendButton.visible = !flags.isIgnored && !flags.isSelf && (online || flags.isFriend);

    PlayerCardListButton& ignoreButton = controls.ignoreButton;
    ignoreButton.tag = flags.isIgnored ? 3 : 2;
    ignoreButton.hintKey = flags.isIgnored ? "Screen.Main.ignorelist_del" : "Screen.Main.ignorelist_add";
    ignoreButton.adds = !flags.isIgnored;
    ignoreButton.visible = !flags.isFriend && !flags.isSelf && (shown.flags & kPrivilegedBits) == 0;

    PlayerCardListButton& clanButton = controls.clanButton;
    // The own card is tested first, because a viewer with a clan also matches isOwnClan there and
    // would get the dismissal instead of leaving.
    if (flags.isSelf) {
        clanButton.tag = 6;
        clanButton.hintKey = "Screen.Main.clan_leave";
    } else if (flags.isOwnClan) {
        clanButton.tag = 5;
        clanButton.hintKey = "Screen.Main.clan_dismiss";
    } else {
        clanButton.tag = 4;
        clanButton.hintKey = "Screen.Main.clan_invite";
    }
    clanButton.adds = !flags.isOwnClan;
    const bool dismiss = flags.isOwnClan && flags.isLeader && !flags.isSelf;
    // A leader gets no clan button on his own card while he has a clan: dismiss needs another
    // player, leave needs a non-leader and invite needs a different clan.
    const bool leave = flags.isOwnClan && !flags.isLeader && flags.isSelf;
    const bool invite = !flags.isOwnClan && flags.isLeader && shown.clanId == 0 && online;
    clanButton.visible = dismiss || leave || invite;

    controls.clanLeaderButton = flags.isOwnClan && flags.isLeader && !flags.isSelf && online;
    // Hidden statistics still reach privileged viewers and the player himself.
    controls.statisticsShown = flags.isPrivileged || flags.isSelf || !flags.statsHidden;
    controls.unhideStatsButton = flags.isSelf && flags.statsHidden;
    controls.dropQuitStatButton = flags.isModerator || (flags.isSelf && HasAbility(own, "dropquitstat"));
    controls.dropQuitStatEnabled = shown.gamesQuit > 0;
    controls.renameButtons = flags.isPrivileged || (flags.isSelf && HasAbility(own, "renameunit"));
    controls.donatorMark = flags.isPrivileged && shown.donationMark != 0;
    return controls;
}

// Adding 0.5 before the floor rounds halves up: 1 quit and 8 lost is 12.5 and gives 13. The result
// can pass 100, as 3 quit and 2 lost give 150.
int64_t QuitPercentage(uint32_t quit, uint32_t lost)
{
    if (lost == 0)
        return quit > 0 ? 100 : 0;
    return int64_t(std::floor(double(quit) / double(lost) * 100.0 + 0.5));
}

bool IsQuitLineShown(bool privileged, uint32_t quit, int64_t percentage)
{
    // Both limits are exclusive: 6 quit with 100 lost is 6% and shows, while 6 with 120 is 5% and
    // does not.
    return privileged || (percentage > 5 && quit > 5);
}

std::string QuitLineText(bool privileged, uint32_t quit, int64_t percentage)
{
    std::string text = std::to_string(quit);
    if (privileged)
        text += " (" + std::to_string(percentage) + "%)";
    return text;
}

std::string BuildPlayerStatusText(const PlayerProfile& shown, bool online, bool privileged, int64_t serverNow,
                                  const std::function<std::string(int64_t serverTime)>& showTime)
{
    std::string text = online ? std::string() : LocalText("playerlocationstatus.offline");
    if (shown.tillTime != 0 && (!online || privileged))
        text += FormatText(LocalText("playerlocationstatus.tilltime"), showTime(shown.tillTime));
    const int64_t silence = TimeLeft(shown.silencedUntil, serverNow);
    // Whole minutes are told, rounded down: 90 seconds left reads as 1 and 30 seconds as 0.
    if (silence > kCardFiveSeconds)
        text += FormatText(LocalText("playerlocationstatus.silencedfor"), int64_t(silence / kCardMinute));
    // The value -1 marks a ban without end and must be tested before the subtraction, which would
    // take it for a time long past.
    if (shown.bannedUntil == -1) {
        text += LocalText("playerlocationstatus.bannedforever");
    } else {
        const int64_t ban = TimeLeft(shown.bannedUntil, serverNow);
        // The remainder after whole hours gives the minutes: 90 minutes left is 54000000000 steps,
        // told as 1 hour and 30 minutes. Even the largest 64-bit time left is about 256 million
        // hours, which fits the 32-bit argument.
        if (ban > kCardFiveSeconds)
            text += FormatText(LocalText("playerlocationstatus.bannedfor"), int32_t(ban / kCardHour),
                               int32_t(ban % kCardHour / kCardMinute));
    }
    return text;
}

bool IsNewUnitNameAcceptable(const std::string& name, const std::string (&current)[3])
{
    if (!IsValidName(name))
        return false;
    const std::string upper = ToUpper(name);
    for (const std::string& unitName : current) {
        if (ToUpper(unitName) == upper)
            return false;
    }
    return true;
}

int32_t RenameUnitIndex(int32_t tag)
{
    // Clamps instead of refusing, so -1 becomes 0 and 5 becomes 2, and the result can index the
    // three units directly.
    return tag < 0 ? 0 : tag > 2 ? 2 : tag;
}

namespace {

struct CardRequest {
    const char* questionKey;
    ChatCommand command;
    bool ownClan; // the viewer's clan id goes with it, else 0
};

// The position is the tag, so rows must not be reordered without changing
// ComputePlayerCardControls, which hands out 0 to 6, and the card screen, which sets 7. JoinClan
// serves three rows: with the viewer's clan id it invites, with 0 it dismisses or leaves.
const CardRequest kCardRequests[] = {
    {"msg.friendlist_ask_add", ChatCommand::FriendAdd, false},
    {"msg.friendlist_ask_del", ChatCommand::FriendRemove, false},
    {"msg.ignorelist_ask_add", ChatCommand::IgnoreAdd, false},
    {"msg.ignorelist_ask_del", ChatCommand::IgnoreRemove, false},
    {"msg.clan_ask_add", ChatCommand::JoinClan, true},
    {"msg.clan_ask_del", ChatCommand::JoinClan, false},
    {"msg.clan_ask_leave", ChatCommand::JoinClan, false},
    {"msg.clanleader_give", ChatCommand::ClanLeader, false},
};

const CardRequest* FindCardRequest(int32_t tag)
{
    // The negative test must come first, since the cast would turn a negative tag into a huge
    // index.
    if (tag < 0 || size_t(tag) >= sizeof(kCardRequests) / sizeof(kCardRequests[0]))
        return nullptr;
    return &kCardRequests[tag];
}

} // namespace

std::string PlayerCardRequestLine(int32_t tag, const std::string& name, int16_t ownClanId)
{
    const CardRequest* request = FindCardRequest(tag);
    // An invitation into no clan would read as a dismissal.
    if (request == nullptr || (request->ownClan && ownClanId <= 0))
        return std::string();
    // With the viewer in clan 12, tag 4 sends 12 for the shown name, while tag 5 sends 0 for it.
    return ComposeChatCommand(request->command, name, request->ownClan ? int64_t(ownClanId) : 0);
}

const char* PlayerCardQuestionKey(int32_t tag)
{
    const CardRequest* request = FindCardRequest(tag);
    return request != nullptr ? request->questionKey : nullptr;
}
