#pragma once

#include <cstdint>

#include "client/items/ShopPart.h"
#include "core/IntrusivePtr.h"
#include "core/RefCounted.h"

class BaseFile;

// The shop's price list as the game server last sent it: a part per kind of
// goods, indexed by ShopItemKindNames (0 stuff, 1 face, 2 ability). The
// client sends its version back with the shop request, so the server sends
// a new list only when it changed.
class ShopAssortment : public RefCounted {
public:
    static constexpr int32_t PartCount = 3;
    enum PartKind { StuffPart = 0, FacePart = 1, AbilityPart = 2 };

    // int32 version, int16 n, then n parts of which the first three are
    // read; the bytes of any further part stay in the message, and a
    // negative n reads none. Parts the record lacks are null. False, logged
    // once, with the assortment unchanged, when the message is cut short, a
    // count cannot fit in the bytes left or a category tree is too deep.
    bool Read(BaseFile& file);

    // Null for a kind outside 0..2 or a part the record lacked.
    IntrusivePtr<ShopPart> GetPart(int32_t kind) const;

    int32_t version = 0;
    IntrusivePtr<ShopPart> parts[PartCount];
};
