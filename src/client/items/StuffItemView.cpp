// The pictures of items: the icon with its status marks, and the weapon icon
// with its ammunition.
#include "client/items/GameContainer.h"
#include "client/items/NameTables.h"
#include "client/items/StuffItem.h"
#include "client/items/StuffRepository.h"
#include "client/items/WeaponPrototype.h"
#include "core/Core.h"
#include "core/TextUtil.h"
#include "gui/LanguageManager.h"
#include "scene/NodeFactory.h"

namespace {

const char* const DisabledObject = "/object/status/disabled.xml";
const char* const ModifiedObject = "/object/status/modstuff.xml";

const uint32_t kWornTint = 0xFFFF2200;
// An upgrade's picture lies on its weapon's, in front of it and behind the
// status marks.
const float kUpgradeDepth = -0.1f;
// White on a dark shadow: readable on light pictures and dark lists alike.
const uint32_t kCountColour = 0xFFFFFFFF;
const uint32_t kCountShadowColour = 0xFF000000;
const uint32_t kMissingAmmoColour = 0x60000000;

// A count in font 0, its bottom edge and its right (or left) edge on the
// corner, in front of the icon.
IntrusivePtr<SceneNode> BuildCountText(int32_t count, const Vector2& corner, int32_t alignX = kAlignRight)
{
    // Without a font the node stays empty but is still returned, so callers can add it without a
    // null check.
    IntrusivePtr<SceneNode> text(new SceneNode());
    IntrusivePtr<Font> font = LanguageManager::Instance()->GetFontOrFirst(0);
    if (font)
        font->BuildText(IntToString(count), text, kCountColour, 0, kCountShadowColour, false);
    // Nearer than the ammunition pictures at -1 and the disabled mark at -1.1, so the number stays
    // readable over both.
    text->SetPositionXYZ(0.0f, 0.0f, -2.0f);
    text->SetAlignedPosition(corner, alignX, kAlignBottom);
    return text;
}

// Wears show once little is left: under a quarter and at most 15 points, or
// at most 5 points of a larger maximum.
bool LooksWorn(int16_t attrition, int16_t maximum)
{
    // Covers items that do not wear, whose maximum is 0, and so also keeps the division below from
    // dividing by zero.
    if (maximum <= 1)
        return false;
    // With a maximum of 40, 9 points look worn (0.225) and 10 do not (0.25). With 200, 16 points
    // are a small share but over the limit of 15. With 8, 5 points look worn through the second
    // test alone.
    return (float(attrition) / float(maximum) < 0.25f && attrition <= 15) || (attrition <= 5 && maximum > 5);
}

} // namespace

// The picture, its upgrades and the status marks go under view, while the stack count goes under
// root beside it, out of reach of the worn tint.
IntrusivePtr<SceneNode> StuffItem::BuildView(const StatBlock* block, int16_t level, bool showMarks,
                                             CountCorner countCorner) const
{
    // Also covers an item without a prototype, so the code below may use m_prototype freely.
    IntrusivePtr<SceneNode> view = m_prototype ? m_prototype->BuildVisual() : nullptr;
    if (!view)
        return nullptr;
    IntrusivePtr<SceneNode> root(new SceneNode());
    if (GetKind() == StuffWeapon) {
        for (int32_t slot = 0; size_t(slot) < UpgradeSlotCount; ++slot) {
            const uint16_t id = GetUpgradeProtoId(slot);
            IntrusivePtr<StuffPrototype> upgrade =
                id != 0 ? StuffRepository::Instance()->FindStuffPrototype(int16_t(id)) : nullptr;
            IntrusivePtr<SceneNode> picture = upgrade ? upgrade->BuildVisual() : nullptr;
            if (picture) {
                const Vector3& at = picture->GetPosition();
                // The offset is added to the picture's own depth rather than replacing it.
                picture->SetPositionXYZ(at.x, at.y, at.z + kUpgradeDepth);
                view->AddChild(picture);
            }
        }
        view->SetAlignedPosition(Vector2(0.0f, 0.0f), kAlignCentre, kAlignCentre);
    } else if (GetKind() == StuffUpgradeKind && showMarks) {
        IntrusivePtr<SceneNode> mark = NodeFactory::Instance()->CreateNode(UpgradeIconObject);
        if (mark)
            view->AddChild(mark);
    }
    view->SetVivid(true);
    // Comes after the upgrades join the view and before the marks below do, so the tint is given
    // to a tree of pictures, not of marks.
    if (LooksWorn(m_attrition, GetMaxAttrition()))
        view->SetColourTree(kWornTint, true);
    // The stricter throwing rule is not asked for here. A null block with level 0 passes every
    // rule, which is how the ammunition pictures in CreateItemIcon avoid this mark.
    if (!MeetsRequirements(block, level, false)) {
        IntrusivePtr<SceneNode> mark = NodeFactory::Instance()->CreateNode(DisabledObject);
        if (mark) {
            mark->SetPositionXYZ(0.0f, 0.0f, -1.1f);
            view->AddChild(mark);
        }
    }
    if (m_modification.GetLevel() != 0) {
        IntrusivePtr<SceneNode> mark = NodeFactory::Instance()->CreateNode(ModifiedObject);
        if (mark) {
            mark->SetColour(GetQualityColour());
            view->AddChild(mark);
        }
    }
    root->AddChild(view);
    // Asks whether the prototype stacks, not how many are left: a stack worn down to one item
    // still shows its 1.
    if (showMarks && m_prototype->GetCount() > 1) {
        if (countCorner == CountCorner::Left)
            root->AddChild(BuildCountText(m_count, Vector2(-33.0f, 23.0f), kAlignLeft));
        else
            root->AddChild(BuildCountText(m_count, Vector2(33.0f, 23.0f)));
    }
    root->SetTimer(Core::Instance()->GetSystemTimer(), true, true);
    root->SetLayer(view->GetLayer(), true);
    return root;
}

// The icon is built without marks for the stack, so the ammunition count has the corner to itself.
// The not-allowed and modified marks still appear, as BuildView adds them regardless.
IntrusivePtr<SceneNode> CreateItemIcon(const StuffItem& item, const GameContainer* container, const StatBlock* block,
                                       int16_t level)
{
    const WeaponPrototype* weapon = item.GetWeaponPrototype();
    if (weapon == nullptr)
        return nullptr;
    IntrusivePtr<SceneNode> icon = item.BuildView(block, level, false);
    if (!icon)
        return nullptr;
    if (item.UsesAmmo()) {
        // No container is treated like an empty one: the total stays 0 and the ammunition is shown
        // dimmed.
        IntrusivePtr<StuffItem> ammo = container ? container->FindAmmoFor(item.GetPrototype()) : nullptr;
        int32_t total = 0;
        if (ammo) {
            // Counts by prototype id, so the number covers the container's stock of that kind and
            // not just the stack that was found.
            container->CountStuff(ammo->GetPrototypeId(), total);
        } else {
            // Missing ammunition shows the first kind the weapon takes, dimmed.
            ammo = new ItemHintSource();
            // Index 0 exists because UsesAmmo was true, which means the supply list is not empty.
            ammo->SetPrototype(uint16_t(weapon->GetSupplies()[0]));
        }
        IntrusivePtr<SceneNode> picture = ammo->BuildView(nullptr, 0, false);
        if (picture) {
            picture->SetScaleUniform(0.5f);
            // Both inside a 120-pixel slot's frame, clear of its border.
            picture->SetPositionXYZ(36.0f, 17.0f, -1.0f);
            // The number is attached to the icon and not to the picture, so the picture's half
            // scale does not shrink it.
            if (total > 0)
                icon->AddChild(BuildCountText(total, Vector2(52.0f, 33.0f)));
            else
                picture->SetColourTree(kMissingAmmoColour, true);
            icon->AddChild(picture);
        }
    }
    const uint16_t launcherId = item.GetUpgradeProtoId(StuffItem::kGrenadeLauncherSlot);
    // Unlike the main ammunition, missing grenades are not hinted at: without a container or a
    // matching stack nothing is added.
    if (launcherId != 0 && container != nullptr) {
        IntrusivePtr<StuffPrototype> launcher = StuffRepository::Instance()->FindStuffPrototype(int16_t(launcherId));
        IntrusivePtr<StuffItem> grenades = container->FindAmmoFor(launcher);
        IntrusivePtr<SceneNode> picture = grenades ? grenades->BuildView(nullptr, 0, false) : nullptr;
        if (picture) {
            int32_t total = 0;
            container->CountStuff(grenades->GetPrototypeId(), total);
            picture->SetScaleUniform(0.4f);
            picture->SetPositionXYZ(20.0f, 19.0f, -1.0f);
            icon->AddChild(picture);
            icon->AddChild(BuildCountText(total, Vector2(34.0f, 33.0f)));
        }
    }
    icon->SetVivid(true);
    return icon;
}
