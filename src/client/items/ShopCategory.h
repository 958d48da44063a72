#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/IntrusivePtr.h"
#include "core/RefCounted.h"

class BaseFile;

// One tab of the shop screen: a caption, the goods it lists (ids of its
// part's price entries) and the tabs below it.
class ShopCategory : public RefCounted {
public:
    // The server may nest categories as deep as it likes; a tree deeper than
    // this is refused, so a forged message cannot exhaust the stack.
    static constexpr int32_t kMaxDepth = 16;
    // An empty name, no item ids and no children.
    static constexpr long kMinWireSize = 2 + 4 + 2 + 2;

    // string name, int32 number, uint16 n, n uint16 item ids, int16 m (a
    // negative m reads none), m children. depth is this category's level,
    // 1 for a root. False, logged once, with the category unchanged, when
    // the message is cut short, a count cannot fit in the bytes left or the
    // tree is deeper than kMaxDepth.
    bool Read(BaseFile& file, int32_t depth = 1);

    // The localised hint of the category's number, two digits at least
    // ("Screen.Shop.hintcategory07").
    std::string GetHint() const;
    // The caption of the category's tab: the name, or, for a name that is a
    // text key ("$" and the key), its text in the player's language, so a
    // server that names its categories by key is read in every language.
    std::string GetLocalName() const;

    std::string name;
    int32_t number = 0;
    std::vector<uint16_t> itemIds;
    std::vector<IntrusivePtr<ShopCategory>> children;
};
