#pragma once

#include "peer/PeerPayload.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The shop's assortment as the game server writes it, built from the wire
// layout alone: plain structs with defaults, each writing itself into a
// PeerWriter. A count set explicitly is written in place of the list's size,
// for records whose counts lie.
//
//     PeerShopAssortment shop;
//     shop.parts.resize(3);
//     shop.parts[0].items.push_back({7, 250, 0});
//     shop.parts[0].root.itemIds = {7};
//     PeerWriter payload;
//     shop.Write(payload);

struct PeerShopItem
{
    uint16_t id = 0;
    int32_t price = 0;
    int8_t priceKind = 0;
};

struct PeerShopColorItem
{
    uint8_t color = 0;
    int32_t displayColor = 0;
    int32_t price = 0;
    int8_t priceKind = 0;
};

struct PeerShopGroupItem
{
    int32_t group = 0;
    int32_t price = 0;
    int8_t priceKind = 0;
};

struct PeerShopCategory
{
    std::string name;
    int32_t number = 0;
    std::vector<uint16_t> itemIds;
    std::vector<PeerShopCategory> children;
    std::optional<uint16_t> itemCount;
    std::optional<int16_t> childCount;

    // string name, int32 number, uint16 n, n uint16 ids, int16 m, m children.
    void Write(PeerWriter& writer) const;
    // A chain of depth categories, each the only child of the one above.
    static PeerShopCategory Chain(int32_t depth);
};

struct PeerShopPart
{
    std::vector<PeerShopItem> items;
    std::vector<PeerShopColorItem> colorItems;
    std::vector<PeerShopGroupItem> groupItems;
    PeerShopCategory root;
    std::optional<uint16_t> itemCount;

    // uint16 i, i x (uint16 id, int32 price, int8 kind); uint16 k, k x
    // (uint8 colour, int32 display colour, int32 price, int8 kind); uint16 g,
    // g x (int32 group, int32 price, int8 kind); the root category.
    void Write(PeerWriter& writer) const;
};

struct PeerShopAssortment
{
    int32_t version = 1;
    std::vector<PeerShopPart> parts;
    std::optional<int16_t> partCount;

    // int32 version, int16 n, the parts.
    void Write(PeerWriter& writer) const;
};
