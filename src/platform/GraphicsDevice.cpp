/*
 * Keeps the state every kind of device shares, and leaves window and drawing to hooks that a
 * derived device overrides. One device is handed out by counted references; its settings lie in
 * arrays indexed by the enums. Loading a texture runs from resource bytes through the image size
 * to a decode straight into the texture store, and a later lock first brings back pixels that were
 * given up. Changes reach the derived device through calls such as TextureChanged and
 * TitleChanged. Failures go through Fail, which keeps the text for GetErrorMessage and logs it.
 */
#include "platform/GraphicsDevice.h"

#include "platform/ImageCodec.h"
#include "platform/OpenGLGraphicsDevice.h"

#include <fstream>

namespace
{
// May be set while the count is still 0: Install puts a device here before anything acquires it.
std::unique_ptr<GraphicsDevice> sharedDevice;
int sharedReferences = 0;
} // namespace

GraphicsDevice* GraphicsDevice::Acquire()
{
    if (!sharedDevice)
        sharedDevice = std::make_unique<OpenGLGraphicsDevice>();
    ++sharedReferences;
    return sharedDevice.get();
}

void GraphicsDevice::Release()
{
    // The test for a count above 0 comes first, so a Release without an Acquire neither takes the
    // count below zero nor deletes an installed device. An installed device goes with the last
    // reference like any other; an Acquire after that makes the OpenGL one.
    if (sharedReferences > 0 && --sharedReferences == 0)
        sharedDevice.reset();
}

bool GraphicsDevice::Install(std::unique_ptr<GraphicsDevice> device)
{
    if (sharedReferences > 0)
        return false;
    // A device installed earlier and not yet acquired is destroyed here. Installing null leaves
    // the choice to Acquire, which then makes the OpenGL device.
    sharedDevice = std::move(device);
    return true;
}

// The values stand in the order of the enums: width 800, height 600, 32 bits, frame limit 0, then
// windowed and cursor shown. Reordering GraphicsNumber or GraphicsFlag would silently change these
// defaults, and a new entry needs a larger array in the header.
GraphicsDevice::GraphicsDevice()
    : numbers_{800, 600, 32, 0}
    , flags_{true, false}
{
}

GraphicsDevice::~GraphicsDevice() = default;

void GraphicsDevice::SetState(GraphicsFunction state, GraphicsCallback callback)
{
    functions_[static_cast<int>(state)] = std::move(callback);
}

void GraphicsDevice::SetState(GraphicsText state, const std::string& value)
{
    texts_[static_cast<int>(state)] = value;
    if (state == GraphicsText::Title)
        TitleChanged();
}

void GraphicsDevice::SetState(GraphicsNumber state, int value)
{
    numbers_[static_cast<int>(state)] = value;
}

void GraphicsDevice::SetState(GraphicsFlag state, bool value)
{
    bool& flag = flags_[static_cast<int>(state)];
    // Setting the same value again calls no hook. The flag is stored before the hook runs, so the
    // hook reads the new value through GetState.
    if (flag == value)
        return;
    flag = value;
    if (state == GraphicsFlag::Windowed)
        WindowedChanged();
    else
        CursorChanged();
}

const std::string& GraphicsDevice::GetState(GraphicsText state) const
{
    return texts_[static_cast<int>(state)];
}

int GraphicsDevice::GetState(GraphicsNumber state) const
{
    return numbers_[static_cast<int>(state)];
}

bool GraphicsDevice::GetState(GraphicsFlag state) const
{
    return flags_[static_cast<int>(state)];
}

bool GraphicsDevice::Start()
{
    if (!IsInitiated())
        return Fail("The frame loop needs an initiated device");
    // Call gives false for an unset function, which to the loop means carry on, so without this
    // test no frame would ever ask to end.
    if (!HasFunction(GraphicsFunction::Frame))
        return Fail("The frame loop needs a frame function");
    RunLoop();
    return true;
}

void GraphicsDevice::WarmUp()
{
    const TextureHandle texture = CreateTexture(2, 2);
    if (!texture)
        return;
    if (BeginScene())
    {
        Clear(0);
        const float side = 8.0f;
        const float corners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        const std::uint32_t blends[] = {0, BLEND_ALPHABLEND, BLEND_COLORADD, BLEND_COLORADD | BLEND_ALPHABLEND};
        // Each quad starts where the last ended: two textures times four blends make 8 quads of 8
        // pixels, from x 0 to 64.
        float left = 0.0f;
        for (TextureHandle picture : {TextureHandle(0), texture})
        {
            for (std::uint32_t blend : blends)
            {
                GraphicsQuad quad{};
                for (int i = 0; i < 4; ++i)
                    quad.v[i] = {left + corners[i][0] * side, corners[i][1] * side, 0.0f, 0xFFFFFFFFu, corners[i][0],
                                 corners[i][1]};
                quad.texture = picture;
                quad.blend = blend;
                RenderQuad(quad);
                left += side;
            }
        }
        Clear(0);
        EndScene();
    }
    FreeTexture(texture);
}

bool GraphicsDevice::RunFrame()
{
    input_.NextFrame();
    return Call(GraphicsFunction::Frame);
}

bool GraphicsDevice::Fail(const std::string& text)
{
    // The text may be error_ itself, as AttachResource passes it; assigning a std::string to
    // itself leaves it unchanged. The constant false lets callers end with "return Fail(...)" or
    // "|| Fail(...)".
    error_ = text;
    Note(text);
    return false;
}

void GraphicsDevice::StartLog() const
{
    const std::string& path = GetState(GraphicsText::LogFile);
    if (!path.empty())
        std::ofstream(path, std::ios::trunc) << "Graphics device started\n";
}

void GraphicsDevice::Note(const std::string& line) const
{
    const std::string& path = GetState(GraphicsText::LogFile);
    if (path.empty())
        return;
    // Opened and closed for each line, so the line is written out before this returns and does not
    // depend on a later orderly exit.
    std::ofstream file(path, std::ios::app);
    file << line << '\n';
}

bool GraphicsDevice::Call(GraphicsFunction function) const
{
    const GraphicsCallback& callback = functions_[static_cast<int>(function)];
    return callback && callback();
}

bool GraphicsDevice::HasFunction(GraphicsFunction function) const
{
    return static_cast<bool>(functions_[static_cast<int>(function)]);
}

void GraphicsDevice::FocusChanged(bool gained)
{
    if (!gained)
        input_.ReleaseAll(); // key releases may never arrive while away
    Call(gained ? GraphicsFunction::FocusGain : GraphicsFunction::FocusLost);
}

bool GraphicsDevice::CloseAccepted() const
{
    // An unset exit function has to be told apart here, since Call would give false for it and the
    // window would refuse to close.
    return !HasFunction(GraphicsFunction::Exit) || Call(GraphicsFunction::Exit);
}

void GraphicsDevice::GetMousePos(float& x, float& y) const
{
    input_.GetMouse(x, y);
}

void GraphicsDevice::SetMousePos(float x, float y)
{
    input_.MoveMouse(x, y);
}

void GraphicsDevice::FeedStroke(int virtualKey, const std::string& text)
{
    input_.KeyDown(virtualKey, !text.empty());
    input_.TypeText(text.c_str());
}

bool GraphicsDevice::AttachResource(const std::string& fileName)
{
    return resources_.Attach(fileName, error_) || Fail(error_);
}

bool GraphicsDevice::LoadResource(const std::string& name, std::vector<unsigned char>& bytes)
{
    return resources_.Load(name, bytes, error_) || Fail(error_);
}

TextureHandle GraphicsDevice::LoadTexture(const std::string& name)
{
    std::vector<unsigned char> bytes;
    // LoadResource has already recorded its own error, so this skips the message at the end.
    if (!LoadResource(name, bytes))
        return 0;
    int width = 0;
    int height = 0;
    std::string reason;
    TextureHandle texture = 0;
    // The size is read ahead of the decoding because the texture must exist to be decoded into.
    // Each later failure leaves the handle 0 and its cause in reason, for the one Fail below.
    if (ReadImageSize(bytes, width, height, reason))
        texture = textures_.Add(width, height, nullptr, reason);
    if (texture)
    {
        if (DecodeInto(texture, bytes, reason))
            textures_.SetSource(texture, name);
        else
        {
            textures_.Remove(texture);
            texture = 0;
        }
    }
    if (!texture)
        Fail("Can't load texture " + name + ": " + reason);
    return texture;
}

bool GraphicsDevice::DecodeInto(TextureHandle texture, const std::vector<unsigned char>& bytes, std::string& reason)
{
    // Decoded into the padded texture itself: no picture-sized copies on
    // the way, whose fresh memory would cost more than the decoding.
    std::uint32_t* pixels = textures_.Lock(texture, false, 0, 0, 0, 0, reason);
    // Rows are the padded width apart, not the image's: a picture 100 wide in a texture 128 wide
    // starts a row every 128 pixels.
    const bool decoded = pixels && DecodeImage(bytes, pixels, GetTextureWidth(texture, false), reason);
    TextureRegion written;
    // Unlocked in the store itself, not through UnlockTexture, so TextureChanged is not called for
    // these pixels.
    textures_.Unlock(texture, written);
    return decoded;
}

bool GraphicsDevice::RestorePixels(TextureHandle texture)
{
    const Texture* t = textures_.Find(texture);
    // An unknown handle counts as nothing to restore; LockTexture then goes on to the store's own
    // lock and reports what that says.
    if (!t || !t->pixels.empty())
        return true;
    // Copied, not referenced: the source is cleared in the store before the last message below
    // still names it.
    const std::string source = t->source;
    const int imageWidth = t->imageWidth;
    const int imageHeight = t->imageHeight;
    const bool settled = t->settled;
    std::uint32_t* pixels = textures_.RefillPixels(texture);
    // A texture with a source is read from its file even when settled; the driver is asked just
    // for a settled one without.
    if (source.empty() && settled)
    {
        if (ReadBackPixels(texture, pixels))
            return true;
        textures_.SetSettled(texture, false);
        return Fail("Can't read texture " + std::to_string(texture) + " back from the driver");
    }
    std::vector<unsigned char> bytes;
    int width = 0;
    int height = 0;
    std::string reason = "it cannot be read";
    // A picture of another size would not fit the texture: it stays blank.
    bool read = LoadResource(source, bytes) && ReadImageSize(bytes, width, height, reason);
    // The texture was sized for the old picture: with an image 100 wide padded to 128, a file now
    // 200 wide would run past its rows. A smaller picture is refused too.
    if (read && (width != imageWidth || height != imageHeight))
    {
        reason = "its size has changed";
        read = false;
    }
    if (read && DecodeInto(texture, bytes, reason))
    {
        textures_.SetSource(texture, source);
        return true;
    }
    textures_.SetSource(texture, std::string());
    return Fail("Can't read texture " + source + " again: " + reason);
}

TextureHandle GraphicsDevice::CreateTexture(int width, int height)
{
    TextureHandle texture = textures_.Add(width, height, nullptr, error_);
    if (!texture)
        Fail("Can't create texture: " + error_);
    return texture;
}

void GraphicsDevice::FreeTexture(TextureHandle texture)
{
    if (!textures_.Find(texture))
        return;
    // Told before the removal, while the store still holds the texture for the device to look up.
    TextureFreed(texture);
    textures_.Remove(texture);
}

int GraphicsDevice::GetTextureWidth(TextureHandle texture, bool imageSize) const
{
    const Texture* t = textures_.Find(texture);
    return !t ? 0 : imageSize ? t->imageWidth : t->width;
}

int GraphicsDevice::GetTextureHeight(TextureHandle texture, bool imageSize) const
{
    const Texture* t = textures_.Find(texture);
    return !t ? 0 : imageSize ? t->imageHeight : t->height;
}

std::uint32_t* GraphicsDevice::LockTexture(TextureHandle texture, bool readOnly, int x, int y, int width,
                                           int height)
{
    // Done for read-only locks too, as they also hand out the store's pixels. A failure has set
    // the error already.
    if (!RestorePixels(texture))
        return nullptr;
    std::uint32_t* pixels = textures_.Lock(texture, readOnly, x, y, width, height, error_);
    if (!pixels)
        Fail(error_);
    return pixels;
}

void GraphicsDevice::UnlockTexture(TextureHandle texture)
{
    TextureRegion written;
    if (textures_.Unlock(texture, written))
        TextureChanged(texture, written);
}

void GraphicsDevice::TextureChanged(TextureHandle, const TextureRegion&)
{
}

void GraphicsDevice::TextureFreed(TextureHandle)
{
}

void GraphicsDevice::WriteScreenshot()
{
    if (screenshot_.empty())
        return;
    std::string fileName;
    // Taken out before anything can fail, so a request is tried once and not again at the end of
    // each later scene.
    fileName.swap(screenshot_);
    std::vector<std::uint32_t> pixels;
    int width = 0;
    int height = 0;
    std::string reason;
    if (!ReadFrame(pixels, width, height, reason) || !WritePng(fileName, pixels.data(), width, height, reason))
        Fail("Can't save screenshot " + fileName + ": " + reason);
}
