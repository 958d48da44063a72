/*
 * Plays a list of sounds one at a time, in random order and with a timed fade. Play starts an
 * entry and clears the stopped state; from then on Update watches the current sound, draws the
 * next when it ends and moves the fade along. m_current outlives Stop, so the next Play starts
 * that entry again unless the list is play-once.
 */
#include "sound/PlayList.h"

#include <cstdlib>
#include <utility>

PlayList::PlayList(IntrusivePtr<Timer> clock) : m_clock(std::move(clock))
{
    SetName("PlayList");
}

void PlayList::AddSound(const IntrusivePtr<BaseSound>& sound)
{
    const float volume = sound->GetVolume();
    sound->SetVolume(volume * m_volume);
    m_entries.push_back(Entry{sound, volume, false});
}

void PlayList::SetPlayOnce(bool playOnce)
{
    m_playOnce = playOnce;
}

void PlayList::SetVolume(float volume)
{
    if (volume == m_volume) {
        return;
    }
    for (const Entry& entry : m_entries) {
        // Scales from the stored entry volume, not the sound's present one, so fade steps do not
        // compound: an entry at 0.5 in a list at 0.4 plays at 0.2.
        entry.sound->SetVolume(volume * entry.volume);
    }
    m_volume = volume;
}

void PlayList::SetFade(bool active, int64_t startTime, int64_t endTime, float startVolume, float endVolume,
                       bool stopAtEnd)
{
    m_fade = Fade{active, startTime, endTime, startVolume, endVolume, stopAtEnd};
}

void PlayList::Play()
{
    if (m_playOnce) {
        if (!m_entries.empty()) {
            m_current = DrawEntry();
        }
    } else if (m_current == kNone && !m_entries.empty()) {
        m_current = 0;
        m_entries[0].played = true;
    }
    if (m_current != kNone) {
        m_entries[m_current].sound->Play();
    }
    m_stopped = false;
}

void PlayList::Stop()
{
    if (m_current != kNone) {
        m_entries[m_current].sound->Stop();
    }
    m_stopped = true;
}

void PlayList::Update()
{
    if (m_stopped) {
        return;
    }
    if (m_current != kNone && !m_entries[m_current].sound->IsPlaying()) {
        if (m_playOnce) {
            m_stopped = true;
            return;
        }
        // A set m_current proves that there is an entry, which DrawEntry needs for its modulo.
        m_current = DrawEntry();
        m_entries[m_current].sound->Play();
    }
    if (m_fade.active) {
        RunFade();
    }
}

bool PlayList::IsCandidate(size_t index) const
{
    // Right after a round ends the entry that just played is not drawn first.
    return !m_entries[index].played && (index != m_current || m_entries.size() == 1);
}

size_t PlayList::CountCandidates() const
{
    size_t count = 0;
    for (size_t index = 0; index < m_entries.size(); ++index) {
        count += IsCandidate(index) ? 1 : 0;
    }
    return count;
}

size_t PlayList::DrawEntry()
{
    size_t candidates = CountCandidates();
    if (candidates == 0) {
        for (Entry& entry : m_entries) {
            entry.played = false;
        }
        candidates = CountCandidates();
    }
    // The number of candidates to pass over. With three entries and the last one current when a
    // round ends, 0 and 1 are candidates and skip is 0 or 1; as it is below candidates, the
    // unbounded loop ends.
    size_t skip = size_t(std::rand()) % candidates;
    for (size_t index = 0;; ++index) {
        if (IsCandidate(index) && skip-- == 0) {
            m_entries[index].played = true;
            return index;
        }
    }
}

void PlayList::RunFade()
{
    const int64_t now = m_clock->GetTime();
    if (now <= m_fade.startTime) {
        SetVolume(m_fade.startVolume);
    } else if (now >= m_fade.endTime) {
        SetVolume(m_fade.endVolume);
        m_fade.active = false;
        if (m_fade.stopAtEnd && m_volume <= 0.001f) {
            Stop();
        }
    } else {
        // The branches above take both ends, so the divisor is above 0: from 1.0 at 1000 to 0.0 at
        // 3000, time 1500 gives progress 0.25 and volume 0.75.
        const double progress = double(now - m_fade.startTime) / double(m_fade.endTime - m_fade.startTime);
        SetVolume(float(m_fade.startVolume + (m_fade.endVolume - m_fade.startVolume) * progress));
    }
}
