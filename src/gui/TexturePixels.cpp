/*
 * Loads an image file's pixels by data name and keeps them in a map that lasts as long as the
 * program.
 */
#include "gui/TexturePixels.h"

#include <map>

#include "core/util/file/BaseFile.h"
#include "platform/ImageCodec.h"
#include "scene/EngineApplication.h"

const TexturePixels& ReadTexturePixels(const std::string& name)
{
    static std::map<std::string, TexturePixels> cache;
    auto found = cache.find(name);
    if (found != cache.end())
        return found->second;
    // Made before loading, so a failed read stays cached as empty and is not tried again.
    TexturePixels& pixels = cache[name];
    std::vector<unsigned char> bytes;
    std::string reason;
    if (!EngineApplication::Instance()->GetGraphics().LoadResource(MakeDataPath(name), bytes) ||
        !DecodeImage(bytes, pixels.argb, pixels.width, pixels.height, reason))
        pixels = TexturePixels();
    return pixels;
}
