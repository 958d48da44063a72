/*
 * Runs the null graphics device through its frame loop, its scenes, its settings and its sharing
 * between users. The loop tests script or feed input, call Start(), and let the frame function
 * note what the device reports; the notes are compared once Start() has returned. The scene tests
 * read back the recorded quads, clear colour and counts instead. The loop needs Initiate() and a
 * frame function first, and a scene needs Initiate(). Frames are numbered from 0, so input
 * scripted for frame 1 shows in the second note.
 */
#include "platform/NullGraphicsDevice.h"
#include "support/TestImages.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <set>
#include <utility>
#include <sstream>
#include <vector>

namespace
{
// Gives a test an initiated device whose frame function notes the input of the frame and lets the
// loop go on. Since that function returns false, a test must end the loop itself, by
// ScriptFrames(), by a close request or by a frame function of its own; otherwise Start() would
// not return.
class NullDeviceLoop : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(device.Initiate());
        device.SetState(GraphicsFunction::Frame, [this] {
            // The values are in the order of the fields of Frame: 65 is the A key and 1 the left
            // mouse button, which share one range of codes.
            seen.push_back(Frame{device.GetKey(), device.GetChar(), device.GetMouseWheel(),
                                 device.GetKeyState(65), device.GetKeyState(1)});
            return false;
        });
    }

    struct Frame
    {
        int key;
        // A whole code point, not a byte of the text: the bytes C3 A9 arrive as the one character
        // 0xE9.
        std::uint32_t character;
        int wheel;
        bool aHeld, leftHeld;
    };
    NullGraphicsDevice device;
    std::vector<Frame> seen;
};

GraphicsQuad SolidQuad(std::uint32_t colour)
{
    // The braces set the rest to zero, so the quad has no texture and no size. That is enough
    // here, as the tests only read back the colours.
    GraphicsQuad quad{};
    for (GraphicsVertex& v : quad.v)
        v.colour = colour;
    quad.blend = BLEND_ALPHABLEND;
    return quad;
}
} // namespace

TEST_F(NullDeviceLoop, ScriptedInputArrivesBeforeTheFrameOfItsNumber)
{
    device.ScriptFrames(4);
    device.ScriptKey(1, 65, true, "a");
    device.ScriptButton(1, 1, true);
    device.ScriptWheel(2, -2);
    device.ScriptMouse(2, 12.5f, 7.0f);
    // The release counts from frame 3 on: A is still held in seen[2] and no longer in seen[3]. The
    // key code itself was reported in frame 1 alone.
    device.ScriptKey(3, 65, false);
    EXPECT_TRUE(device.Start());
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(device.GetFrames(), 4);
    EXPECT_EQ(seen[0].key, 0);
    EXPECT_FALSE(seen[0].aHeld);
    EXPECT_EQ(seen[1].key, 65);
    EXPECT_EQ(seen[1].character, std::uint32_t('a'));
    EXPECT_TRUE(seen[1].aHeld);
    EXPECT_TRUE(seen[1].leftHeld);
    EXPECT_EQ(seen[2].key, 0) << "a key comes in one frame only";
    EXPECT_EQ(seen[2].wheel, -2);
    EXPECT_TRUE(seen[2].aHeld);
    EXPECT_FALSE(seen[3].aHeld);
    EXPECT_EQ(seen[3].wheel, 0);
    float x = 0, y = 0;
    device.GetMousePos(x, y);
    EXPECT_EQ(x, 12.5f);
    EXPECT_EQ(y, 7.0f);
}

TEST_F(NullDeviceLoop, RepeatedKeyStaysHeldUntilItsOneRelease)
{
    device.ScriptFrames(4);
    device.ScriptKey(0, 65, true, "a");
    device.ScriptRepeat(1, 65, "a");
    // Two repeats fall in frame 1, but a frame reports one key. The press is read in frame 0, the
    // first repeat in frame 1 and the second in frame 2. The release is not queued behind them, so
    // frame 2 reports key 65 while A is already up.
    device.ScriptRepeat(1, 65, "a");
    device.ScriptKey(2, 65, false);
    EXPECT_TRUE(device.Start());
    ASSERT_EQ(seen.size(), 4u);
    for (int frame = 0; frame < 3; ++frame) {
        EXPECT_EQ(seen[frame].key, 65) << "frame " << frame;
        EXPECT_EQ(seen[frame].character, std::uint32_t('a')) << "frame " << frame;
    }
    EXPECT_TRUE(seen[1].aHeld);
    EXPECT_FALSE(seen[2].aHeld) << "repeats are no presses of their own";
    EXPECT_EQ(seen[3].key, 0);
}

TEST(NullGraphics, SwappingTheButtonsReportsTheSettingBefore)
{
    NullGraphicsDevice device;
    // The return value is the setting before the call, so a caller can put it back later.
    EXPECT_FALSE(device.SwapMouseButtons(true));
    EXPECT_TRUE(device.AreButtonsSwapped());
    EXPECT_TRUE(device.SwapMouseButtons(false));
    EXPECT_FALSE(device.AreButtonsSwapped());
}

TEST_F(NullDeviceLoop, FrameFunctionEndsTheLoop)
{
    int frames = 0;
    // Replaces the fixture's function. No number of frames is scripted, so the true returned at
    // the third call is what ends the loop, and that frame is counted too.
    device.SetState(GraphicsFunction::Frame, [&frames] { return ++frames == 3; });
    EXPECT_TRUE(device.Start());
    EXPECT_EQ(frames, 3);
    EXPECT_EQ(device.GetFrames(), 3);
}

TEST_F(NullDeviceLoop, CloseRequestFollowsTheExitFunction)
{
    int asked = 0;
    bool accept = false;
    device.SetState(GraphicsFunction::Exit, [&] {
        ++asked;
        return accept;
    });
    device.ScriptFrames(10);
    device.ScriptClose(2);
    EXPECT_TRUE(device.Start());
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(seen.size(), 10u) << "a refused close leaves the loop running";

    accept = true;
    // Frame numbers run on over a second Start(), and seen is not emptied. The first run made
    // frames 0 to 9; this one makes 10 to 13 and is closed before 14, which gives 14 notes.
    // Counting anew from 0 would give 24.
    device.ScriptFrames(20);
    device.ScriptClose(14);
    EXPECT_TRUE(device.Start());
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(seen.size(), 14u) << "an accepted close ends the loop before that frame";
}

TEST_F(NullDeviceLoop, CloseWithoutExitFunctionEndsTheLoop)
{
    // Without an exit function nobody can refuse, so the close counts as accepted: frame 0 runs
    // and frame 1 does not.
    device.ScriptClose(1);
    EXPECT_TRUE(device.Start());
    EXPECT_EQ(seen.size(), 1u);
}

TEST_F(NullDeviceLoop, FocusCallbacksAndHeldKeysReleased)
{
    std::string calls;
    device.SetState(GraphicsFunction::FocusLost, [&] {
        // The number of frames noted so far tells when the callback ran: "lost1" means after frame
        // 0 and before frame 1.
        calls += "lost" + std::to_string(seen.size()) + " ";
        return false;
    });
    device.SetState(GraphicsFunction::FocusGain, [&] {
        calls += "gained" + std::to_string(seen.size());
        return false;
    });
    device.ScriptFrames(4);
    device.ScriptKey(0, 65, true);
    device.ScriptFocus(1, false);
    device.ScriptFocus(3, true);
    device.Start();
    EXPECT_EQ(calls, "lost1 gained3");
    EXPECT_TRUE(seen[0].aHeld);
    EXPECT_FALSE(seen[1].aHeld) << "a key held while the focus went is released";
}

TEST_F(NullDeviceLoop, LoopNeedsInitiationAndAFrameFunction)
{
    // The fixture's device is already initiated and has its frame function, so a bare one is
    // needed to meet both refusals, one after the other.
    NullGraphicsDevice fresh;
    EXPECT_FALSE(fresh.Start());
    EXPECT_FALSE(fresh.GetErrorMessage().empty());
    ASSERT_TRUE(fresh.Initiate());
    EXPECT_FALSE(fresh.Start());
    EXPECT_EQ(fresh.GetErrorMessage(), "The frame loop needs a frame function");
}

TEST(NullGraphics, RecordsTheQuadsOfTheLastScene)
{
    NullGraphicsDevice device;
    ASSERT_TRUE(device.Initiate());
    ASSERT_TRUE(device.BeginScene());
    device.Clear(0xFF102030);
    device.RenderQuad(SolidQuad(0xFF0000FF));
    device.RenderQuad(SolidQuad(0x80FF0000));
    device.EndScene();
    EXPECT_EQ(device.GetScenes(), 1);
    EXPECT_EQ(device.GetClearColour(), 0xFF102030u);
    ASSERT_EQ(device.GetQuads().size(), 2u);
    // The quads are still there after EndScene() and keep the order they were sent in. Any corner
    // would do, as SolidQuad() colours all four alike.
    EXPECT_EQ(device.GetQuads()[1].v[2].colour, 0x80FF0000u);

    // Beginning a scene is what empties the record, so a test has to read the quads before the
    // next one.
    ASSERT_TRUE(device.BeginScene());
    EXPECT_TRUE(device.GetQuads().empty());
}

TEST(NullGraphics, FailedInitiationReportsItsText)
{
    NullGraphicsDevice device;
    // Set before Initiate(), so that the log has the device's first line as well.
    device.SetState(GraphicsText::LogFile, TempFile("graphics-log.txt"));
    device.FailInitiate("no display here");
    EXPECT_FALSE(device.Initiate());
    EXPECT_EQ(device.GetErrorMessage(), "no display here");
    EXPECT_FALSE(device.IsInitiated());
    EXPECT_FALSE(device.BeginScene());

    // The device still lives here, so its lines must be in the file as soon as they are logged.
    // The refused BeginScene() above adds the third line.
    std::ifstream log(TempFile("graphics-log.txt"));
    std::stringstream text;
    text << log.rdbuf();
    EXPECT_EQ(text.str(), "Graphics device started\nno display here\nA scene needs an initiated device\n");
}

TEST(NullGraphics, ScreenshotFailsWithoutAPicture)
{
    NullGraphicsDevice device;
    ASSERT_TRUE(device.Initiate());
    device.SaveScreenshot(TempFile("null-shot.png"));
    device.BeginScene();
    device.EndScene();
    // Read only after a whole scene, so the test holds whether the failure comes with the request
    // or at the scene's end.
    EXPECT_EQ(device.GetErrorMessage(),
              "Can't save screenshot " + TempFile("null-shot.png") + ": the null device draws no picture");
}

TEST(NullGraphics, StatesKeepTheirValues)
{
    NullGraphicsDevice device;
    // The device is not initiated here: settings can be read and changed before that, and have
    // defaults.
    EXPECT_TRUE(device.GetState(GraphicsFlag::Windowed));
    EXPECT_FALSE(device.GetState(GraphicsFlag::HideCursor));
    EXPECT_EQ(device.GetState(GraphicsNumber::ScreenWidth), 800);
    EXPECT_EQ(device.GetState(GraphicsNumber::ScreenHeight), 600);
    device.SetState(GraphicsFlag::HideCursor, true);
    device.SetState(GraphicsNumber::FrameLimit, 300);
    device.SetState(GraphicsText::Title, "Talvik");
    EXPECT_TRUE(device.GetState(GraphicsFlag::HideCursor));
    EXPECT_EQ(device.GetState(GraphicsNumber::FrameLimit), 300);
    EXPECT_EQ(device.GetState(GraphicsText::Title), "Talvik");
}

TEST(SharedGraphicsDevice, InstalledDeviceIsSharedUntilTheLastRelease)
{
    auto installed = std::make_unique<NullGraphicsDevice>();
    // Taken before the pointer is moved away, and used only to compare addresses.
    GraphicsDevice* device = installed.get();
    ASSERT_TRUE(GraphicsDevice::Install(std::move(installed)));
    {
        // The block ends the life of both references. The copy counts as a user of its own, and
        // while either lives Install() refuses another device.
        GraphicsRef first;
        EXPECT_EQ(&*first, device);
        GraphicsRef copy = first;
        EXPECT_EQ(copy.operator->(), device);
        EXPECT_FALSE(GraphicsDevice::Install(std::make_unique<NullGraphicsDevice>())) << "in use";
    }
    // Released: a new device may be installed.
    auto next = std::make_unique<NullGraphicsDevice>();
    GraphicsDevice* nextDevice = next.get();
    EXPECT_TRUE(GraphicsDevice::Install(std::move(next)));
    GraphicsRef again;
    EXPECT_EQ(&*again, nextDevice);
}

// What a script playing the game feeds during one frame, and what the
// frames after it read.
TEST_F(NullDeviceLoop, FedInputIsReadFromTheNextFrameLikeTheWindowsOwnEvents)
{
    struct Case
    {
        const char* what;
        std::function<void(GraphicsDevice&)> feed;
        std::vector<Frame> expected; // the frames after the feeding one
    };
    const Case cases[] = {
        {"a click within one frame still holds the button for a frame",
         [](GraphicsDevice& d) { d.FeedPress(1, true);
             d.FeedPress(1, false); },
         {{0, 0, 0, false, true}, {0, 0, 0, false, false}}},
        {"a held key stays held",
         [](GraphicsDevice& d) { d.FeedPress(65, true); },
         {{0, 0, 0, true, false}, {0, 0, 0, true, false}}},
        {"strokes come one a frame, the text joining its key",
         [](GraphicsDevice& d) { d.FeedStroke(65, "a");
             d.FeedStroke(13, ""); },
         {{65, 'a', 0, false, false}, {13, 13, 0, false, false}}},
        {"typed text without a key, one character a frame",
         [](GraphicsDevice& d) { d.FeedText("b\xC3\xA9"); },
         {{0, 'b', 0, false, false}, {0, 0xE9, 0, false, false}}},
        {"codes outside the keys are dropped",
         [](GraphicsDevice& d) { d.FeedPress(0, true);
             d.FeedPress(300, true);
             d.FeedStroke(-5, ""); },
         {{0, 0, 0, false, false}, {0, 0, 0, false, false}}},
    };
    for (const Case& c : cases)
    {
        // A device for each case, so that a key left held, as in the second one, can't reach the
        // next.
        NullGraphicsDevice fresh;
        ASSERT_TRUE(fresh.Initiate());
        std::vector<Frame> frames;
        fresh.SetState(GraphicsFunction::Frame, [&] {
            // The count goes up only after the frame function returns, so it is 0 during the first
            // frame. That frame feeds and notes nothing, hence one frame more than expected.size()
            // is scripted below.
            if (fresh.GetFrames() == 0)
                c.feed(fresh);
            else
                frames.push_back(Frame{fresh.GetKey(), fresh.GetChar(), fresh.GetMouseWheel(),
                                       fresh.GetKeyState(65), fresh.GetKeyState(1)});
            return false;
        });
        fresh.ScriptFrames(1 + static_cast<int>(c.expected.size()));
        EXPECT_TRUE(fresh.Start());
        ASSERT_EQ(frames.size(), c.expected.size()) << c.what;
        for (std::size_t i = 0; i < frames.size(); ++i)
        {
            EXPECT_EQ(frames[i].key, c.expected[i].key) << c.what << ", frame " << i + 1;
            EXPECT_EQ(frames[i].character, c.expected[i].character) << c.what << ", frame " << i + 1;
            EXPECT_EQ(frames[i].aHeld, c.expected[i].aHeld) << c.what << ", frame " << i + 1;
            EXPECT_EQ(frames[i].leftHeld, c.expected[i].leftHeld) << c.what << ", frame " << i + 1;
        }
    }
}

TEST_F(NullDeviceLoop, AFedPointerMovesTheMouseAsTheDeviceReportsIt)
{
    // No loop runs here: the pointer's place can be read at once, while fed keys wait for the next
    // frame.
    device.FeedPointer(321.5f, 12.0f);
    float x = 0;
    float y = 0;
    device.GetMousePos(x, y);
    EXPECT_FLOAT_EQ(x, 321.5f);
    EXPECT_FLOAT_EQ(y, 12.0f);
}

namespace
{
// Notes every quad sent and every clear, in order, besides recording them.
class SendingDevice : public NullGraphicsDevice
{
public:
    struct Sent
    {
        bool clear;
        bool textured;
        std::uint32_t blend;
    };

    void Clear(std::uint32_t colour) override
    {
        sent.push_back({true, false, 0});
        NullGraphicsDevice::Clear(colour);
    }
    void RenderQuad(const GraphicsQuad& quad) override
    {
        sent.push_back({false, quad.texture != 0, quad.blend});
        NullGraphicsDevice::RenderQuad(quad);
    }

    // Grows over the device's whole life. GetQuads() can't serve here, as it holds no more than
    // the last scene since its clear.
    std::vector<Sent> sent;
};
} // namespace

TEST(GraphicsWarmUp, SendsEveryKindOfQuadAndEndsWithAClearedBlackScene)
{
    SendingDevice device;
    ASSERT_TRUE(device.Initiate());
    const std::size_t textures = device.GetTextureCount();
    device.WarmUp();
    EXPECT_EQ(device.GetScenes(), 1);
    EXPECT_FALSE(device.IsInScene());
    // EndScene() keeps the quads, so it is the closing Clear() that empties the record.
    EXPECT_TRUE(device.GetQuads().empty()) << "nothing drawn may show";
    EXPECT_EQ(device.GetClearColour(), 0u);
    EXPECT_EQ(device.GetTextureCount(), textures) << "its picture is freed again";
    ASSERT_FALSE(device.sent.empty());
    EXPECT_TRUE(device.sent.back().clear) << "the last clear follows every quad";
    // A set, as a kind may be sent more than once. Two choices of texture by four blend values
    // make the eight pairs looked up below.
    std::set<std::pair<bool, std::uint32_t>> kinds;
    for (const SendingDevice::Sent& sent : device.sent)
        if (!sent.clear)
            kinds.insert({sent.textured, sent.blend});
    for (bool textured : {false, true})
        for (std::uint32_t blend : {0u, 1u, 2u, 3u})
            EXPECT_EQ(kinds.count({textured, blend}), 1u) << "textured " << textured << ", blend " << blend;
}

TEST(GraphicsWarmUp, AnUninitiatedDeviceDrawsNothingAndKeepsNoPicture)
{
    SendingDevice device;
    // Must return without a scene, and without even a Clear(), which would be noted in sent.
    device.WarmUp();
    EXPECT_EQ(device.GetScenes(), 0);
    EXPECT_TRUE(device.sent.empty());
    EXPECT_EQ(device.GetTextureCount(), 0u);
}
