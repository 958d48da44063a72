/*
 * Tests a sound as a stack of voices, each a stream on the output, through what Play returns, what
 * the streams hold and what is logged. Most tests run on a null output, where a stream ends only
 * when told to and time moves only by Step and StepTo, so overlaps and delays come out exact. The
 * rest cover a device without an output and the system's default one, which decodes real files.
 */
#include <gtest/gtest.h>

#include "sound/NullOutputFixture.h"

namespace {

const char* const kClick = "/sound/mouseclick.wav";
// The output knows a stream by the path of the file opened, with "data" in front, not by the name
// the sound was created with.
const char* const kClickFile = "data/sound/mouseclick.wav";
const char* const kMissing = "/sound/no-such-sound.wav";
const std::string kMissingError = "Failed to create sound object from file \"/sound/no-such-sound.wav\".";

class Sounds : public NullOutputFixture {
protected:
    IntrusivePtr<BaseSound> Make(const std::string& file) { return device->CreateSound(file); }
};

// Each Play needs an idle voice: two starts use up the stack and the third is refused without
// reaching the output. Ending the file's streams frees the voices again.
TEST_F(Sounds, AStackOfTwoOverlapsItselfTwice)
{
    IntrusivePtr<BaseSound> sound = Make(kClick);
    sound->SetStackSize(2);

    EXPECT_TRUE(sound->Play());
    EXPECT_TRUE(sound->Play());
    EXPECT_FALSE(sound->Play()) << "both voices play";
    EXPECT_TRUE(sound->IsPlaying());
    EXPECT_EQ(2u, output->Starts().size());

    output->EndPlaying(kClickFile);
    EXPECT_FALSE(sound->IsPlaying());
    EXPECT_TRUE(sound->Play());
}

// The delay runs from the last start, not from the end of playing. After the start at 1000, Play
// is refused at 1100 with the second voice idle and at 1199 with both idle, and works at 1200. The
// refused tries don't push the delay back.
TEST_F(Sounds, TheHoldDelaySpacesStartsEvenWithAnIdleVoice)
{
    IntrusivePtr<BaseSound> sound = Make(kClick);
    sound->SetStackSize(2);
    sound->SetHoldDelay(200);
    // The clock must first pass the delay of 200, or even the first Play would be held back.
    StepTo(1000);

    EXPECT_TRUE(sound->Play());
    Step(100);
    EXPECT_FALSE(sound->Play());
    output->EndPlaying(kClickFile);
    Step(99);
    EXPECT_FALSE(sound->Play()) << "199 ms after the start";
    Step(1);
    EXPECT_TRUE(sound->Play());
    EXPECT_EQ(2u, output->Starts().size());
}

// A sound not yet played counts as last started at time 0, so with a delay of 500 it is refused at
// 499 and starts at 500.
TEST_F(Sounds, AFreshSoundIsHeldBackWhileTheClockIsBelowTheHoldDelay)
{
    IntrusivePtr<BaseSound> sound = Make(kClick);
    sound->SetHoldDelay(500);
    StepTo(499);
    EXPECT_FALSE(sound->Play());
    StepTo(500);
    EXPECT_TRUE(sound->Play());
}

// A smaller size other than zero leaves the stack as it is: 2 after 3 keeps three voices. Zero is
// the exception that closes them all, and Play then has nothing to start.
TEST_F(Sounds, TheStackGrowsAndEmptiesButNeverShrinks)
{
    IntrusivePtr<BaseSound> sound = Make(kClick);
    EXPECT_EQ(1, sound->GetStackSize());
    sound->SetStackSize(3);
    EXPECT_EQ(3, sound->GetStackSize());
    sound->SetStackSize(2);
    EXPECT_EQ(3, sound->GetStackSize());
    EXPECT_EQ(3u, StreamsOf(kClickFile).size());

    sound->SetStackSize(0);
    EXPECT_EQ(0, sound->GetStackSize());
    for (const NullAudioDevice::Stream& stream : StreamsOf(kClickFile)) {
        EXPECT_FALSE(stream.open);
    }
    EXPECT_FALSE(sound->Play());
}

// Creating the sound tries one voice and logs one error. The stack is still at 0 after that, so
// asking for 4 tries four more, with an error for each.
TEST_F(Sounds, AMissingFileLogsOncePerVoiceAndStaysSilent)
{
    IntrusivePtr<BaseSound> sound = Make(kMissing);
    EXPECT_EQ(1u, log.Count(LogLevel::Error, kMissingError));
    EXPECT_EQ(0, sound->GetStackSize());
    EXPECT_FALSE(sound->Play());
    EXPECT_FALSE(sound->IsPlaying());

    log.Clear();
    sound->SetStackSize(4);
    EXPECT_EQ(4u, log.Count(LogLevel::Error, kMissingError));
    EXPECT_EQ(0, sound->GetStackSize());
}

TEST_F(Sounds, FailuresAreLoggedInTheSoundSectionWithTheReason)
{
    Make(kMissing);
    const std::vector<LogCapture::Line>& lines = log.Lines();
    // Stops the test here if a line is missing, since the checks below index up to lines[2].
    ASSERT_EQ(3u, lines.size()); // banner, error, reason
    EXPECT_EQ(kBannerLevel, lines[0].level);
    EXPECT_EQ(0u, lines[0].name.find("sound/AudioSound(")) << lines[0].name;
    EXPECT_NE(std::string::npos, lines[0].name.find(") void AudioSound::PushSound(): ")) << lines[0].name;
    EXPECT_EQ(kMissingError, lines[1].message);
    EXPECT_EQ(LogLevel::Hint.GetValue(), lines[2].level);
    // The error quotes the name as it was passed, the reason the path that was tried.
    EXPECT_NE(std::string::npos, lines[2].message.find("data/sound/no-such-sound.wav")) << lines[2].message;
}

TEST_F(Sounds, AStackSizeOnASoundWithoutFileIsRefused)
{
    IntrusivePtr<BaseSound> sound = Make("");
    // Drops whatever creating the sound logged, so that the single message counted below comes
    // from SetStackSize.
    log.Clear();
    sound->SetStackSize(2);
    EXPECT_TRUE(log.Has(LogLevel::Error, "Trying to set stack size of empty sound."));
    EXPECT_EQ(1u, log.Messages().size()) << "no voice was tried";
}

// A setting goes to the voices open at that moment. The second voice, opened afterwards, starts at
// volume 1 and pan 0 until the next SetVolume reaches both.
TEST_F(Sounds, SettersReachEveryVoiceButNotLaterOnes)
{
    IntrusivePtr<BaseSound> sound = Make(kClick);
    sound->SetVolume(0.5f);
    sound->SetPan(-0.5f);
    sound->SetPitchShift(1.5f);
    sound->SetRepeat(true);
    sound->SetStackSize(2);

    std::vector<NullAudioDevice::Stream> streams = StreamsOf(kClickFile);
    ASSERT_EQ(2u, streams.size());
    EXPECT_FLOAT_EQ(0.5f, streams[0].volume);
    EXPECT_FLOAT_EQ(-0.5f, streams[0].pan);
    EXPECT_FLOAT_EQ(1.5f, streams[0].pitch);
    EXPECT_TRUE(streams[0].repeat);
    EXPECT_FLOAT_EQ(1.0f, streams[1].volume) << "the new voice keeps the defaults";
    EXPECT_FLOAT_EQ(0.0f, streams[1].pan);
    EXPECT_FALSE(streams[1].repeat);

    sound->SetVolume(0.25f);
    for (const NullAudioDevice::Stream& stream : StreamsOf(kClickFile)) {
        EXPECT_FLOAT_EQ(0.25f, stream.volume);
    }
    // The getters give the values last set, although the second voice still has the default pan
    // and repeat.
    EXPECT_FLOAT_EQ(0.25f, sound->GetVolume());
    EXPECT_FLOAT_EQ(-0.5f, sound->GetPan());
    EXPECT_FLOAT_EQ(1.5f, sound->GetPitchShift());
    EXPECT_TRUE(sound->GetRepeat());
}

TEST_F(Sounds, StopEndsEveryVoice)
{
    IntrusivePtr<BaseSound> sound = Make(kClick);
    sound->SetStackSize(2);
    sound->Play();
    sound->Play();
    EXPECT_TRUE(sound->Stop());
    EXPECT_FALSE(sound->IsPlaying());
    EXPECT_TRUE(Playing().empty());
}

TEST_F(Sounds, VerticalPanIsRefused)
{
    IntrusivePtr<BaseSound> sound = Make(kClick);
    sound->SetVerticalPan(0.5f);
    EXPECT_TRUE(log.Has(LogLevel::Error, "Audio device does not support vertical pan."));
    EXPECT_FLOAT_EQ(0.0f, sound->GetVerticalPan());
}

// The copy takes over the stack size, volume and hold delay, but not the group or the repeat,
// which read 0 and false. Its voices are its own: three and three make six streams.
TEST_F(Sounds, ACopyOpensItsOwnVoicesWithTheSameSettings)
{
    IntrusivePtr<BaseSound> sound = Make(kClick);
    sound->SetStackSize(3);
    sound->SetVolume(0.3f);
    sound->SetHoldDelay(100);
    sound->SetRepeat(true);
    sound->SetGroup(1);

    IntrusivePtr<BaseSound> copy = device->CreateSound(sound);
    ASSERT_TRUE(copy);
    EXPECT_NE(sound, copy);
    EXPECT_EQ(3, copy->GetStackSize());
    EXPECT_EQ(6u, StreamsOf(kClickFile).size());
    EXPECT_FLOAT_EQ(0.3f, copy->GetVolume());
    EXPECT_EQ(100, copy->GetHoldDelay());
    EXPECT_EQ(0, copy->GetGroup());
    EXPECT_FALSE(copy->GetRepeat());

    // Copying a null sound gives null.
    EXPECT_FALSE(device->CreateSound(IntrusivePtr<BaseSound>()));
}

// The start at 1000 holds the copy back too: it is refused at 1100 and plays at 1300. Had it
// counted from time 0 like a fresh sound, it would have played at 1100.
TEST_F(Sounds, ACopyKeepsTheLastStartForTheHoldDelay)
{
    IntrusivePtr<BaseSound> sound = Make(kClick);
    sound->SetHoldDelay(300);
    StepTo(1000);
    ASSERT_TRUE(sound->Play());
    IntrusivePtr<BaseSound> copy = device->CreateSound(sound);
    Step(100);
    EXPECT_FALSE(copy->Play());
    Step(200);
    EXPECT_TRUE(copy->Play());
}

// With a null output the voices fail quietly, unlike a missing file, which logs an error for each
// voice.
TEST(SoundsWithoutOutput, AreSilentWithoutALineEach)
{
    ManualClock clock;
    IntrusivePtr<TaskManager> tasks(new TaskManager());
    IntrusivePtr<AudioSoundDevice> device(new AudioSoundDevice(tasks->GetSystemTimer(), nullptr));
    LogCapture log;

    IntrusivePtr<BaseSound> sound = device->CreateSound(kClick);
    sound->SetStackSize(3);
    EXPECT_EQ(0, sound->GetStackSize());
    EXPECT_FALSE(sound->Play());
    EXPECT_TRUE(log.Messages().empty());
}

// The system's output: OpenAL on its null back end in tests.
class SoundsOnTheDefaultOutput : public testing::Test {
protected:
    ManualClock clock;
    IntrusivePtr<TaskManager> tasks{new TaskManager()};
    // Members are built in this order: the device needs the timer of tasks, and the capture stands
    // before the device so that it also sees what opening the output logs.
    LogCapture log;
    IntrusivePtr<AudioSoundDevice> device{new AudioSoundDevice(tasks->GetSystemTimer())};
};

TEST_F(SoundsOnTheDefaultOutput, DecodeAndPlayWavAndOgg)
{
    // Nothing below can hold without an output, so the test ends here if none opened.
    ASSERT_TRUE(device->HasOutput()) << "no output opened";
    for (const char* file : {"/sound/mouseclick.wav", "/sound/mouseover.ogg", "/sound/music/menu.ogg"}) {
        IntrusivePtr<BaseSound> sound = device->CreateSound(file);
        EXPECT_EQ(1, sound->GetStackSize()) << file;
        EXPECT_TRUE(sound->Play()) << file;
        EXPECT_TRUE(sound->IsPlaying()) << file;
        sound->Stop();
    }
    EXPECT_TRUE(log.Messages().empty());
}

// A file that can't be decoded ends like a missing one: the same error, no voice and a Play that
// is refused.
TEST_F(SoundsOnTheDefaultOutput, RefuseAFileThatIsNotAudio)
{
    IntrusivePtr<BaseSound> sound = device->CreateSound("tests/platform/fixtures/not-audio.wav");
    EXPECT_EQ(0, sound->GetStackSize());
    EXPECT_FALSE(sound->Play());
    EXPECT_TRUE(
        log.Has(LogLevel::Error, "Failed to create sound object from file \"tests/platform/fixtures/not-audio.wav\"."));
}

} // namespace
