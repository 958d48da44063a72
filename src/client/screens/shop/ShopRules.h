#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "client/items/ShopAssortment.h"
#include "client/items/NameTables.h"
#include "client/items/ShopCategory.h"
#include "client/units/ShopOrder.h"

// The shop's rules, apart from its screens: what an entry's value stands
// for, the cart's count, the tab rows, whether an entry may go into the
// cart and the rows of the checkout.

// The value of a face page's entry: an element id below 1000000, a colour
// (1000000 + colour) below 2000000, a group (2000000 + group) above.
constexpr int64_t kShopColourBase = 1000000;
constexpr int64_t kShopGroupBase = 2000000;

enum class ShopValueKind { Plain, Colour, Group, Invalid };
struct ShopValue {
    ShopValueKind kind = ShopValueKind::Invalid;
    // The id, colour or group.
    int32_t key = 0;
};
// The one reading of an entry's 64-bit value, for selection, adding and
// deleting alike. A negative value, a colour above 255 and a group beyond
// int32 are invalid, and so are colour 0 and group 0, which the face
// look-ups would read as "any".
ShopValue ClassifyShopValue(int64_t value);
int64_t ShopColourValue(uint8_t colour);
int64_t ShopGroupValue(int32_t group);

// The things in the cart: abilities, each unit's priced face changes (a
// slot changing group and colour counts twice) and the stuff pieces.
int32_t CountCartEntries(const ShopOrder& order);

// The price mark-up: yellow while the cart total plus the price is at most
// the cash, else red (NameTables' YellowTextMarkup, RedTextMarkup).
const char* PriceMarkup(int64_t cartTotal, int64_t price, int64_t cash);

// Tabs of the category and sub-category rows.
constexpr int32_t kShopCategoryTabs = 20;
constexpr int32_t kShopSubCategoryTabs = 15;
constexpr float kShopCategoryTabStep = 54.0f;
struct ShopTabState {
    bool visible = false;
    bool enabled = false;
    float x = 0.0f;
};
struct ShopCategoryTabs {
    ShopTabState tabs[kShopCategoryTabs];
    int32_t shown = 0;
    // The line under the row, ending half a step before the last shown tab.
    bool lineVisible = false;
    float lineX = 0.0f;
};
// Whether a face element of that id exists for the player's gender.
using ShopFaceFits = std::function<bool(int32_t id)>;
// The root's first twenty categories: a category with neither children nor
// items is hidden, and on the face part one whose own items hold no element
// that fits; shown tabs close ranks; the selected one is disabled.
ShopCategoryTabs LayoutCategoryTabs(const ShopCategory* root, int32_t part, int32_t selected,
                                    const ShopFaceFits& faceFits);
// The first fifteen sub-categories of the category: shown when they hold
// items, disabled when selected; all hidden for a category out of range.
std::vector<ShopTabState> LayoutSubCategoryTabs(const ShopCategory* root, int32_t category, int32_t selected);
// The category a page shows: the root, its child c when there is one, and
// that child's child s when there is one.
const ShopCategory* ShopPageCategory(const ShopCategory* root, int32_t category, int32_t subCategory);
// A category tab's caption and the scale it is drawn at.
struct ShopTabCaption {
    std::string text;
    float scale = 1.0f;
};
// The smallest scale a tab's caption is drawn at: below it the font's
// letters no longer read.
constexpr float kMinTabCaptionScale = 0.8f;
// A category tab's caption within the tab's fixed width: the name, drawn
// smaller when that makes it fit (down to kMinTabCaptionScale); else, at
// that scale, its longest beginning that fits with a closing dot (the whole
// name stays in the hint). widthOf measures a text at scale 1.
ShopTabCaption FitTabCaption(const std::string& name, float width,
                             const std::function<float(const std::string&)>& widthOf);

// The figure's direction after a turn, wrapping 0..7.
int32_t RotateDirection(int32_t direction, bool right);

// Everything the add check reads of a plain entry.
struct PurchaseInputs {
    int32_t part = 0;
    int64_t price = 0;
    int64_t cartTotal = 0;
    int64_t cash = 0;
    int32_t stuffInCart = 0;
    int32_t freeStorage = 0;
    // The ability of an entry of part 2.
    int32_t requiredClan = 0;
    int32_t requiredLevel = 0;
    int16_t value = 0;
    int32_t maxValue = 0;
    int32_t abilityInCart = 0;
    int16_t have = 0;
    // The player.
    int16_t clanId = 0;
    uint8_t flags = 0;
    int16_t level = 1;
};
// A refusal: the message key and, for the formatted ones, its number.
struct PurchaseRefusal {
    std::string key;
    bool hasArgument = false;
    int32_t argument = 0;
    bool IsRefused() const { return !key.empty(); }
};
// The first check the new piece fails, in the order cash, space, then for
// abilities clan, level and limit; an empty key when it may go in.
PurchaseRefusal DecidePurchase(const PurchaseInputs& in);

// One row of the checkout: a stuff or ability id with its count, or one
// unit's changed face slot.
struct CheckOutEntry {
    int32_t kind = 0;
    int32_t unit = 0;
    int32_t id = 0;
    int32_t count = 0;
    int32_t price = 0;
    // count x price, which never wraps.
    int64_t Total() const { return int64_t(count) * price; }
};
// Stuff rows, then each unit's face rows, then ability rows; an id's
// pieces make one row at the first place it occurs.
std::vector<CheckOutEntry> BuildCheckOutEntries(const ShopOrder& order, const ShopAssortment* assortment);
// The buy button: something in the cart and a total within the cash.
bool CanBuy(int32_t count, int64_t total, int64_t cash);
