/*
 * Keeps the lobby's player lists, their tabs and the buttons that act on a player in step with the
 * client's data. The widgets, the tabs and the names shown are parallel arrays that share one list
 * index, and m_currentPlayerList says which list is in view, with -1 for none. Widgets are built
 * first, then filled from the client, and a refill replaces every row. Clicks take the opposite
 * path: a row number is turned back into a player of the client's current list, and only then is a
 * request sent or a name typed.
 */
#include <memory>

#include "client/protocol/GameClient.h"
#include "client/protocol/LobbyTextSources.h"
#include "client/protocol/UserConfig.h"
#include "client/screens/lobby/LocationListRow.h"
#include "client/screens/lobby/LocationPlayerRows.h"
#include "client/screens/lobby/LocationScreen.h"
#include "core/FormatText.h"
#include "gui/LanguageManager.h"
#include "gui/ListBesideBar.h"
#include "gui/RichText.h"

namespace {

// Tabs of lists that have members stand this far apart.
constexpr float kTabSpacing = 31.0f;

// What the rows of one player list share, taken when the list is rebuilt.
struct PlayerRowContext {
    PlayerTextSources sources;
    IntrusivePtr<ServerTime> serverTime;
    int32_t colourMode = 0;
};

// A player's row, whose line and hint are made only while it is in view, so
// that a list of thousands costs little to build again.
class PlayerRowItem : public LocationListRowItem {
public:
    // The base gets empty strings for line and hint because the overrides below make both on
    // demand. The item holds its own reference to the player, so it can still draw after the
    // client's list has changed.
    PlayerRowItem(const std::shared_ptr<const PlayerRowContext>& context, const PlayerRow& row)
        : LocationListRowItem("", Vector3(-64.0f, -8.0f, -0.2f), row.separatorLine, 152.0f, Vector2(69.0f, 8.0f), "",
                              row.position),
          m_context(context), m_player(row.player), m_mark(row.mark)
    {
    }
    std::string Line() const override
    {
        return BuildPlayerListLine(*m_player, 0, 125.0f, m_context->colourMode, m_mark, m_context->serverTime.Get());
    }
    std::string Hint() const override { return BuildPlayerHint(*m_player, m_context->sources); }

private:
    // One context serves all rows of a refill and lives until the last of them is gone. It is
    // const because a change would show in every row at once.
    std::shared_ptr<const PlayerRowContext> m_context;
    IntrusivePtr<PlayerInfo> m_player;
    int32_t m_mark;
};

} // namespace

void LocationScreen::BuildPlayerLists()
{
    IntrusivePtr<GUIComponent> root = GetComponent("playerlistroot");
    if (!root)
        return;
    const ListBesideBar fit = FitBesideBar(float(root->GetWidth()), 1, kListTextMargin);
    // The loop variable is a reference, so each new widget replaces the one held in m_playerLists.
    for (IntrusivePtr<ListWidget>& list : m_playerLists) {
        list = new ListWidget(root.Get(), 1, 26, fit.cellWidth, 17.0f);
        list->SetPosition(fit.x, 0.0f, -1.0f);
        SetUpListLooks(*list);
        list->SetSelectable(true);
        list->SetHandler(kEventChange, &LocationScreen::OnPlayerSelected);
        list->SetHandler(kEventDoubleClick, &LocationScreen::OnPlayerDoubleClick);
        list->SetHandler(kEventRightClick, &LocationScreen::OnPlayerRightClick);
        // Every list starts hidden until SelectPlayerList shows one. That method returns early for
        // the index already in m_currentPlayerList, so the index chosen after a build must differ
        // from it.
        list->SetVisible(false);
    }
}

// Rebuilds one list from the client's data while keeping the user's place. Nothing is touched when
// the index is out of range or when the widget or the client's list is missing.
void LocationScreen::FillPlayerList(int32_t index)
{
    if (index < 0 || index >= kPlayerListCount || !m_playerLists[size_t(index)] || !m_client.GetPlayerList(index))
        return;
    ListWidget& list = *m_playerLists[size_t(index)];
    std::vector<std::string>& names = m_shownPlayerNames[size_t(index)];
    // Scroll position, selection and old names must be taken before Clear, as they describe the
    // rows about to go.
    const int32_t top = list.GetTopIndex();
    const int32_t selection = list.GetSelection();
    const std::vector<std::string> shownBefore = std::move(names);
    names.clear();

    list.SuspendLayout();
    list.Clear();
    const bool location = index == GameClient::LocationPlayers;
    const std::vector<PlayerRow> rows =
        BuildPlayerRows(m_client, index, m_settings.IsOn(UserSettings::IgnorePlayerList));
    auto context = std::make_shared<PlayerRowContext>();
    context->sources = MakePlayerTextSources(m_client);
    context->serverTime = m_client.GetServerTime();
    context->colourMode = location ? PlayerColourGreyAway : PlayerColourGreyOffline;
    std::vector<IntrusivePtr<ListItemData>> items;
    items.reserve(rows.size());
    for (const PlayerRow& row : rows) {
        // Names and items grow in the same loop, so names[n] always belongs to item n.
        // FindPlayerOfRow relies on this match.
        names.push_back(row.player->name);
        items.push_back(new PlayerRowItem(context, row));
    }
    list.AppendItems(items);
    list.SetTopIndex(top);
    // The old row number alone would not do: if row 4 was selected and one player joined above it,
    // the same player is now in row 5. The old and new names are therefore passed along with it.
    list.SetSelection(FollowSelectedName(shownBefore, selection, names));
    list.Refresh();
}

void LocationScreen::UpdatePlayerListTabs()
{
    // The first tab is the anchor from which all others are placed, so without it there is nothing
    // to lay out.
    if (!m_playerListTabs[0])
        return;
    LobbyData& lobby = m_client.GetLobbyData();
    const PlayerProfile* profile = lobby.profile.Get();
    const int16_t clanId = profile ? profile->clanId : int16_t(0);
    IntrusivePtr<ClanBriefList> clans = m_client.GetClanBriefList();
    IntrusivePtr<ClanBrief> ownClan = clans ? clans->Find(clanId) : nullptr;

    Vector3 position = m_playerListTabs[0]->GetPosition();
    int32_t shownTabs = 0;
    for (int32_t i = GameClient::Friends; i < kPlayerListCount; ++i) {
        GUIComponent* tab = m_playerListTabs[size_t(i)].Get();
        if (!tab)
            continue;
        IntrusivePtr<LocationPlayerList> players = m_client.GetPlayerList(i);
        if (!players || players->GetCount() == 0) {
            tab->SetVisible(false);
            continue;
        }
        ++shownTabs;
        // The position moves only for lists with members, so empty ones leave no gap. With the
        // first tab at x 100 and three more lists of which the first is empty, the other two tabs
        // stand at 131 and 162.
        position.x += kTabSpacing;
        tab->SetVisible(true);
        tab->SetPositionVector(position);
        int32_t limit = 0;
        bool limitKnown = true;
        if (i == GameClient::ClanMembers) {
            // The member limit comes from the clan data, which may be absent while the member list
            // is already there. The hint is then told that the limit is unknown, not that it is 0.
            limitKnown = lobby.clan != nullptr;
            limit = limitKnown ? lobby.clan->GetMaxMembers() : 0;
            if (ownClan)
                tab->SetCaption(ClanIconMarkup(ownClan->id));
        } else if (profile && profile->abilities) {
            limit = profile->abilities->GetValue(i == GameClient::Friends ? PlayerAbilitySet::Friend : PlayerAbilitySet::Ignore);
        }
        tab->SetHint(BuildPlayerTabHint(i, players->GetCount(), limit, limitKnown));
    }
    // With no other list to switch to, the first tab would have no use, so it is hidden as well.
    m_playerListTabs[0]->SetVisible(shownTabs > 0);

    IntrusivePtr<LocationPlayerList> clanMates = m_client.GetPlayerList(GameClient::ClanMembers);
    const bool showClanPage = clanMates && clanMates->GetCount() > 0;
    if (GUIComponent* clanButton = m_pageButtons[kClanPage].Get()) {
        // The clan page's tab carries the own clan's sign and name, whatever
        // the layout showed before the first update.
        bool changed = clanButton->GetVisibleFlag() != showClanPage;
        if (showClanPage && ownClan) {
            const std::string icon = "#{shield}#{^7}" + ClanIconMarkup(ownClan->id);
            const std::string caption = "  " + EscapeMarkup(ownClan->name);
            // The comparison must come before the two assignments below, or a new name or sign
            // would never count as a change and the tabs would not be laid out again.
            changed = changed || PageIcons()[kClanPage] != icon || PageCaptions()[kClanPage] != caption;
            PageIcons()[kClanPage] = icon;
            PageCaptions()[kClanPage] = caption;
        }
        if (changed) {
            clanButton->SetVisible(showClanPage);
            LayoutPageTabs();
        }
    }

    // A list whose tab has just vanished could not be left by its tab, so the view falls back to
    // list 0. If list 0 is itself the current one, the call returns at once.
    if (m_currentPlayerList != -1 && m_playerListTabs[size_t(m_currentPlayerList)] &&
        !m_playerListTabs[size_t(m_currentPlayerList)]->GetVisibleFlag())
        SelectPlayerList(0);
}

void LocationScreen::SelectPlayerList(int32_t index)
{
    if (index == m_currentPlayerList || index < 0 || index >= kPlayerListCount)
        return;
    // Set before the buttons are updated, since they find the selected player through this index.
    m_currentPlayerList = index;
    for (int32_t i = 0; i < kPlayerListCount; ++i) {
        if (m_playerLists[size_t(i)])
            m_playerLists[size_t(i)]->SetVisible(i == index);
        // The tab of the list shown is shown disabled.
        if (m_playerListTabs[size_t(i)])
            m_playerListTabs[size_t(i)]->SetEnabled(i != index);
    }
    // The player buttons act on the row selected in the list now shown.
    UpdatePlayerButtons();
}

IntrusivePtr<PlayerInfo> LocationScreen::GetSelectedPlayer() const
{
    if (m_currentPlayerList < 0 || m_currentPlayerList >= kPlayerListCount)
        return nullptr;
    const IntrusivePtr<ListWidget>& list = m_playerLists[size_t(m_currentPlayerList)];
    return list ? FindPlayerOfRow(m_currentPlayerList, list->GetSelection()) : nullptr;
}

// Turns a row into a player of the client's list as it is now, which may be newer than the rows on
// screen. The caller must pass a valid list index; a row without an item or a name gives null.
IntrusivePtr<PlayerInfo> LocationScreen::FindPlayerOfRow(int32_t index, int32_t row) const
{
    const std::vector<std::string>& names = m_shownPlayerNames[size_t(index)];
    IntrusivePtr<ListItemData> item = m_playerLists[size_t(index)] ? m_playerLists[size_t(index)]->GetItem(row) : nullptr;
    if (!item || row >= int32_t(names.size()))
        return nullptr;
    return FindRowPlayer(m_client.GetPlayerList(index).Get(), item->GetValue(), names[size_t(row)]);
}

void LocationScreen::UpdatePlayerButtons()
{
    if (m_currentPlayerList == -1)
        return;
    const IntrusivePtr<ListWidget>& list = m_playerLists[size_t(m_currentPlayerList)];
    // Kept apart from the player because a row can be selected while its player is no longer
    // found.
    const bool rowSelected = list && list->IsValidIndex(list->GetSelection());
    IntrusivePtr<PlayerInfo> player = GetSelectedPlayer();
    const IntrusivePtr<PlayerProfile>& profile = m_client.GetLobbyData().profile;
    const PlayerButtonStates states =
        DecidePlayerButtons(rowSelected, player.Get(), profile ? profile->name : std::string());
    if (m_playerInfoButton)
        m_playerInfoButton->SetVisible(states.info);
    if (m_privateSayButton)
        m_privateSayButton->SetVisible(states.whisper);
    if (m_tradeButton)
        m_tradeButton->SetVisible(states.trade);
    // Without a player the hints keep their last text; only the visibility set above has changed.
    if (!player)
        return;
    LanguageManager* language = LanguageManager::Instance();
    const std::string name = EscapeMarkup(player->name);
    if (m_tradeButton)
        m_tradeButton->SetHint(FormatText(language->GetLocalText("Screen.Main.trade_with"), name));
    if (m_privateSayButton)
        m_privateSayButton->SetHint(FormatText(language->GetLocalText("Screen.Main.whisper_to"), name));
}

void LocationScreen::OnPlayerListTabButton(IntrusivePtr<GUIComponent> component, int32_t, int32_t)
{
    // The tab's tag holds the index of its list, and SelectPlayerList ignores one out of range.
    if (LocationScreen* screen = ScreenOf<LocationScreen>(component))
        screen->SelectPlayerList(component->GetTag());
}

void LocationScreen::OnPlayerSelected(IntrusivePtr<ListWidget> list, int32_t)
{
    if (LocationScreen* screen = ScreenOfList(list))
        screen->UpdatePlayerButtons();
}

void LocationScreen::OnPlayerDoubleClick(IntrusivePtr<ListWidget> list, int32_t)
{
    LocationScreen* screen = ScreenOfList(list);
    // Goes through the info button, so a double click and a press of the button share one path.
    if (screen && screen->m_playerInfoButton)
        screen->m_playerInfoButton->Click(true);
}

void LocationScreen::OnPlayerRightClick(IntrusivePtr<ListWidget> list, int32_t row)
{
    LocationScreen* screen = ScreenOfList(list);
    if (!screen || !screen->m_inputBox)
        return;
    // The event brings only the widget, so its index is found by comparing pointers. The row
    // clicked is used, which need not be the selected one.
    for (int32_t i = 0; i < kPlayerListCount; ++i) {
        if (screen->m_playerLists[size_t(i)] != list)
            continue;
        // The name goes in unescaped, unlike in the hints, with a space so that typing can go on.
        if (IntrusivePtr<PlayerInfo> player = screen->FindPlayerOfRow(i, row))
            AppendToInputBox(*screen->m_inputBox, player->name + " ");
        return;
    }
}

void LocationScreen::OnPlayerInfoButton(IntrusivePtr<GUIComponent> component, int32_t, int32_t)
{
    LocationScreen* screen = ScreenOf<LocationScreen>(component);
    // The player is looked up at the moment of the press, so one who has left the list since gives
    // null and nothing is sent.
    IntrusivePtr<PlayerInfo> player = screen ? screen->GetSelectedPlayer() : nullptr;
    if (player)
        screen->m_client.SendWhois(player->name);
}

void LocationScreen::OnTradeButton(IntrusivePtr<GUIComponent> component, int32_t, int32_t)
{
    LocationScreen* screen = ScreenOf<LocationScreen>(component);
    IntrusivePtr<PlayerInfo> player = screen ? screen->GetSelectedPlayer() : nullptr;
    if (player)
        screen->m_client.SendTradeRequest(player->name);
}
