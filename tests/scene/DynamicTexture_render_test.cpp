/*
 * Draws into a dynamic texture on a real OpenGL device and checks that the change reaches the
 * screen. A sprite renders the texture, the frame is saved as a screenshot, and its centre pixel
 * is decoded from that file.
 */
#include "scene/DynamicTexture.h"
#include "scene/Sprite.h"

#include <gtest/gtest.h>

#include "core/IntrusivePtr.h"
#include "platform/OpenGLGraphicsDevice.h"
#include "support/TestImages.h"

namespace {
class OpenGLScope {
public:
    OpenGLScope()
    {
        EXPECT_TRUE(m_installed);
        m_device->SetState(GraphicsNumber::ScreenWidth, 64);
        m_device->SetState(GraphicsNumber::ScreenHeight, 64);
    }
    GraphicsDevice* operator->() const { return m_device.operator->(); }

private:
    // Must stay above m_device: members are initialised in order of declaration, and the device
    // has to be installed before the reference to it is made.
    bool m_installed = GraphicsDevice::Install(std::make_unique<OpenGLGraphicsDevice>());
    GraphicsRef m_device;
};

// The centre pixel of the frame that the sprite draws.
uint32_t DrawAndRead(GraphicsDevice* device, Sprite& sprite)
{
    std::string path = TempFile("frame.png");
    device->BeginScene();
    device->Clear(0xFF000000);
    sprite.RenderEx(0, 0, 0, 1);
    device->SaveScreenshot(path);
    device->EndScene();
    std::vector<unsigned char> bytes;
    std::vector<uint32_t> frame;
    int width = 0;
    int height = 0;
    std::string error;
    EXPECT_TRUE(device->LoadResource(path, bytes));
    EXPECT_TRUE(DecodeImage(bytes, frame, width, height, error)) << error;
    // In a frame 64 wide the centre is at index 32 * 64 + 32 = 2080. A failed decode gives 0
    // instead of an out-of-range read.
    return frame.empty() ? 0 : frame[32 * width + 32];
}
} // namespace

TEST(DynamicTextureRender, WritesShowInTheNextFrame)
{
    OpenGLScope device;
    ASSERT_TRUE(device->Initiate()) << device->GetErrorMessage();
    IntrusivePtr<DynamicTexture> texture = new DynamicTexture(64, 64);
    texture->BeginDraw(0, 0, 0, 0);
    texture->FillRect(0xFFFF0000, 0, 0, 0, 0);
    texture->EndDraw();
    Sprite sprite(texture->GetHandle(), 0, 0, 64, 64);
    EXPECT_EQ(DrawAndRead(device.operator->(), sprite), 0xFFFF0000u);

    // The region spans 16 to 47 both ways and so holds the centre pixel.
    texture->BeginDraw(16, 16, 32, 32);
    texture->FillRect(0xFF0000FF, 0, 0, 0, 0);
    texture->EndDraw();
    EXPECT_EQ(DrawAndRead(device.operator->(), sprite), 0xFF0000FFu);
    device->Shutdown();
}
