#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/IntrusivePtr.h"
#include "core/Timer.h"
#include "platform/AudioDevice.h"
#include "sound/BaseSound.h"

// Makes sounds that play through one platform audio output. Its clock (the
// task manager's system timer) spaces the starts of its sounds. It lives in an
// IntrusivePtr: every sound it makes holds it.
class AudioSoundDevice : public BaseSoundDevice {
public:
    // The system's default output. Without one the failure is logged here,
    // once, and every sound stays silent without a line of its own.
    explicit AudioSoundDevice(IntrusivePtr<Timer> clock);
    // Plays through output; a null output gives silent sounds without a log
    // line.
    AudioSoundDevice(IntrusivePtr<Timer> clock, std::shared_ptr<AudioDevice> output);

    IntrusivePtr<BaseSound> CreateSound(const IntrusivePtr<BaseSound>& source) override;
    IntrusivePtr<BaseSound> CreateSound(const std::string& file) override;

    bool HasOutput() const { return m_output != nullptr; }
    int64_t GetTime() const { return m_clock->GetTime(); }
    // A new voice of the file at path; null with the reason in error.
    std::unique_ptr<AudioStream> OpenStream(const std::string& path, std::string& error);

private:
    IntrusivePtr<Timer> m_clock;
    std::shared_ptr<AudioDevice> m_output;
};

// A sound with a stack of independent voices of one file: it starts the first
// idle voice, so it overlaps itself up to the stack size, and refuses to start
// again within its hold delay. Settings apply to the voices there are; a voice
// pushed later starts with the output's defaults until the next setter call.
class AudioSound : public BaseSound {
public:
    explicit AudioSound(IntrusivePtr<AudioSoundDevice> device);

    // Drops every voice, keeps file (a resource path, as given) and opens one
    // voice of it.
    void SetFile(const std::string& file);
    // Opens one more voice; a file that cannot be opened is logged and adds
    // nothing.
    void PushSound();
    // The same file and settings with as many voices, on the same device.
    IntrusivePtr<BaseSound> Copy() const;

    bool Play() override;
    bool Stop() override;
    bool IsPlaying() override;
    void SetStackSize(int count) override;
    int GetStackSize() override;
    void SetRepeat(bool repeat) override;
    bool GetRepeat() override;
    void SetVolume(float volume) override;
    float GetVolume() override;
    void SetPan(float pan) override;
    // The output has no vertical placement: logged, nothing stored.
    void SetVerticalPan(float pan) override;
    float GetPan() override;
    float GetVerticalPan() override;
    void SetPitchShift(float pitch) override;
    float GetPitchShift() override;
    void SetHoldDelay(int64_t milliseconds) override;
    int64_t GetHoldDelay() override;

private:
    template <class Value>
    void ApplyToStreams(void (AudioStream::*set)(Value), Value value);

    std::vector<std::unique_ptr<AudioStream>> m_stack;
    IntrusivePtr<AudioSoundDevice> m_device;
    int64_t m_lastStart = 0;
    int64_t m_holdDelay = 0;
    float m_volume = 1.0f;
    float m_pan = 0.0f;
    float m_pitchShift = 1.0f;
    bool m_repeat = false;
    std::string m_file;
};
