/*
 * Tests the option rows in two layers: the plain functions that turn a volume into one of sixteen
 * slider steps and move a row's index, then the real screen, driven by clicks on its named
 * buttons. A screen test puts its starting value into the live settings, opens the screen, steps a
 * row and compares the caption with the setting behind it. The settings and the game timer are
 * shared by the whole program, so the fixture puts them back.
 */
#include "client/screens/lobby/OptionsScreen.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "client/screens/lobby/CreditsScreen.h"
#include "core/Config.h"
#include "gui/MessageBoxScreen.h"
#include "gui/ScreenFixture.h"
#include "platform/NullAudioDevice.h"
#include "sound/SoundRepository.h"
#include "support/TempFolder.h"

namespace {

const char kFull[] = "...............|";
const char kEmpty[] = "|...............";

TEST(OptionRows, SliderTextsPutTheBarAtTheirIndex)
{
    const std::vector<std::string> texts = VolumeSliderTexts();
    // Stops the test on a wrong size, since texts[15] below would otherwise read past the end.
    ASSERT_EQ(texts.size(), 16u);
    EXPECT_EQ(texts[0], kEmpty);
    EXPECT_EQ(texts[7], ".......|........");
    EXPECT_EQ(texts[15], kFull);
}

TEST(OptionRows, VolumeStepsTruncateAndStayInRange)
{
    // The step is the volume times 15 with the fraction dropped: 0.5 gives 7.5 and so 7. NaN and
    // infinity need handling before the conversion, because turning either into an integer is
    // undefined in C++.
    const std::pair<float, int32_t> cases[] = {{0.8f, 12},  {1.0f, 15}, {0.5f, 7},  {0.0f, 0},
                                               {1.5f, 15},  {-0.2f, 0}, {std::numeric_limits<float>::quiet_NaN(), 0},
                                               {std::numeric_limits<float>::infinity(), 15}};
    for (const auto& c : cases)
        EXPECT_EQ(VolumeToStep(c.first), c.second) << c.first;
}

TEST(OptionRows, VolumeRowsStopAtTheirEndsAndTheOthersWrap)
{
    // The second argument is the row's number, and its sign is the direction. The result is true
    // even when the row stays at its end, so it does not tell whether the value moved.
    OptionRow volume{MusicVolumeRow, VolumeSliderTexts(), 15};
    EXPECT_TRUE(StepOptionRow(volume, MusicVolumeRow));
    EXPECT_EQ(volume.current, 15);
    volume.current = 0;
    EXPECT_TRUE(StepOptionRow(volume, -MusicVolumeRow));
    EXPECT_EQ(volume.current, 0);

    OptionRow mode{ScreenModeRow, {"full", "window"}, 1};
    EXPECT_TRUE(StepOptionRow(mode, ScreenModeRow));
    EXPECT_EQ(mode.current, 0) << "past the last to the first";
    EXPECT_TRUE(StepOptionRow(mode, -ScreenModeRow));
    EXPECT_EQ(mode.current, 1) << "below the first to the last";

    // With no texts there is no valid index, so the step reports false and the text is empty.
    OptionRow none{LanguageRow, {}, 0};
    EXPECT_FALSE(StepOptionRow(none, LanguageRow));
    EXPECT_EQ(OptionRowText(none), "");
}

// The options screen over the program's engine settings (restored after
// each test, saved into a folder of the test's own) with a sound
// repository of its own.
class Options : public ScreenTest {
protected:
    Options() : saved(Config::Instance()->GetSettings()) { Config::SetStoragePath(storage.Path() + "/"); }
    ~Options() override
    {
        // Assigns into the existing object, so references to the settings stay valid. This body
        // runs before the members are destroyed, so the storage path is cleared while the folder
        // still exists.
        Config::Instance()->GetSettings() = saved;
        Config::ClearStoragePath();
        Core::Instance()->GetGameTimer()->SetRunning(true);
    }

    Settings& Engine() { return Config::Instance()->GetSettings(); }

    IntrusivePtr<OptionsScreen> OpenOptions()
    {
        IntrusivePtr<OptionsScreen> screen = new OptionsScreen(Engine(), sounds, *LanguageManager::Instance());
        screens->AddScreen(screen, 0);
        Frames(20);
        return screen;
    }

    std::string Value(const IntrusivePtr<OptionsScreen>& screen, int32_t row)
    {
        return screen->GetComponent("valuetext" + std::to_string(row))->GetCaption();
    }

    // The button argument is the name without its row number: incbutton moves the row up,
    // decbutton down.
    void Step(const IntrusivePtr<OptionsScreen>& screen, const char* button, int32_t row)
    {
        Click(screen->GetComponent(button + std::to_string(row)));
    }

    // Runs frames until the closing pictures have gone.
    void Finish() { Frames(20); }

    bool ConfigWritten() const { return !storage.Names("config.xml").empty(); }

    Settings saved;
    TempFolder storage;
    // Declared in the order they depend on each other: the device needs the timer and the output,
    // the repository needs tasks and device. Members are built in this order and destroyed in
    // reverse.
    IntrusivePtr<TaskManager> tasks{new TaskManager()};
    std::shared_ptr<NullAudioDevice> output = std::make_shared<NullAudioDevice>();
    IntrusivePtr<AudioSoundDevice> device{new AudioSoundDevice(tasks->GetSystemTimer(), output)};
    SoundRepository sounds{tasks, device};
};

TEST_F(Options, SoundVolumeStaysAtItsEnds)
{
    // Fetched before the step, so the new volume has to reach a sound that already exists.
    IntrusivePtr<BaseSound> click = sounds.GetSound("/sound/mouseclick.ogg");
    Engine().soundVolume = 1.0f;
    IntrusivePtr<OptionsScreen> screen = OpenOptions();
    EXPECT_EQ(Value(screen, SoundVolumeRow), kFull);
    Step(screen, "incbutton", SoundVolumeRow);
    EXPECT_EQ(Value(screen, SoundVolumeRow), kFull);
    EXPECT_FLOAT_EQ(Engine().soundVolume, 1.0f);

    Step(screen, "decbutton", SoundVolumeRow);
    EXPECT_EQ(Value(screen, SoundVolumeRow), "..............|.");
    EXPECT_FLOAT_EQ(Engine().soundVolume, 14.0f / 15.0f);
    EXPECT_FLOAT_EQ(click->GetVolume(), 14.0f / 15.0f) << "the effects take the step at once";

    Engine().soundVolume = 0.0f;
    screen = OpenOptions();
    Step(screen, "decbutton", SoundVolumeRow);
    EXPECT_EQ(Value(screen, SoundVolumeRow), kEmpty);
    EXPECT_FLOAT_EQ(Engine().soundVolume, 0.0f);
}

TEST_F(Options, HalfMusicVolumeOpensAtSevenAndOneStepGivesEightFifteenths)
{
    // 0.5 opens at step 7 because 7.5 is cut. The next step writes 8/15, about 0.533, so the
    // setting rises by 0.033 and not by a whole fifteenth.
    Engine().musicVolume = 0.5f;
    IntrusivePtr<OptionsScreen> screen = OpenOptions();
    EXPECT_EQ(Value(screen, MusicVolumeRow), ".......|........");
    Step(screen, "incbutton", MusicVolumeRow);
    EXPECT_EQ(Value(screen, MusicVolumeRow), "........|.......");
    EXPECT_FLOAT_EQ(Engine().musicVolume, 8.0f / 15.0f);
}

TEST_F(Options, ScreenModeWrapsBothWays)
{
    Engine().fullScreen = false;
    IntrusivePtr<OptionsScreen> screen = OpenOptions();
    const std::string full = LanguageManager::Instance()->GetLocalText("Screen.Options.modeFullscreen");
    const std::string window = LanguageManager::Instance()->GetLocalText("Screen.Options.modeWindowed");
    // If both keys gave the same text, the comparisons below would pass without proving anything.
    ASSERT_NE(full, window);
    EXPECT_EQ(Value(screen, ScreenModeRow), window);
    Step(screen, "incbutton", ScreenModeRow);
    EXPECT_EQ(Value(screen, ScreenModeRow), full) << "past the last value to the first";
    EXPECT_TRUE(Engine().fullScreen);
    Step(screen, "decbutton", ScreenModeRow);
    EXPECT_EQ(Value(screen, ScreenModeRow), window) << "below the first to the last";
    EXPECT_FALSE(Engine().fullScreen);
}

TEST_F(Options, SystemCursorRowSwitchesTheSetting)
{
    Engine().systemCursor = true;
    IntrusivePtr<OptionsScreen> screen = OpenOptions();
    EXPECT_EQ(Value(screen, SystemCursorRow), LanguageManager::Instance()->GetLocalText("yes"));
    Step(screen, "incbutton", SystemCursorRow);
    EXPECT_EQ(Value(screen, SystemCursorRow), LanguageManager::Instance()->GetLocalText("no"));
    EXPECT_FALSE(Engine().systemCursor);
}

TEST_F(Options, VolumesOutsideTheirRangeOpenClamped)
{
    const std::pair<float, const char*> cases[] = {
        {1.5f, kFull}, {-0.2f, kEmpty}, {std::numeric_limits<float>::quiet_NaN(), kEmpty}};
    for (const auto& c : cases) {
        Engine().soundVolume = c.first;
        Engine().musicVolume = c.first;
        IntrusivePtr<OptionsScreen> screen = OpenOptions();
        EXPECT_EQ(Value(screen, SoundVolumeRow), c.second) << c.first;
        EXPECT_EQ(Value(screen, MusicVolumeRow), c.second) << c.first;
        Step(screen, "incbutton", SoundVolumeRow);
        // NaN fails both comparisons, so these two lines also prove that a number has replaced it.
        // From -0.2 or NaN the row goes from step 0 to 1, which is 1/15.
        EXPECT_GE(Engine().soundVolume, 0.0f) << c.first;
        EXPECT_LE(Engine().soundVolume, 1.0f) << c.first;
    }
}

TEST_F(Options, CancelKeepsTheChangesAndSavesThem)
{
    Engine().musicVolume = 0.5f;
    IntrusivePtr<OptionsScreen> screen = OpenOptions();
    Step(screen, "incbutton", MusicVolumeRow);
    ASSERT_FALSE(ConfigWritten());
    Click(screen->GetComponent("cancelbutton"));
    // Checked before the closing frames run: the click itself writes the file.
    EXPECT_TRUE(ConfigWritten());
    Finish();
    EXPECT_FALSE(IsOpen(screen.Get()));
    EXPECT_FLOAT_EQ(Engine().musicVolume, 8.0f / 15.0f) << "no undo";
    EXPECT_EQ(screens->GetScreenCount(), 0);
}

TEST_F(Options, CreditsSaveNothingAndOpenTheCredits)
{
    IntrusivePtr<OptionsScreen> screen = OpenOptions();
    Click(screen->GetComponent("creditsbutton"));
    Finish();
    EXPECT_FALSE(IsOpen(screen.Get()));
    EXPECT_FALSE(ConfigWritten());
    IntrusivePtr<CreditsScreen> credits(dynamic_cast<CreditsScreen*>(screens->GetTopScreen().Get()));
    ASSERT_NE(credits, nullptr);
    EXPECT_EQ(credits->GetName(), "CreditsScreen");
    Click(credits->GetComponent("cancelbutton"));
    Finish();
    EXPECT_EQ(screens->GetScreenCount(), 0);
    EXPECT_FALSE(ConfigWritten());
}

TEST_F(Options, ClosingNeverRestartsTheGameClockWhileABoxHoldsIt)
{
    const IntrusivePtr<Timer> game = Core::Instance()->GetGameTimer();
    IntrusivePtr<OptionsScreen> screen = OpenOptions();
    // The box is built but not added to the screens; its existence alone stops the clock, as the
    // next line shows.
    IntrusivePtr<MessageBoxScreen> box = new MessageBoxScreen(kMessageBoxInfo, "");
    ASSERT_FALSE(game->IsRunning());
    Click(screen->GetComponent("okbutton"));
    Finish();
    // Drops the test's reference so that the closed screen can be destroyed, and with it whatever
    // it does to the clock at its end.
    screen.Reset();
    EXPECT_FALSE(game->IsRunning()) << "the box still holds it";
    box.Reset();
    EXPECT_TRUE(game->IsRunning());

    // Without a box the options let it run again as they go.
    screen = OpenOptions();
    // Stopped by hand with no box alive, so a running clock at the end must come from the closing
    // options.
    game->SetRunning(false);
    Click(screen->GetComponent("okbutton"));
    Finish();
    screen.Reset();
    EXPECT_TRUE(game->IsRunning());
}

} // namespace
