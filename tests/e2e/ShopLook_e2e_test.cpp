#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/CoreProcess.h"
#include "peer/PeerDemoShop.h"
#include "platform/ImageCodec.h"

namespace {

using namespace core_process;

// Team creation, two visits to the shop and a purchase; the autopilot's own
// time-outs end a stuck run sooner.
const int kLookTimeoutMs = 600000;
const char kLookScript[] = "data/demo/look.txt";
// A picture the autopilot took, with the box of the component it names.
struct Shot {
    std::vector<uint32_t> pixels;
    int width = 0;
    int height = 0;
    int left = 0;
    int top = 0;
    int boxWidth = 0;
    int boxHeight = 0;
};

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

// Pixels of the box that differ between the two pictures.
int DifferingPixels(const Shot& a, const Shot& b)
{
    int differing = 0;
    for (int y = a.top; y < a.top + a.boxHeight; ++y)
        for (int x = a.left; x < a.left + a.boxWidth; ++x)
            differing += a.pixels[size_t(y * a.width + x)] != b.pixels[size_t(y * b.width + x)] ? 1 : 0;
    return differing;
}

class ShopLook : public CoreProcessTest {
protected:
    std::string PictureFolder() const { return m_root.Path() + "/pictures/"; }

    // The picture of that name and its box as the log gives it.
    bool ReadShot(const std::string& log, const std::string& name, Shot& shot) const
    {
        const std::string mark = "Autopilot: shot " + name + ": icon1 at ";
        const size_t at = log.find(mark);
        if (at == std::string::npos)
            return false;
        std::istringstream box(log.substr(at + mark.size()));
        box >> shot.left >> shot.top >> shot.boxWidth >> shot.boxHeight;
        std::ifstream file(PictureFolder() + name + ".png", std::ios::binary);
        const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        std::string error;
        if (!box || !DecodeImage(bytes, shot.pixels, shot.width, shot.height, error))
            return false;
        return shot.left >= 0 && shot.top >= 0 && shot.boxWidth > 0 && shot.boxHeight > 0 &&
               shot.left + shot.boxWidth <= shot.width && shot.top + shot.boxHeight <= shot.height;
    }
};

} // namespace

// A look bought in the shop, through the pointer: a hat for the first
// fighter into the cart and bought (data/demo/look.txt). The shop opened again from the lobby
// draws him with the hat, where his icon drew steadily before, and shows
// the cash less the cart's price: the server kept both.
TEST_F(ShopLook, ABoughtLookIsDrawnAgainWithTheCashLower)
{
    std::filesystem::create_directories(PictureFolder());
    StartPeer({"--demo", "600"});
    const pid_t core = Start({"-a", "127.0.0.1", m_port, "demo", "demo"},
                             {{"TALVIK_AUTOPILOT", kLookScript}, {"TALVIK_SCREENSHOTS", PictureFolder()}});
    const int exitCode = WaitForExit(core, kLookTimeoutMs);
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

    Shot worn;
    Shot steady;
    Shot kept;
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
