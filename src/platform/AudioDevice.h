#pragma once

#include <memory>
#include <string>

// One playable voice of a sample. Streams of the same sample are independent:
// each has its own position and settings, so a sample can overlap itself.
// A new stream plays at full volume, centred, at pitch 1, without repeat.
class AudioStream
{
public:
    virtual ~AudioStream() = default;

    // Starts from the beginning; a stream that already plays goes on as it was.
    virtual void Play() = 0;
    virtual void Stop() = 0;
    virtual bool IsPlaying() const = 0;
    virtual void SetRepeat(bool repeat) = 0;
    // Volume 0 to 1, pan -1 (left) to 1 (right), pitch shift 0.5 to 2 as a
    // factor of the speed; values outside are clamped.
    virtual void SetVolume(float volume) = 0;
    virtual void SetPan(float pan) = 0;
    virtual void SetPitchShift(float pitch) = 0;
};

// The decoded content of one audio file, shared by every stream opened on it.
class AudioSample
{
public:
    virtual ~AudioSample() = default;

    // Null with a reason in error when the device has no voice left.
    virtual std::unique_ptr<AudioStream> OpenStream(std::string& error) = 0;
};

class AudioDevice
{
public:
    virtual ~AudioDevice() = default;

    // Opens the audio file at path, its format detected from the content.
    // Null with a reason in error when it is missing or not audio.
    virtual std::shared_ptr<AudioSample> OpenSample(const std::string& path, std::string& error) = 0;
};

// The system's default audio output. Null with a reason in error when there is
// none; callers go on without sound. Samples and streams keep the output open
// for as long as they live, so they may outlive the device object.
std::shared_ptr<AudioDevice> OpenAudioDevice(std::string& error);
