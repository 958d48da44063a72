#pragma once

#include <cstdint>
#include <string>

#include "core/Singleton.h"

// The player's own settings, as "user.cfg" keeps them; every field starts
// at its default. Callers read and change the fields in place.
struct UserSettings {
    // The eleven switches by index: seven make the ignore list apply to a
    // kind of event, four choose which changes of friends the chat reports.
    enum Flag {
        IgnoreMessageCommon,
        IgnoreMessagePrivate,
        IgnoreMessageTeam,
        IgnoreGameCreate,
        IgnoreGameJoin,
        IgnoreRequest,
        IgnorePlayerList,
        NotifyFriendOnlineStatus,
        NotifyFriendChangeLocation,
        NotifyFriendCombatStatus,
        NotifyFriendLevelUp,
        FlagCount
    };
    static constexpr int16_t MinTimeout = 40;
    static constexpr int16_t MaxTimeout = 120;

    bool IsOn(Flag flag) const { return flags[flag] != 0; }

    std::string lastUserName = "user";
    std::string gameTitle = "new game";
    int32_t gameType = 0;
    // The turn time of a new game, in seconds.
    int16_t timeout = MaxTimeout;
    uint8_t flags[FlagCount] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
};

// The one live UserSettings record: read from "user.cfg" in the storage
// folder on the first Instance (else from the copy delivered in the working
// folder, which is never written) and written back when it goes. A test
// makes its own over a folder of its own.
class UserConfig : public DirectSingleton<UserConfig> {
public:
    // The file's option name of each switch, in flag order.
    static const char* const FlagNames[UserSettings::FlagCount];

    // The storage folder, ending in a path separator; with none (empty)
    // only the working folder's copy is read and nothing is written.
    explicit UserConfig(const std::string& folder);
    // Over the core's storage folder.
    UserConfig();
    ~UserConfig();
    UserConfig(const UserConfig&) = delete;
    UserConfig& operator=(const UserConfig&) = delete;

    UserSettings& GetSettings() { return m_settings; }

    // Reads the file over the defaults; false, with the defaults kept, when
    // there is no readable user configuration document.
    bool Load();
    // Writes the whole record; the old file stays whole when writing fails.
    void Save() const;

private:
    std::string m_folder;
    UserSettings m_settings;
};
