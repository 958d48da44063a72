#pragma once

#include <cstdint>
#include <vector>

#include "client/items/ShopCategory.h"
#include "core/IntrusivePtr.h"
#include "core/RefCounted.h"

class BaseFile;

// A price kind is an index into PriceKindNames: normal, new, discount.

// The price of one good: a stuff prototype, a face element or an ability,
// by the part it is in.
class ShopItem : public RefCounted {
public:
    static constexpr long kWireSize = 2 + 4 + 1;
    uint16_t id = 0;
    int32_t price = 0;
    int32_t priceKind = 0;
};

// The price of giving a face element another colour.
class ShopColorItem : public RefCounted {
public:
    static constexpr long kWireSize = 1 + 4 + 4 + 1;
    uint8_t color = 0;
    // The ARGB value of the swatch the shop shows.
    int32_t displayColor = 0;
    int32_t price = 0;
    int32_t priceKind = 0;
};

// The price of changing a face element to another group.
class ShopGroupItem : public RefCounted {
public:
    static constexpr long kWireSize = 4 + 4 + 1;
    int32_t group = 0;
    int32_t price = 0;
    int32_t priceKind = 0;
};

// The prices of one kind of goods and the tree of tabs the shop shows them in.
class ShopPart : public RefCounted {
public:
    // Three empty lists and a root category without a name.
    static constexpr long kMinWireSize = 2 + 2 + 2 + ShopCategory::kMinWireSize;

    // uint16 i, i items; uint16 k, k colour items; uint16 g, g group items;
    // the root category. False, logged once, with the part unchanged, when
    // the message is cut short or a count cannot fit in the bytes left.
    bool Read(BaseFile& file);

    // The first entry of the id, colour or group; null with a warning when
    // there is none.
    IntrusivePtr<ShopItem> FindShopItem(uint16_t id) const;
    IntrusivePtr<ShopColorItem> FindShopColorItem(uint8_t color) const;
    IntrusivePtr<ShopGroupItem> FindShopGroupItem(int32_t group) const;

    IntrusivePtr<ShopCategory> root;
    std::vector<IntrusivePtr<ShopItem>> items;
    std::vector<IntrusivePtr<ShopColorItem>> colorItems;
    std::vector<IntrusivePtr<ShopGroupItem>> groupItems;
};
