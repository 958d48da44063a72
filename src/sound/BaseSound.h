#pragma once

#include <cstdint>
#include <string>

#include "core/IntrusivePtr.h"
#include "core/RefCounted.h"

// One audio file that can overlap itself. The group is the volume group the
// sound repository sets volumes by.
class BaseSound : public RefCounted {
public:
    // False when the sound is held back or every voice of it plays.
    virtual bool Play() = 0;
    virtual bool Stop() = 0;
    virtual bool IsPlaying() = 0;
    // How many voices of the file may play at once.
    virtual void SetStackSize(int count) = 0;
    virtual int GetStackSize() = 0;
    virtual void SetRepeat(bool repeat) = 0;
    virtual bool GetRepeat() = 0;
    virtual void SetVolume(float volume) = 0;
    virtual float GetVolume() = 0;
    virtual void SetPan(float pan) = 0;
    virtual void SetVerticalPan(float pan) = 0;
    virtual float GetPan() = 0;
    virtual float GetVerticalPan() = 0;
    virtual void SetPitchShift(float pitch) = 0;
    virtual float GetPitchShift() = 0;
    // The least time between two starts, in milliseconds of the system clock.
    virtual void SetHoldDelay(int64_t milliseconds) = 0;
    virtual int64_t GetHoldDelay() = 0;

    int32_t GetGroup() const { return m_group; }
    void SetGroup(int32_t group) { m_group = group; }

private:
    int32_t m_group = 0;
};

// Makes sounds on one audio output.
class BaseSoundDevice : public RefCounted {
public:
    // A new sound of the source's file on the source's device, with its
    // settings and as many voices; group 0, no repeat. Null when source is
    // not a sound of this device's kind.
    virtual IntrusivePtr<BaseSound> CreateSound(const IntrusivePtr<BaseSound>& source) = 0;
    // Always a sound: one that cannot open its file is silent.
    virtual IntrusivePtr<BaseSound> CreateSound(const std::string& file) = 0;
};
