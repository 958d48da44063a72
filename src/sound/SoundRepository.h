#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "core/IntrusivePtr.h"
#include "core/Singleton.h"
#include "core/TaskManager.h"
#include "core/util/xml/XMLElement.h"
#include "sound/AudioSound.h"
#include "sound/PlayList.h"

// The volume groups: effects follow the sound volume of the settings, music
// the music volume.
enum SoundGroup : int32_t { kEffectsGroup = 0, kMusicGroup = 1 };

// Makes and keeps every sound (by its resource path) and playlist (by the
// path of its playlist file). Names compare exactly, as callers wrote them.
// Playlists run as tasks from the time they are made and stay, as do the
// sounds of the preload list; any other sound goes once nothing else holds
// it, it is silent and it was not asked for within kIdleTime (ReleaseIdle),
// so the sounds of a closed screen leave memory. Asked for again, it is made
// anew at the volume it had.
class SoundRepository : public Singleton<SoundRepository> {
public:
    // A repository of its own (tests): its playlists join tasks, and its
    // sounds and playlists read the time from the tasks' system timer.
    SoundRepository(IntrusivePtr<TaskManager> tasks, IntrusivePtr<AudioSoundDevice> device);
    ~SoundRepository();

    // Milliseconds of the system timer a sound is kept after its last request.
    static const int64_t kIdleTime = 10000;

    // Made on first request: one voice, group 0, at the volume group 0 was
    // last set to (the library's default before any). A file that cannot be opened
    // gives a silent sound, kept so that the file is not tried again.
    IntrusivePtr<BaseSound> GetSound(const std::string& name);
    // Loaded on first request and kept, stopped until played, at its group's
    // last set volume; null when the file is missing or not a playlist.
    IntrusivePtr<PlayList> GetPlaylist(const std::string& name);
    // Plays the sound or loaded playlist of that name; any other name becomes
    // a sound.
    bool Play(const std::string& name);
    // The sounds and playlists of the group; a playlist's entries follow
    // their playlist only, whatever group their sounds are in.
    void SetGroupVolume(float volume, int group);
    // Group 0 to the sound volume and group 1 to the music volume of the
    // settings.
    void ApplyVolumeSettings();
    // Makes the sounds and loads the playlists that the preload list names,
    // with their voices, hold delays and groups. False when the list cannot
    // be read or an entry of it failed; the other entries still load.
    bool LoadPreload(const std::string& path);
    // Lets go of the idle sounds (above); returns how many. Called every
    // second by the application.
    int32_t ReleaseIdle();
    // The sounds made and kept now.
    size_t GetSoundCount() const;

private:
    friend class Singleton<SoundRepository>;
    // The system's audio output and the Core's task manager.
    SoundRepository();

    bool LoadPreloadSound(const XMLElement& element);
    bool LoadPreloadPlaylist(const XMLElement& element);

    struct Kept {
        // Null once released; its group's volume settings reach the sound
        // made again.
        IntrusivePtr<BaseSound> sound;
        float volume = 1.0f;
        int32_t group = kEffectsGroup;
        int64_t lastRequest = 0;
        bool preloaded = false;
        // An entry of a playlist: its volume is the playlist's times the
        // entry's, so a sweep of its group would play the music at the
        // effects' volume.
        bool listed = false;
    };
    int64_t Now() const;
    // A sound or playlist made after its group's volume was set follows it.
    template <class Entry>
    void TakeGroupVolume(Entry& entry) const;

    IntrusivePtr<TaskManager> m_tasks;
    IntrusivePtr<AudioSoundDevice> m_device;
    std::map<std::string, Kept> m_sounds;
    // The last volume each group was set to.
    std::map<int32_t, float> m_groupVolumes;
    // Released before the sounds, which go before the device.
    std::map<std::string, IntrusivePtr<PlayList>> m_playlists;
};
