/*
 * Loads textures by name through the graphics device and keeps one shared record for each name.
 * Both kinds of request go through Load; a request for a hold also marks the record, and only
 * marked records can be erased by ReleaseUnheld, which tells from the reference count whether a
 * holder is left.
 */
#include "scene/ResourceManager.h"

ResourceManager::~ResourceManager()
{
    Purge();
}

std::shared_ptr<ResourceManager::Entry> ResourceManager::Load(const std::string& name)
{
    auto it = m_textures.find(name);
    if (it == m_textures.end()) {
        const TextureHandle texture = m_graphics->LoadTexture(name);
        if (texture == 0) {
            return nullptr;
        }
        it = m_textures.emplace(name, std::make_shared<Entry>()).first;
        it->second->handle = texture;
    } else if (it->second->handle == 0) {
        // A purge left this record with handle 0. Loading into the same record makes the holds
        // given out before the purge valid again.
        it->second->handle = m_graphics->LoadTexture(name);
    }
    return it->second->handle != 0 ? it->second : nullptr;
}

TextureHandle ResourceManager::GetTexture(const std::string& name)
{
    const std::shared_ptr<Entry> entry = Load(name);
    return entry ? entry->handle : 0;
}

ResourceManager::Hold ResourceManager::HoldTexture(const std::string& name)
{
    const std::shared_ptr<Entry> entry = Load(name);
    if (entry) {
        entry->held = true;
        entry->idle = false;
    }
    return entry;
}

int32_t ResourceManager::ReleaseUnheld()
{
    int32_t released = 0;
    for (auto it = m_textures.begin(); it != m_textures.end();) {
        Entry& entry = *it->second;
        // The cache's own reference is the only one: no holder is left.
        const bool unheld = entry.held && entry.handle != 0 && it->second.use_count() == 1;
        if (unheld && entry.idle) {
            m_graphics->FreeTexture(entry.handle);
            it = m_textures.erase(it);
            ++released;
            continue;
        }
        // The first sweep that finds no holder only sets the mark and the next one frees; a holder
        // seen by a sweep, or a new HoldTexture, clears it.
        entry.idle = unheld;
        ++it;
    }
    return released;
}

void ResourceManager::Purge()
{
    for (auto& record : m_textures) {
        if (record.second->handle != 0) {
            m_graphics->FreeTexture(record.second->handle);
            record.second->handle = 0;
        }
    }
}

size_t ResourceManager::GetLoadedCount() const
{
    size_t loaded = 0;
    for (const auto& record : m_textures) {
        loaded += record.second->handle != 0;
    }
    return loaded;
}
