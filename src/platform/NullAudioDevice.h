#pragma once

#include "platform/AudioDevice.h"

#include <memory>
#include <string>
#include <vector>

// An audio device without output that records what plays, for tests. A file
// opens when it exists (its content is not decoded); a started stream plays
// until it is stopped or the test ends it.
class NullAudioDevice : public AudioDevice
{
public:
    // What one stream was last set to; kept after the stream is gone.
    struct Stream
    {
        std::string path;
        bool open = true;
        bool playing = false;
        bool repeat = false;
        float volume = 1.0f;
        float pan = 0.0f;
        float pitch = 1.0f;
    };

    NullAudioDevice();

    std::shared_ptr<AudioSample> OpenSample(const std::string& path, std::string& error) override;

    // Every stream opened, in the order of opening, as it is now.
    std::vector<Stream> Streams() const;
    // One entry per start: the stream's settings at the moment it started.
    const std::vector<Stream>& Starts() const;
    void ClearStarts();
    // The playing streams of path reach their end; repeating ones go on.
    void EndPlaying(const std::string& path);

    struct Recording;

private:
    std::shared_ptr<Recording> recording_;
};
