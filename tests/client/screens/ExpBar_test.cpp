/*
 * Checks an experience bar against values worked out by hand: where its parts stand, how far it
 * fills, what it writes and when it sounds. The fixture hangs one bar on a test screen and gives
 * it sounds whose output records what starts, so a test calls SetExperience and then reads
 * captions, fill geometry, recorded starts and drawn copies. Time moves only when a test calls
 * Wait, because the counter sound and the rising copy share one interval, which building the bar
 * already starts. The last formatting check runs outside the fixture, on the sample language files
 * themselves.
 */
#include "client/screens/ExpBar.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <utility>
#include <string>

#include "client/items/ItemFixtures.h"
#include "client/screens/EffectHelper.h"
#include "core/FormatText.h"
#include "core/util/xml/XMLLoader.h"
#include "gui/ComponentFixture.h"
#include "platform/NullAudioDevice.h"
#include "sound/SoundRepository.h"
#include "support/LogCapture.h"

namespace {

const char* const kCounterFile = "data/sound/counter.ogg";
const int64_t kMax = std::numeric_limits<int64_t>::max();

// A bar on a shown screen, with the sample bar pictures, a recording sound
// output and the echo language, whose texts name their key and echo their
// arguments.
class ExpBarTest : public ComponentTest {
protected:
    void SetUp() override
    {
        // The base provides the screen whose root the bar is hung under, so it has to run before
        // the bar is created.
        ComponentTest::SetUp();
        bar = new ExpBar(screen->GetRoot().Get(), sounds);
        // Clear of the check the construction made.
        Wait(ExpBar::CounterInterval + 1);
    }

    // Moves the clocks of the bar and of the sounds; the counter sound
    // has played out.
    void Wait(int64_t milliseconds)
    {
        Advance(milliseconds);
        // The sound device was built on this timer, so moving the screen's clock is followed by an
        // update here to keep both in step.
        tasks->GetSystemTimer()->Update();
        output->EndPlaying(kCounterFile);
    }

    // How often the counter sound started.
    int32_t CounterPlays() const
    {
        // Adds 1 for a start of the counter file and 0 for another sound. The record is not
        // cleared between steps, so tests compare running totals.
        int32_t plays = 0;
        for (const NullAudioDevice::Stream& stream : output->Starts())
            plays += stream.path == kCounterFile;
        return plays;
    }

    // The rising copies of the value text in the scene.
    int32_t RisingCopies() const
    {
        // Both conditions must hold for a drawn node to count: it has no parent, unlike the bar's
        // own parts, and its blend mode is 1.
        int32_t copies = 0;
        for (const IntrusivePtr<HierarchyNode>& drawn : app->GetDrawSet()) {
            const SceneNode* node = NodeAs<SceneNode>(drawn.Get());
            copies += node->GetParent() == nullptr && node->GetBlendMode() == 1u;
        }
        return copies;
    }

    // Declaration order matters: device and sounds are built from the members above them.
    // Destruction runs backwards, so the fixture lets go of the bar before the sounds it was
    // given.
    IntrusivePtr<TaskManager> tasks{new TaskManager()};
    std::shared_ptr<NullAudioDevice> output = std::make_shared<NullAudioDevice>();
    IntrusivePtr<AudioSoundDevice> device{new AudioSoundDevice(tasks->GetSystemTimer(), output)};
    SoundRepository sounds{tasks, device};
    EffectHelper helper{sounds, tasks->GetSystemTimer()};
    EchoLanguage language;
    IntrusivePtr<ExpBar> bar;
};

TEST_F(ExpBarTest, BuildsItsPartsBelowTheParentAndShowsTheFirstValues)
{
    ASSERT_EQ(screen->GetRoot()->GetChildren().size(), 1u);
    EXPECT_EQ(screen->GetRoot()->GetChildren().front(), bar->GetRoot());
    EXPECT_EQ(bar->GetRoot()->GetChildren().size(), 6u) << "bar, fill, value and three captions";
    EXPECT_EQ(bar->GetBarWidth(), 200.0f) << "the sample bar picture's drawn width";
    EXPECT_EQ(bar->GetTitleLabel()->GetCaption(), "expiriencebar");
    EXPECT_EQ(bar->GetStartLabel()->GetCaption(), "gaugelevel(1|0)");
    EXPECT_EQ(bar->GetEndLabel()->GetCaption(), "gaugelevel(2|1000)");
    // SetExperience refuses negative values, so no accepted value can equal this -1, and a first
    // value of 0 is still a change.
    EXPECT_EQ(bar->GetValueLabel()->GetCaption(), "gaugeexpvalue(-1)");
    EXPECT_EQ(bar->GetStartLabel()->GetFontIndex(), 1);
    EXPECT_EQ(bar->GetTitleLabel()->GetFontIndex(), 0);
    // The bar is 200 wide and centred on its root, which puts the level captions at -100 and 100
    // and the title at 0.
    EXPECT_EQ(Tuple(bar->GetStartLabel()->GetPosition()), Tuple(Vector3(-100.0f, 25.0f, -0.5f)));
    EXPECT_EQ(Tuple(bar->GetEndLabel()->GetPosition()), Tuple(Vector3(100.0f, 25.0f, -0.5f)));
    EXPECT_EQ(Tuple(bar->GetTitleLabel()->GetPosition()), Tuple(Vector3(0.0f, 22.0f, -0.5f)));
    EXPECT_EQ(bar->GetValueLabel()->GetCaptionColour(), 0xFFFFFFFFu);
    EXPECT_EQ(bar->GetFraction(), 0.0f);

    bar->SetPosition(10.0f, 20.0f, -1.0f);
    EXPECT_EQ(Tuple(bar->GetRoot()->GetPosition()), Tuple(Vector3(10.0f, 20.0f, -1.0f)));
}

TEST_F(ExpBarTest, FillAndCaretFollowTheShareOfTheLevelClampedAndNeverNaN)
{
    struct Case {
        const char* what;
        int64_t experience;
        int64_t start;
        int64_t end;
        float fraction;
    };
    // The share is (experience - start) / (end - start), so 1250 between 1000 and 2000 gives 250 /
    // 1000 = 0.25. Equal bounds would divide by zero, so there the bar is full once the value is
    // reached and empty before. The last span, from the lowest to the highest 64-bit value, does
    // not fit an int64_t, so a plain integer subtraction would overflow.
    const Case cases[] = {
        {"at the level start", 1000, 1000, 2000, 0.0f},
        {"a quarter", 1250, 1000, 2000, 0.25f},
        {"half", 1500, 1000, 2000, 0.5f},
        {"at the level end", 2000, 1000, 2000, 1.0f},
        {"below the start", 500, 1000, 2000, 0.0f},
        {"beyond the end", 9000, 1000, 2000, 1.0f},
        {"equal bounds, reached", 1000, 1000, 1000, 1.0f},
        {"equal bounds, not reached", 999, 1000, 1000, 0.0f},
        {"bounds the wrong way round", 1500, 2000, 1000, 1.0f},
        {"the widest span", kMax / 2, 0, kMax, 0.5f},
        {"a span beyond 64 bits", kMax, std::numeric_limits<int64_t>::min(), kMax, 1.0f},
    };
    // Each case gets a new bar, so neither the interval nor the last value of an earlier case can
    // affect its result.
    for (const Case& c : cases) {
        IntrusivePtr<ExpBar> one = new ExpBar(screen->GetRoot().Get(), sounds);
        one->SetExperience(c.experience, c.start, c.end, 4);
        const float fraction = one->GetFraction();
        EXPECT_FALSE(std::isnan(fraction)) << c.what;
        EXPECT_FLOAT_EQ(fraction, c.fraction) << c.what;
        EXPECT_FLOAT_EQ(one->GetFill()->GetNode()->GetScale().x, c.fraction) << c.what;
        EXPECT_EQ(one->GetFill()->GetNode()->GetScale().y, 1.0f) << c.what;
        const Vector3 caret = one->GetValueLabel()->GetPosition();
        // The caret runs along the whole width from the left end: a quarter gives 0.25 * 200 - 100
        // = -50, while its height stays the same.
        EXPECT_FLOAT_EQ(caret.x, c.fraction * 200.0f - 100.0f) << c.what;
        EXPECT_EQ(caret.y, -32.0f) << c.what;
    }
}

TEST_F(ExpBarTest, TheFillGrowsFromTheBarsLeftEnd)
{
    // Works out the left and right edges of the fill as drawn, from its position, its hot spot and
    // its scale. It reads the bar anew at each call, so it can be used after each SetExperience.
    const auto picture = [&] {
        const SceneNode& fill = *bar->GetFill()->GetNode();
        const QuadGeometry& quad = fill.GetQuad();
        const float x = bar->GetFill()->GetPosition().x;
        // The picture is drawn at its bound size.
        const float scale = fill.GetScale().x * quad.boundWidth / quad.width;
        return std::make_pair(x - quad.hotSpotX * scale, x + (quad.width - quad.hotSpotX) * scale);
    };
    // Half of 200 is 100, so the fill reaches from -100 to 0. Only the right edge may move when
    // the value grows.
    bar->SetExperience(500, 0, 1000, 1);
    EXPECT_EQ(picture(), std::make_pair(-100.0f, 0.0f));
    bar->SetExperience(1000, 0, 1000, 1);
    EXPECT_EQ(picture(), std::make_pair(-100.0f, 100.0f));
}

// The fill's box is the bar's, wherever its picture reaches: the component
// stands at the bar's left end, where its picture's hot spot is.
TEST_F(ExpBarTest, TheFillsBoxIsTheBars)
{
    for (const int64_t experience : {int64_t(0), int64_t(300), int64_t(1000)}) {
        bar->SetExperience(experience, 0, 1000, 1);
        // Taking the fill's own offset from its world position leaves the place of the parent,
        // which is the middle of the bar. The hit centre has to stay there even at experience 0,
        // where the fill is scaled to nothing.
        const Vector3 root = bar->GetFill()->GetWorldPosition() - bar->GetFill()->GetPosition();
        const Vector2 centre = bar->GetFill()->GetHitCentre();
        EXPECT_FLOAT_EQ(centre.x, root.x) << experience;
        EXPECT_FLOAT_EQ(centre.y, root.y) << experience;
    }
}

TEST_F(ExpBarTest, TheSameValueRefreshesOnceAndANegativeOneNever)
{
    bar->SetExperience(500, 0, 1000, 1);
    EXPECT_EQ(bar->GetValueLabel()->GetCaption(), "gaugeexpvalue(500)");
    EXPECT_EQ(CounterPlays(), 1);
    // A full second puts the next call well past the interval, so a missing second sound shows
    // that the repeat was ignored and not merely throttled.
    Wait(1000);
    bar->SetExperience(500, 100, 2000, 3);
    EXPECT_EQ(bar->GetEndLabel()->GetCaption(), "gaugelevel(2|1000)") << "the repeat changes nothing";
    EXPECT_EQ(CounterPlays(), 1);
    bar->SetExperience(-5, 100, 2000, 3);
    EXPECT_EQ(bar->GetExperience(), 500);
    EXPECT_EQ(bar->GetValueLabel()->GetCaption(), "gaugeexpvalue(500)");
    EXPECT_EQ(bar->GetEndLabel()->GetCaption(), "gaugelevel(2|1000)");
    EXPECT_EQ(CounterPlays(), 1);
    EXPECT_EQ(RisingCopies(), 1);
}

TEST_F(ExpBarTest, TheCounterPlaysAtMostOnceIn150Milliseconds)
{
    struct Step {
        int64_t wait;
        int64_t experience;
        int32_t plays;
    };
    // The waits add up from the last sound: 100 and then 150 ms stay silent, and 151 ms plays, so
    // the interval must be exceeded and not just reached. The silent values at 100 and 150 ms did
    // not restart it, or the one at 151 would be silent too.
    const Step steps[] = {
        {0, 100, 1}, {100, 200, 1}, {50, 300, 1}, {1, 400, 2}, {151, 500, 3}, {150, 600, 3}, {0, 700, 3},
    };
    for (const Step& step : steps) {
        Wait(step.wait);
        bar->SetExperience(step.experience, 0, 1000, 1);
        EXPECT_EQ(bar->GetValueLabel()->GetCaption(), "gaugeexpvalue(" + std::to_string(step.experience) + ")")
            << "every value shows";
        EXPECT_EQ(CounterPlays(), step.plays) << step.experience;
        EXPECT_EQ(RisingCopies(), step.plays) << step.experience;
    }
}

TEST_F(ExpBarTest, TheCounterNeedsItsFlagAndExperienceAboveZero)
{
    bar->counterEnabled = false;
    bar->SetExperience(100, 0, 1000, 1);
    Wait(200);
    // This value comes 200 ms after the last, so it passes the interval and starts a new one
    // without a sound. The 300 below follows with no wait and is therefore held back although the
    // flag is on again.
    bar->SetExperience(0, 0, 1000, 1);
    EXPECT_EQ(CounterPlays(), 0);
    EXPECT_EQ(RisingCopies(), 0);

    bar->counterEnabled = true;
    bar->SetExperience(300, 0, 1000, 1);
    EXPECT_EQ(CounterPlays(), 0) << "the silent value started the interval all the same";
    Wait(151);
    bar->SetExperience(400, 0, 1000, 1);
    EXPECT_EQ(CounterPlays(), 1);
    EXPECT_EQ(RisingCopies(), 1);
}

TEST_F(ExpBarTest, LevelTextsTakeAnIntAndA64BitValue)
{
    LogCapture log;
    // The numbers are picked to break narrow types: the experience values exceed 32 bits, and the
    // level after 32767 no longer fits 16 bits.
    bar->SetExperience(6000000000, 5000000000, 7000000000, 32767);
    EXPECT_EQ(bar->GetStartLabel()->GetCaption(), "gaugelevel(32767|5000000000)");
    EXPECT_EQ(bar->GetEndLabel()->GetCaption(), "gaugelevel(32768|7000000000)") << "the next level as an int";
    EXPECT_EQ(bar->GetValueLabel()->GetCaption(), "gaugeexpvalue(6000000000)");
    EXPECT_EQ(log.CountFrom(LogLevel::Warning), 0u) << "every conversion found its argument";
}

TEST(ExpBarTexts, TheSampleLanguagesFormatTheLevelAndValueThroughTheCheckedFormatter)
{
    for (const char* file : {"data/language/english.xml", "data/language/russian1251.xml"}) {
        IntrusivePtr<XMLElement> root = XMLLoader(file).Execute(true, false, 0);
        ASSERT_TRUE(root && root->FindChild("hierarchy")) << file;
        const IntrusivePtr<XMLElement> texts = root->FindChild("hierarchy");
        const IntrusivePtr<XMLElement> title = texts->GetByPath("Stat.expiriencebar");
        const IntrusivePtr<XMLElement> level = texts->GetByPath("Stat.gaugelevel");
        const IntrusivePtr<XMLElement> value = texts->GetByPath("Stat.gaugeexpvalue");
        ASSERT_TRUE(title && level && value) << file;
        EXPECT_FALSE(title->GetText().empty()) << file;
        LogCapture log;
        // The digit 7 does not occur in 5000000000, so finding it cannot be owed to the second
        // argument. The value text below is compared whole, which means it may hold nothing but
        // the number.
        const std::string levelText = FormatText(level->GetText(), int32_t(7), int64_t(5000000000));
        EXPECT_NE(levelText.find('7'), std::string::npos) << file;
        EXPECT_NE(levelText.find("5000000000"), std::string::npos) << file;
        EXPECT_EQ(FormatText(value->GetText(), int64_t(6000000000)), "6000000000") << file;
        EXPECT_EQ(log.CountFrom(LogLevel::Warning), 0u) << file;
    }
}

TEST_F(ExpBarTest, ReleasingTheBarTakesItsPartsOffTheScreen)
{
    // This extra reference keeps the label alive after the bar is gone, so that it can still be
    // asked for its screen.
    IntrusivePtr<GUIComponent> value = bar->GetValueLabel();
    bar.Reset();
    EXPECT_TRUE(screen->GetRoot()->GetChildren().empty());
    EXPECT_EQ(value->GetScreen(), nullptr);
}

} // namespace
