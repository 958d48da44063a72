/*
 * Reads and writes sound files through ReadAudioFile and WriteAudioFile and checks what comes
 * back. The parameterised suite decodes the sample sounds and compares channels, rate, length and
 * loudness, while two plain tests expect a refusal whose error names the file. The WriteAudio
 * fixture builds one stereo ramp in a folder of its own, and its tests send that ramp out and
 * back. The sample and fixture paths are relative, so the tests must run from the directory that
 * holds data and tests.
 */
#include "platform/AudioFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <ostream>

namespace
{

struct GeneratedFile
{
    const char* path;
    double seconds; // as the generator makes it
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// GeneratedFile. Without it, a failing case would be described by the raw bytes of the struct.
void PrintTo(const GeneratedFile& file, std::ostream* out)
{
    *out << file.path;
}

class DecodeGenerated : public testing::TestWithParam<GeneratedFile>
{
};

TEST_P(DecodeGenerated, GivesMonoSoundOfTheGeneratedLength)
{
    AudioData data;
    std::string error;
    ASSERT_TRUE(ReadAudioFile(GetParam().path, data, error)) << error;
    EXPECT_EQ(1, data.channels);
    EXPECT_EQ(22050, data.sampleRate);
    // Dividing the sample count by the rate gives seconds only because there is one channel. The
    // tolerance of 0.005 s is about 110 samples at 22050 Hz.
    EXPECT_NEAR(GetParam().seconds, static_cast<double>(data.samples.size()) / data.sampleRate, 0.005);
    int peak = 0;
    for (int16_t value : data.samples)
        peak = std::max(peak, std::abs(static_cast<int>(value)));
    // 70% of 32767 is about 22900, so 16000 leaves room for what lossy encoding does to the peak,
    // yet still catches silence or wrongly scaled samples.
    EXPECT_GT(peak, 16000) << "the generator writes at 70% of full scale";
}

INSTANTIATE_TEST_SUITE_P(SampleData, DecodeGenerated,
                         testing::Values(GeneratedFile{"data/sound/mouseclick.wav", 0.04},
                                         GeneratedFile{"data/sound/mouseover.wav", 0.07},
                                         GeneratedFile{"data/sound/mouseout.wav", 0.07},
                                         GeneratedFile{"data/sound/mouseclick.ogg", 0.04},
                                         GeneratedFile{"data/sound/mouseover.ogg", 0.07},
                                         GeneratedFile{"data/sound/music/menu.ogg", 6.0}));

TEST(ReadAudioFile, RefusesTextWhateverItsName)
{
    AudioData data;
    std::string error;
    EXPECT_FALSE(ReadAudioFile("tests/platform/fixtures/not-audio.wav", data, error));
    EXPECT_NE(std::string::npos, error.find("not-audio.wav")) << error;
}

TEST(ReadAudioFile, RefusesAMissingFile)
{
    AudioData data;
    std::string error;
    EXPECT_FALSE(ReadAudioFile("data/sound/no-such-sound.wav", data, error));
    EXPECT_NE(std::string::npos, error.find("no-such-sound.wav")) << error;
}

class WriteAudio : public testing::Test
{
protected:
    void SetUp() override
    {
        const char* binary = std::getenv("TALVIK_BINARY_DIR");
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test writes to a
        // folder that was not set.
        ASSERT_NE(nullptr, binary);
        // The test's own name ends the path, so tests of this fixture running at the same time
        // neither overwrite nor remove each other's files.
        folder_ = std::filesystem::path(binary) / "test-output" / testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::create_directories(folder_);
        // A stereo ramp: every sample differs, so any reordering shows.
        data_.channels = 2;
        data_.sampleRate = 11025;
        // The values run from -16000 to 15984, within int16_t, and the 2000 samples make 1000
        // stereo frames.
        for (int i = 0; i < 2000; ++i)
            data_.samples.push_back(static_cast<int16_t>(i * 16 - 16000));
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    std::string File(const char* name) const { return (folder_ / name).string(); }

    // Writes data_ and reads it back; the layout must survive any format.
    AudioData RoundTrip(const char* name, AudioFileFormat format)
    {
        // Fatal assertions need a function returning void, so these checks are EXPECT and a failed
        // write still goes on to the read.
        std::string error;
        AudioData back;
        EXPECT_TRUE(WriteAudioFile(File(name), data_, format, 0.5, error)) << error;
        EXPECT_TRUE(ReadAudioFile(File(name), back, error)) << error;
        EXPECT_EQ(data_.channels, back.channels);
        EXPECT_EQ(data_.sampleRate, back.sampleRate);
        return back;
    }

    std::filesystem::path folder_;
    AudioData data_;
};

TEST_F(WriteAudio, WavReadsBackExactly)
{
    EXPECT_EQ(data_.samples, RoundTrip("ramp.wav", AudioFileFormat::Wav).samples);
}

TEST_F(WriteAudio, OggKeepsTheLength)
{
    // Vorbis is lossy, so the sample values may differ and only their number, 2000, is compared.
    EXPECT_EQ(data_.samples.size(), RoundTrip("ramp.ogg", AudioFileFormat::OggVorbis).samples.size());
}

TEST_F(WriteAudio, RefusesSamplesThatDoNotFillAFrame)
{
    // 1999 samples on two channels leave the last frame half filled. The refusal must also come
    // without leaving a file behind.
    data_.samples.pop_back();
    std::string error;
    EXPECT_FALSE(WriteAudioFile(File("odd.wav"), data_, AudioFileFormat::Wav, 0.5, error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(std::filesystem::exists(File("odd.wav")));
}

} // namespace
