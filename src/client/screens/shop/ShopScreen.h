#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "client/items/NameTables.h"
#include "client/items/StatBlock.h"
#include "client/screens/shop/ShopRules.h"
#include "client/units/ShopOrder.h"
#include "client/units/UnitFaceManager.h"
#include "core/IntrusivePtr.h"
#include "gui/ListWidget.h"
#include "gui/Screen.h"
#include "gui/TransitionScreen.h"
#include "scene/SceneNode.h"

class GameClient;
class ShopPart;
struct LobbyData;

// The shop: stuff, face changes and player abilities for the squad's three
// units, in three parts with category and sub-category tabs. The player
// fills a cart (the screen's ShopOrder) with the add and delete buttons,
// previews weapons, armour and faces on the selected unit's figure and
// buys in the checkout. Every way out sends the order request (with the
// cart only from the checkout's buy) and asks for the location again, once:
// the location's answer replaces the screen.
class ShopScreen : public Screen {
public:
    static constexpr int32_t kPartCount = ShopAssortment::PartCount;
    static constexpr int32_t kUnitCount = ShopOrder::UnitCount;
    static constexpr const char* kSwitchSound = "/sound/switchweapon.ogg";

    // On the program's game client.
    ShopScreen();
    explicit ShopScreen(GameClient& client);
    ~ShopScreen() override;

    // After the server's cash or shop data: the free storage, the page, an
    // open checkout; a locked shop is left.
    void UpdateCash();
    // Sends the order request (with the cart when withOrder) and the
    // location request; only the first call sends anything.
    void SendOrder(bool withOrder);
    // The cart summary and the buttons, then the page of the current part
    // rebuilt; a new page starts at the top without a selection.
    void ShowPage();
    void UpdateState();
    void RebuildFigure();
    void SelectUnit(int32_t index);
    void SelectPart(int32_t part);
    void SelectCategory(int32_t index);
    void SelectSubCategory(int32_t index);
    void UpdateTabs();
    void RotateFigure(bool right);
    // The add (true) or delete button on the selected entry: false when
    // nothing is selected, a check refused (one message box) or the
    // ability is unknown.
    bool CheckPurchase(bool add);

    // Handlers.
    static void OnExitButton(IntrusivePtr<GUIComponent> component, int32_t x, int32_t y);
    static void OnAddButton(IntrusivePtr<GUIComponent> component, int32_t x, int32_t y);
    static void OnDelButton(IntrusivePtr<GUIComponent> component, int32_t x, int32_t y);
    static void OnRechargeButton(IntrusivePtr<GUIComponent> component, int32_t x, int32_t y);
    static void OnRotateButton(IntrusivePtr<GUIComponent> component, int32_t x, int32_t y);
    static void OnCheckOutButton(IntrusivePtr<GUIComponent> component, int32_t x, int32_t y);
    static void OnPartTab(IntrusivePtr<GUIComponent> component, int32_t x, int32_t y);
    static void OnCategoryTab(IntrusivePtr<GUIComponent> component, int32_t x, int32_t y);
    static void OnSubCategoryTab(IntrusivePtr<GUIComponent> component, int32_t x, int32_t y);
    static void OnRefreshFaceButton(IntrusivePtr<GUIComponent> component, int32_t x, int32_t y);
    static void OnUnitIcon(IntrusivePtr<GUIComponent> component, int32_t x, int32_t y);
    static void OnListRelease(IntrusivePtr<ListWidget> list, int32_t index);
    static void OnListDoubleClick(IntrusivePtr<ListWidget> list, int32_t index);
    static void OnListRightClick(IntrusivePtr<ListWidget> list, int32_t index);

    // Pages (ShopEntries.cpp): the entries of a category, built on a
    // cleared list of the current part. Null for ids the shop or the
    // repositories do not know.
    void FillStuffPage(const ShopCategory& category, uint16_t other);
    void FillFacePage(const ShopCategory& category);
    void FillAbilityPage(const ShopCategory& category);
    IntrusivePtr<ListItemData> CreateStuffEntry(uint16_t id, uint16_t other);
    IntrusivePtr<ListItemData> CreateFaceEntry(int32_t id);
    IntrusivePtr<ListItemData> CreateColourEntry(uint8_t colour, int32_t slot);
    IntrusivePtr<ListItemData> CreateAbilityEntry(uint16_t id);

    GameClient& GetClient() const { return m_client; }
    const IntrusivePtr<ShopOrder>& GetOrder() const { return m_order; }
    int32_t GetCurrentPart() const { return m_currentPart; }
    int32_t GetCategoryIndex(int32_t part) const { return m_categoryIndex[size_t(part)]; }
    int32_t GetSelectedUnit() const { return m_selectedUnit; }
    int32_t GetFreeStorage() const { return m_freeStorage; }
    int32_t GetCartTotal() const { return m_cartTotal; }
    int32_t GetDirection(int32_t unit) const { return m_figureDirections[size_t(unit)]; }
    int32_t GetChosenFace(int32_t unit, int32_t slot) const { return m_chosenFace[size_t(unit)][size_t(slot)]; }
    int16_t GetWeaponPreview(int32_t unit) const { return m_weaponPreview[size_t(unit)]; }
    int16_t GetArmourPreview(int32_t unit) const { return m_armourPreview[size_t(unit)]; }
    bool IsOrderSent() const { return m_orderSent; }
    const IntrusivePtr<ListWidget>& GetList(int32_t part) const { return m_lists[size_t(part)]; }
    const IntrusivePtr<GUIComponent>& GetPartTab(int32_t part) const { return m_partTabs[size_t(part)]; }
    const IntrusivePtr<GUIComponent>& GetCategoryTab(int32_t tab) const { return m_categoryTabs[size_t(tab)]; }
    const IntrusivePtr<GUIComponent>& GetSubCategoryTab(int32_t tab) const
    {
        return m_subCategoryTabs[size_t(tab)];
    }
    const IntrusivePtr<UnitFaceManager>& GetFigure(int32_t unit) const { return m_figures[size_t(unit)]; }
    const StatBlock& GetUnitBlock(int32_t unit) const { return m_unitBlocks[size_t(unit)]; }

private:
    void BuildPartTabs();
    void BuildCategoryTabs();
    void BuildSubCategoryTabs();
    void BuildUnits();
    void BuildLists();
    // The selection-dependent state: buttons, usability labels and the
    // preview; false when the figure stays as it was.
    bool ShowSelection(int64_t value);
    bool ShowStuffSelection(int32_t id);
    bool ShowFaceSelection(int64_t value);
    // The part, the selected entry's value and the shop's part of it; false
    // without a selection.
    bool GetSelectedValue(int64_t& value) const;
    const ShopPart* GetPart(int32_t part) const;
    const LobbyData& GetLobby() const;
    int64_t GetCash() const;
    // The unit's face (an empty one without the unit).
    UnitFace GetUnitFace(int32_t unit) const;
    // A price text under the entry's view, its bottom right corner at the point.
    void AddPriceText(SceneNode& view, const std::string& text, float x, float y, float z, float alignX,
                      float alignY) const;
    void AddBasket(SceneNode& view, float x, float y, int32_t count) const;
    void StretchCategoryLine();
    // The face element id (male or female) of the player's gender, 1 or 2.
    int32_t WantedGender() const;
    bool FaceFits(int32_t id) const;

    GameClient& m_client;
    int16_t m_playerLevel = 1;
    StatBlock m_unitBlocks[kUnitCount] = {};
    int32_t m_currentPart = -1;
    int32_t m_categoryIndex[kPartCount] = {};
    int32_t m_subCategoryIndex[kPartCount][kShopCategoryTabs] = {};
    int32_t m_shownCategory[kPartCount] = {};
    int32_t m_shownSubCategory[kPartCount][kShopCategoryTabs] = {};
    int32_t m_selectedUnit = 0;
    IntrusivePtr<ShopOrder> m_order;
    int32_t m_freeStorage = 0;
    int32_t m_cartTotal = 0;
    IntrusivePtr<GUIComponent> m_addButton;
    IntrusivePtr<GUIComponent> m_delButton;
    std::array<IntrusivePtr<ListWidget>, kPartCount> m_lists;
    IntrusivePtr<GUIComponent> m_unitSelector;
    IntrusivePtr<GUIComponent> m_checkOutButton;
    IntrusivePtr<GUIComponent> m_cashValue;
    IntrusivePtr<GUIComponent> m_inCartLabel;
    IntrusivePtr<GUIComponent> m_categoryLine;
    std::array<IntrusivePtr<GUIComponent>, kPartCount> m_partTabs;
    std::array<IntrusivePtr<GUIComponent>, kUnitCount> m_unitIcons;
    std::array<IntrusivePtr<GUIComponent>, kShopCategoryTabs> m_categoryTabs;
    std::array<IntrusivePtr<GUIComponent>, kShopSubCategoryTabs> m_subCategoryTabs;
    std::array<IntrusivePtr<UnitFaceManager>, kUnitCount> m_figures;
    std::array<IntrusivePtr<SceneNode>, kUnitCount> m_faceNodes;
    int32_t m_figureDirections[kUnitCount] = {7, 7, 7};
    int16_t m_weaponPreview[kUnitCount] = {};
    int16_t m_armourPreview[kUnitCount] = {};
    int32_t m_chosenFace[kUnitCount][FaceSlotCount] = {};
    std::array<IntrusivePtr<GUIComponent>, kUnitCount> m_stuffStatus;
    IntrusivePtr<GUIComponent> m_refreshFaceButton;
    // The order request went: nothing more leaves this screen.
    bool m_orderSent = false;
};

// The web page where cash is bought (the game client's charge page), in
// the desktop's browser; a refusal is logged.
void OpenShopChargePage(const GameClient& client);

// A text of the shop's entries and rows: the font's text with mark-up and
// a black shadow of the type (-1 none), as a new node.
IntrusivePtr<SceneNode> ShopTextNode(const std::string& text, int32_t font, uint32_t colour, int32_t shadowType);

// Opens the shop behind a transition, the dispatch paused until it is there.
void ShowShop();

class OpenShopAction : public TransitionAction {
public:
    void Run() override;
};
