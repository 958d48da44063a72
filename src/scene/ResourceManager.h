#pragma once

#include <map>
#include <string>

#include "platform/GraphicsDevice.h"

// The texture cache: each image file is loaded once and kept until the cache
// is purged or destroyed. Names are compared exactly (letter case counts).
class ResourceManager {
public:
    ResourceManager() = default;
    ResourceManager(const ResourceManager&) = delete;
    ResourceManager& operator=(const ResourceManager&) = delete;
    ~ResourceManager();

    // 0 when the file cannot be loaded; nothing is recorded then, so a later
    // call tries again.
    TextureHandle GetTexture(const std::string& name);
    // Frees every texture; the names stay and load again when asked for.
    void Purge();

private:
    GraphicsRef m_graphics;
    std::map<std::string, TextureHandle> m_textures;
};
