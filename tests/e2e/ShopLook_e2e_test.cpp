#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/CoreProcess.h"
#include "e2e/RoadShots.h"
#include "peer/PeerDemoShop.h"

namespace {

using namespace core_process;

// Team creation, two visits to the shop and a purchase; the autopilot's own
// time-outs end a stuck run sooner.
const int kLookTimeoutMs = 600000;
const char kLookScript[] = "data/demo/look.txt";

// The "drawn" lines of the screen, in order.
std::vector<std::string> DrawnOn(const std::string& log, const std::string& screen)
{
    std::vector<std::string> lines;
    std::istringstream stream(log);
    for (std::string line; std::getline(stream, line);) {
        if (line.find("Autopilot: drawn on " + screen + ":") != std::string::npos)
            lines.push_back(line);
    }
    return lines;
}

// The first number the pattern's group catches in the line; -1 without one.
int64_t NumberIn(const std::string& line, const std::regex& pattern)
{
    std::smatch match;
    return std::regex_search(line, match, pattern) ? std::stoll(match.str(1)) : -1;
}

class ShopLook : public CoreProcessTest {
protected:
    // The picture of that name and its box as the log gives it.
    bool ReadShot(const std::string& log, const std::string& name, RoadShot& shot) const
    {
        return ReadRoadShot(log, PictureFolder(), name, shot);
    }
};

} // namespace

// A look bought in the shop, through the pointer: a hat for the first
// fighter into the cart and bought (data/demo/look.txt). The shop opened again from the lobby
// draws him with the hat, where his icon drew steadily before, and shows
// the cash less the cart's price: the server kept both.
TEST_F(ShopLook, ABoughtLookIsDrawnAgainWithTheCashLower)
{
    const int exitCode = PlayDemoRoad(kLookScript, "600", kLookTimeoutMs, RoadPictures::On);
    const std::string log = Log();
    ASSERT_EQ(exitCode, 0) << log << CoreOutput();
    EXPECT_EQ(Count(log, "Autopilot: done"), 1u) << log;

    // The shop as it opened, with the look in the cart, and opened again.
    const std::vector<std::string> shop = DrawnOn(log, "ShopScreen");
    ASSERT_EQ(shop.size(), 3u) << log;
    const std::regex cash("\\[(\\d+)#\\{ec\\}\\]");
    const int64_t before = NumberIn(shop[0], cash);
    const int64_t price = NumberIn(shop[1], std::regex("In the cart: \\d+ for (\\d+)"));
    EXPECT_EQ(before, PeerDemoCash) << shop[0];
    EXPECT_GT(price, 0) << shop[1];
    EXPECT_EQ(NumberIn(shop[2], cash), before - price) << shop[2];

    RoadShot worn;
    RoadShot steady;
    RoadShot kept;
    ASSERT_TRUE(ReadShot(log, "look-worn", worn)) << log;
    ASSERT_TRUE(ReadShot(log, "look-steady", steady)) << log;
    ASSERT_TRUE(ReadShot(log, "look-kept", kept)) << log;
    ASSERT_EQ(kept.width, worn.width);
    ASSERT_EQ(kept.height, worn.height);
    EXPECT_EQ(DifferingPixels(steady, worn), 0) << "the icon draws the same from frame to frame";
    EXPECT_GT(DifferingPixels(kept, worn), 0) << "the fighter wears what he bought";
    const std::string output = CoreOutput();
    EXPECT_EQ(output.find("Sanitizer"), std::string::npos) << output;
    EXPECT_EQ(output.find("runtime error"), std::string::npos) << output;
}
