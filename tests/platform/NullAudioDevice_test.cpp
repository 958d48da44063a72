/*
 * Takes the null audio device along the path a caller uses, from file to sample to stream, and
 * then reads back what it recorded. Streams() tells the present state of the streams opened,
 * closed ones included, while Starts() gains an entry when a stream begins to play. The fixture
 * makes a new device for each test, so the expected counts start from nothing. The sound paths are
 * relative, so the tests must run from the folder that holds data/sound.
 */
#include "platform/NullAudioDevice.h"

#include <gtest/gtest.h>

namespace
{

const char* const kClick = "data/sound/mouseclick.wav";
const char* const kOver = "data/sound/mouseover.wav";

class NullDevice : public testing::Test
{
protected:
    // The sample is dropped on return, so the stream has to work without the caller holding it. A
    // failed open gives null, which the caller must check before use.
    std::unique_ptr<AudioStream> Open(const char* path)
    {
        std::string error;
        std::shared_ptr<AudioSample> sample = device_.OpenSample(path, error);
        EXPECT_NE(nullptr, sample) << error;
        return sample ? sample->OpenStream(error) : nullptr;
    }

    NullAudioDevice device_;
};

TEST_F(NullDevice, RefusesAMissingFile)
{
    std::string error;
    EXPECT_EQ(nullptr, device_.OpenSample("data/sound/no-such-sound.wav", error));
    EXPECT_NE(std::string::npos, error.find("no-such-sound.wav")) << error;
    EXPECT_EQ(nullptr, device_.OpenSample("data/sound", error)) << "a folder is no file";
}

TEST_F(NullDevice, RecordsEachStartWithTheSettingsOfThatMoment)
{
    std::unique_ptr<AudioStream> stream = Open(kClick);
    ASSERT_NE(nullptr, stream);
    stream->SetVolume(0.5f);
    stream->SetPan(-0.25f);
    stream->SetPitchShift(1.5f);
    stream->SetRepeat(true);
    stream->Play();
    stream->Play(); // already playing: no new start
    stream->SetVolume(0.1f);
    stream->Stop();
    EXPECT_FALSE(stream->IsPlaying());
    stream->Play();

    // Three Play() calls give two starts, as the second came during play. The first entry still
    // reads 0.5 after the volume went to 0.1: it holds the values of its start.
    const std::vector<NullAudioDevice::Stream>& starts = device_.Starts();
    ASSERT_EQ(2u, starts.size());
    EXPECT_EQ(kClick, starts[0].path);
    EXPECT_FLOAT_EQ(0.5f, starts[0].volume);
    EXPECT_FLOAT_EQ(-0.25f, starts[0].pan);
    EXPECT_FLOAT_EQ(1.5f, starts[0].pitch);
    EXPECT_TRUE(starts[0].repeat);
    EXPECT_FLOAT_EQ(0.1f, starts[1].volume);

    device_.ClearStarts();
    EXPECT_TRUE(device_.Starts().empty());
}

TEST_F(NullDevice, NewStreamsStartWithDefaults)
{
    std::unique_ptr<AudioStream> stream = Open(kClick);
    ASSERT_NE(nullptr, stream);
    const std::vector<NullAudioDevice::Stream> streams = device_.Streams();
    ASSERT_EQ(1u, streams.size());
    EXPECT_TRUE(streams[0].open);
    EXPECT_FALSE(streams[0].playing);
    EXPECT_FALSE(streams[0].repeat);
    EXPECT_FLOAT_EQ(1.0f, streams[0].volume);
    EXPECT_FLOAT_EQ(0.0f, streams[0].pan);
    EXPECT_FLOAT_EQ(1.0f, streams[0].pitch);
}

TEST_F(NullDevice, EndPlayingEndsTheNonRepeatingStreamsOfOneFile)
{
    std::unique_ptr<AudioStream> once = Open(kClick);
    std::unique_ptr<AudioStream> looping = Open(kClick);
    std::unique_ptr<AudioStream> other = Open(kOver);
    ASSERT_TRUE(once && looping && other);
    // Each of the two streams that play on differs from the ended one in a single point, the
    // repeat or the file.
    looping->SetRepeat(true);
    once->Play();
    looping->Play();
    other->Play();

    device_.EndPlaying(kClick);

    EXPECT_FALSE(once->IsPlaying());
    EXPECT_TRUE(looping->IsPlaying());
    EXPECT_TRUE(other->IsPlaying());
}

TEST_F(NullDevice, AClosedStreamStaysInTheRecording)
{
    std::unique_ptr<AudioStream> stream = Open(kClick);
    ASSERT_NE(nullptr, stream);
    stream->Play();
    // Destroying the stream closes it, and ends its play without a Stop().
    stream.reset();
    const std::vector<NullAudioDevice::Stream> streams = device_.Streams();
    ASSERT_EQ(1u, streams.size());
    EXPECT_FALSE(streams[0].open);
    EXPECT_FALSE(streams[0].playing);
    EXPECT_EQ(1u, device_.Starts().size());
}

} // namespace
