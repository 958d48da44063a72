#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "client/screens/shop/ShopRules.h"
#include "client/units/ShopOrder.h"
#include "client/units/UnitFaceManager.h"
#include "core/IntrusivePtr.h"
#include "gui/ListWidget.h"
#include "gui/Screen.h"
#include "scene/SceneNode.h"

class GameClient;

// The cart of the open shop: one row per stuff or ability id (with its
// count) and per changed face slot, the cash and the total. A row can be
// taken out of the shop's order; buy hands the order to the shop, which
// sends it. Opened above the shop by its checkout button; a checkout
// without its layout or without a shop closes itself.
class CheckOutScreen : public Screen {
public:
    explicit CheckOutScreen(GameClient& client);
    ~CheckOutScreen() override;

    // A checkout without its layout leaves at its first run.
    void Update() override;

    // The values and buttons; closes the checkout once the shop is locked.
    void Refresh() override;
    // The rows rebuilt from the order, keeping the top row and the selection.
    void Fill();
    void BuildEntries();
    void UpdateValues();
    // Takes one piece of the selected row (a face row: the slot's change)
    // out of the order.
    void RemoveSelected();

    static void OnBuyButton(IntrusivePtr<GUIComponent> component, int32_t x, int32_t y);
    static void OnRemoveButton(IntrusivePtr<GUIComponent> component, int32_t x, int32_t y);
    static void OnRechargeButton(IntrusivePtr<GUIComponent> component, int32_t x, int32_t y);
    static void OnCloseButton(IntrusivePtr<GUIComponent> component, int32_t x, int32_t y);
    static void OnListClick(IntrusivePtr<ListWidget> list, int32_t index);

    const std::vector<CheckOutEntry>& GetEntries() const { return m_entries; }
    const IntrusivePtr<ListWidget>& GetList() const { return m_list; }
    int32_t GetTotal() const { return m_total; }

private:
    // The row's picture and hint; false for an id the repositories do not know.
    bool BuildRow(const CheckOutEntry& entry, IntrusivePtr<SceneNode>& row, std::string& hint) const;
    void CloseSelf();

    GameClient& m_client;
    IntrusivePtr<ShopOrder> m_order;
    int32_t m_total = 0;
    IntrusivePtr<GUIComponent> m_buyButton;
    IntrusivePtr<GUIComponent> m_removeButton;
    std::array<IntrusivePtr<UnitFaceManager>, ShopOrder::UnitCount> m_figures;
    std::array<IntrusivePtr<SceneNode>, ShopOrder::UnitCount> m_faceNodes;
    IntrusivePtr<ListWidget> m_list;
    std::vector<CheckOutEntry> m_entries;
    bool m_closing = false;
};
