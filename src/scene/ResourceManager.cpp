#include "scene/ResourceManager.h"

ResourceManager::~ResourceManager()
{
    Purge();
}

TextureHandle ResourceManager::GetTexture(const std::string& name)
{
    auto it = m_textures.find(name);
    if (it == m_textures.end()) {
        TextureHandle texture = m_graphics->LoadTexture(name);
        if (texture != 0) {
            m_textures.emplace(name, texture);
        }
        return texture;
    }
    if (it->second == 0) {
        it->second = m_graphics->LoadTexture(name);
    }
    return it->second;
}

void ResourceManager::Purge()
{
    for (auto& record : m_textures) {
        if (record.second != 0) {
            m_graphics->FreeTexture(record.second);
            record.second = 0;
        }
    }
}
