/*
 * Encodes a shop assortment depth first into one PeerWriter: the assortment writes its parts, each
 * part its three item lists and then its category tree.
 */
#include "peer/PeerShopRecords.h"

namespace
{

template <class Count, class List>
Count CountOf(const std::optional<Count>& forced, const List& list)
{
    // Only the written number changes: the callers still write the whole list, so a forced 5 over
    // two items announces 5 and sends 2.
    return forced ? *forced : static_cast<Count>(list.size());
}

} // namespace

void PeerShopCategory::Write(PeerWriter& writer) const
{
    writer.String(name).Int(number).Int(CountOf(itemCount, itemIds));
    for (uint16_t id : itemIds)
        writer.Int(id);
    writer.Int(CountOf(childCount, children));
    for (const PeerShopCategory& child : children)
        child.Write(writer);
}

PeerShopCategory PeerShopCategory::Chain(int32_t depth)
{
    PeerShopCategory root;
    root.name = "level 1";
    PeerShopCategory* last = &root;
    // Each children vector is resized once, before the pointer into it is taken, so last stays
    // valid. Chain(3) numbers its levels 0, 2 and 3; a depth below 2 gives the root alone.
    for (int32_t level = 2; level <= depth; ++level)
    {
        last->children.resize(1);
        last = &last->children[0];
        last->name = "level " + std::to_string(level);
        last->number = level;
    }
    return root;
}

void PeerShopPart::Write(PeerWriter& writer) const
{
    writer.Int(CountOf(itemCount, items));
    for (const PeerShopItem& item : items)
        writer.Int(item.id).Int(item.price).Int(item.priceKind);
    // Unlike the item count, this one and the group count always follow the list.
    writer.Int(static_cast<uint16_t>(colorItems.size()));
    for (const PeerShopColorItem& item : colorItems)
        writer.Int(item.color).Int(item.displayColor).Int(item.price).Int(item.priceKind);
    writer.Int(static_cast<uint16_t>(groupItems.size()));
    for (const PeerShopGroupItem& item : groupItems)
        writer.Int(item.group).Int(item.price).Int(item.priceKind);
    root.Write(writer);
}

void PeerShopAssortment::Write(PeerWriter& writer) const
{
    writer.Int(version).Int(CountOf(partCount, parts));
    for (const PeerShopPart& part : parts)
        part.Write(writer);
}
