/*
 * Works out what the shop's screens show and allow, from the category tree, the order and the
 * assortment handed in, without drawing or keeping state between calls. On a page, the category
 * indexes choose the tabs and the items, an entry's value is read back into an id, colour or
 * group, and the purchase check decides whether one more piece may go into the cart. For the
 * checkout, the order is folded into priced rows, and a last test weighs their total against the
 * cash. Only the checkout rows reach beyond their arguments, to the face repository and the log.
 */
#include "client/screens/shop/ShopRules.h"

#include <algorithm>
#include <limits>

#include "client/units/UnitFaceRepository.h"
#include "core/Log.h"

namespace {

// Player flag: the player leads his clan.
constexpr uint8_t kClanLeaderFlag = 0x04;

// A null parent and an index out of range, -1 included, both give null, so look-ups can be chained
// down the tree without tests in between.
const ShopCategory* ChildOf(const ShopCategory* category, int32_t index)
{
    if (!category || index < 0 || index >= int32_t(category->children.size()))
        return nullptr;
    return category->children[size_t(index)].Get();
}

// Calling an empty std::function would throw, so a missing test counts as nothing fits. Only the
// category's own items are asked, not those of its children.
bool HasFittingElement(const ShopCategory& category, const ShopFaceFits& faceFits)
{
    return faceFits && std::any_of(category.itemIds.begin(), category.itemIds.end(),
                                   [&](uint16_t id) { return faceFits(id); });
}

PurchaseRefusal Refuse(const char* key)
{
    PurchaseRefusal refusal;
    refusal.key = key;
    return refusal;
}

PurchaseRefusal RefuseWith(const char* key, int32_t argument)
{
    PurchaseRefusal refusal = Refuse(key);
    refusal.hasArgument = true;
    refusal.argument = argument;
    return refusal;
}

// Rows of a stuff or ability list: each id once, with its count, at its
// first place.
void AppendCountedRows(std::vector<CheckOutEntry>& rows, int32_t kind, std::vector<int32_t> ids,
                       const ShopPart* part)
{
    // Each pass takes the front id, counts it and then removes all its pieces, so the list shrinks
    // until it is empty. Ids 7, 3, 7 give a row for 7 with count 2, then one for 3 with count 1.
    // The list is a copy because it is used up here.
    while (!ids.empty()) {
        CheckOutEntry row;
        row.kind = kind;
        row.id = ids.front();
        row.count = int32_t(std::count(ids.begin(), ids.end(), row.id));
        IntrusivePtr<ShopItem> item;
        // The range is tested before the cast so that a large id cannot take another item's price.
        // An id without an item keeps its row, at price 0.
        if (part && row.id >= 0 && row.id <= std::numeric_limits<uint16_t>::max())
            item = part->FindShopItem(uint16_t(row.id));
        row.price = item ? item->price : 0;
        ids.erase(std::remove(ids.begin(), ids.end(), row.id), ids.end());
        rows.push_back(row);
    }
}

} // namespace

// The result starts as invalid and is filled only when a range check passes. 345 is plain id 345,
// 1000007 is colour 7 and 2000012 is group 12, while 1000000 and 1000256 stay invalid.
ShopValue ClassifyShopValue(int64_t value)
{
    ShopValue result;
    if (value < 0)
        return result;
    if (value < kShopColourBase) {
        result.kind = ShopValueKind::Plain;
        result.key = int32_t(value);
    } else if (value < kShopGroupBase) {
        const int64_t colour = value - kShopColourBase;
        if (colour > 0 && colour <= std::numeric_limits<uint8_t>::max()) {
            result.kind = ShopValueKind::Colour;
            result.key = int32_t(colour);
        }
    } else {
        const int64_t group = value - kShopGroupBase;
        if (group > 0 && group <= std::numeric_limits<int32_t>::max()) {
            result.kind = ShopValueKind::Group;
            result.key = int32_t(group);
        }
    }
    return result;
}

int64_t ShopColourValue(uint8_t colour)
{
    return kShopColourBase + colour;
}

int64_t ShopGroupValue(int32_t group)
{
    return kShopGroupBase + group;
}

// Id 0 asks for the count over all ids. Faces are summed unit by unit, but abilities and stuff are
// asked for just once, with unit 0, so that no piece is counted again for each unit.
int32_t CountCartEntries(const ShopOrder& order)
{
    int32_t count = order.CountEntries(ShopOrder::AbilityEntry, 0, 0);
    for (int32_t unit = ShopOrder::UnitCount - 1; unit >= 0; --unit)
        count += order.CountEntries(ShopOrder::FaceEntry, 0, unit);
    return count + order.CountEntries(ShopOrder::StuffEntry, 0, 0);
}

// This is the same comparison as the cash check in DecidePurchase, so a price is yellow exactly
// when that check would pass. With 300 in the cart and 500 cash, a price of 200 is yellow and 201
// is red.
const char* PriceMarkup(int64_t cartTotal, int64_t price, int64_t cash)
{
    return cartTotal + price <= cash ? YellowTextMarkup : RedTextMarkup;
}

ShopCategoryTabs LayoutCategoryTabs(const ShopCategory* root, int32_t part, int32_t selected,
                                    const ShopFaceFits& faceFits)
{
    ShopCategoryTabs row;
    float x = 0.0f;
    for (int32_t tab = 0; tab < kShopCategoryTabs; ++tab) {
        const ShopCategory* category = ChildOf(root, tab);
        if (!category)
            continue;
        bool hidden = category->children.empty() && category->itemIds.empty();
        if (part == ShopAssortment::FacePart && !HasFittingElement(*category, faceFits))
            hidden = true;
        ShopTabState& state = row.tabs[tab];
        state.visible = !hidden;
        state.enabled = tab != selected;
        // x moves on only after a shown tab, so a hidden one leaves no gap. With tabs 0 and 2
        // shown and 1 hidden, they get x 0, 54 and 54, and lineX becomes 108 - 27 = 81.
        state.x = x;
        if (state.visible) {
            x += kShopCategoryTabStep;
            ++row.shown;
        }
    }
    row.lineVisible = row.shown > 0;
    row.lineX = kShopCategoryTabStep * float(row.shown) - kShopCategoryTabStep / 2.0f;
    return row;
}

// The vector has its full fifteen entries even when the category does not exist, so callers may
// index it by tab. x is not set here.
std::vector<ShopTabState> LayoutSubCategoryTabs(const ShopCategory* root, int32_t category, int32_t selected)
{
    std::vector<ShopTabState> tabs(kShopSubCategoryTabs);
    const ShopCategory* parent = ChildOf(root, category);
    if (!parent)
        return tabs;
    const int32_t count = std::min<int32_t>(kShopSubCategoryTabs, int32_t(parent->children.size()));
    for (int32_t tab = 0; tab < count; ++tab) {
        tabs[size_t(tab)].visible = !parent->children[size_t(tab)]->itemIds.empty();
        tabs[size_t(tab)].enabled = tab != selected;
    }
    return tabs;
}

// For a width of 100, a name 110 wide is kept whole at scale 0.91, since 110 x 0.8 = 88 fits. One
// 150 wide would still take 120, so it is cut.
ShopTabCaption FitTabCaption(const std::string& name, float width,
                             const std::function<float(const std::string&)>& widthOf)
{
    const float whole = widthOf(name);
    if (whole <= width)
        return {name, 1.0f};
    if (whole * kMinTabCaptionScale <= width)
        return {name, width / whole};
    // Tries ever shorter beginnings, from one character less down to the dot alone; the first that
    // fits is therefore the longest. If not even the dot fits, the caption is empty.
    for (size_t length = name.size(); length-- > 0;) {
        const std::string cut = name.substr(0, length) + ".";
        if (widthOf(cut) * kMinTabCaptionScale <= width)
            return {cut, kMinTabCaptionScale};
    }
    return {"", kMinTabCaptionScale};
}

// The sub-category counts only below a category that was found; otherwise the root is the page.
// Null comes back only for a null root.
const ShopCategory* ShopPageCategory(const ShopCategory* root, int32_t category, int32_t subCategory)
{
    const ShopCategory* page = root;
    if (const ShopCategory* chosen = ChildOf(page, category)) {
        page = chosen;
        if (const ShopCategory* sub = ChildOf(page, subCategory))
            page = sub;
    }
    return page;
}

int32_t RotateDirection(int32_t direction, bool right)
{
    direction += right ? 1 : -1;
    if (direction > 7)
        return 0;
    if (direction < 0)
        return 7;
    return direction;
}

PurchaseRefusal DecidePurchase(const PurchaseInputs& in)
{
    if (in.cartTotal + in.price > in.cash)
        return Refuse("Screen.Shop.ErrorNotEnoughtMoney");
    // Stuff already in the cart needs its space whatever is being added, but only a new stuff
    // piece adds one. With 5 in the cart and 5 free, an ability passes and another stuff piece is
    // refused.
    if (int64_t(in.stuffInCart) + (in.part == ShopAssortment::StuffPart ? 1 : 0) > in.freeStorage)
        return Refuse("Screen.Shop.ErrorNotEnoughtSpace");
    if (in.part != ShopAssortment::AbilityPart)
        return PurchaseRefusal();
    // -1 turns clan members away, 1 demands a clan and 2 demands the leader flag; other values ask
    // for nothing.
    if (in.requiredClan == -1 && in.clanId != 0)
        return Refuse("Screen.Shop.ErrorRequiredClanOut");
    if (in.requiredClan == 1 && in.clanId == 0)
        return Refuse("Screen.Shop.ErrorRequiredClanIn");
    if (in.requiredClan == 2 && (in.flags & kClanLeaderFlag) == 0)
        return Refuse("Screen.Shop.ErrorRequiredClanLeader");
    if (in.level < in.requiredLevel)
        return RefuseWith("Screen.Shop.ErrorRequiredLevel", in.requiredLevel);
    // A limit of 0 means none. With value 10, 3 in the cart and 50 owned, one more makes 10 + 30 +
    // 50 = 90, which a limit of 90 still allows.
    if (in.maxValue != 0) {
        // In 64 bits: many pieces of a large value must not wrap below the limit.
        const int64_t after = int64_t(in.value) + int64_t(in.abilityInCart) * in.value + in.have;
        if (after > in.maxValue)
            return RefuseWith("Screen.Shop.ErrorMaxLimitExceeded", in.maxValue);
    }
    return PurchaseRefusal();
}

// A null assortment is accepted: stuff and ability rows are then listed at price 0.
std::vector<CheckOutEntry> BuildCheckOutEntries(const ShopOrder& order, const ShopAssortment* assortment)
{
    std::vector<CheckOutEntry> rows;
    IntrusivePtr<ShopPart> stuff = assortment ? assortment->GetPart(ShopAssortment::StuffPart) : nullptr;
    AppendCountedRows(rows, ShopOrder::StuffEntry, order.GetEntries(ShopOrder::StuffEntry, 0), stuff.Get());
    for (int32_t unit = 0; unit < ShopOrder::UnitCount; ++unit) {
        for (int32_t id : order.GetEntries(ShopOrder::FaceEntry, unit)) {
            IntrusivePtr<UnitFaceElement> element = UnitFaceRepository::Instance()->Find(id);
            // Without the element its slot is unknown, and so is the cost; the entry gets no row,
            // but stays in the order.
            if (!element) {
                LogLine(LogLevel::Warning) << "Checkout: unknown face element in the cart: " << id;
                continue;
            }
            CheckOutEntry row;
            row.kind = ShopOrder::FaceEntry;
            row.unit = unit;
            row.id = id;
            row.count = 1;
            int32_t changes = 0;
            // The price is that of the slot's whole change, so the count stays 1 and the number of
            // changes is dropped; using it as the count would charge twice.
            order.GetSlotCost(assortment, unit, element->GetCategory(), changes, row.price);
            rows.push_back(row);
        }
    }
    IntrusivePtr<ShopPart> abilities = assortment ? assortment->GetPart(ShopAssortment::AbilityPart) : nullptr;
    AppendCountedRows(rows, ShopOrder::AbilityEntry, order.GetEntries(ShopOrder::AbilityEntry, 0),
                      abilities.Get());
    return rows;
}

// The count is tested apart from the money because an empty cart's total of 0 would always be
// within the cash.
bool CanBuy(int32_t count, int64_t total, int64_t cash)
{
    return count >= 1 && total <= cash;
}
