/*
 * Plays real files through the device that OpenAudioDevice() gives, and checks starting, stopping,
 * repeating, overlapping and lifetime. Sound runs in real time beside the test, so the end of a
 * sound is found by asking IsPlaying() again and again up to a limit. Checks made straight after
 * Play() count on a sound that outlasts the few calls between.
 */
#include "platform/AudioDevice.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

// The tests run on OpenAL's null output (ALSOFT_DRIVERS=null), which mixes in
// real time without a sound card.
namespace
{

class OpenALDevice : public testing::Test
{
protected:
    void SetUp() override
    {
        std::string error;
        device_ = OpenAudioDevice(error);
        ASSERT_NE(nullptr, device_) << error;
    }

    // The sample goes out of scope on return, so the stream must keep what it needs of it. Null
    // comes back after a failure already reported, and the caller's ASSERT then stops the test.
    std::unique_ptr<AudioStream> Open(const char* path)
    {
        std::string error;
        std::shared_ptr<AudioSample> sample = device_->OpenSample(path, error);
        EXPECT_NE(nullptr, sample) << error;
        if (!sample)
            return nullptr;
        std::unique_ptr<AudioStream> stream = sample->OpenStream(error);
        EXPECT_NE(nullptr, stream) << error;
        return stream;
    }

    // True when the stream ended by itself within a generous time.
    static bool EndsWithin(const AudioStream& stream, std::chrono::milliseconds limit)
    {
        // The steady clock can't jump when the system's time is set. The limit is an upper bound
        // only: a sound that ends early returns true within about 5 ms.
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (stream.IsPlaying())
        {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    }

    std::shared_ptr<AudioDevice> device_;
};

// Runs its tests once for each path listed below, so that the WAV and the OGG file meet the same
// demands.
class PlayGenerated : public OpenALDevice, public testing::WithParamInterface<const char*>
{
};

TEST_P(PlayGenerated, PlaysAndStops)
{
    std::unique_ptr<AudioStream> stream = Open(GetParam());
    ASSERT_NE(nullptr, stream);
    EXPECT_FALSE(stream->IsPlaying());
    stream->Play();
    EXPECT_TRUE(stream->IsPlaying());
    stream->Stop();
    EXPECT_FALSE(stream->IsPlaying());
}

TEST_P(PlayGenerated, EndsByItself)
{
    std::unique_ptr<AudioStream> stream = Open(GetParam());
    ASSERT_NE(nullptr, stream);
    stream->Play();
    EXPECT_TRUE(EndsWithin(*stream, std::chrono::seconds(5)));
}

INSTANTIATE_TEST_SUITE_P(SampleData, PlayGenerated,
                         testing::Values("data/sound/mouseclick.wav", "data/sound/mouseclick.ogg"));

TEST_F(OpenALDevice, RepeatKeepsAShortSoundPlaying)
{
    std::unique_ptr<AudioStream> stream = Open("data/sound/mouseclick.wav");
    ASSERT_NE(nullptr, stream);
    stream->SetRepeat(true);
    stream->Play();
    // Here the wait runs its full 300 ms, and it shows repeating only as long as the click itself
    // is shorter than that.
    EXPECT_FALSE(EndsWithin(*stream, std::chrono::milliseconds(300)));
    // Changed during play: the sound is not cut off but may now run out, with no Stop().
    stream->SetRepeat(false);
    EXPECT_TRUE(EndsWithin(*stream, std::chrono::seconds(5)));
}

TEST_F(OpenALDevice, StreamsOfOneSampleOverlap)
{
    std::string error;
    // Opened here and not by Open(), which would make a sample for each stream.
    std::shared_ptr<AudioSample> sample = device_->OpenSample("data/sound/music/menu.ogg", error);
    ASSERT_NE(nullptr, sample) << error;
    std::unique_ptr<AudioStream> first = sample->OpenStream(error);
    std::unique_ptr<AudioStream> second = sample->OpenStream(error);
    ASSERT_NE(nullptr, first);
    ASSERT_NE(nullptr, second);
    first->Play();
    second->Play();
    EXPECT_TRUE(first->IsPlaying());
    EXPECT_TRUE(second->IsPlaying());
    first->Stop();
    EXPECT_FALSE(first->IsPlaying());
    EXPECT_TRUE(second->IsPlaying());
}

TEST_F(OpenALDevice, AStreamOutlivesItsDevice)
{
    std::unique_ptr<AudioStream> stream = Open("data/sound/music/menu.ogg");
    ASSERT_NE(nullptr, stream);
    // Drops the fixture's hold on the device before the first Play(), so the stream alone must
    // keep alive what playing needs.
    device_.reset();
    stream->Play();
    EXPECT_TRUE(stream->IsPlaying());
    stream->Stop();
    EXPECT_FALSE(stream->IsPlaying());
}

TEST_F(OpenALDevice, RefusesWhatIsNotAudio)
{
    for (const char* path : {"tests/platform/fixtures/not-audio.wav", "data/sound/no-such-sound.wav"})
    {
        // Declared inside the loop, so that the first path's text can't pass for the second's.
        std::string error;
        EXPECT_EQ(nullptr, device_->OpenSample(path, error)) << path;
        EXPECT_FALSE(error.empty()) << path;
    }
}

} // namespace
