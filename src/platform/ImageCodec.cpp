#include "platform/ImageCodec.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <climits>
#include <memory>

bool DecodeImage(const std::vector<unsigned char>& bytes, std::vector<std::uint32_t>& argb, int& width,
                 int& height, std::string& error)
{
    if (bytes.empty() || bytes.size() > static_cast<std::size_t>(INT_MAX))
    {
        error = "no image data";
        return false;
    }
    int channels = 0;
    std::unique_ptr<stbi_uc, void (*)(void*)> rgba(
        stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &width, &height, &channels, 4),
        stbi_image_free);
    if (!rgba)
    {
        const char* reason = stbi_failure_reason();
        error = reason ? reason : "unknown image format";
        return false;
    }
    std::size_t count = static_cast<std::size_t>(width) * height;
    argb.resize(count);
    const stbi_uc* p = rgba.get();
    for (std::size_t i = 0; i < count; ++i, p += 4)
        argb[i] = std::uint32_t(p[3]) << 24 | std::uint32_t(p[0]) << 16 | std::uint32_t(p[1]) << 8 | p[2];
    return true;
}

bool WritePng(const std::string& fileName, const std::uint32_t* argb, int width, int height,
              std::string& error)
{
    std::vector<unsigned char> rgba(static_cast<std::size_t>(width) * height * 4);
    for (std::size_t i = 0; i < rgba.size() / 4; ++i)
    {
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
