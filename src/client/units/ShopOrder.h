#pragma once

#include <cstdint>
#include <vector>

#include "client/items/ShopAssortment.h"
#include "client/units/UnitFaceElement.h"
#include "core/IntrusivePtr.h"
#include "core/RefCounted.h"

class BaseFile;

// The player's cart: stuff and ability ids to buy, and for each of the three
// team units the face element chosen per face slot, beside the element the
// unit wears there now. Entry kinds are those of ShopItemKindNames: 0 stuff,
// 1 face, 2 ability. Face elements are looked up in UnitFaceRepository.
class ShopOrder : public RefCounted {
public:
    static constexpr int32_t UnitCount = 3;
    enum EntryKind { StuffEntry = 0, FaceEntry = 1, AbilityEntry = 2 };
    // The most ids one list can send: its count travels as an int16.
    static constexpr size_t kMaxListEntries = 32767;

    // Empty lists; every current and chosen face element id 0.
    explicit ShopOrder(const int64_t (&unitIds)[UnitCount]);

    // The element a unit wears in a slot, as the shop screen fills it in;
    // units and slots outside the ranges are ignored.
    void SetCurrentFaceElement(int32_t unit, int32_t slot, int32_t id);
    int32_t GetCurrentFaceElement(int32_t unit, int32_t slot) const;
    // 0: no change in that slot, and for units and slots out of range.
    int32_t GetChosenFaceElement(int32_t unit, int32_t slot) const;

    // Stuff and abilities: appends the id (false once the list is full).
    // Faces: chooses the element for the unit in its slot; false, with a
    // warning, for an element the repository does not know or whose slot is
    // none of the thirteen. Other kinds do nothing and give true.
    bool AddEntry(int32_t kind, int32_t id, int32_t unit);
    // Stuff and abilities: removes the first equal id. Faces: clears the
    // unit's choice in the element's slot. False when there was nothing to
    // remove, for an unknown element and for other kinds.
    bool RemoveEntry(int32_t kind, int32_t id, int32_t unit);
    // Stuff and abilities: the ids in order. Faces: the unit's non-zero
    // chosen ids in slot order.
    std::vector<int32_t> GetEntries(int32_t kind, int32_t unit) const;
    // Stuff and abilities: the entries equal to id, or all with id 0. Faces:
    // the slots that chose id; with id 0 the changes chosen (an element
    // without group is one; with a group, a group change and a colour change
    // are one each).
    int32_t CountEntries(int32_t kind, int32_t id, int32_t unit) const;

    // The changes in one slot of a unit and their price, from the face part
    // of the assortment; count and price are 0 without a choice.
    void GetSlotCost(const ShopAssortment* assortment, int32_t unit, int32_t slot, int32_t& count,
                     int32_t& price) const;
    // The price of everything in the order. Prices come from the server:
    // they are added in 64 bits and the sum is held within int32.
    int32_t GetTotalCost(const ShopAssortment* assortment) const;

    // Chooses the first element of the group and colour for the unit (0 for
    // either keeps that of what the unit has chosen or wears in the slot).
    // False when no element has that group and colour.
    bool ChooseFaceElement(int32_t group, int32_t color, int32_t unit);
    // Takes back the group (group not 0) or the colour (color not 0) of the
    // unit's choice in the slot of that group and colour, towards what the
    // unit wears; a choice equal to that becomes 0. False without such an
    // element or without a grouped choice in its slot.
    bool RevertFaceChoice(int32_t group, int32_t color, int32_t unit);

    // int16 n, n int32 stuff ids, int16 m, m int32 ability ids, three int64
    // unit ids, then the chosen face element ids, unit by unit, slots 0 to
    // 12: the payload of the shop order.
    void Write(BaseFile& file) const;

private:
    std::vector<int32_t>* ListOf(int32_t kind);
    const std::vector<int32_t>* ListOf(int32_t kind) const;
    // The known element of the unit's choice or current element in a slot.
    IntrusivePtr<UnitFaceElement> ChosenElement(int32_t unit, int32_t slot) const;
    IntrusivePtr<UnitFaceElement> CurrentElement(int32_t unit, int32_t slot) const;

    int32_t m_currentFaceIds[UnitCount][FaceSlotCount] = {};
    std::vector<int32_t> m_stuffIds;
    std::vector<int32_t> m_abilityIds;
    int64_t m_unitIds[UnitCount] = {};
    int32_t m_chosenFaceIds[UnitCount][FaceSlotCount] = {};
};
