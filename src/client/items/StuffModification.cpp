/*
 * Keeps the three modification ids of an item, derives a level and a display text from them, and
 * moves them to and from a byte stream. Ids the tables lack pass through storage and stream
 * unchanged, so the table lookups here check the id first. Slot order matters for comparison,
 * stream and text, while level and membership ignore it.
 */
#include "client/items/StuffModification.h"

#include "client/items/NameTables.h"
#include "gui/LanguageManager.h"
#include "net/CommandFields.h"

namespace {

// Indexed by modification id, so the entries must stay in ModificationId order; the values run
// from 0 to 5.
const int16_t kModificationLevels[StuffModification::kModificationCount] = {
    0, 1, 2, 1, 2, 2, 3, 1, 2, 1, 1, 1, 3, 3, 4, 5, 5, 4, 2, 4, 1, 2,
    3, 5, 3, 5, 3, 4, 1, 2, 2, 1, 2, 3, 2, 3, 4, 3, 4, 5, 1, 3, 5};

} // namespace

void StuffModification::Clear()
{
    for (uint8_t& id : m_ids)
        id = 0;
}

bool StuffModification::Equals(const StuffModification& other) const
{
    for (int32_t slot = 0; slot < kSlotCount; ++slot) {
        if (m_ids[slot] != other.m_ids[slot])
            return false;
    }
    return true;
}

bool StuffModification::Contains(uint8_t id) const
{
    for (uint8_t own : m_ids) {
        if (own == id)
            return true;
    }
    return false;
}

int16_t StuffModification::GetLevel() const
{
    // Ids 6, 0 and 15 give 3 + 0 + 5 = 8. With no table value above 5 the sum cannot pass 15, so
    // the narrowing cast loses nothing.
    int16_t level = 0;
    for (uint8_t id : m_ids)
        level = int16_t(level + GetModificationLevel(id));
    return level;
}

uint8_t StuffModification::GetId(int32_t slot) const
{
    return slot >= 0 && slot < kSlotCount ? m_ids[slot] : 0;
}

void StuffModification::SetId(int32_t slot, uint8_t id)
{
    if (slot >= 0 && slot < kSlotCount)
        m_ids[slot] = id;
}

bool StuffModification::Read(BaseFile& file)
{
    // Stops at the first byte that is not there, which the file logs once.
    for (uint8_t& id : m_ids) {
        // On failure the slots before this one already hold their new ids, so false can leave a
        // partly read set.
        if (!ReadField(file, id))
            return false;
    }
    return true;
}

void StuffModification::Write(BaseFile& file) const
{
    for (uint8_t id : m_ids)
        WriteField(file, id);
}

int16_t StuffModification::GetModificationLevel(uint8_t id)
{
    return id < kModificationCount ? kModificationLevels[id] : 0;
}

std::string BuildModificationText(const StuffModification& modification)
{
    std::string text;
    for (int32_t slot = 0; slot < StuffModification::kSlotCount; ++slot) {
        uint8_t id = modification.GetId(slot);
        // Keeps the index into StuffModificationNames in range: ids 1, 0 and 200 yield just the
        // word for id 1 and its space.
        if (id == ModNone || id >= StuffModification::kModificationCount)
            continue;
        text += LanguageManager::Instance()->GetLocalText(std::string("stuff.modification_") +
                                                          StuffModificationNames[id]);
        text += ' ';
    }
    return text;
}
