/*
 * Keeps a record of audio streams in place of sound output. The device, its samples and its
 * streams share one Recording through shared_ptr, so it outlives whichever of them goes first.
 * OpenStream adds a state to the record and hands the same state to the new stream, so the device
 * sees what the stream's setters change. Play also appends a copy of the state, which later
 * changes do not touch.
 */
#include "platform/NullAudioDevice.h"

#include <filesystem>
#include <system_error>

struct NullAudioDevice::Recording
{
    std::vector<std::shared_ptr<Stream>> streams;
    std::vector<Stream> starts;
};

namespace
{

class NullAudioStream : public AudioStream
{
public:
    NullAudioStream(std::shared_ptr<NullAudioDevice::Recording> recording, std::shared_ptr<NullAudioDevice::Stream> state)
        : recording_(std::move(recording)), state_(std::move(state))
    {
    }
    ~NullAudioStream() override
    {
        // The state itself stays in the recording; only these two flags change, so the last
        // volume, pan and pitch can still be read.
        state_->open = false;
        state_->playing = false;
    }
    NullAudioStream(const NullAudioStream&) = delete;
    NullAudioStream& operator=(const NullAudioStream&) = delete;

    void Play() override
    {
        // A stream already playing adds no entry: Play, Play, Stop, Play records two starts.
        if (state_->playing)
            return;
        // Set before the copy, so the recorded entry has playing true.
        state_->playing = true;
        recording_->starts.push_back(*state_);
    }
    void Stop() override { state_->playing = false; }
    bool IsPlaying() const override { return state_->playing; }
    void SetRepeat(bool repeat) override { state_->repeat = repeat; }
    void SetVolume(float volume) override { state_->volume = volume; }
    void SetPan(float pan) override { state_->pan = pan; }
    void SetPitchShift(float pitch) override { state_->pitch = pitch; }

private:
    std::shared_ptr<NullAudioDevice::Recording> recording_;
    std::shared_ptr<NullAudioDevice::Stream> state_;
};

class NullAudioSample : public AudioSample
{
public:
    NullAudioSample(std::shared_ptr<NullAudioDevice::Recording> recording, std::string path)
        : recording_(std::move(recording)), path_(std::move(path))
    {
    }

    std::unique_ptr<AudioStream> OpenStream(std::string&) override
    {
        auto state = std::make_shared<NullAudioDevice::Stream>();
        state->path = path_;
        // The pointer is copied here before the next line moves it away.
        recording_->streams.push_back(state);
        return std::make_unique<NullAudioStream>(recording_, std::move(state));
    }

private:
    std::shared_ptr<NullAudioDevice::Recording> recording_;
    std::string path_;
};

} // namespace

NullAudioDevice::NullAudioDevice() : recording_(std::make_shared<Recording>()) {}

std::shared_ptr<AudioSample> NullAudioDevice::OpenSample(const std::string& path, std::string& error)
{
    std::error_code failure;
    // With the error_code overload a failed query does not throw; it gives false, as a directory
    // does.
    if (!std::filesystem::is_regular_file(path, failure))
    {
        error = "\"" + path + "\": no such file";
        return nullptr;
    }
    return std::make_shared<NullAudioSample>(recording_, path);
}

std::vector<NullAudioDevice::Stream> NullAudioDevice::Streams() const
{
    std::vector<Stream> streams;
    for (const std::shared_ptr<Stream>& stream : recording_->streams)
        streams.push_back(*stream);
    return streams;
}

const std::vector<NullAudioDevice::Stream>& NullAudioDevice::Starts() const
{
    return recording_->starts;
}

void NullAudioDevice::ClearStarts()
{
    recording_->starts.clear();
}

void NullAudioDevice::EndPlaying(const std::string& path)
{
    for (const std::shared_ptr<Stream>& stream : recording_->streams)
    {
        if (stream->path == path && !stream->repeat)
            stream->playing = false;
    }
}
