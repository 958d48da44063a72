/*
 * Checks the count, median and worst of a series of frame times and the line that reports them.
 * Times go in as microseconds and come out as milliseconds. The median looks at a limited number
 * of the latest frames, while the count and the worst cover every frame since the last Clear.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/FrameTimes.h"

namespace {

TEST(FrameTimes, CountMedianAndWorstOverTheFramesOfAScreen)
{
    struct Case {
        std::vector<int64_t> microseconds;
        double median;
        double worst;
        const char* line;
    };
    // The order of the times does not matter: 30, 10 and 20 have the median 20. The line rounds to
    // one decimal, so 16.667 is printed as 16.7 while MedianMs keeps the full value. With -500
    // counted as 0, the median of 0 and 3 is 1.5.
    const Case cases[] = {
        {{}, 0.0, 0.0, "Frames of GameScreen: 0, median 0.0 ms, worst 0.0 ms"},
        {{16000}, 16.0, 16.0, "Frames of GameScreen: 1, median 16.0 ms, worst 16.0 ms"},
        {{30000, 10000, 20000}, 20.0, 30.0, "Frames of GameScreen: 3, median 20.0 ms, worst 30.0 ms"},
        // An even count: the mean of the two middle times.
        {{40000, 10000, 16000, 17000}, 16.5, 40.0, "Frames of GameScreen: 4, median 16.5 ms, worst 40.0 ms"},
        {{16667, 16667, 16667, 250000, 16667}, 16.667, 250.0,
         "Frames of GameScreen: 5, median 16.7 ms, worst 250.0 ms"},
        // A clock read backwards counts as no time.
        {{-500, 3000}, 1.5, 3.0, "Frames of GameScreen: 2, median 1.5 ms, worst 3.0 ms"},
    };
    for (const Case& c : cases) {
        FrameTimes times;
        for (int64_t time : c.microseconds)
            times.Add(time);
        EXPECT_EQ(times.GetCount(), c.microseconds.size()) << c.line;
        EXPECT_DOUBLE_EQ(times.MedianMs(), c.median) << c.line;
        EXPECT_DOUBLE_EQ(times.WorstMs(), c.worst) << c.line;
        EXPECT_EQ(times.Describe("GameScreen"), c.line);
    }
}

TEST(FrameTimes, ALongRunKeepsTheLatestFramesForTheMedianAndCountsEveryOne)
{
    FrameTimes times;
    times.Add(900000); // the worst, long gone from the median's frames
    // Fills all the kept samples after the slow frame. The count then exceeds kMaxSamples by one,
    // and the 900 has to survive as the worst without its sample.
    for (size_t i = 0; i < FrameTimes::kMaxSamples; ++i)
        times.Add(20000);
    EXPECT_EQ(times.GetCount(), FrameTimes::kMaxSamples + 1);
    EXPECT_DOUBLE_EQ(times.MedianMs(), 20.0);
    EXPECT_DOUBLE_EQ(times.WorstMs(), 900.0);

    times.Clear();
    EXPECT_EQ(times.GetCount(), 0u);
    EXPECT_DOUBLE_EQ(times.WorstMs(), 0.0);
}

} // namespace
