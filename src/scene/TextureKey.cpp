#include "scene/TextureKey.h"

#include "core/util/file/BaseFile.h"
#include "scene/EngineApplication.h"

TextureHandle TextureKey::GetHandle() const
{
    if (m_byObject) {
        return m_texture ? m_texture->GetHandle() : 0;
    }
    if (m_name.empty()) {
        return 0;
    }
    if (m_hold && m_hold->handle != 0) {
        return m_hold->handle;
    }
    m_hold = EngineApplication::Instance()->GetResourceManager().HoldTexture(MakeDataPath(m_name));
    return m_hold ? m_hold->handle : 0;
}

bool TextureKey::operator==(const TextureKey& other) const
{
    if (m_byObject != other.m_byObject) {
        return false;
    }
    return m_byObject ? m_texture == other.m_texture : m_name == other.m_name;
}
