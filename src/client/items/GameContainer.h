#pragma once

#include <cstdint>
#include <vector>

#include "client/items/StuffItem.h"
#include "core/IntrusivePtr.h"
#include "core/RefCounted.h"
#include "core/util/file/BaseFile.h"

class WeaponPrototype;

// A place where items lie, as the server keeps it: a unit's inventory, the
// storage, a bag on the map, one side of a trade. An ordered list of items
// (positions from 0) with the server's id and a capacity; screens rearrange
// it locally and requests carry it back.
class GameContainer : public RefCounted {
public:
    // More items than this in a record cannot be meant: the count is refused
    // before anything is allocated for it.
    static const int32_t kMaxRecordItems = 4096;

    GameContainer(int64_t id = 0, int16_t capacity = 0) : m_id(id), m_capacity(capacity) {}
    // Reads itself from the stream (its result shows in the log only).
    explicit GameContainer(BaseFile& file) { Read(file); }

    // Replaces the items with the record's; false, logged, when the stream
    // ran out or an item cannot be framed, keeping the items read before it.
    bool Read(BaseFile& file);
    void Write(BaseFile& file) const;
    // A copy with new item objects, made through the record.
    IntrusivePtr<GameContainer> Clone() const;

    int64_t GetId() const { return m_id; }
    int16_t GetCapacity() const { return m_capacity; }
    void SetCapacity(int16_t capacity) { m_capacity = capacity; }
    int32_t GetCount() const { return int32_t(m_items.size()); }
    bool HasRoom() const { return GetCount() < m_capacity; }
    void Clear() { m_items.clear(); }
    const std::vector<IntrusivePtr<StuffItem>>& GetItems() const { return m_items; }

    // Positions 0 to count - 1; a negative position counts from the end, -2
    // being the last item; anything else gives null.
    IntrusivePtr<StuffItem> GetStuffAt(int32_t position) const;
    IntrusivePtr<StuffItem> FindStuff(int64_t id) const;
    IntrusivePtr<StuffItem> FindStuffByPrototype(uint16_t prototypeId) const;
    // The number of items of the prototype; total receives their summed
    // counts, negative counts left out.
    int32_t CountStuff(uint16_t prototypeId, int32_t& total) const;
    int32_t GetTotalWeight() const;
    // Wraps at 64 bits.
    int64_t SumStuffIds() const;
    // The first item the weapon accepts as ammunition, or null.
    IntrusivePtr<StuffItem> FindAmmoFor(const IntrusivePtr<StuffPrototype>& weapon) const;
    // Same items in the same order, each equal by StuffItem::IsSameAs; ids
    // and capacities are not compared.
    bool IsSameAs(const GameContainer* other) const;

    // Appends the item, then moves it to the position when that is 0 or more.
    void AddStuff(const IntrusivePtr<StuffItem>& item, int32_t position);
    bool RemoveStuff(int64_t id);
    // Positions past the end append; 0 or less put the item first.
    bool MoveStuff(int64_t id, int32_t position);
    // By kind, then prototype id, then descending stuff id; items that tie on
    // all three would be lost, so the order then stays as it is.
    void Sort();
    // Fills stacks of the prototype from the first item on and removes those
    // no longer needed; prototype 0 merges every stackable prototype. True
    // when anything changed.
    bool MergeStacks(int16_t prototypeId);

private:
    bool MergeStacksOf(uint16_t prototypeId);

    int64_t m_id;
    int16_t m_capacity;
    std::vector<IntrusivePtr<StuffItem>> m_items;
};

// Logs missing positions and duplicate stuff ids; false when it found any.
bool ValidContainer(const GameContainer& container);
