/*
 * Plays audio files through OpenAL. OpenAudioDevice obtains the shared context, OpenSample reads a
 * file into an AL buffer, and OpenStream creates a source that plays that buffer. Ownership runs
 * the other way: a stream holds its sample and a sample holds the context, so each AL object is
 * deleted while what it depends on still exists. The opening functions clear AL's stored error
 * before a run of calls and check it afterwards.
 */
#include "platform/AudioDevice.h"
#include "platform/AudioFile.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <map>

namespace
{

// True, with what failed and why in error, when an AL call since the last
// check failed. AL keeps only the first error, so checks may follow a run of
// calls.
bool ALFailed(const std::string& what, std::string& error)
{
    // Reading the error also resets it, so the next check covers only later calls.
    const ALenum code = alGetError();
    if (code == AL_NO_ERROR)
        return false;
    const ALchar* text = alGetString(code);
    error = what + ": " + (text ? text : "AL error " + std::to_string(code));
    return true;
}

// OpenAL has one current context per process, so every device object shares
// one; it closes when the last device, sample and stream are gone.
class OpenALContext
{
public:
    OpenALContext(ALCdevice* device, ALCcontext* context) : device_(device), context_(context) {}
    ~OpenALContext()
    {
        // A context should not be current when it is destroyed, and a device can close only once
        // its contexts are gone.
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(context_);
        alcCloseDevice(device_);
    }
    OpenALContext(const OpenALContext&) = delete;
    OpenALContext& operator=(const OpenALContext&) = delete;

    static std::shared_ptr<OpenALContext> Open(std::string& error)
    {
        // Being weak, this does not keep the context alive: after the last owner goes, lock gives
        // null and the next call opens the device anew.
        static std::weak_ptr<OpenALContext> shared;
        if (std::shared_ptr<OpenALContext> existing = shared.lock())
            return existing;
        ALCdevice* device = alcOpenDevice(nullptr);
        if (!device)
        {
            error = "no audio output device could be opened";
            return nullptr;
        }
        ALCcontext* context = alcCreateContext(device, nullptr);
        if (!context || !alcMakeContextCurrent(context))
        {
            // ALC keeps errors per device, so the code is read before the device closes.
            error = "the audio output device gave no context (ALC error " + std::to_string(alcGetError(device)) + ")";
            if (context)
                alcDestroyContext(context);
            alcCloseDevice(device);
            return nullptr;
        }
        auto opened = std::make_shared<OpenALContext>(device, context);
        shared = opened;
        return opened;
    }

private:
    ALCdevice* device_;
    ALCcontext* context_;
};

class OpenALSample;

class OpenALStream : public AudioStream
{
public:
    // Takes over the source, which the destructor deletes.
    OpenALStream(std::shared_ptr<const OpenALSample> sample, ALuint source) : sample_(std::move(sample)), source_(source) {}
    // Deleting a source stops it; the sample's buffer stays while sample_ lives.
    ~OpenALStream() override { alDeleteSources(1, &source_); }
    OpenALStream(const OpenALStream&) = delete;
    OpenALStream& operator=(const OpenALStream&) = delete;

    void Play() override
    {
        // alSourcePlay would rewind a playing source.
        if (!IsPlaying())
            alSourcePlay(source_);
    }
    void Stop() override { alSourceStop(source_); }
    bool IsPlaying() const override
    {
        // The preset value makes a failed query read as not playing.
        ALint state = AL_STOPPED;
        alGetSourcei(source_, AL_SOURCE_STATE, &state);
        return state == AL_PLAYING;
    }
    void SetRepeat(bool repeat) override { alSourcei(source_, AL_LOOPING, repeat ? AL_TRUE : AL_FALSE); }
    void SetVolume(float volume) override { alSourcef(source_, AL_GAIN, std::clamp(volume, 0.0f, 1.0f)); }
    // The voice moves on a half circle of radius 1 in front of the listener,
    // where distance does not attenuate it. Only mono files are placed; stereo
    // files play as recorded.
    void SetPan(float pan) override
    {
        const float x = std::clamp(pan, -1.0f, 1.0f);
        // The clamp keeps the root's argument from going negative. Pan 0 gives (0, 0, -1),
        // straight ahead; 1 gives (1, 0, 0), fully right; 0.6 gives x 0.6 and z -0.8, again at
        // distance 1.
        alSource3f(source_, AL_POSITION, x, 0.0f, -std::sqrt(1.0f - x * x));
    }
    // The limits lie one octave either side of 1.0: 3.0 plays as 2.0, and 0 as 0.5.
    void SetPitchShift(float pitch) override { alSourcef(source_, AL_PITCH, std::clamp(pitch, 0.5f, 2.0f)); }

private:
    std::shared_ptr<const OpenALSample> sample_;
    ALuint source_;
};

// OpenStream gives each stream an owning pointer to this sample through shared_from_this, which
// needs the sample to be held by a shared_ptr already, as OpenSample arranges.
class OpenALSample : public AudioSample, public std::enable_shared_from_this<OpenALSample>
{
public:
    OpenALSample(std::shared_ptr<OpenALContext> context, ALuint buffer) : context_(std::move(context)), buffer_(buffer) {}
    // This body runs before context_ is released, so the context still exists when the buffer is
    // deleted.
    ~OpenALSample() override { alDeleteBuffers(1, &buffer_); }
    OpenALSample(const OpenALSample&) = delete;
    OpenALSample& operator=(const OpenALSample&) = delete;

    std::unique_ptr<AudioStream> OpenStream(std::string& error) override
    {
        // Drops an error left by earlier calls, such as a stream's unchecked setters, which would
        // otherwise be blamed on this one.
        alGetError();
        ALuint source = 0;
        alGenSources(1, &source);
        if (ALFailed("no voice left", error))
            return nullptr;
        // From here the stream owns the source, so the failure return below deletes it too.
        auto stream = std::make_unique<OpenALStream>(shared_from_this(), source);
        // Positions count from the listener, which the half circle in SetPan relies on.
        alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
        alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer_));
        stream->SetPan(0.0f);
        if (ALFailed("the voice cannot take the sample", error))
            return nullptr;
        return stream;
    }

private:
    std::shared_ptr<OpenALContext> context_;
    ALuint buffer_;
};

class OpenALAudioDevice : public AudioDevice
{
public:
    explicit OpenALAudioDevice(std::shared_ptr<OpenALContext> context) : context_(std::move(context)) {}

    std::shared_ptr<AudioSample> OpenSample(const std::string& path, std::string& error) override
    {
        const auto cached = samples_.find(path);
        if (cached != samples_.end())
        {
            if (std::shared_ptr<OpenALSample> alive = cached->second.lock())
                return alive;
            // The last user of this sample is gone and its buffer with it, so the file is read
            // again.
            samples_.erase(cached);
        }
        AudioData data;
        if (!ReadAudioFile(path, data, error))
            return nullptr;
        const std::string what = "\"" + path + "\"";
        if (data.channels > 2)
        {
            error = what + ": " + std::to_string(data.channels) + " channels, only mono and stereo play";
            return nullptr;
        }
        // alBufferData takes the size in bytes as an int. At two bytes a sample the most that fits
        // is 2147483647 / 2 = 1073741823 samples, counted over both channels for stereo.
        if (data.samples.size() > static_cast<size_t>(INT_MAX) / sizeof(int16_t))
        {
            error = what + ": too long to play";
            return nullptr;
        }
        alGetError();
        ALuint buffer = 0;
        alGenBuffers(1, &buffer);
        if (ALFailed(what, error))
            return nullptr;
        // The sample owns the buffer before the upload, so a failed upload frees it on return.
        auto sample = std::make_shared<OpenALSample>(context_, buffer);
        // AL copies the samples, so data may go out of scope afterwards.
        alBufferData(buffer, data.channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16, data.samples.data(),
                     static_cast<ALsizei>(data.samples.size() * sizeof(int16_t)), data.sampleRate);
        if (ALFailed(what, error))
            return nullptr;
        // Stored only after a successful upload, so a file that failed is tried afresh next time.
        samples_[path] = sample;
        return sample;
    }

private:
    std::shared_ptr<OpenALContext> context_;
    // One buffer per file, shared by every stream of it while any lives.
    std::map<std::string, std::weak_ptr<OpenALSample>> samples_;
};

} // namespace

std::shared_ptr<AudioDevice> OpenAudioDevice(std::string& error)
{
    std::shared_ptr<OpenALContext> context = OpenALContext::Open(error);
    if (!context)
        return nullptr;
    // Each device has its own sample cache but shares the context: two devices opening the same
    // file hold two buffers.
    return std::make_shared<OpenALAudioDevice>(std::move(context));
}
