// The entries of the shop's pages and what selecting one shows.
#include <set>

#include "client/items/ItemHints.h"
#include "client/items/PlayerAbility.h"
#include "client/items/StuffKinds.h"
#include "client/items/StuffRepository.h"
#include "client/items/StuffUpgrade.h"
#include "client/items/WeaponPrototype.h"
#include "client/protocol/GameClient.h"
#include "client/screens/shop/ShopScreen.h"
#include "client/units/UnitFaceRepository.h"
#include "core/Log.h"
#include "gui/LanguageManager.h"
#include "scene/NodeFactory.h"
#include "scene/QuadGeometry.h"

namespace {

// The marks an entry can carry on top of its picture: both layouts are loaded once more for each
// entry that needs one, and an entry stays usable without them when the layout yields no node.
constexpr const char* kBasketFile = "/object/iconbasket.xml";
constexpr const char* kSelectorFile = "/object/selector-shop.xml";
// Stands where the price digits would be on a face or colour entry the selected unit already
// wears.
constexpr const char* kOwnedMark = "#{btn_ok}";
constexpr const char* kUsableMark = "#{!0xFF22FF22}#{btn_ok}";
// A stuff price lies in front of the icon's status marks: the red cross of
// an item the unit cannot use reaches into the cell's price corner.
constexpr float kStuffPriceDepth = -2.0f;

// Id 0 means an empty slot and yields a null pointer without asking the repository. Callers can
// therefore pass the order's or the face's slot value straight in and test only the result.
IntrusivePtr<UnitFaceElement> FindFace(int32_t id)
{
    return id != 0 ? UnitFaceRepository::Instance()->Find(id) : IntrusivePtr<UnitFaceElement>();
}

// Guards every use of a category as an index into a unit's previewed face. FillFacePage hands on
// slot -1 when it knew none of its ids, and that must not reach the array.
bool IsFaceSlot(int32_t slot)
{
    return slot >= 0 && slot < FaceSlotCount;
}

// Gives -1 for an id that has no prototype.
int32_t KindOf(int32_t id)
{
    IntrusivePtr<StuffPrototype> prototype = StuffRepository::Instance()->FindStuffPrototype(int16_t(id));
    return prototype ? prototype->GetKind() : -1;
}

// The cast gives null both for an unknown id and for stuff that is no weapon, so either simply
// answers false. The local pointer keeps the prototype alive while the raw one is used.
bool WeaponTakes(int32_t weapon, int32_t supply)
{
    IntrusivePtr<StuffPrototype> prototype = StuffRepository::Instance()->FindStuffPrototype(int16_t(weapon));
    const WeaponPrototype* found = dynamic_cast<const WeaponPrototype*>(prototype.Get());
    return found && found->AcceptsSupply(supply);
}

// An upgrade names the prototype a given weapon turns into once it is installed; 0 means it has
// none for that weapon, and so does not fit.
bool UpgradeFits(int32_t upgrade, int32_t weapon)
{
    IntrusivePtr<StuffPrototype> prototype = StuffRepository::Instance()->FindStuffPrototype(int16_t(upgrade));
    const StuffUpgrade* found = dynamic_cast<const StuffUpgrade*>(prototype.Get());
    return found && found->GetInstalledProtoId(int16_t(weapon)) != 0;
}

// Whether the entry id goes with the selected stuff other: a weapon and its
// supply, or a weapon and an upgrade that fits it, either way round.
bool FitsSelected(int32_t id, int32_t other)
{
    // Each branch sorts the pair into the order its helper expects, the weapon first for
    // WeaponTakes and the upgrade first for UpgradeFits, whichever of the two is the selected one.
    // Two weapons, or any pair not listed, never match.
    const int32_t kind = KindOf(id);
    const int32_t otherKind = KindOf(other);
    if (otherKind == StuffSupply && kind == StuffWeapon)
        return WeaponTakes(id, other);
    if (otherKind == StuffWeapon && kind == StuffSupply)
        return WeaponTakes(other, id);
    if (otherKind == StuffWeapon && kind == StuffUpgradeKind)
        return UpgradeFits(id, other);
    if (otherKind == StuffUpgradeKind && kind == StuffWeapon)
        return UpgradeFits(other, id);
    return false;
}

IntrusivePtr<SceneNode> TextNode(const std::string& text, int32_t shadowType)
{
    return ShopTextNode(text, 1, 0xFFFFFFFF, shadowType);
}

} // namespace

// Without any font the node comes back empty instead of null, so callers can place it and attach
// it without a test.
IntrusivePtr<SceneNode> ShopTextNode(const std::string& text, int32_t font, uint32_t colour, int32_t shadowType)
{
    IntrusivePtr<SceneNode> node = new SceneNode();
    if (IntrusivePtr<Font> face = LanguageManager::Instance()->GetFontOrFirst(font))
        face->BuildText(text, node, colour, shadowType, 0xFF000000, true);
    return node;
}

// The text is aligned by its right and bottom edges, so a longer price grows leftwards from the
// given point and not out of the cell. z decides what the price is drawn in front of, which is why
// stuff entries pass their own depth.
void ShopScreen::AddPriceText(SceneNode& view, const std::string& text, float x, float y, float z, float alignX,
                              float alignY) const
{
    IntrusivePtr<SceneNode> node = TextNode(text, 0);
    node->SetPositionXYZ(x, y, z);
    view.AddChild(node);
    node->SetAlignedPosition(Vector2(alignX, alignY), kAlignRight, kAlignBottom);
}

// A single piece gets the bare basket; from two on, the count is added, such as "x3". The count
// hangs on the basket node, so moving the basket moves both.
void ShopScreen::AddBasket(SceneNode& view, float x, float y, int32_t count) const
{
    IntrusivePtr<SceneNode> basket = NodeFactory::Instance()->CreateNode(kBasketFile);
    if (!basket)
        return;
    basket->SetPositionXYZ(x, y, -1.0f);
    if (count > 1) {
        IntrusivePtr<SceneNode> text = TextNode("x" + std::to_string(count), 0);
        text->SetPositionXYZ(10.0f, -8.0f, -1.0f);
        basket->AddChild(text);
    }
    view.AddChild(basket);
}

// Ids that give no entry are skipped, so the list can be shorter than the category and a row's
// index is no index into itemIds. other is the selected stuff whose partners are to be marked, or
// 0 for none.
void ShopScreen::FillStuffPage(const ShopCategory& category, uint16_t other)
{
    for (uint16_t id : category.itemIds)
        if (IntrusivePtr<ListItemData> entry = CreateStuffEntry(id, other))
            m_lists[ShopAssortment::StuffPart]->AddItem(entry);
}

IntrusivePtr<ListItemData> ShopScreen::CreateStuffEntry(uint16_t id, uint16_t other)
{
    const ShopPart* part = GetPart(ShopAssortment::StuffPart);
    IntrusivePtr<ShopItem> item = part ? part->FindShopItem(id) : nullptr;
    // An entry needs both a place in the assortment, which gives the price, and a prototype, which
    // gives the picture and hint. Only the second lack is logged.
    if (!item)
        return nullptr;
    StuffItem stuff;
    stuff.SetPrototype(id);
    if (!stuff.GetPrototype()) {
        LogLine(LogLevel::Warning) << "Shop: unknown stuff " << id;
        return nullptr;
    }
    // The selected unit's values go into the picture, the hint and the basket count, so an entry
    // holds for that unit alone and is out of date once another one is selected.
    const StatBlock* block = &m_unitBlocks[m_selectedUnit];
    // The price takes the cell's bottom right: a stack's count goes left,
    // so the two never run together.
    IntrusivePtr<SceneNode> view = stuff.BuildView(block, m_playerLevel, true, StuffItem::CountCorner::Left);
    // The price, the selector and the basket all need a parent, so stuff without a picture still
    // gets an empty node.
    if (!view)
        view = new SceneNode();
    if (other != 0 && FitsSelected(id, other))
        if (IntrusivePtr<SceneNode> selector = NodeFactory::Instance()->CreateNode(kSelectorFile))
            view->AddChild(selector);
    // The colour of the price depends on the cart total and the cash at the time of building;
    // after either changes, the entry must be built again to show the right one.
    AddPriceText(*view, PriceMarkup(m_cartTotal, item->price, GetCash()) + std::to_string(item->price) + "#{ec}",
                 0.0f, 17.0f, kStuffPriceDepth, 65.0f, 34.0f);
    const int32_t count = m_order->CountEntries(ShopOrder::StuffEntry, id, m_selectedUnit);
    if (count > 0)
        AddBasket(*view, -55.0f, -23.0f, count);
    return new ListItemData(view, BuildStuffHint(stuff, block, nullptr, m_playerLevel, nullptr, true, false), id);
}

// Builds the page in two passes: first the face entries, gathering colours on the way, then one
// entry per colour. The set drops duplicates and hands the colours over in ascending order, so
// many faces sharing a colour still give one swatch.
void ShopScreen::FillFacePage(const ShopCategory& category)
{
    int32_t slot = -1;
    std::set<int32_t> colours;
    for (uint16_t id : category.itemIds) {
        IntrusivePtr<UnitFaceElement> element = FindFace(id);
        // The slot comes from the first id the repository knows, even if that element gets no
        // entry itself. All colour entries of the page are compared with what the unit wears in
        // this one slot.
        if (slot < 0 && element)
            slot = element->GetCategory();
        // Colours are gathered only for ids that got an entry, so an element for the other gender,
        // or one that is not sold, brings no swatch with it.
        if (IntrusivePtr<ListItemData> entry = CreateFaceEntry(id)) {
            UnitFaceRepository::Instance()->CollectColors(id, colours);
            m_lists[ShopAssortment::FacePart]->AddItem(entry);
        }
    }
    for (int32_t colour : colours) {
        // The upper bound protects the cast to 8 bits below: 257 would otherwise be offered as
        // colour 1.
        if (colour <= 0 || colour > 0xFF) {
            // Colour 0 is "any colour" to every face look-up: such an entry
            // could neither be previewed nor bought as what it shows.
            LogLine(LogLevel::Warning) << "Shop: no entry for face colour " << colour;
            continue;
        }
        if (IntrusivePtr<ListItemData> entry = CreateColourEntry(uint8_t(colour), slot))
            m_lists[ShopAssortment::FacePart]->AddItem(entry);
    }
}

// An element for gender 0 suits both; any other must match the wanted one. Elements with a group
// are priced, marked and selected by that group, those without by their own id.
IntrusivePtr<ListItemData> ShopScreen::CreateFaceEntry(int32_t id)
{
    IntrusivePtr<UnitFaceElement> element = FindFace(id);
    if (!element || (element->GetForGender() != 0 && element->GetForGender() != WantedGender()))
        return nullptr;
    const ShopPart* part = GetPart(ShopAssortment::FacePart);
    if (!part)
        return nullptr;
    const int32_t unit = m_selectedUnit;
    const int32_t slot = element->GetCategory();
    IntrusivePtr<UnitFaceElement> current = FindFace(m_order->GetCurrentFaceElement(unit, slot));
    IntrusivePtr<UnitFaceElement> choice = FindFace(m_order->GetChosenFaceElement(unit, slot));
    const UnitFace face = GetUnitFace(unit);
    const int32_t group = element->GetGroup();
    int32_t price = 0;
    bool inCart = false;
    bool owned = false;
    if (group != 0) {
        IntrusivePtr<ShopGroupItem> item = part->FindShopGroupItem(group);
        if (!item)
            return nullptr;
        price = item->price;
        // The basket marks a change of group, not just any change in the slot. If the current
        // element is of group 5 and the chosen one is group 5 in another colour, this stays false
        // and the colour's entry carries the basket instead.
        inCart = choice && choice->GetGroup() == group && !(current && current->GetGroup() == group);
        IntrusivePtr<UnitFaceElement> worn = IsFaceSlot(slot) ? FindFace(face.GetSlotElement(slot)) : nullptr;
        owned = worn && worn->GetGroup() == group;
    } else {
        // The assortment looks up 16-bit ids. A larger id must be turned away before the cast, or
        // 65537 would be sold at the price of item 1.
        IntrusivePtr<ShopItem> item = id <= 0xFFFF ? part->FindShopItem(uint16_t(id)) : nullptr;
        if (!item)
            return nullptr;
        price = item->price;
        inCart = m_order->CountEntries(ShopOrder::FaceEntry, id, unit) > 0;
        owned = face.UsesElement(id);
    }
    IntrusivePtr<SceneNode> view = BuildHairView(*element);
    const std::string markup = PriceMarkup(m_cartTotal, price, GetCash());
    AddPriceText(*view, markup + (owned ? std::string(kOwnedMark) : std::to_string(price) + "#{ec}"), 0.0f, 20.0f,
                 -1.0f, 65.0f, 42.0f);
    if (inCart)
        AddBasket(*view, -55.0f, -28.0f, 1);
    if (element->IsRemover()) {
        IntrusivePtr<SceneNode> remover = TextNode("#{btn_swap}", -1);
        remover->SetPositionXYZ(30.0f, -28.0f, -1.0f);
        view->AddChild(remover);
    }
    // The value tells ShowFaceSelection what was picked: an element of group 12 gives 2000012, one
    // without a group gives its plain id, such as 345.
    return ListItemData::WithValue(view, element->BuildText(), group != 0 ? ShopGroupValue(group) : id);
}

// A swatch stands for a colour in any group, so its price comes from the assortment's colour items
// and its state from comparing colours only.
IntrusivePtr<ListItemData> ShopScreen::CreateColourEntry(uint8_t colour, int32_t slot)
{
    const ShopPart* part = GetPart(ShopAssortment::FacePart);
    IntrusivePtr<ShopColorItem> item = part ? part->FindShopColorItem(colour) : nullptr;
    if (!item)
        return nullptr;
    IntrusivePtr<SceneNode> view = new SceneNode();
    QuadGeometry swatch(40.0f, 40.0f, -1.0f, -1.0f);
    swatch.SetColour(uint32_t(item->displayColor));
    view->SetQuad(swatch);
    const int32_t unit = m_selectedUnit;
    // With slot -1 nothing counts as worn, and the entry shows its price.
    IntrusivePtr<UnitFaceElement> worn = IsFaceSlot(slot) ? FindFace(GetUnitFace(unit).GetSlotElement(slot)) : nullptr;
    const bool owned = worn && worn->GetColor() == colour;
    AddPriceText(*view,
                 PriceMarkup(m_cartTotal, item->price, GetCash()) +
                     (owned ? std::string(kOwnedMark) : std::to_string(item->price) + "#{ec}"),
                 0.0f, 20.0f, -1.0f, 65.0f, 39.0f);
    IntrusivePtr<UnitFaceElement> choice = FindFace(m_order->GetChosenFaceElement(unit, slot));
    IntrusivePtr<UnitFaceElement> current = FindFace(m_order->GetCurrentFaceElement(unit, slot));
    // The counterpart of the group test in CreateFaceEntry: the basket appears only if the order's
    // choice brings this colour in. A change of group that keeps the colour leaves the swatch
    // unmarked.
    if (choice && choice->GetColor() == colour && !(current && current->GetColor() == colour))
        AddBasket(*view, -55.0f, -23.0f, 1);
    // Colour 7 takes its hint from the text "faceelement.color7".
    const std::string hint =
        LanguageManager::Instance()->GetLocalText("faceelement.color" + std::to_string(int32_t(colour)));
    return ListItemData::WithValue(view, hint, ShopColourValue(colour));
}

void ShopScreen::FillAbilityPage(const ShopCategory& category)
{
    for (uint16_t id : category.itemIds)
        if (IntrusivePtr<ListItemData> entry = CreateAbilityEntry(id))
            m_lists[ShopAssortment::AbilityPart]->AddItem(entry);
}

IntrusivePtr<ListItemData> ShopScreen::CreateAbilityEntry(uint16_t id)
{
    const ShopPart* part = GetPart(ShopAssortment::AbilityPart);
    IntrusivePtr<ShopItem> item = part ? part->FindShopItem(id) : nullptr;
    // Abilities are looked up by a signed 16-bit id, so anything above 0x7FFF would turn negative
    // in the cast below and is refused here.
    if (!item || id > 0x7FFF)
        return nullptr;
    IntrusivePtr<PlayerAbility> ability = StuffRepository::Instance()->FindPlayerAbility(int16_t(id));
    if (!ability)
        return nullptr;
    IntrusivePtr<SceneNode> view = ability->BuildView(false);
    const Vector3 at = view->GetPosition();
    // Only x moves; the height and depth set by the ability's own view are kept. The price and
    // basket are added to the moved view and so are placed relative to it.
    view->SetPositionXYZ(at.x - 20.0f, at.y, at.z);
    IntrusivePtr<SceneNode> price = TextNode(PriceMarkup(m_cartTotal, item->price, GetCash()) +
                                                 std::to_string(item->price) + "#{ec}",
                                             0);
    view->AddChild(price);
    price->SetAlignedPosition(Vector2(65.0f, 40.0f), kAlignRight, kAlignBottom);
    const int32_t count = m_order->CountEntries(ShopOrder::AbilityEntry, id, m_selectedUnit);
    if (count > 0)
        AddBasket(*view, -55.0f, -27.0f, count);
    return new ListItemData(view, ability->GetLocalName(), id);
}

// Sends a picked value on by the current part and returns false for one the part cannot show.
// Faces go first because they alone accept colour and group values; the other parts need a plain
// id that fits into 16 bits. An ability has no preview, so only its buttons are set.
bool ShopScreen::ShowSelection(int64_t value)
{
    const ShopValue entry = ClassifyShopValue(value);
    if (m_currentPart == ShopAssortment::FacePart)
        return ShowFaceSelection(value);
    if (entry.kind != ShopValueKind::Plain || entry.key > 0xFFFF)
        return false;
    if (m_currentPart == ShopAssortment::StuffPart)
        return ShowStuffSelection(entry.key);
    const int32_t count = m_order->CountEntries(ShopOrder::AbilityEntry, entry.key, m_selectedUnit);
    m_delButton->SetVisible(count > 0);
    m_addButton->SetEnabled(true);
    return true;
}

// Beyond the buttons this does two things of different reach: the usable marks are worked out for
// every unit, while the preview is changed for the selected unit only.
bool ShopScreen::ShowStuffSelection(int32_t id)
{
    const int32_t unit = m_selectedUnit;
    const int32_t count = m_order->CountEntries(ShopOrder::StuffEntry, id, unit);
    if (m_delButton)
        m_delButton->SetVisible(count > 0);
    if (m_addButton)
        m_addButton->SetEnabled(true);
    StuffItem stuff;
    stuff.SetPrototype(uint16_t(id));
    const ImplantantPrototype* implant = dynamic_cast<const ImplantantPrototype*>(stuff.GetPrototype().Get());
    for (int32_t position = 0; position < kUnitCount; ++position) {
        bool usable = stuff.MeetsRequirements(&m_unitBlocks[position], m_playerLevel, false);
        const IntrusivePtr<Unit>& record = GetLobby().units[position];
        // An implant that grants a perk has to pass a second test: the unit must not have the perk
        // yet and must be able to take it. For a unit without a record or stats this test is left
        // out and the plain requirements decide.
        if (usable && implant && implant->GetPerk() && record && record->GetStats()) {
            const int16_t perk = implant->GetPerk()->GetId();
            usable = !record->GetStats()->HasPerk(uint16_t(perk)) &&
                     record->GetStats()->CanTakePerk(perk, m_playerLevel, false);
        }
        if (m_stuffStatus[size_t(position)])
            m_stuffStatus[size_t(position)]->SetCaption(
                usable ? kUsableMark : LanguageManager::Instance()->GetLocalText("Screen.Shop.cannotuse"));
    }
    // Weapons and upgrades share one preview place, so picking one replaces the other, while
    // armour has its own. Stuff of other kinds leaves both as they were.
    const int32_t kind = stuff.GetKind();
    if (kind == StuffWeapon || kind == StuffUpgradeKind)
        m_weaponPreview[unit] = int16_t(id);
    else if (kind == StuffArmor)
        m_armourPreview[unit] = int16_t(id);
    return true;
}

// Updates the previewed face and the two buttons. A plain id goes into its slot as it is; a group
// or a colour is only half an element and must first be joined with the other half.
bool ShopScreen::ShowFaceSelection(int64_t value)
{
    const ShopValue entry = ClassifyShopValue(value);
    UnitFaceRepository& faces = *UnitFaceRepository::Instance();
    const int32_t unit = m_selectedUnit;
    const UnitFace face = GetUnitFace(unit);
    if (entry.kind == ShopValueKind::Plain) {
        IntrusivePtr<UnitFaceElement> element = FindFace(entry.key);
        if (!element || !IsFaceSlot(element->GetCategory()))
            return false;
        m_chosenFace[unit][element->GetCategory()] = entry.key;
        if (!face.UsesElement(entry.key)) {
            const int32_t count = m_order->CountEntries(ShopOrder::FaceEntry, entry.key, unit);
            m_delButton->SetVisible(count > 0);
            // A face element goes into the order once at most, so it can be added only while it is
            // not there.
            m_addButton->SetEnabled(count == 0);
        }
        return true;
    }
    if (entry.kind == ShopValueKind::Invalid)
        return false;
    const bool group = entry.kind == ShopValueKind::Group;
    // A 0 for the missing half matches any, so this finds some element of the group or colour.
    // Only its slot is used from here on.
    IntrusivePtr<UnitFaceElement> first = group ? faces.FindByGroupColor(entry.key, 0)
                                                : faces.FindByGroupColor(0, entry.key);
    if (!first || !IsFaceSlot(first->GetCategory()))
        return false;
    const int32_t slot = first->GetCategory();
    // The preview goes before the worn element, so that picks add up. With group 2 in colour 1
    // worn, picking group 5 previews group 5 in colour 1, and then picking colour 3 previews group
    // 5 in colour 3.
    int32_t base = m_chosenFace[unit][slot];
    if (base == 0)
        base = face.GetSlotElement(slot);
    if (IntrusivePtr<UnitFaceElement> shown = FindFace(base)) {
        // The preview keeps the other half of what the unit wears or previews.
        IntrusivePtr<UnitFaceElement> variant = group ? faces.FindByGroupColor(entry.key, shown->GetColor())
                                                      : faces.FindByGroupColor(shown->GetGroup(), entry.key);
        // When the two halves do not exist together, the preview keeps what it showed.
        if (variant)
            m_chosenFace[unit][slot] = variant->GetId();
    }
    // The buttons look at different things: adding is barred when the unit already wears this
    // group or colour, and deleting is offered when the order's choice for the slot has it. An
    // empty slot bars nothing.
    IntrusivePtr<UnitFaceElement> current = FindFace(face.GetSlotElement(slot));
    IntrusivePtr<UnitFaceElement> choice = FindFace(m_order->GetChosenFaceElement(unit, slot));
    if (group) {
        m_addButton->SetEnabled(!current || current->GetGroup() != entry.key);
        m_delButton->SetVisible(choice && choice->GetGroup() == entry.key);
    } else {
        m_addButton->SetEnabled(!current || current->GetColor() != entry.key);
        m_delButton->SetVisible(choice && choice->GetColor() == entry.key);
    }
    return true;
}
