#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

using TextureHandle = std::uint32_t;

struct TextureRegion
{
    int x, y, width, height;
};

// A texture's ARGB pixels kept in memory, so that a lock can read them and
// a device can (re)build its own copy at any time. A picture read from a
// file may give its pixels up once a device holds its own copy: they are
// read from the file again when a lock or a new copy needs them.
struct Texture
{
    int width, height;           // powers of two
    int imageWidth, imageHeight; // the image or the size asked for
    std::vector<std::uint32_t> pixels; // empty while given up
    // The resource whose picture the pixels are; empty for a texture made
    // at run time or written by a lock since it was read.
    std::string source;
    // Made at run time and seldom written: once the driver holds it, the
    // driver's copy stands for the pixels, read back for a lock.
    bool settled = false;
    bool locked = false;
    bool readOnly = false;
    TextureRegion lock{};
};

class TextureStore
{
public:
    // Largest side accepted for a texture, before padding.
    static const int MaxSide = 8192;

    // Pads the image (rows imageWidth apart; null: transparent black) to
    // powers of two; 0 with an error text when a side is not 1 to MaxSide.
    TextureHandle Add(int imageWidth, int imageHeight, const std::uint32_t* image, std::string& error);
    void Remove(TextureHandle texture);
    const Texture* Find(TextureHandle texture) const;
    std::size_t GetCount() const { return textures_.size(); }
    std::uint32_t* Lock(TextureHandle texture, bool readOnly, int x, int y, int width, int height,
                        std::string& error);
    // True when the unlocked region may have been written.
    bool Unlock(TextureHandle texture, TextureRegion& written);
    void SetSource(TextureHandle texture, const std::string& source);
    void SetSettled(TextureHandle texture, bool settled);
    // Gives up the pixels of a picture that can be read again from its
    // source, unless it is locked; true when they went.
    bool ReleasePixels(TextureHandle texture);
    // The same once the driver holds the pixels: those of a settled texture
    // go too, as the driver's copy can be read back.
    bool ReleaseDrawnPixels(TextureHandle texture);
    bool PixelsReleased(TextureHandle texture) const;
    std::vector<TextureHandle> ReleasedTextures() const;
    std::vector<TextureHandle> SettledTextures() const;
    // The texture's pixels made anew, transparent black, for its picture to
    // be read into; null for no such texture.
    std::uint32_t* RefillPixels(TextureHandle texture);
    // Bytes of pixels held, over all textures.
    std::size_t GetPixelBytes() const;

private:
    // Gives the pixels up where they can come back: from the source, or,
    // once drawn, from the driver for a settled texture.
    bool Release(TextureHandle texture, bool drawn);
    std::vector<TextureHandle> TexturesWhere(bool (*holds)(const Texture&)) const;

    std::unordered_map<TextureHandle, Texture> textures_;
    TextureHandle next_ = 1;
};
