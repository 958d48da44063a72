/*
 * Turns encoded images held in memory into 32-bit ARGB pixels, and ARGB pixels into a PNG file.
 * The signature bytes choose the decoder: libpng for a PNG, stb_image for the rest. The pointer
 * form of DecodeImage neither reports the size nor checks it against the limit, so ReadImageSize
 * has to run first; the vector form does both. A function that fails returns false and leaves the
 * reason in error.
 */
#include "platform/ImageCodec.h"

#include <png.h>
#include <stb_image.h>
#include <stb_image_write.h>

#include <climits>
#include <cstring>
#include <memory>

namespace
{
bool IsPng(const std::vector<unsigned char>& bytes)
{
    // The length test comes first, so the comparison of eight bytes cannot run past a short or
    // empty buffer.
    return bytes.size() >= 8 && png_sig_cmp(bytes.data(), 0, 8) == 0;
}

// A PNG's header read, ready to decode; libpng frees what it holds when it goes.
class PngReader
{
public:
    explicit PngReader(const std::vector<unsigned char>& bytes)
    {
        image_.version = PNG_IMAGE_VERSION;
        // Reading the header fills in the width, the height and the file's own format, so the
        // wanted format can only be set afterwards.
        opened_ = png_image_begin_read_from_memory(&image_, bytes.data(), bytes.size()) != 0;
        // Bytes B, G, R, A in memory are the ARGB words of a little-endian machine.
        image_.format = PNG_FORMAT_BGRA;
    }
    ~PngReader() { png_image_free(&image_); }
    PngReader(const PngReader&) = delete;
    PngReader& operator=(const PngReader&) = delete;

    bool Opened(std::string& error) const { return opened_ || Failed(error); }
    int Width() const { return static_cast<int>(image_.width); }
    int Height() const { return static_cast<int>(image_.height); }
    bool Decode(std::uint32_t* argb, int stride, std::string& error)
    {
        // libpng counts the row stride in components, not pixels: 100 pixels of four 8-bit
        // channels are 400. No background colour is needed, since the format keeps alpha.
        return png_image_finish_read(&image_, nullptr, argb, stride * 4, nullptr) != 0 || Failed(error);
    }

private:
    bool Failed(std::string& error) const
    {
        error = image_.message[0] ? image_.message : "unreadable PNG";
        return false;
    }

    png_image image_{};
    bool opened_ = false;
};

bool FitsStb(const std::vector<unsigned char>& bytes, std::string& error)
{
    // stb_image takes the length as an int, so a larger size must be stopped before the casts
    // below.
    if (bytes.empty() || bytes.size() > static_cast<std::size_t>(INT_MAX))
    {
        error = "no image data";
        return false;
    }
    return true;
}

bool StbFailed(std::string& error)
{
    const char* reason = stbi_failure_reason();
    error = reason ? reason : "unknown image format";
    return false;
}
} // namespace

bool ReadImageSize(const std::vector<unsigned char>& bytes, int& width, int& height, std::string& error)
{
    if (IsPng(bytes))
    {
        PngReader reader(bytes);
        if (!reader.Opened(error))
            return false;
        width = reader.Width();
        height = reader.Height();
    }
    else
    {
        int channels = 0;
        if (!FitsStb(bytes, error))
            return false;
        if (!stbi_info_from_memory(bytes.data(), static_cast<int>(bytes.size()), &width, &height, &channels))
            return StbFailed(error);
    }
    // Both decoders meet here. The limit also bounds the pixel count, at 8192 * 8192 = 67,108,864.
    // A refused size has already been stored in width and height, so they count only when the
    // result is true.
    if (width < 1 || height < 1 || width > MaxImageSide || height > MaxImageSide)
    {
        error = "image size " + std::to_string(width) + "x" + std::to_string(height) + " is out of range";
        return false;
    }
    return true;
}

bool DecodeImage(const std::vector<unsigned char>& bytes, std::uint32_t* argb, int stride, std::string& error)
{
    if (IsPng(bytes))
    {
        PngReader reader(bytes);
        return reader.Opened(error) && reader.Decode(argb, stride, error);
    }
    if (!FitsStb(bytes, error))
        return false;
    int width = 0;
    int height = 0;
    int channels = 0;
    // The 4 asks for RGBA whatever the file holds; channels receives the file's own count. The
    // deleter returns the pixels to stb_image on each way out.
    std::unique_ptr<stbi_uc, void (*)(void*)> rgba(
        stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &width, &height, &channels, 4),
        stbi_image_free);
    if (!rgba)
        return StbFailed(error);
    const stbi_uc* p = rgba.get();
    for (int y = 0; y < height; ++y)
    {
        // Rows start stride pixels apart in the target, while the source pixels are packed, so p
        // simply runs on. The bytes 10 20 30 FF (hex) become 0xFF102030.
        std::uint32_t* row = argb + static_cast<std::size_t>(y) * stride;
        for (int x = 0; x < width; ++x, p += 4)
            row[x] = std::uint32_t(p[3]) << 24 | std::uint32_t(p[0]) << 16 | std::uint32_t(p[1]) << 8 | p[2];
    }
    return true;
}

bool DecodeImage(const std::vector<unsigned char>& bytes, std::vector<std::uint32_t>& argb, int& width,
                 int& height, std::string& error)
{
    if (!ReadImageSize(bytes, width, height, error))
        return false;
    // The rows adjoin here, so the width serves as the stride below.
    argb.assign(static_cast<std::size_t>(width) * height, 0);
    return DecodeImage(bytes, argb.data(), width, error);
}
bool WritePng(const std::string& fileName, const std::uint32_t* argb, int width, int height,
              std::string& error)
{
    std::vector<unsigned char> rgba(static_cast<std::size_t>(width) * height * 4);
    for (std::size_t i = 0; i < rgba.size() / 4; ++i)
    {
        // The reverse of the decoding order: 0xFF102030 is stored as the bytes 10 20 30 FF, the
        // order stb_image_write expects.
        std::uint32_t c = argb[i];
        rgba[i * 4] = static_cast<unsigned char>(c >> 16);
        rgba[i * 4 + 1] = static_cast<unsigned char>(c >> 8);
        rgba[i * 4 + 2] = static_cast<unsigned char>(c);
        rgba[i * 4 + 3] = static_cast<unsigned char>(c >> 24);
    }
    if (!stbi_write_png(fileName.c_str(), width, height, 4, rgba.data(), width * 4))
    {
        error = "the file cannot be written";
        return false;
    }
    return true;
}
