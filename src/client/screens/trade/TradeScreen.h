#pragma once

#include <array>
#include <cstdint>

#include "client/items/GameContainer.h"
#include "client/screens/lobby/LobbyWidgets.h"
#include "client/screens/trade/TradeRules.h"
#include "client/units/PlayerInfo.h"
#include "core/IntrusivePtr.h"
#include "gui/ListWidget.h"
#include "gui/Screen.h"
#include "gui/TextList.h"
#include "gui/TransitionScreen.h"
#include "scene/SceneNode.h"

class GameClient;

// Where two players exchange stuff from their storages: the own stock (a
// working copy of the storage), the own offer and the partner's offer, each
// a list of items; a chat with the partner; and the negotiation's buttons.
// Only local copies change here: every change of the own offer goes to the
// server as a proposal, and the server's answers drive the trade state. The
// next screen's transition (the lobby again) takes the screen away.
class TradeScreen : public Screen {
public:
    static constexpr int32_t kListCount = 3;
    static constexpr int32_t kStockList = 0;
    static constexpr int32_t kOfferList = 1;
    static constexpr int32_t kPartnerList = 2;

    // On the program's game client.
    TradeScreen();
    explicit TradeScreen(GameClient& client);
    ~TradeScreen() override;

    void Update() override;
    void HandleInput() override;
    // Leaving the screen manager takes the drag picture away.
    void OnRemove() override;

    // Lists and the mouse.
    // Rebuilds the list of the index 0 to 2 from its container.
    void RefreshPanel(int32_t list);
    // Ends a pick-up; the item shows again in its list.
    void CancelDrag();
    // A press or a put-down on an entry of list 0 or 1.
    void OnCellClick(int32_t list, int32_t position);
    // Moves the entry of list 0 or 1 to the end of the other one.
    void OnCellRightClick(int32_t list, int32_t position);
    // Moves the whole list 0 or 1 to the other one, as far as there is room.
    void MoveAll(int32_t from);
    // Sorts the list 0 to 2; no proposal.
    void SortList(int32_t list);
    // Throws the held item away (command 81) and sends the new offer.
    void DropHeldStuff();
    // Sends the chat line (Shift answers the last private sender).
    void SayLine();

    // Negotiation.
    // States 0, 2 and 3: what may be done and what shows; 2 and 3 end a
    // pick-up and close whatever is above the trade screen.
    void SetState(int32_t state);
    // A copy of the storage becomes the stock; the offer empties, and an
    // offer that held stuff is sent empty.
    void SetOwnContainer(const GameContainer& storage);
    // The partner's proposal: his record, offer and free storage places.
    void ShowProposal(const IntrusivePtr<PlayerInfo>& partner, const IntrusivePtr<GameContainer>& offer,
                      int32_t partnerFree);
    // Sends the own offer (command 85).
    void SendProposal();
    // The size check of the offers as it stands; excess receives the count.
    TradeSizeCheck CheckContainerSizes(int32_t& excess) const;
    // The size error text and whether the trade button may be pressed.
    void ShowContainerSizeError();
    // A line in the trade chat, from its text key.
    void AddMessage(const std::string& key);
    // Empties the partner's list after an exchange; a new proposal fills it.
    void ClearPartnerOffer();
    int64_t GetCheckSum() const;

    // Handlers.
    static void OnListPress(IntrusivePtr<ListWidget> list, int32_t index);
    static void OnListRelease(IntrusivePtr<ListWidget> list, int32_t index);
    static void OnListRightClick(IntrusivePtr<ListWidget> list, int32_t index);
    static void OnMoveLeftButton(IntrusivePtr<GUIComponent> component, int32_t x, int32_t y);
    static void OnSortButton(IntrusivePtr<GUIComponent> component, int32_t x, int32_t y);
    static void OnDropButton(IntrusivePtr<GUIComponent> component, int32_t x, int32_t y);
    static void OnDropConfirmed(IntrusivePtr<Screen> box);
    static void OnSayButton(IntrusivePtr<GUIComponent> component, int32_t x, int32_t y);
    static void OnOkButton(IntrusivePtr<GUIComponent> component, int32_t x, int32_t y);
    static void OnTradeButton(IntrusivePtr<GUIComponent> component, int32_t x, int32_t y);
    static void OnAnswerButton(IntrusivePtr<GUIComponent> component, int32_t x, int32_t y);

    // The list and position where the left button last went down over an
    // entry; (-1, -1) after every release. Shared by every trade screen.
    struct PressMemory {
        int32_t list = -1;
        int32_t position = -1;
    };
    static PressMemory& Pressed();
    // The input step's memory shared by every trade screen of the run.
    using InputMemory = DragInputMemory;
    static InputMemory& SharedInput();

    int32_t GetState() const { return m_state; }
    GameContainer* GetContainer(int32_t list) const;
    const IntrusivePtr<ListWidget>& GetList(int32_t list) const { return m_lists[size_t(list)]; }
    const IntrusivePtr<TextList>& GetChatList() const { return m_chatList; }
    const HeldStuff& GetHeld() const { return m_hand.GetHeld(); }
    const IntrusivePtr<SceneNode>& GetDragPicture() const { return m_dragPicture; }
    const IntrusivePtr<PlayerInfo>& GetPartner() const { return m_partner; }
    int32_t GetPartnerFree() const { return m_partnerFree; }

private:
    void BuildList(int32_t list, const char* frame, int32_t columns, int32_t rows, bool handlers);
    // Replaces the drag picture by one of the item, or none.
    void SetDraggedStuff(const StuffItem* item);
    // Both own lists redrawn and the offer sent, after a change of the offer.
    void OfferChanged();
    int16_t GetOwnLevel() const;

    GameClient& m_client;
    // The own stock and offer with the item on the mouse; the partner's
    // offer beside them.
    TradeHand m_hand;
    IntrusivePtr<GameContainer> m_partnerOffer;
    std::array<IntrusivePtr<ListWidget>, kListCount> m_lists;
    std::array<IntrusivePtr<GUIComponent>, kListCount> m_frames;
    std::array<IntrusivePtr<GUIComponent>, kListCount> m_countValues;
    IntrusivePtr<TextList> m_chatList;
    IntrusivePtr<GUIComponent> m_sayButton;
    IntrusivePtr<GUIComponent> m_info;
    IntrusivePtr<GUIComponent> m_errorInfo;
    IntrusivePtr<GUIComponent> m_inputBox;
    IntrusivePtr<GUIComponent> m_dropButton;
    IntrusivePtr<GUIComponent> m_tradeButton;
    IntrusivePtr<GUIComponent> m_agreeButton;
    IntrusivePtr<GUIComponent> m_disagreeButton;
    IntrusivePtr<GUIComponent> m_moveButton;
    int32_t m_state = kTradePutStuff;
    int32_t m_partnerFree = 0;
    uint8_t m_dispatchResumed = 0;
    IntrusivePtr<PlayerInfo> m_partner;
    int32_t m_mouseX = 0;
    int32_t m_mouseY = 0;
    IntrusivePtr<SceneNode> m_dragPicture;
};

// Opens the trade screen behind a transition with the command dispatch
// paused; the screen's first run releases it.
void ShowTrade();

// The transition's step: the trade screen.
class OpenTradeAction : public TransitionAction {
public:
    void Run() override;
};
