#pragma once

#include <cstdint>
#include <map>

#include "core/RefCounted.h"
#include "core/util/file/BaseFile.h"

// The abilities of a player or a clan: a value per ability type (the index
// into PlayerAbilityTypeNames). Three types have a base that every player has.
class PlayerAbilitySet : public RefCounted {
public:
    static constexpr int32_t StorageSize = 2;
    static constexpr int32_t Friend = 3;
    static constexpr int32_t Ignore = 4;
    static constexpr int32_t MaxLevel = 30;

    // uint16 count, then per entry a signed type byte and an int16 value; a
    // type that comes twice keeps the last value. False, logged once, with
    // the set unchanged, when the message is cut short.
    bool Read(BaseFile& file);

    // The stored value (0 when absent) plus the type's base, kept within
    // 16 bits.
    int16_t GetValue(int32_t type) const;
    // Lowers a stored value, never below 0; an absent type stays absent.
    void Consume(int32_t type, int16_t amount);

    const std::map<int32_t, int16_t>& GetValues() const { return m_values; }

    static constexpr long kEntrySize = 3;

private:
    std::map<int32_t, int16_t> m_values;
};
