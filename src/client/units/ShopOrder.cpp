/*
 * Keeps a purchase order and works out its changes and cost. Stuff and abilities are plain id
 * lists reached through ListOf; faces are a fixed table of ids by unit and slot, where 0 means no
 * choice. Face methods resolve ids through UnitFaceRepository, and ChangeOf compares the chosen
 * element with the worn one, which decides both count and price. The worn elements must therefore
 * be set before costs are asked for, or a grouped choice counts as a change of both group and
 * colour.
 */
#include "client/units/ShopOrder.h"

#include <algorithm>
#include <limits>

#include "client/units/UnitFaceRepository.h"
#include "core/Log.h"
#include "net/CommandFields.h"

namespace {

bool IsUnit(int32_t unit)
{
    return unit >= 0 && unit < ShopOrder::UnitCount;
}

bool IsSlot(int32_t slot)
{
    return slot >= 0 && slot < FaceSlotCount;
}

// The face slot an element stands in; -1 for no element and for a category
// outside the slots, which no slot array may be indexed with.
int32_t SlotOf(const IntrusivePtr<UnitFaceElement>& element)
{
    return element && IsSlot(element->GetCategory()) ? element->GetCategory() : -1;
}

IntrusivePtr<UnitFaceElement> FindElement(int32_t id)
{
    return id != 0 ? UnitFaceRepository::Instance()->Find(id) : IntrusivePtr<UnitFaceElement>();
}

int32_t Saturate(int64_t value)
{
    return int32_t(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// The price of a good of the part; 0 without a part or an entry. Entry ids
// are 16-bit: a larger id has none rather than another good's.
int64_t ItemPrice(const ShopPart* part, int32_t id)
{
    if (!part || id < 0 || id > std::numeric_limits<uint16_t>::max())
        return 0;
    IntrusivePtr<ShopItem> item = part->FindShopItem(uint16_t(id));
    return item ? item->price : 0;
}

// What a slot's choice changes against what the unit wears: null element
// when nothing known is chosen; for a grouped element whether its group and
// its colour differ (each does when the unit wears nothing known there).
struct FaceChange {
    IntrusivePtr<UnitFaceElement> element;
    bool group = false;
    bool color = false;
};

// A choice without a group leaves both flags false, so callers test the group before they use
// them. Worn group 3 colour 1 and chosen group 3 colour 2 give group false and color true;
// choosing the worn element itself gives both false, which costs nothing.
FaceChange ChangeOf(IntrusivePtr<UnitFaceElement> chosen, IntrusivePtr<UnitFaceElement> current)
{
    FaceChange change;
    change.element = chosen;
    if (chosen && chosen->GetGroup() != 0) {
        change.group = !current || current->GetGroup() != chosen->GetGroup();
        change.color = !current || current->GetColor() != chosen->GetColor();
    }
    return change;
}

void Write16Count(BaseFile& file, const std::vector<int32_t>& ids)
{
    // The count fits because AddEntry refuses ids beyond kMaxListEntries, the largest int16_t.
    WriteField(file, int16_t(ids.size()));
    for (int32_t id : ids)
        WriteField(file, id);
}

} // namespace

ShopOrder::ShopOrder(const int64_t (&unitIds)[UnitCount])
{
    std::copy(std::begin(unitIds), std::end(unitIds), std::begin(m_unitIds));
}

void ShopOrder::SetCurrentFaceElement(int32_t unit, int32_t slot, int32_t id)
{
    if (IsUnit(unit) && IsSlot(slot))
        m_currentFaceIds[unit][slot] = id;
}

int32_t ShopOrder::GetCurrentFaceElement(int32_t unit, int32_t slot) const
{
    return IsUnit(unit) && IsSlot(slot) ? m_currentFaceIds[unit][slot] : 0;
}

int32_t ShopOrder::GetChosenFaceElement(int32_t unit, int32_t slot) const
{
    return IsUnit(unit) && IsSlot(slot) ? m_chosenFaceIds[unit][slot] : 0;
}

// Null tells the caller that the kind has no list; faces and other kinds are then handled apart.
std::vector<int32_t>* ShopOrder::ListOf(int32_t kind)
{
    return kind == StuffEntry ? &m_stuffIds : kind == AbilityEntry ? &m_abilityIds : nullptr;
}

const std::vector<int32_t>* ShopOrder::ListOf(int32_t kind) const
{
    return const_cast<ShopOrder*>(this)->ListOf(kind);
}

IntrusivePtr<UnitFaceElement> ShopOrder::ChosenElement(int32_t unit, int32_t slot) const
{
    return FindElement(GetChosenFaceElement(unit, slot));
}

IntrusivePtr<UnitFaceElement> ShopOrder::CurrentElement(int32_t unit, int32_t slot) const
{
    return FindElement(GetCurrentFaceElement(unit, slot));
}

bool ShopOrder::AddEntry(int32_t kind, int32_t id, int32_t unit)
{
    if (std::vector<int32_t>* list = ListOf(kind)) {
        if (list->size() >= kMaxListEntries) {
            LogLine(LogLevel::Warning) << "ShopOrder: list full, entry refused: " << id;
            return false;
        }
        list->push_back(id);
        return true;
    }
    if (kind != FaceEntry)
        return true;
    // The slot comes from the element and not from the caller, so an id cannot land in a slot of
    // another category. A later choice for the same slot replaces the earlier one.
    const int32_t slot = SlotOf(FindElement(id));
    if (slot < 0 || !IsUnit(unit)) {
        LogLine(LogLevel::Warning) << "Invalid face element id: " << id;
        return false;
    }
    m_chosenFaceIds[unit][slot] = id;
    return true;
}

bool ShopOrder::RemoveEntry(int32_t kind, int32_t id, int32_t unit)
{
    if (std::vector<int32_t>* list = ListOf(kind)) {
        auto found = std::find(list->begin(), list->end(), id);
        if (found == list->end())
            return false;
        list->erase(found);
        return true;
    }
    if (kind != FaceEntry)
        return false;
    const int32_t slot = SlotOf(FindElement(id));
    if (slot < 0 || !IsUnit(unit))
        return false;
    // The slot is cleared whatever id it holds, so the id passed need not be the chosen one.
    m_chosenFaceIds[unit][slot] = 0;
    return true;
}

std::vector<int32_t> ShopOrder::GetEntries(int32_t kind, int32_t unit) const
{
    if (const std::vector<int32_t>* list = ListOf(kind))
        return *list;
    std::vector<int32_t> chosen;
    if (kind == FaceEntry && IsUnit(unit))
        std::copy_if(std::begin(m_chosenFaceIds[unit]), std::end(m_chosenFaceIds[unit]), std::back_inserter(chosen),
                     [](int32_t id) { return id != 0; });
    return chosen;
}

int32_t ShopOrder::CountEntries(int32_t kind, int32_t id, int32_t unit) const
{
    if (const std::vector<int32_t>* list = ListOf(kind))
        return int32_t(id == 0 ? list->size() : std::count(list->begin(), list->end(), id));
    if (kind != FaceEntry || !IsUnit(unit))
        return 0;
    int32_t count = 0;
    for (int32_t slot = 0; slot < FaceSlotCount; ++slot) {
        const int32_t chosen = m_chosenFaceIds[unit][slot];
        if (chosen == 0)
            continue;
        if (id != 0) {
            count += chosen == id ? 1 : 0;
            continue;
        }
        // A choice the repository does not know adds nothing. A grouped one adds 0 to 2: 2 when
        // both group and colour differ from the worn element.
        FaceChange change = ChangeOf(ChosenElement(unit, slot), CurrentElement(unit, slot));
        if (change.element)
            count += change.element->GetGroup() == 0 ? 1 : int32_t(change.group) + int32_t(change.color);
    }
    return count;
}

void ShopOrder::GetSlotCost(const ShopAssortment* assortment, int32_t unit, int32_t slot, int32_t& count,
                            int32_t& price) const
{
    count = 0;
    price = 0;
    // A unit or slot out of range reads as id 0, finds no element and so ends with count and price
    // 0.
    FaceChange change = ChangeOf(ChosenElement(unit, slot), CurrentElement(unit, slot));
    if (!change.element)
        return;
    IntrusivePtr<ShopPart> part = assortment ? assortment->GetPart(ShopAssortment::FacePart) : nullptr;
    // Counted as one even when the part has no entry and the price is 0. The grouped changes below
    // count only when their item is found, so the count can be lower than that of CountEntries.
    if (change.element->GetGroup() == 0) {
        count = 1;
        price = Saturate(ItemPrice(part.Get(), change.element->GetId()));
        return;
    }
    int64_t sum = 0;
    if (change.group && part) {
        if (IntrusivePtr<ShopGroupItem> item = part->FindShopGroupItem(change.element->GetGroup())) {
            ++count;
            sum += item->price;
        }
    }
    if (change.color && part) {
        if (IntrusivePtr<ShopColorItem> item = part->FindShopColorItem(change.element->GetColor())) {
            ++count;
            sum += item->price;
        }
    }
    price = Saturate(sum);
}

int32_t ShopOrder::GetTotalCost(const ShopAssortment* assortment) const
{
    int64_t sum = 0;
    if (assortment) {
        for (int32_t kind : {StuffEntry, AbilityEntry}) {
            IntrusivePtr<ShopPart> part = assortment->GetPart(kind);
            // ListOf cannot give null here, since both kinds in the loop have a list.
            for (int32_t id : *ListOf(kind))
                sum += ItemPrice(part.Get(), id);
        }
    }
    // Without an assortment the slot prices are 0, so this loop then adds nothing.
    for (int32_t unit = 0; unit < UnitCount; ++unit) {
        for (int32_t slot = 0; slot < FaceSlotCount; ++slot) {
            int32_t count = 0;
            int32_t price = 0;
            GetSlotCost(assortment, unit, slot, count, price);
            sum += price;
        }
    }
    return Saturate(sum);
}

bool ShopOrder::ChooseFaceElement(int32_t group, int32_t color, int32_t unit)
{
    UnitFaceRepository& faces = *UnitFaceRepository::Instance();
    // This lookup settles the slot and gives a fallback; the element finally chosen may be another
    // one.
    IntrusivePtr<UnitFaceElement> element = faces.FindByGroupColor(group, color);
    const int32_t slot = SlotOf(element);
    if (slot < 0 || !IsUnit(unit))
        return false;
    // An earlier choice goes before the worn element, so group and colour can be picked in two
    // separate calls.
    IntrusivePtr<UnitFaceElement> reference = ChosenElement(unit, slot);
    if (!reference)
        reference = CurrentElement(unit, slot);
    int32_t chosen = element->GetId();
    // With a reference of group 5 colour 2, a call with group 0 and color 7 looks for group 5
    // colour 7. If there is no such element, the one found first is chosen.
    if (reference && reference->GetGroup() != 0) {
        IntrusivePtr<UnitFaceElement> variant = faces.FindByGroupColor(group != 0 ? group : reference->GetGroup(),
                                                                       color != 0 ? color : reference->GetColor());
        if (variant)
            chosen = variant->GetId();
    }
    m_chosenFaceIds[unit][slot] = chosen;
    return true;
}

bool ShopOrder::RevertFaceChoice(int32_t group, int32_t color, int32_t unit)
{
    UnitFaceRepository& faces = *UnitFaceRepository::Instance();
    IntrusivePtr<UnitFaceElement> element = faces.FindByGroupColor(group, color);
    const int32_t slot = SlotOf(element);
    if (slot < 0 || !IsUnit(unit))
        return false;
    IntrusivePtr<UnitFaceElement> chosen = ChosenElement(unit, slot);
    if (!chosen || chosen->GetGroup() == 0)
        return false;
    IntrusivePtr<UnitFaceElement> current = CurrentElement(unit, slot);
    // 0 drops the whole choice; it stays 0 when the unit wears nothing grouped or when no element
    // has the mixed pair.
    int32_t next = 0;
    if (current && current->GetGroup() != 0) {
        // What is taken back comes from the worn element, the rest from the choice. With worn 5/2
        // and chosen 8/7 (group/colour), reverting the group looks for 5/7; reverting the colour
        // after that looks for 5/2, and if this is the worn element the choice becomes 0.
        IntrusivePtr<UnitFaceElement> found =
            faces.FindByGroupColor(group != 0 ? current->GetGroup() : chosen->GetGroup(),
                                   color != 0 ? current->GetColor() : chosen->GetColor());
        if (found && found->GetId() != current->GetId())
            next = found->GetId();
    }
    m_chosenFaceIds[unit][slot] = next;
    LogLine(LogLevel::Hint) << next;
    return true;
}

void ShopOrder::Write(BaseFile& file) const
{
    Write16Count(file, m_stuffIds);
    Write16Count(file, m_abilityIds);
    // Unit ids and choices have no count in front, so changing UnitCount or FaceSlotCount changes
    // the message layout. The worn ids are not sent.
    for (int64_t id : m_unitIds)
        WriteField(file, id);
    for (const auto& unit : m_chosenFaceIds)
        for (int32_t id : unit)
            WriteField(file, id);
}
