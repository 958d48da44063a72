#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/IntrusivePtr.h"
#include "core/Task.h"
#include "core/Timer.h"
#include "sound/BaseSound.h"

// Sounds played one after another as a task (music, or a set of variants of
// one effect). When the current sound ends the next is drawn at random: each
// entry plays once before any plays again, and never the same one twice in a
// row while there are others. A play-once list plays one drawn entry per Play
// and stops when it ends. The volume can fade over a span of the clock (the
// task manager's system timer) and stop the list at the end.
class PlayList : public Task {
public:
    explicit PlayList(IntrusivePtr<Timer> clock);

    // The sound's volume now becomes its entry volume; it plays at the
    // list's volume times that.
    void AddSound(const IntrusivePtr<BaseSound>& sound);
    void SetPlayOnce(bool playOnce);
    // Sets every entry's sound, unless the volume is already v.
    void SetVolume(float volume);
    int32_t GetGroup() const { return m_group; }
    void SetGroup(int32_t group) { m_group = group; }
    // Times in milliseconds of the clock. The fade runs only while the list
    // plays; stopAtEnd stops it when the fade ends at a volume of at most
    // 0.001.
    void SetFade(bool active, int64_t startTime, int64_t endTime, float startVolume, float endVolume,
                 bool stopAtEnd);
    // Plays the current entry (the first when there is none); a play-once
    // list draws a new one.
    void Play();
    void Stop();

    // The run: once a pass of the task manager.
    void Update() override;

private:
    struct Entry {
        IntrusivePtr<BaseSound> sound;
        float volume;
        bool played; // in the current round of draws
    };

    struct Fade {
        bool active = false;
        int64_t startTime = 0;
        int64_t endTime = 0;
        float startVolume = 0.0f;
        float endVolume = 0.0f;
        bool stopAtEnd = false;
    };

    static constexpr size_t kNone = size_t(-1);

    bool IsCandidate(size_t index) const;
    size_t CountCandidates() const;
    // Needs at least one entry.
    size_t DrawEntry();
    void RunFade();

    IntrusivePtr<Timer> m_clock;
    float m_volume = 1.0f;
    int32_t m_group = 0;
    bool m_playOnce = false;
    std::vector<Entry> m_entries;
    size_t m_current = kNone;
    bool m_stopped = true;
    Fade m_fade;
};
