#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <string>

#include "platform/GraphicsDevice.h"

// The texture cache: each image file is loaded once. A texture asked for by
// name alone (the preload) stays until the cache is purged or destroyed; one
// that holders kept loaded is freed by a sweep once none has held it for a
// whole sweep interval, so the pictures of a closed screen leave memory.
// Names are compared exactly (letter case counts).
class ResourceManager {
public:
    // A texture as its holders see it: the handle turns 0 when the cache
    // frees it (a purge), and the holder asks for a new hold.
    struct Entry {
        TextureHandle handle = 0;
        // Some holder had it; only such textures are released by sweeps.
        bool held = false;
        // Found without a holder by the last sweep.
        bool idle = false;
    };
    using Hold = std::shared_ptr<const Entry>;

    ResourceManager() = default;
    ResourceManager(const ResourceManager&) = delete;
    ResourceManager& operator=(const ResourceManager&) = delete;
    ~ResourceManager();

    // 0 when the file cannot be loaded; nothing is recorded then, so a later
    // call tries again.
    TextureHandle GetTexture(const std::string& name);
    // The texture, kept loaded while the hold lives; null when the file
    // cannot be loaded.
    Hold HoldTexture(const std::string& name);
    // Frees the held textures that no holder held at this sweep nor at the
    // one before; returns how many.
    int32_t ReleaseUnheld();
    // Frees every texture; the names stay and load again when asked for.
    void Purge();
    // The textures loaded now.
    size_t GetLoadedCount() const;

private:
    std::shared_ptr<Entry> Load(const std::string& name);

    GraphicsRef m_graphics;
    std::map<std::string, std::shared_ptr<Entry>> m_textures;
};
