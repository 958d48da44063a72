/*
 * Plays files through the platform's audio output with several voices a sound. The device makes a
 * sound, SetFile opens its first voice and SetStackSize adds more; each voice is a stream that the
 * device's OpenStream gets from a sample of the output. Play takes the first idle voice once the
 * hold delay has passed, while Stop and most setters go to every voice. Without an output or a
 * readable file the stack stays empty, and the loops over it do nothing.
 */
#include "sound/AudioSound.h"

#include <utility>

#include "core/Log.h"
#include "core/LogSection.h"
#include "core/util/file/BaseFile.h"

namespace {
// The line comes from the caller, because __LINE__ in here would name this helper for every
// failure.
void LogFailure(int line, const char* signature, const std::string& message)
{
    LogFromSource(__FILE__, line, signature, LogLevel::Error, message);
}

// The platform's reason goes beneath the message, in the same section.
void LogFailure(int line, const char* signature, const std::string& message, const std::string& reason)
{
    LogSection section(Log::Instance()->GetStream(), LogSection::SourceName(__FILE__, line, signature),
                       std::string(), true);
    LogLine(LogLevel::Error) << message;
    LogLine(LogLevel::Hint) << reason;
}

std::shared_ptr<AudioDevice> OpenDefaultOutput()
{
    std::string error;
    std::shared_ptr<AudioDevice> output = OpenAudioDevice(error);
    if (output == nullptr) {
        LogFailure(__LINE__, "AudioSoundDevice::AudioSoundDevice(IntrusivePtr<Timer>)",
                   "Failed to create audio device.", error);
    }
    return output;
}
} // namespace

AudioSoundDevice::AudioSoundDevice(IntrusivePtr<Timer> clock)
    : AudioSoundDevice(std::move(clock), OpenDefaultOutput())
{
}

AudioSoundDevice::AudioSoundDevice(IntrusivePtr<Timer> clock, std::shared_ptr<AudioDevice> output)
    : m_clock(std::move(clock)), m_output(std::move(output))
{
}

IntrusivePtr<BaseSound> AudioSoundDevice::CreateSound(const IntrusivePtr<BaseSound>& source)
{
    const AudioSound* original = dynamic_cast<const AudioSound*>(source.Get());
    // Catches a null source as well as one of another kind: dynamic_cast gives null for both.
    if (original == nullptr) {
        return nullptr;
    }
    return original->Copy();
}

IntrusivePtr<BaseSound> AudioSoundDevice::CreateSound(const std::string& file)
{
    IntrusivePtr<AudioSound> sound(new AudioSound(this));
    sound->SetFile(file);
    return sound;
}

std::unique_ptr<AudioStream> AudioSoundDevice::OpenStream(const std::string& path, std::string& error)
{
    if (m_output == nullptr) {
        error = "no audio output";
        return nullptr;
    }
    std::shared_ptr<AudioSample> sample = m_output->OpenSample(path, error);
    if (sample == nullptr) {
        return nullptr;
    }
    return sample->OpenStream(error);
}

AudioSound::AudioSound(IntrusivePtr<AudioSoundDevice> device) : m_device(std::move(device)) {}

// Value is deduced from the setter and from the argument, so the two types must match exactly.
// With no voices nothing is called, but the callers still store the value for their getters.
template <class Value>
void AudioSound::ApplyToStreams(void (AudioStream::*set)(Value), Value value)
{
    for (const std::unique_ptr<AudioStream>& stream : m_stack) {
        ((*stream).*set)(value);
    }
}

void AudioSound::SetFile(const std::string& file)
{
    // The old voices go before the new file is opened, so a failed open leaves an empty stack
    // under the new name. Volume, pan and the other fields stay.
    m_stack.clear();
    m_file = file;
    PushSound();
}

void AudioSound::PushSound()
{
    // Without an output every voice fails; the device has said so once.
    if (!m_device->HasOutput()) {
        return;
    }
    std::string error;
    std::unique_ptr<AudioStream> stream = m_device->OpenStream(MakeDataPath(m_file), error);
    if (stream == nullptr) {
        LogFailure(__LINE__, "void AudioSound::PushSound()",
                   "Failed to create sound object from file \"" + m_file + "\".", error);
        return;
    }
    m_stack.push_back(std::move(stream));
}

IntrusivePtr<BaseSound> AudioSound::Copy() const
{
    IntrusivePtr<AudioSound> copy(new AudioSound(m_device));
    copy->m_file = m_file;
    // The hold delay carries over to the copy: with a delay of 200 and a start 50 ago, the copy
    // refuses for another 150.
    copy->m_lastStart = m_lastStart;
    copy->m_holdDelay = m_holdDelay;
    copy->m_volume = m_volume;
    copy->m_pan = m_pan;
    copy->m_pitchShift = m_pitchShift;
    // Counts the voices that opened, not those once asked for.
    for (size_t i = 0; i < m_stack.size(); ++i) {
        copy->PushSound();
    }
    return copy;
}

bool AudioSound::Play()
{
    const int64_t now = m_device->GetTime();
    // Only a start moves m_lastStart, so refused calls do not prolong the wait: with a last start
    // at 1000 and a delay of 100, a call at 1050 fails and one at 1100 may start.
    if (now - m_lastStart < m_holdDelay) {
        return false;
    }
    for (const std::unique_ptr<AudioStream>& stream : m_stack) {
        if (!stream->IsPlaying()) {
            stream->Play();
            m_lastStart = now;
            return true;
        }
    }
    return false;
}

bool AudioSound::Stop()
{
    for (const std::unique_ptr<AudioStream>& stream : m_stack) {
        stream->Stop();
    }
    return true;
}

bool AudioSound::IsPlaying()
{
    for (const std::unique_ptr<AudioStream>& stream : m_stack) {
        if (stream->IsPlaying()) {
            return true;
        }
    }
    return false;
}

void AudioSound::SetStackSize(int count)
{
    if (count != 0 && m_file.empty()) {
        LogFailure(__LINE__, "void AudioSound::SetStackSize(int)", "Trying to set stack size of empty sound.");
        return;
    }
    // Zero drops the voices but keeps m_file, so a later size above 0 can open them again.
    if (count == 0) {
        m_stack.clear();
        return;
    }
    // Never shrinks but to 0; a failed voice is not retried.
    for (int pushes = count - GetStackSize(); pushes > 0; --pushes) {
        // The number of tries is fixed before the loop: going from 2 voices to 5 makes 3 tries,
        // and one failure leaves 4. A negative count makes none.
        PushSound();
    }
}

int AudioSound::GetStackSize()
{
    return int(m_stack.size());
}

void AudioSound::SetRepeat(bool repeat)
{
    ApplyToStreams(&AudioStream::SetRepeat, repeat);
    m_repeat = repeat;
}

bool AudioSound::GetRepeat()
{
    return m_repeat;
}

void AudioSound::SetVolume(float volume)
{
    ApplyToStreams(&AudioStream::SetVolume, volume);
    m_volume = volume;
}

float AudioSound::GetVolume()
{
    return m_volume;
}

void AudioSound::SetPan(float pan)
{
    ApplyToStreams(&AudioStream::SetPan, pan);
    m_pan = pan;
}

void AudioSound::SetVerticalPan(float)
{
    LogFailure(__LINE__, "void AudioSound::SetVerticalPan(float)", "Audio device does not support vertical pan.");
}

float AudioSound::GetPan()
{
    return m_pan;
}

float AudioSound::GetVerticalPan()
{
    return 0.0f;
}

void AudioSound::SetPitchShift(float pitch)
{
    ApplyToStreams(&AudioStream::SetPitchShift, pitch);
    m_pitchShift = pitch;
}

float AudioSound::GetPitchShift()
{
    return m_pitchShift;
}

void AudioSound::SetHoldDelay(int64_t milliseconds)
{
    m_holdDelay = milliseconds;
}

int64_t AudioSound::GetHoldDelay()
{
    return m_holdDelay;
}
