/*
 * Owns the pixels of textures by handle and lends them out under a lock. Lock marks a texture and
 * returns a pointer into its pixels; Unlock ends that and reports the region. Pixels that can be
 * had again may be released in between, after which RefillPixels must make the buffer anew before
 * Lock succeeds. The size, source and flags outlive the release, so a texture without pixels is
 * still found.
 */
#include "platform/TextureStore.h"

#include <algorithm>

namespace
{
// Rounds up to a power of two: 100 gives 128, and 128 stays 128. Add's limit on the sides keeps p
// from overflowing.
int PowerOfTwo(int n)
{
    int p = 1;
    while (p < n)
        p *= 2;
    return p;
}
} // namespace

TextureHandle TextureStore::Add(int imageWidth, int imageHeight, const std::uint32_t* image, std::string& error)
{
    if (imageWidth < 1 || imageHeight < 1 || imageWidth > MaxSide || imageHeight > MaxSide)
    {
        error = "Texture size " + std::to_string(imageWidth) + "x" + std::to_string(imageHeight) +
                " is out of range";
        return 0;
    }
    Texture texture;
    texture.imageWidth = imageWidth;
    texture.imageHeight = imageHeight;
    texture.width = PowerOfTwo(imageWidth);
    texture.height = PowerOfTwo(imageHeight);
    texture.pixels.assign(static_cast<std::size_t>(texture.width) * texture.height, 0);
    if (image)
    {
        // Copied row by row since the rows differ in length: an image 100 wide goes into rows of
        // 128, whose last 28 texels stay 0.
        for (int y = 0; y < imageHeight; ++y)
            std::copy_n(image + static_cast<std::size_t>(y) * imageWidth, imageWidth,
                        texture.pixels.begin() + static_cast<std::ptrdiff_t>(y) * texture.width);
    }
    // Handles start at 1, which leaves 0 to mean failure.
    TextureHandle handle = next_++;
    textures_.emplace(handle, std::move(texture));
    return handle;
}

void TextureStore::Remove(TextureHandle texture)
{
    textures_.erase(texture);
}

const Texture* TextureStore::Find(TextureHandle texture) const
{
    auto it = textures_.find(texture);
    // The pointer holds while other textures are added, as unordered_map doesn't move its
    // elements; removing this texture ends it.
    return it == textures_.end() ? nullptr : &it->second;
}

std::uint32_t* TextureStore::Lock(TextureHandle texture, bool readOnly, int x, int y, int width, int height,
                                  std::string& error)
{
    auto it = textures_.find(texture);
    if (it == textures_.end())
    {
        error = "Can't lock texture " + std::to_string(texture) + ": no such texture";
        return nullptr;
    }
    Texture& t = it->second;
    if (t.locked)
    {
        error = "Can't lock texture " + std::to_string(texture) + ": it is locked already";
        return nullptr;
    }
    // A size of 0 means up to the texture's padded edge: x = 40 in a width of 128 gives 88.
    if (width == 0)
        width = t.width - x;
    if (height == 0)
        height = t.height - y;
    // Compared as subtractions, so that no sum can overflow.
    if (x < 0 || y < 0 || x >= t.width || y >= t.height || width < 1 || height < 1 || width > t.width - x ||
        height > t.height - y)
    {
        error = "Can't lock texture " + std::to_string(texture) + ": region (" + std::to_string(x) + ", " +
                std::to_string(y) + ", " + std::to_string(width) + ", " + std::to_string(height) +
                ") is not inside it";
        return nullptr;
    }
    if (t.pixels.empty())
    {
        error = "Can't lock texture " + std::to_string(texture) + ": its pixels are not held";
        return nullptr;
    }
    t.locked = true;
    t.readOnly = readOnly;
    // Once written to, the pixels no longer match the source, so ReleasePixels must not drop them
    // from here on.
    if (!readOnly)
        t.source.clear();
    t.lock = {x, y, width, height};
    // Rows lie t.width texels apart, not the region's width, so the caller must step by the full
    // texture width.
    return t.pixels.data() + static_cast<std::size_t>(y) * t.width + x;
}

bool TextureStore::Unlock(TextureHandle texture, TextureRegion& written)
{
    auto it = textures_.find(texture);
    if (it == textures_.end() || !it->second.locked)
        return false;
    Texture& t = it->second;
    t.locked = false;
    // Set for a read-only lock too, though the result is then false; left untouched when nothing
    // was locked.
    written = t.lock;
    return !t.readOnly;
}

void TextureStore::SetSource(TextureHandle texture, const std::string& source)
{
    auto it = textures_.find(texture);
    if (it != textures_.end())
        it->second.source = source;
}

void TextureStore::SetSettled(TextureHandle texture, bool settled)
{
    auto it = textures_.find(texture);
    if (it != textures_.end())
        it->second.settled = settled;
}

bool TextureStore::ReleasePixels(TextureHandle texture)
{
    return Release(texture, false);
}

bool TextureStore::ReleaseDrawnPixels(TextureHandle texture)
{
    return Release(texture, true);
}

bool TextureStore::Release(TextureHandle texture, bool drawn)
{
    auto it = textures_.find(texture);
    if (it == textures_.end())
        return false;
    Texture& t = it->second;
    // A settled texture without a source counts only when drawn is true, since the driver's copy
    // is then its only other one.
    const bool canComeBack = !t.source.empty() || (drawn && t.settled);
    if (!canComeBack || t.locked || t.pixels.empty())
        return false;
    // The swap frees the memory; clear() would keep the capacity allocated.
    std::vector<std::uint32_t>().swap(t.pixels);
    return true;
}

bool TextureStore::PixelsReleased(TextureHandle texture) const
{
    const Texture* t = Find(texture);
    // False for an unknown handle as well, not just for pixels still held.
    return t && t->pixels.empty();
}

std::vector<TextureHandle> TextureStore::TexturesWhere(bool (*holds)(const Texture&)) const
{
    std::vector<TextureHandle> found;
    for (const auto& entry : textures_)
    {
        if (holds(entry.second))
            found.push_back(entry.first);
    }
    return found;
}

std::vector<TextureHandle> TextureStore::ReleasedTextures() const
{
    // Empty can only mean released, as Add gives every texture at least one pixel.
    return TexturesWhere([](const Texture& t) { return t.pixels.empty(); });
}

std::vector<TextureHandle> TextureStore::SettledTextures() const
{
    return TexturesWhere([](const Texture& t) { return t.settled; });
}

std::uint32_t* TextureStore::RefillPixels(TextureHandle texture)
{
    auto it = textures_.find(texture);
    if (it == textures_.end())
        return nullptr;
    Texture& t = it->second;
    // Pixels still held are wiped as well.
    t.pixels.assign(static_cast<std::size_t>(t.width) * t.height, 0);
    return t.pixels.data();
}

std::size_t TextureStore::GetPixelBytes() const
{
    std::size_t bytes = 0;
    for (const auto& entry : textures_)
        bytes += entry.second.pixels.size() * sizeof(std::uint32_t);
    return bytes;
}
