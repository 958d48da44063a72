#pragma once

#include <cstdint>
#include <string>

#include "core/IntrusivePtr.h"
#include "core/RefCounted.h"
#include "platform/TextureStore.h"
#include "scene/DynamicTexture.h"
#include "scene/ResourceManager.h"

// What a node's texture is: an image file, loaded through the texture cache,
// or a run-time texture.
class TextureKey : public RefCounted {
public:
    explicit TextureKey(const std::string& fileName);
    explicit TextureKey(const IntrusivePtr<DynamicTexture>& texture);

    // The file name; empty for a key by object.
    const std::string& GetName() const { return m_name; }
    bool IsEmpty() const { return m_byObject ? !m_texture : m_name.empty(); }
    // The platform texture, 0 when there is none; a file is loaded on first
    // use and held while the key lives.
    TextureHandle GetHandle() const;

    bool operator==(const TextureKey& other) const;
    // The texture's place in the order textures were first named or made:
    // every key of one file or object has the same, 0 for none.
    uint64_t GetSequence() const { return m_sequence; }

private:
    bool m_byObject = false;
    uint64_t m_sequence = 0;
    std::string m_name;
    IntrusivePtr<DynamicTexture> m_texture;
    mutable ResourceManager::Hold m_hold;
};
