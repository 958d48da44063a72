#include "scene/TextureKey.h"

#include <unordered_map>

#include "core/util/file/BaseFile.h"
#include "scene/EngineApplication.h"

namespace {
// A file's number stays for the run, so a picture read again sorts as before;
// there are as many entries as the data has image files.
uint64_t FileSequence(const std::string& fileName)
{
    static std::unordered_map<std::string, uint64_t> numbers;
    uint64_t& number = numbers[MakeDataPath(fileName)];
    if (number == 0) {
        number = NextTextureSequence();
    }
    return number;
}
} // namespace

TextureKey::TextureKey(const std::string& fileName)
    : m_sequence(fileName.empty() ? 0 : FileSequence(fileName)), m_name(fileName)
{
}

TextureKey::TextureKey(const IntrusivePtr<DynamicTexture>& texture)
    : m_byObject(true), m_sequence(texture ? texture->GetSequence() : 0), m_texture(texture)
{
}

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
