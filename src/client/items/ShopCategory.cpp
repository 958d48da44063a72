/*
 * Decodes a tree of shop tabs by recursion, each level filling a scratch category and swapping it
 * in on success, and turns a tab's number and name into localised text.
 */
#include "client/items/ShopCategory.h"

#include <cstdio>

#include "core/Log.h"
#include "gui/LanguageManager.h"
#include "net/RecordEntries.h"

bool ShopCategory::Read(BaseFile& file, int32_t depth)
{
    // Tested before any byte is read: with the root at 1, level 16 is accepted and 17 refused.
    if (depth > kMaxDepth) {
        LogLine(LogLevel::Warning) << "ShopCategory: tree deeper than " << kMaxDepth << " levels refused";
        return false;
    }
    ShopCategory next;
    RecordReader reader(file, "ShopCategory");
    reader.ReadText(next.name);
    reader.Read(next.number);
    uint16_t itemCount = 0;
    // Each id takes 2 bytes; checking first keeps resize from allocating for a count the message
    // cannot hold.
    if (reader.Read(itemCount) && reader.CheckCount(itemCount, 2)) {
        next.itemIds.resize(itemCount);
        for (uint16_t& id : next.itemIds)
            reader.Read(id);
    }
    int16_t childCount = 0;
    reader.Read(childCount);
    if (childCount > 0)
        ReadEntries(reader, childCount, kMinWireSize, [] { return new ShopCategory(); }, next.children,
                    [depth](ShopCategory& child, BaseFile& record) { return child.Read(record, depth + 1); });
    if (!reader.IsOk())
        return false;
    name.swap(next.name);
    number = next.number;
    itemIds.swap(next.itemIds);
    children.swap(next.children);
    return true;
}

std::string ShopCategory::GetHint() const
{
    char suffix[16];
    // 7 becomes "07" and 123 stays "123"; 16 bytes hold any int32 with its sign.
    std::snprintf(suffix, sizeof(suffix), "%.2d", number);
    return LanguageManager::Instance()->GetLocalText(std::string("Screen.Shop.hintcategory") + suffix);
}

std::string ShopCategory::GetLocalName() const
{
    return LanguageManager::Instance()->ResolveText(name);
}
