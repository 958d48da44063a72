/*
 * Keeps an ordered list of shared item objects and moves it to and from a byte record. Read and
 * Write must agree on the order of id, capacity, 16-bit count and items, and Clone relies on that
 * by writing to memory and reading the bytes back. The lookups scan from the front, so the first
 * match wins. Changes work on the list in place, and several of them end with ValidContainer,
 * which only logs: its result is ignored here, so a duplicate id never stops an operation.
 */
#include "client/items/GameContainer.h"

#include <algorithm>
#include <set>

#include "client/items/WeaponPrototype.h"
#include "core/Log.h"
#include "core/util/file/MemoryFile.h"
#include "net/CommandFields.h"
#include "net/RecordReader.h"

namespace {

// The shortest item record: id, prototype id, count and attrition.
const long kMinItemRecord = 14;

} // namespace

bool GameContainer::Read(BaseFile& file)
{
    // The old items go before anything is read, so a refused or short record leaves no items of
    // the earlier state behind.
    m_items.clear();
    int16_t count = 0;
    RecordReader reader(file, "GameContainer");
    reader.Read(m_id);
    reader.Read(m_capacity);
    if (!reader.Read(count))
        return false;
    // The count comes from the network. One the bytes left could not hold
    // even with its last item cut short is refused before anything is read;
    // otherwise each item is read whole or stops the read, so a record cut
    // inside an item keeps the items before it.
    const long left = file.GetSize() - file.GetPosition();
    // Only the items before the last must fit: a count of 3 is refused with 28 bytes left, as 2 x
    // 14 >= 28, and goes on with 29. A count of 1 needs at least one byte. The sum is done in
    // long, so the product cannot wrap at 16 bits.
    if (count > kMaxRecordItems || (count > 0 && long(count - 1) * kMinItemRecord >= left)) {
        LogLine(LogLevel::Warning) << "GameContainer: item count exceeds the record. Count: " << count
                                   << ", bytes left: " << left;
        return false;
    }
    for (int32_t i = 0; i < count; ++i) {
        IntrusivePtr<StuffItem> item(new StuffItem());
        if (!item->Read(file))
            return false;
        m_items.push_back(item);
    }
    // Duplicate ids are logged but do not make the read fail.
    ValidContainer(*this);
    return true;
}

void GameContainer::Write(BaseFile& file) const
{
    ValidContainer(*this);
    WriteField(file, m_id);
    WriteField(file, m_capacity);
    WriteField(file, int16_t(m_items.size()));
    for (const IntrusivePtr<StuffItem>& item : m_items)
        item->Write(file);
}

IntrusivePtr<GameContainer> GameContainer::Clone() const
{
    IntrusivePtr<MemoryFile> file(new MemoryFile());
    Write(*file);
    // Writing leaves the position behind the last byte; the copy has to read from the first.
    file->Seek(0, BaseFile::SeekBegin);
    IntrusivePtr<GameContainer> copy(new GameContainer(*file));
    ValidContainer(*copy);
    return copy;
}

IntrusivePtr<StuffItem> GameContainer::GetStuffAt(int32_t position) const
{
    const int32_t count = GetCount();
    if (position >= 0)
        return position < count ? m_items[size_t(position)] : nullptr;
    // Backwards through the end: -1 is the end itself, -2 the last item.
    const int64_t fromEnd = -int64_t(position) - 1;
    // With 3 items, -2 gives fromEnd 1 and index 2, -4 gives index 0, and -1 and -5 give null. The
    // 64-bit type lets even the lowest 32-bit position be negated without overflow.
    return fromEnd >= 1 && fromEnd <= count ? m_items[size_t(count - fromEnd)] : nullptr;
}

IntrusivePtr<StuffItem> GameContainer::FindStuff(int64_t id) const
{
    for (const IntrusivePtr<StuffItem>& item : m_items) {
        if (item->GetId() == id)
            return item;
    }
    return nullptr;
}

IntrusivePtr<StuffItem> GameContainer::FindStuffByPrototype(uint16_t prototypeId) const
{
    for (const IntrusivePtr<StuffItem>& item : m_items) {
        if (item->GetPrototypeId() == prototypeId)
            return item;
    }
    return nullptr;
}

int32_t GameContainer::CountStuff(uint16_t prototypeId, int32_t& total) const
{
    total = 0;
    int32_t found = 0;
    for (const IntrusivePtr<StuffItem>& item : m_items) {
        if (item->GetPrototypeId() != prototypeId)
            continue;
        // An item counts as found even when its own count is 0 or negative; only the total leaves
        // it out.
        ++found;
        if (item->GetCount() > 0)
            total += item->GetCount();
    }
    return found;
}

int32_t GameContainer::GetTotalWeight() const
{
    int32_t weight = 0;
    for (const IntrusivePtr<StuffItem>& item : m_items)
        weight += item->GetWeight();
    return weight;
}

int64_t GameContainer::SumStuffIds() const
{
    uint64_t sum = 0;
    // Added as unsigned because signed overflow is undefined in C++, while unsigned sums wrap.
    for (const IntrusivePtr<StuffItem>& item : m_items)
        sum += uint64_t(item->GetId());
    return int64_t(sum);
}

IntrusivePtr<StuffItem> GameContainer::FindAmmoFor(const IntrusivePtr<StuffPrototype>& prototype) const
{
    if (!prototype || prototype->GetKind() != StuffWeapon)
        return nullptr;
    // The cast relies on the kind check above: the kind is what tells that the object is a
    // WeaponPrototype.
    const WeaponPrototype& weapon = static_cast<const WeaponPrototype&>(*prototype);
    if (weapon.GetSupplies().empty())
        return nullptr;
    for (const IntrusivePtr<StuffItem>& item : m_items) {
        if (weapon.AcceptsSupply(item->GetPrototypeId()))
            return item;
    }
    return nullptr;
}

bool GameContainer::IsSameAs(const GameContainer* other) const
{
    if (other == nullptr || other->m_items.size() != m_items.size())
        return false;
    for (size_t i = 0; i < m_items.size(); ++i) {
        // The item comparison gives a number, not a truth value; anything other than 4 counts as a
        // difference here.
        if (m_items[i]->IsSameAs(*other->m_items[i]) != 4)
            return false;
    }
    return true;
}

void GameContainer::AddStuff(const IntrusivePtr<StuffItem>& item, int32_t position)
{
    if (!item)
        return;
    // The item must be in the list before the move, since MoveStuff finds it by its id. A negative
    // position leaves it at the end.
    m_items.push_back(item);
    if (position >= 0)
        MoveStuff(item->GetId(), position);
    ValidContainer(*this);
}

bool GameContainer::RemoveStuff(int64_t id)
{
    for (auto it = m_items.begin(); it != m_items.end(); ++it) {
        if ((*it)->GetId() == id) {
            // Erasing invalidates the iterator, so the loop must not go on after it. Only the
            // first item with the id goes.
            m_items.erase(it);
            return true;
        }
    }
    LogLine(LogLevel::Warning) << "GameContainer: cannot remove stuff. ID: " << id;
    return false;
}

bool GameContainer::MoveStuff(int64_t id, int32_t position)
{
    auto it = std::find_if(m_items.begin(), m_items.end(),
                           [id](const IntrusivePtr<StuffItem>& item) { return item->GetId() == id; });
    if (it == m_items.end()) {
        LogLine(LogLevel::Warning) << "GameContainer: cannot move stuff. ID: " << id;
        return false;
    }
    // This reference keeps the item alive while the list does not hold it.
    IntrusivePtr<StuffItem> item = *it;
    m_items.erase(it);
    // Counted after the erase, so the position refers to the list without the item. Moving A to 2
    // in A B C D leaves B C D and gives B C A D, with A at index 2 of the result.
    const int32_t count = GetCount();
    const int32_t place = position >= count ? count : position <= 0 ? 0 : position;
    m_items.insert(m_items.begin() + place, item);
    return true;
}

void GameContainer::Sort()
{
    if (m_items.empty())
        return;
    auto before = [](const IntrusivePtr<StuffItem>& a, const IntrusivePtr<StuffItem>& b) {
        return StuffItem::IsOrderedBefore(*a, *b);
    };
    // The set orders the items but keeps only one of those that tie, so a smaller size shows that
    // some would be lost. The list is replaced only after that check.
    std::set<IntrusivePtr<StuffItem>, decltype(before)> sorted(m_items.begin(), m_items.end(), before);
    if (sorted.size() != m_items.size()) {
        LogLine(LogLevel::Error) << "Container::Sort() fail: stuff lost.";
        return;
    }
    m_items.assign(sorted.begin(), sorted.end());
    ValidContainer(*this);
}

bool GameContainer::MergeStacks(int16_t prototypeId)
{
    if (prototypeId != 0)
        return MergeStacksOf(uint16_t(prototypeId));
    // The ids are gathered first because MergeStacksOf erases from m_items, which would invalidate
    // a loop over it. The set also has each prototype merged once.
    std::set<uint16_t> stackable;
    for (const IntrusivePtr<StuffItem>& item : m_items) {
        if (item->GetPrototype() && item->GetPrototype()->GetCount() > 1)
            stackable.insert(item->GetPrototypeId());
    }
    bool changed = false;
    // The call stands before the "or" so that it runs even when an earlier prototype has already
    // changed something.
    for (uint16_t id : stackable)
        changed = MergeStacksOf(id) || changed;
    return changed;
}

// Sums the counts of the matching items and deals the total out again from the front. With a stack
// size of 10, counts of 5, 8 and 3 make 16: the first item gets 10, the second 6, and the third is
// removed.
bool GameContainer::MergeStacksOf(uint16_t prototypeId)
{
    // A list of its own, so that erasing from m_items below does not disturb the loop and the item
    // stays alive until it ends.
    std::vector<IntrusivePtr<StuffItem>> stacks;
    int32_t total = 0;
    for (const IntrusivePtr<StuffItem>& item : m_items) {
        if (item->GetPrototypeId() == prototypeId && item->GetPrototype() && item->GetPrototype()->GetCount() >= 2) {
            stacks.push_back(item);
            total += item->GetCount();
        }
    }
    bool changed = false;
    for (const IntrusivePtr<StuffItem>& item : stacks) {
        const int16_t size = item->GetPrototype()->GetCount();
        if (total >= 1) {
            const int16_t count = total >= size ? size : int16_t(total);
            changed = changed || item->GetCount() != count;
            item->SetCount(count);
        } else {
            // By the object: a duplicate id must not take another item along.
            m_items.erase(std::find_if(m_items.begin(), m_items.end(),
                                       [&item](const IntrusivePtr<StuffItem>& held) { return held.Get() == item.Get(); }));
            changed = true;
        }
        // Takes off a full stack even when less was dealt out; the total then falls to 0 or below,
        // which marks the remaining items for removal.
        total -= size;
    }
    return changed;
}

// Compares each item with the whole list, so the work grows with the square of the count. It stops
// at the first position that is empty or shares its id.
bool ValidContainer(const GameContainer& container)
{
    const int32_t count = container.GetCount();
    for (int32_t position = 0; position < count; ++position) {
        IntrusivePtr<StuffItem> item = container.GetStuffAt(position);
        if (!item) {
            LogLine(LogLevel::Warning) << "ValidContainer: stuff not found. index: " << position;
            return false;
        }
        // The item meets itself in this loop, so 1 is the normal result and 2 the first sign of a
        // duplicate.
        int32_t found = 0;
        for (const IntrusivePtr<StuffItem>& other : container.GetItems()) {
            if (other->GetId() != item->GetId())
                continue;
            if (++found > 1)
                LogLine(LogLevel::Warning) << "Dublicate ID: " << other->GetId() << ", proto: "
                                           << other->GetPrototypeId();
        }
        if (found > 1) {
            LogLine(LogLevel::Warning) << "ValidContainer: stuff dublicate found. ID: " << item->GetId()
                                       << ", proto: " << item->GetPrototypeId();
            return false;
        }
    }
    return true;
}
