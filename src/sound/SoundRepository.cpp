/*
 * Keeps sounds and playlists by file name, so that repeated requests share one object, and sets
 * their volumes by group. GetSound and GetPlaylist make what is not there yet, and LoadPreload
 * fills the same maps ahead of time from an XML list. SetGroupVolume records a group's volume and
 * passes it on to what is kept; what is made later takes it through TakeGroupVolume. ReleaseIdle
 * drops unused sounds but keeps their entries, from which GetSound makes them again.
 */
#include "sound/SoundRepository.h"

#include <cstdlib>
#include <utility>

#include "core/Config.h"
#include "core/Core.h"
#include "core/Log.h"
#include "core/TextUtil.h"
#include "core/util/xml/XMLLoader.h"

namespace {

// The document element of the XML file at path when it is named tag. Null
// when the file does not parse (the loader has said why) or when its document
// element has another name.
IntrusivePtr<XMLElement> LoadDocument(const std::string& path, const std::string& tag, const char* kind)
{
    IntrusivePtr<XMLElement> root = XMLLoader(path).Execute(true, false, 0);
    if (!root || root->GetChildren().empty()) {
        return nullptr;
    }
    const XMLElement::Child& document = root->GetChildren().front();
    if (document.first != tag) {
        LogLine(LogLevel::Error) << "Error reading " << kind << " file \"" << path << "\" - root item must be <" << tag
                                 << ">";
        return nullptr;
    }
    return document.second;
}

// Walks a preload entry: a "source" child names it and make makes it (a
// later source starts afresh); apply takes every other child after that.
// Without children, the element's own text names it. False when a child
// comes before the first source or make fails.
template <class Make, class Apply>
bool WalkPreloadEntry(const XMLElement& element, Make make, Apply apply)
{
    const XMLElement::Children& children = element.GetChildren();
    if (children.empty()) {
        return make(element.GetText());
    }
    bool made = false;
    for (const XMLElement::Child& child : children) {
        if (child.first == "source") {
            made = make(child.second->GetText());
            if (!made) {
                return false;
            }
        } else if (!made) {
            return false;
        } else {
            apply(child.first, child.second->GetText());
        }
    }
    return true;
}

// Only the groups that the settings drive are taken: a sound in any other
// group would never follow a volume setting.
template <class Entry>
bool SetPreloadGroup(Entry& entry, const std::string& text, const std::string& name)
{
    const int32_t group = StringToLong(text);
    if (group != kEffectsGroup && group != kMusicGroup) {
        LogLine(LogLevel::Warning) << "Unknown sound group " << group << " of \"" << name
                                   << "\" in the preload list skipped";
        return false;
    }
    // A refused group leaves the entry in the one it had, and the rest of the element is still
    // read.
    entry.SetGroup(group);
    return true;
}

} // namespace

SoundRepository::SoundRepository()
    : SoundRepository(Core::Instance()->GetTaskManager(), new AudioSoundDevice(Core::Instance()->GetSystemTimer()))
{
}

SoundRepository::SoundRepository(IntrusivePtr<TaskManager> tasks, IntrusivePtr<AudioSoundDevice> device)
    : m_tasks(std::move(tasks)), m_device(std::move(device))
{
}

SoundRepository::~SoundRepository() = default;

int64_t SoundRepository::Now() const
{
    return m_tasks->GetSystemTimer()->GetTime();
}

IntrusivePtr<BaseSound> SoundRepository::GetSound(const std::string& name)
{
    auto found = m_sounds.find(name);
    if (found == m_sounds.end()) {
        found = m_sounds.emplace(name, Kept()).first;
        found->second.sound = m_device->CreateSound(name);
        TakeGroupVolume(*found->second.sound);
    } else if (!found->second.sound) {
        // ReleaseIdle dropped the sound but left its entry. Group and volume come back from there;
        // the rest starts as CreateSound leaves it.
        found->second.sound = m_device->CreateSound(name);
        found->second.sound->SetGroup(found->second.group);
        found->second.sound->SetVolume(found->second.volume);
    }
    found->second.lastRequest = Now();
    return found->second.sound;
}

IntrusivePtr<PlayList> SoundRepository::GetPlaylist(const std::string& name)
{
    const auto found = m_playlists.find(name);
    if (found != m_playlists.end()) {
        return found->second;
    }
    // A failed load is not kept, so the next request reads the file again.
    IntrusivePtr<XMLElement> document = LoadDocument(name, "playlist", "playlist");
    if (!document) {
        return nullptr;
    }
    IntrusivePtr<PlayList> playlist(new PlayList(m_tasks->GetSystemTimer()));
    for (const XMLElement::Child& child : document->GetChildren()) {
        const XMLElement& element = *child.second;
        if (child.first == "sound") {
            std::string path = element.GetText();
            float volume = 1.0f;
            // Two forms: the path as the element's own text, at volume 1, or a source child with
            // an optional volume child. A volume without a source is not read.
            if (IntrusivePtr<XMLElement> source = element.FindChild("source")) {
                path = source->GetText();
                IntrusivePtr<XMLElement> volumeText = element.FindChild("volume");
                volume = volumeText ? std::strtof(volumeText->GetText().c_str(), nullptr) : 1.0f;
            }
            if (!path.empty()) {
                IntrusivePtr<BaseSound> sound = GetSound(path);
                // Must come before AddSound, which takes the present volume as the entry volume.
                // GetSound may have set the group's volume, which the list would then apply a
                // second time.
                sound->SetVolume(volume);
                playlist->AddSound(sound);
                // Keeps SetGroupVolume off this sound, whose volume is the list's times the
                // entry's: 0.5 and 0.8 give 0.4, and a direct set would make it 0.5.
                m_sounds[path].listed = true;
            }
        } else if (child.first == "playonce") {
            playlist->SetPlayOnce(element.GetText().empty() || StringToBool(element.GetText()));
        }
    }
    TakeGroupVolume(*playlist);
    m_playlists[name] = playlist;
    // The list starts out stopped, so its updates do nothing until Play.
    m_tasks->AddTask(playlist, 0);
    return playlist;
}

bool SoundRepository::Play(const std::string& name)
{
    // A sound wins over a playlist of the same name. A name in neither map is taken for a sound
    // file, so a playlist has to be loaded first. The result is true even when the sound did not
    // start.
    if (m_sounds.count(name) == 0) {
        const auto playlist = m_playlists.find(name);
        if (playlist != m_playlists.end()) {
            playlist->second->Play();
            return true;
        }
    }
    GetSound(name)->Play();
    return true;
}

// Serves sounds and playlists alike. A group whose volume was never set leaves the entry's volume
// as it is.
template <class Entry>
void SoundRepository::TakeGroupVolume(Entry& entry) const
{
    const auto set = m_groupVolumes.find(entry.GetGroup());
    if (set != m_groupVolumes.end())
        entry.SetVolume(set->second);
}

void SoundRepository::SetGroupVolume(float volume, int group)
{
    m_groupVolumes[group] = volume;
    for (auto& entry : m_sounds) {
        Kept& kept = entry.second;
        // A released sound has no object to ask, so its group comes from the entry, and the volume
        // stored there is what GetSound gives it next time.
        if (!kept.listed && (kept.sound ? kept.sound->GetGroup() : kept.group) == group) {
            kept.volume = volume;
            if (kept.sound) {
                kept.sound->SetVolume(volume);
            }
        }
    }
    for (const auto& playlist : m_playlists) {
        if (playlist.second->GetGroup() == group) {
            playlist.second->SetVolume(volume);
        }
    }
}

void SoundRepository::ApplyVolumeSettings()
{
    const Settings& settings = Config::Instance()->GetSettings();
    SetGroupVolume(settings.soundVolume, kEffectsGroup);
    SetGroupVolume(settings.musicVolume, kMusicGroup);
}

bool SoundRepository::LoadPreload(const std::string& path)
{
    IntrusivePtr<XMLElement> document = LoadDocument(path, "preload", "preload");
    if (!document) {
        return false;
    }
    bool loaded = true;
    for (const XMLElement::Child& child : document->GetChildren()) {
        if (child.first == "sound") {
            // The call stands left of the &&, so an earlier failure does not keep later entries
            // from loading.
            loaded = LoadPreloadSound(*child.second) && loaded;
        } else if (child.first == "playlist") {
            loaded = LoadPreloadPlaylist(*child.second) && loaded;
        }
    }
    return loaded;
}

bool SoundRepository::LoadPreloadSound(const XMLElement& element)
{
    IntrusivePtr<BaseSound> sound;
    std::string name;
    bool groupKnown = true;
    const bool made = WalkPreloadEntry(
        element,
        [&](const std::string& source) {
            // With several sources only the last sound and its name reach the map.
            sound = m_device->CreateSound(source);
            name = source;
            return true;
        },
        [&](const std::string& tag, const std::string& text) {
            if (tag == "group") {
                groupKnown = SetPreloadGroup(*sound, text, name) && groupKnown;
            } else if (tag == "stack") {
                sound->SetStackSize(StringToLong(text));
            } else if (tag == "holddelay") {
                sound->SetHoldDelay(StringToLong(text));
            }
        });
    if (!made) {
        return false;
    }
    TakeGroupVolume(*sound);
    Kept& kept = m_sounds[name];
    kept.sound = sound;
    kept.preloaded = true;
    // The new sound replaces the kept one. A playlist with the same path goes on with its old
    // object, so this one follows its group directly.
    kept.listed = false;
    return groupKnown;
}

bool SoundRepository::LoadPreloadPlaylist(const XMLElement& element)
{
    IntrusivePtr<PlayList> playlist;
    std::string name;
    bool groupKnown = true;
    // GetPlaylist keeps what it loads under its name.
    const bool made = WalkPreloadEntry(
        element,
        [&](const std::string& source) {
            playlist = GetPlaylist(source);
            name = source;
            return bool(playlist);
        },
        [&](const std::string& tag, const std::string& text) {
            if (tag == "group") {
                groupKnown = SetPreloadGroup(*playlist, text, name) && groupKnown;
            }
        });
    // GetPlaylist gave the list the volume of the group it had then; a group child may have
    // changed that.
    if (made)
        TakeGroupVolume(*playlist);
    return made && groupKnown;
}

int32_t SoundRepository::ReleaseIdle()
{
    const int64_t now = Now();
    int32_t released = 0;
    for (auto& entry : m_sounds) {
        Kept& kept = entry.second;
        // The null check comes first, as the later tests use the sound. A playlist holds handles
        // to its sounds, so those stay.
        if (!kept.sound || kept.preloaded || !kept.sound.IsOnlyHandle() || kept.sound->IsPlaying()) {
            continue;
        }
        // A clock set back counts as a request now.
        if (now < kept.lastRequest) {
            // Otherwise a clock set from 5000 back to 3000 would give -2000 and put off the
            // release until it had passed 5000 again by kIdleTime.
            kept.lastRequest = now;
        }
        if (now - kept.lastRequest >= kIdleTime) {
            // Saved before Reset, since GetSound needs both to make the sound again.
            kept.volume = kept.sound->GetVolume();
            kept.group = kept.sound->GetGroup();
            kept.sound.Reset();
            ++released;
        }
    }
    return released;
}

size_t SoundRepository::GetSoundCount() const
{
    size_t count = 0;
    for (const auto& entry : m_sounds) {
        // Released entries stay in the map without a sound and do not count.
        count += entry.second.sound ? 1 : 0;
    }
    return count;
}
