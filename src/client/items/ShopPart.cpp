/*
 * Decodes the three price lists of a part and its category tree, and looks prices up by id, colour
 * or group. All lists go through ReadPriceList, which leaves errors in the shared reader, so
 * ShopPart::Read tests it once at the end before replacing its own data. Lookups go through
 * FindFirst and log a warning when they find nothing.
 */
#include "client/items/ShopPart.h"

#include "core/Log.h"
#include "net/RecordEntries.h"

namespace {

// A price kind travels as one signed byte.
int32_t ReadPriceKind(RecordReader& reader)
{
    // Signed, so a byte of 0xFF widens to -1.
    int8_t kind = 0;
    reader.Read(kind);
    return kind;
}

// Reads a uint16 count and that many fixed-size entries, each by read.
template <class Entry, class ReadFields>
void ReadPriceList(RecordReader& reader, std::vector<IntrusivePtr<Entry>>& entries, ReadFields read)
{
    uint16_t count = 0;
    // kWireSize must equal the bytes that the read callback takes. For ShopItem that is 7, so 10
    // entries need 70 bytes left. The check comes before reserve so that a false count allocates
    // nothing.
    if (!reader.Read(count) || !reader.CheckCount(count, Entry::kWireSize))
        return;
    entries.reserve(count);
    for (uint16_t index = 0; index < count && reader.IsOk(); ++index) {
        IntrusivePtr<Entry> entry(new Entry());
        read(*entry);
        entries.push_back(entry);
    }
}

// Scans in wire order, so of two entries with the same key the earlier one wins; an empty list
// gives null.
template <class Entry, class Match>
IntrusivePtr<Entry> FindFirst(const std::vector<IntrusivePtr<Entry>>& entries, Match match)
{
    for (const IntrusivePtr<Entry>& entry : entries)
        if (match(*entry))
            return entry;
    return IntrusivePtr<Entry>();
}

} // namespace

bool ShopPart::Read(BaseFile& file)
{
    // Scratch part: the lists are filled here in wire order, and an early return drops them
    // without touching this part.
    ShopPart next;
    RecordReader reader(file, "ShopPart");
    ReadPriceList(reader, next.items, [&](ShopItem& item) {
        reader.Read(item.id);
        reader.Read(item.price);
        item.priceKind = ReadPriceKind(reader);
    });
    ReadPriceList(reader, next.colorItems, [&](ShopColorItem& item) {
        reader.Read(item.color);
        reader.Read(item.displayColor);
        reader.Read(item.price);
        item.priceKind = ReadPriceKind(reader);
    });
    ReadPriceList(reader, next.groupItems, [&](ShopGroupItem& item) {
        reader.Read(item.group);
        reader.Read(item.price);
        item.priceKind = ReadPriceKind(reader);
    });
    IntrusivePtr<ShopCategory> nextRoot(new ShopCategory());
    reader.Nested([&](BaseFile& record) { return nextRoot->Read(record); });
    if (!reader.IsOk())
        return false;
    // Reached only when all four pieces were read. The swaps leave the old lists in next, which
    // releases them on return; an entry still held elsewhere through an IntrusivePtr lives on.
    root = nextRoot;
    items.swap(next.items);
    colorItems.swap(next.colorItems);
    groupItems.swap(next.groupItems);
    return true;
}

IntrusivePtr<ShopItem> ShopPart::FindShopItem(uint16_t id) const
{
    IntrusivePtr<ShopItem> found = FindFirst(items, [id](const ShopItem& item) { return item.id == id; });
    if (!found)
        LogLine(LogLevel::Warning) << "ShopPart: ShopItem not found. id: " << id;
    return found;
}

IntrusivePtr<ShopColorItem> ShopPart::FindShopColorItem(uint8_t color) const
{
    IntrusivePtr<ShopColorItem> found =
        FindFirst(colorItems, [color](const ShopColorItem& item) { return item.color == color; });
    if (!found)
        LogLine(LogLevel::Warning) << "ShopPart: ShopColorItem not found. id: " << int32_t(color);
    return found;
}

IntrusivePtr<ShopGroupItem> ShopPart::FindShopGroupItem(int32_t group) const
{
    IntrusivePtr<ShopGroupItem> found =
        FindFirst(groupItems, [group](const ShopGroupItem& item) { return item.group == group; });
    if (!found)
        LogLine(LogLevel::Warning) << "ShopPart: ShopGroupItem not found. Group: " << group;
    return found;
}
