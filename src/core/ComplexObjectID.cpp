#include "core/ComplexObjectID.h"

#include <cstring>

#include "core/Log.h"
#include "core/util/file/BaseFile.h"
#include "platform/PlatformUuid.h"

namespace {

constexpr size_t TextSize = 36;
constexpr int Dash = -1;

// The text, position by position: the index of the UUID byte whose two digits
// go there, or a dash. The first three fields are stored little-endian, so
// their bytes are written from the last to the first.
constexpr int TextLayout[] = {3, 2, 1, 0, Dash, 5, 4, Dash, 7, 6, Dash, 8, 9, Dash, 10, 11, 12, 13, 14, 15};

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The 16 bytes of a UUID text in the record's layout; false when the text is
// not one.
bool ParseUuid(const std::string& text, uint8_t (&uuid)[16])
{
    if (text.size() != TextSize)
        return false;
    size_t pos = 0;
    for (int index : TextLayout) {
        if (index == Dash) {
            if (text[pos++] != '-')
                return false;
            continue;
        }
        const int high = HexValue(text[pos++]);
        const int low = HexValue(text[pos++]);
        if (high < 0 || low < 0)
            return false;
        uuid[index] = static_cast<uint8_t>(high << 4 | low);
    }
    return true;
}

} // namespace

ComplexObjectID::ComplexObjectID(bool generate)
{
    if (generate)
        Generate();
}

void ComplexObjectID::Clear()
{
    m_empty = 1;
    std::memset(m_uuid, 0, sizeof(m_uuid));
}

bool ComplexObjectID::Generate()
{
    uint8_t rfc[16];
    PlatformGenerateUuid(rfc);
    // RFC 4122 order has every field big-endian; the record keeps the first
    // three little-endian.
    const uint8_t order[16] = {3, 2, 1, 0, 5, 4, 7, 6, 8, 9, 10, 11, 12, 13, 14, 15};
    for (int i = 0; i < 16; ++i)
        m_uuid[i] = rfc[order[i]];
    m_empty = 0;
    return true;
}

std::string ComplexObjectID::ToString() const
{
    if (IsEmpty())
        return "<EmptyComplexObjectID>";
    static const char Digits[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(TextSize);
    for (int index : TextLayout) {
        if (index == Dash) {
            text += '-';
        } else {
            text += Digits[m_uuid[index] >> 4];
            text += Digits[m_uuid[index] & 15];
        }
    }
    return text;
}

bool ComplexObjectID::FromString(const std::string& text)
{
    uint8_t uuid[16];
    if (!ParseUuid(text, uuid)) {
        LogLine(LogLevel::Error) << "Invalid UUID string: " << text;
        return false;
    }
    std::memcpy(m_uuid, uuid, sizeof(m_uuid));
    m_empty = 0;
    return true;
}

BaseFile& operator<<(BaseFile& file, const ComplexObjectID& id)
{
    uint8_t bytes[ComplexObjectID::WireSize];
    bytes[0] = id.m_empty;
    std::memcpy(bytes + 1, id.m_uuid, sizeof(id.m_uuid));
    file.Write(bytes, sizeof(bytes));
    return file;
}

BaseFile& operator>>(BaseFile& file, ComplexObjectID& id)
{
    uint8_t bytes[ComplexObjectID::WireSize];
    if (file.Read(bytes, sizeof(bytes)) == static_cast<long>(sizeof(bytes))) {
        id.m_empty = bytes[0];
        std::memcpy(id.m_uuid, bytes + 1, sizeof(id.m_uuid));
    }
    return file;
}
