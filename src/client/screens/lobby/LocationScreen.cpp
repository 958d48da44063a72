/*
 * Runs the lobby screen: its pages, game list, player lists, chat and the form for a new game. The
 * constructor binds the layout's components and takes over the games and chat held in the client's
 * lobby data; the first Update then lets the client's paused commands through and picks a page.
 * Refresh, called from both Update and HandleInput, compares the profile's area and the client's
 * change flags with what is shown. The static handlers find their screen through the component or
 * list that fired and pass the work to a member function.
 */
#include "client/screens/lobby/LocationScreen.h"

#include <memory>

#include <set>

#include "client/items/WrapTextToWidth.h"
#include "client/protocol/AccountHandlers.h"
#include "client/protocol/ChatCommands.h"
#include "client/protocol/ChatLog.h"
#include "client/protocol/GameClient.h"
#include "client/protocol/UserConfig.h"
#include "client/protocol/WordFilter.h"
#include "client/screens/MessageBoxes.h"
#include "client/screens/ScreenTransitions.h"
#include "client/screens/lobby/LevelupScreen.h"
#include "client/screens/lobby/LobbyWidgets.h"
#include "client/screens/lobby/LocationRules.h"
#include "client/screens/lobby/MapScreen.h"
#include "client/screens/lobby/OptionsScreen.h"
#include "client/screens/unit/UnitStorageScreen.h"
#include "client/screens/unit/UnitPercScreen.h"
#include "client/units/ClanBrief.h"
#include "client/units/GameTexts.h"
#include "core/Core.h"
#include "core/Log.h"
#include "gui/InputHistory.h"
#include "gui/InputManager.h"
#include "gui/KeyCodes.h"
#include "gui/LanguageManager.h"
#include "gui/ListBesideBar.h"
#include "gui/ListDefaults.h"
#include "gui/MessageBoxScreen.h"
#include "gui/RichText.h"
#include "gui/ScreenManager.h"
#include "platform/DesktopServices.h"
#include "scene/NodeFactory.h"

namespace {

// The page number indexes these three arrays as well as PageIcons, so an entry moved in one has to
// move in all of them.
const char* const kPageNames[LocationScreen::kPageCount] = {"gamelistpage", "newgamepage", "unitspage",
                                                           "clanpage",     "ratingpage",  "locationpage"};
const char* const kPageButtonNames[LocationScreen::kPageCount] = {
    "findgamebutton", "creategamebutton", "unitsbutton", "clanbutton", "ratingbutton", "locationbutton"};
const char* const kPageCaptionKeys[LocationScreen::kPageCount] = {
    "Screen.Main.JoinGame", "Screen.Main.CreateGame", "Screen.Main.Units",
    "Screen.Main.Clan",     "Screen.Main.ClanList",   "Screen.Main.Location"};
// Refresh hands the same index to the client as the list kind, so this order has to follow
// GameClient's kinds.
const char* const kPlayerListTabNames[LocationScreen::kPlayerListCount] = {"playerlistall", "playerlistfriend",
                                                                          "playerlistignore", "playerlistclan"};
const char* const kRatingTabNames[LocationScreen::kRatingListCount] = {"playersbyexp", "playersbyrank",
                                                                       "clansbyrank"};

// The chat's rows are left-aligned, its lines wrapped a little inside it.
constexpr int32_t kChatAlignment = 1;
constexpr float kChatWidth = 540.0f;

} // namespace

const char* LocationScreen::RatingTabName(int32_t table)
{
    return table >= 0 && table < kRatingListCount ? kRatingTabNames[table] : "";
}

std::array<std::string, LocationScreen::kPageCount>& LocationScreen::PageCaptions()
{
    // One copy serves every lobby of the process. It is empty until a lobby's layout has loaded,
    // and each later lobby fills it again from the language manager.
    static std::array<std::string, kPageCount> captions;
    return captions;
}

std::array<std::string, LocationScreen::kPageCount>& LocationScreen::PageIcons()
{
    static std::array<std::string, kPageCount> icons = {"#{btn_find}",  "#{btn_attack}", "#{btn_squad}",
                                                        "#{shield}",    "#{btn_sort}",   "#{btn_map}"};
    return icons;
}

bool& LocationScreen::WelcomeShown()
{
    // Lives as long as the process, so coming back to the lobby does not bring the welcome up a
    // second time.
    static bool shown = false;
    return shown;
}

// Picks the process-wide client, locations, settings and seeds; the constructor below does the
// work with whichever ones it is given.
LocationScreen::LocationScreen()
    : LocationScreen(*GameClient::Instance(), *LocationManager::Instance(), UserConfig::Instance()->GetSettings(),
                     NewGameSeeds::Default())
{
}

LocationScreen::LocationScreen(GameClient& client, const LocationManager& locations, UserSettings& settings,
                               NewGameSeeds& seeds)
    : m_client(client), m_locations(locations), m_settings(settings)
{
    // Runs before the layout loads and before the saved title, game type and turn time are copied
    // in below, as those overwrite part of what it sets.
    m_newGame.InitNew(seeds);
    LobbyData& lobby = client.GetLobbyData();
    const IntrusivePtr<PlayerProfile>& profile = lobby.profile;
    // Back from the shop, a trade or a battle in the same area, the lobby
    // shows the games and the chat it held; another area starts afresh.
    const int16_t area = profile ? profile->areaId : int16_t(-1);
    if (area != lobby.heldAreaId) {
        lobby.heldAreaId = area;
        lobby.heldGames->Clear();
        lobby.heldChatLines.clear();
    }
    // Screen and lobby data share this one list, which is why it was emptied above rather than
    // replaced, and why its games outlive the screen.
    m_games = lobby.heldGames;
    // After a failed load the component pointers stay null. Update still releases the client's
    // commands, while Refresh and the rest of HandleInput stop at their IsLoaded check.
    if (!Load("/gui/locationscreen.xml"))
        return;
    ListScrollBarWidth = 34;
    TextListScrollBarWidth = 34;
    HintFadeDelay = 50;

    m_gameNameEditBox = GetComponent("gamenameeditbox");
    if (m_gameNameEditBox)
        m_gameNameEditBox->SetCaption(settings.gameTitle);
    m_newGame.name = settings.gameTitle;
    m_newGame.gameType = settings.gameType;
    m_newGame.turnTime = settings.timeout;

    m_createClanButton = BindClick("createclanbutton", &LocationScreen::OnCreateClanButton);
    BindClick("quitbutton", &LocationScreen::OnQuitButton);
    BindClick("optionsbutton", &LocationScreen::OnOptionsButton);
    BindClick("exbutton", &LocationScreen::OnExperienceButton);
    BindClick("clanexbutton", &LocationScreen::OnClanExperienceButton);
    SetHandler("searcheditbox", kEventChange, &LocationScreen::OnSearchChanged);
    // The button is on for every account; whether the shop may be entered is decided on the click,
    // in OpenShop.
    if (IntrusivePtr<GUIComponent> shop = BindClick("shopbutton", &LocationScreen::OnShopButton)) {
        shop->SetVisible(true);
        shop->SetEnabled(true);
    }
    BindClick("delperkbutton", &LocationScreen::OnDelPerkButton);
    BindClick("newgamebutton", &LocationScreen::OnNewGameButton);
    m_playerInfoButton = BindClick("playerinfobutton", &LocationScreen::OnPlayerInfoButton);
    m_privateSayButton = BindClick("privatesaybutton", &LocationScreen::OnPrivateSayButton);
    m_sayButton = BindClick("saybutton", &LocationScreen::OnSayButton);
    m_tradeButton = BindClick("tradebutton", &LocationScreen::OnTradeButton);
    m_onlineCounter = GetComponent("onlinecounter");
    m_areaTitle = GetComponent("areatitle");
    m_tabLine = GetComponent("hline");

    for (int32_t list = 0; list < kPlayerListCount; ++list) {
        m_playerListTabs[size_t(list)] = BindClick(kPlayerListTabNames[list], &LocationScreen::OnPlayerListTabButton);
        if (m_playerListTabs[size_t(list)])
            m_playerListTabs[size_t(list)]->SetVisible(true);
        m_listRefreshTime[size_t(list)] = 0;
    }
    BuildPlayerLists();

    LanguageManager& language = *LanguageManager::Instance();
    for (int32_t page = 0; page < kPageCount; ++page) {
        PageCaptions()[size_t(page)] = language.GetLocalText(kPageCaptionKeys[page]);
        m_pages[size_t(page)] = GetComponent(kPageNames[page]);
        m_pageButtons[size_t(page)] = BindClick(kPageButtonNames[page], &LocationScreen::OnPageTabButton);
        // A narrow tab shows its icon only: the hint names its page.
        if (m_pageButtons[size_t(page)])
            m_pageButtons[size_t(page)]->SetHint(PageCaptions()[size_t(page)]);
    }

    for (int32_t list = 0; list < kRatingListCount; ++list)
        m_ratingTabs[size_t(list)] = BindClick(kRatingTabNames[list], &LocationScreen::OnRatingTabButton);

    // Has to follow the loop that fills m_pages, because the buttons are made as children of the
    // new-game page.
    BuildGameTypeButtons();

    BindClick("skillsbtn", &LocationScreen::OnSkillsButton);
    BindClick("openinventorybtn", &LocationScreen::OnStorageButton);

    if (m_pages[kGameListPage]) {
        const ListBesideBar fit = FitBesideBar(float(m_pages[kGameListPage]->GetWidth()), 1, kListTextMargin);
        m_gameList = new ListWidget(m_pages[kGameListPage].Get(), 1, 11, fit.cellWidth, 17.0f);
        m_gameList->SetPosition(fit.x, 0.0f, -1.0f);
        SetUpListLooks(*m_gameList);
        m_gameList->SetSelectable(true);
        m_gameList->GetComponent()->SetName("gamelist");
        m_gameList->SetHandler(kEventChange, &LocationScreen::OnGameSelected);
        m_gameList->SetHandler(kEventDoubleClick, &LocationScreen::OnGameDoubleClick);
        m_gameList->SetHandler(kEventRightClick, &LocationScreen::OnGameListRightClick);
    }
    if (IntrusivePtr<GUIComponent> chatRoot = GetComponent("chatroot")) {
        m_chatList = new TextList(chatRoot.Get(), 564, 210, 0, kChatAlignment, 0.0f);
        // Level with the frame rather than behind it: the frame's fill would
        // dim the lines. Left of the middle, so that the scroll bar on the
        // pane's right edge stands inside the frame.
        m_chatList->SetPosition(-6.0f, 0.0f, 0.0f);
        m_chatList->SetColour(0);
        // These lines are put back directly, without passing through ShowNextChatMessage and
        // HoldChatLine again, so they are not held twice.
        m_chatList->AddLines(std::vector<std::string>(lobby.heldChatLines.begin(), lobby.heldChatLines.end()));
    }
    // Noted now, because Update adds to the held lines as chat is shown. EnterShownArea needs to
    // know whether this lobby began with chat from before.
    m_chatHeld = !lobby.heldChatLines.empty();

    m_inputBox = GetComponent("inputbox");
    // Typing in the lobby is chatting, and the chat line takes the keys
    // back from a box whose page was left.
    if (m_inputBox) {
        m_inputBox->SetFocus();
        SetFocusIndex(m_inputBox.Get());
        SetKeyHome(m_inputBox);
    }
    m_joinGameButton = BindClick("joingamebutton", &LocationScreen::OnJoinGameButton);
    m_joinGamePasswordMsg = GetComponent("joingamepasswordmsg");
    m_changeWorldButton = BindClick("changeworldbtn", &LocationScreen::OnChangeWorldButton);
    // Needs the page buttons and the change-world button, so it comes after both are bound.
    ShowLevelGates();
    BuildPageWidgets();
}

void LocationScreen::ShowLevelGates()
{
    const IntrusivePtr<PlayerProfile>& profile = m_client.GetLobbyData().profile;
    // Without a profile the player counts as level 1, which hides both tabs. Level 2 brings the
    // location tab, level 3 the rating tab as well.
    const int16_t level = profile ? profile->level : 1;
    if (m_pageButtons[kLocationPage])
        m_pageButtons[kLocationPage]->SetVisible(level > 1);
    if (m_pageButtons[kRatingPage])
        m_pageButtons[kRatingPage]->SetVisible(level > 2);
    // The button needs a choice to offer: a single available world keeps it hidden at any level.
    if (m_changeWorldButton)
        m_changeWorldButton->SetVisible(m_locations.GetAvailableWorlds(level).size() > 1);
}

void LocationScreen::StartOverInArea()
{
    // A selection is only an index. Kept across areas, it would point at whoever stands in that
    // row of the new area's list.
    for (const IntrusivePtr<ListWidget>& list : m_playerLists) {
        if (!list)
            continue;
        list->SetSelection(-1);
        list->SetTopIndex(0);
    }
    UpdatePlayerButtons();
    ShowLevelGates();
    // The gates may have shown or hidden a tab, so the row is laid out again. Before the first
    // page is chosen there is nothing to lay out.
    if (m_currentPage >= 0)
        LayoutPageTabs();
}

void LocationScreen::SetUpListLooks(ListWidget& list)
{
    // ScreenOfList reads this pointer back in the list handlers. A list set up without it would
    // have its events dropped there.
    list.SetUserData(this);
    list.SetColour(0);
    list.SetAlternateColours(0, 0);
    list.SetSelectionColours(kListItemColour, 0);
    list.SetItemCursor(0, 0);
}

void LocationScreen::BuildGameTypeButtons()
{
    IntrusivePtr<GUIComponent> page = m_pages[kNewGamePage];
    if (!page)
        return;
    const PanelButtonLooks looks = GameTypeButtonLooks();
    for (int32_t type = 0; type < kGameTypeCount; ++type) {
        IntrusivePtr<GUIComponent> button =
            MakeGameTypeButton(page.Get(), looks, type, &LocationScreen::OnGameTypeButton);
        // Which types are on offer depends on the area, so all start hidden until
        // ShowAreaGameTypes shows those of the area entered.
        button->SetVisible(false);
        m_gameTypeButtons[size_t(type)] = button;
    }
}

LocationScreen::~LocationScreen() = default;

void OpenLocationScreen()
{
    // Only the popups go at once. The combat link is cleared and the lobby built when the
    // transition runs the action.
    GameClient::Instance()->GetCombatLink().ClosePopups();
    ShowBehindTransition(std::make_unique<OpenLocationAction>());
}

void OpenLocationAction::Run()
{
    GameClient::Instance()->GetCombatLink().Clear();
    // The screen is added before its first refresh. That refresh is forced, so all the player
    // lists are filled whether or not the client has flagged a change.
    IntrusivePtr<LocationScreen> screen = new LocationScreen();
    ScreenManager::Instance()->AddScreen(screen, 0);
    screen->Refresh(true);
}

void LocationScreen::Update()
{
    Screen::Update();
    // Released even when the layout failed: the held commands must not wait
    // for a lobby that never shows.
    if (!m_started && !IsLoaded()) {
        m_started = true;
        m_client.SetDispatchPaused(false);
    }
    if (!IsLoaded())
        return;
    // The world map or a question box on top keeps the input step, and its
    // refresh, from running: a new area's title, lists and fresh chat come
    // here, before the first of its lines shows.
    if (IsAreaChanged())
        Refresh(false);
    if (!m_started) {
        // Set before anything else, so this block runs once even though the welcome below leaves
        // the function early.
        m_started = true;
        m_client.SetDispatchPaused(false);
        // A page chosen before the first update (the demo's) stays.
        if (m_currentPage < 0)
            SelectPage(kGameListPage);
        LogLine(LogLevel::Hint) << "Lobby opens with " << DescribeShownLists();
        UpdatePlayerListTabs();
        SelectPlayerList(GameClient::LocationPlayers);
        ShowRankPage();
        ShowRankHeader(GameClient::ClansByRank);
        const IntrusivePtr<PlayerProfile>& profile = m_client.GetLobbyData().profile;
        // The last statistic of the profile counts the welcomes.
        if (!WelcomeShown() && profile && profile->statisticD == 0) {
            // Returning here puts off the chat and the level check by one update only; the next
            // one finds m_started set and goes on to them.
            WelcomeShown() = true;
            ShowMessageBox(LanguageManager::Instance()->GetLocalText("gamehint.welcome"), false, false);
            return;
        }
    }
    for (ListFill& fill : m_rankFills)
        fill.Continue();
    // The lines come back as they were shown and are stored in the lobby data, from which the
    // constructor of the next lobby in this area restores them.
    for (const std::string& line : ShowNextChatMessage(m_chatList.Get(), kChatWidth))
        m_client.GetLobbyData().HoldChatLine(line);
    CheckLevelUp();
}

void LocationScreen::CheckLevelUp()
{
    LobbyData& lobby = m_client.GetLobbyData();
    // A last level of 0 means none has been recorded, so no screen appears. Going from 4 to 6
    // opens a single screen for both steps and records 6; a level that has fallen opens none and
    // leaves the record alone.
    if (lobby.lastShownLevel == 0 || !lobby.profile || lobby.lastShownLevel >= lobby.profile->level)
        return;
    ScreenManager::Instance()->AddScreen(new LevelupScreen(int16_t(lobby.lastShownLevel), lobby.profile->level), 0);
    lobby.lastShownLevel = lobby.profile->level;
}

void LocationScreen::HandleInput()
{
    Screen::HandleInput();
    if (!IsLoaded())
        return;
    // Process-wide, as a held Enter stays held across lobbies.
    static int32_t previousKey = 0;
    int32_t modifier = 0;
    const int32_t key = ScreenManager::Instance()->GetInput()->GetKeyboard()->GetPressedKey(modifier);
    // Only the change to Enter counts, so holding the key sends one line. The click runs
    // OnSayButton, which reads the modifier keys, so Ctrl and Shift work with Enter as they do
    // with the mouse.
    if (key == KEY_RETURN && previousKey != KEY_RETURN && m_sayButton)
        m_sayButton->Click(true);
    previousKey = key;
    SparkleStar(Core::Instance()->GetSystemTimer()->GetTime());
    Refresh(false);
}

void LocationScreen::Refresh()
{
    Refresh(false);
}

bool LocationScreen::IsAreaChanged() const
{
    const IntrusivePtr<PlayerProfile>& profile = m_client.GetLobbyData().profile;
    // An area that the location data does not know is no change here; otherwise Update would call
    // for a refresh that has no area to enter.
    return profile && profile->areaId != m_shownAreaId && bool(m_locations.FindArea(uint16_t(profile->areaId)));
}

void LocationScreen::Refresh(bool force)
{
    if (!IsLoaded())
        return;
    const int64_t now = Core::Instance()->GetSystemTimer()->GetTime();
    const IntrusivePtr<PlayerProfile>& profile = m_client.GetLobbyData().profile;
    if (!profile)
        return;
    // Looked up on every refresh, and null for an unknown area. The code below and
    // ShowAreaGameTypes test it before use.
    m_currentArea = m_locations.FindArea(uint16_t(profile->areaId));
    // Founding a clan takes a player without one whose abilities include a founding value other
    // than 0; a profile without abilities hides the button.
    if (m_createClanButton)
        m_createClanButton->SetVisible(profile->clanId == 0 && profile->abilities &&
                                       profile->abilities->GetValue(kClanFoundingAbility) != 0);
    // A negative shown area means the lobby has just opened, with no old selections to drop. Any
    // later move resets the lists and forces all of them to be filled, change flag or not.
    if (profile->areaId != m_shownAreaId && m_currentArea) {
        if (m_shownAreaId >= 0) {
            StartOverInArea();
            force = true;
        }
        EnterShownArea();
    }
    // Stored only after EnterShownArea, which recognises the lobby's first area by the old value
    // still being negative.
    m_shownAreaId = profile->areaId;

    bool refreshed = false;
    for (int32_t list = 0; list < kPlayerListCount; ++list) {
        int64_t& last = m_listRefreshTime[size_t(list)];
        // A change that comes too soon after the last fill keeps its flag, so it is not lost but
        // picked up by the first refresh after the interval.
        if (!force && !(m_client.IsPlayerListChanged(list) && last + kListRefreshInterval < now))
            continue;
        m_client.SetPlayerListChanged(list, false);
        last = now;
        FillPlayerList(list);
        // The world list has no change flag of its own in this loop; it follows the location list.
        if (list == GameClient::LocationPlayers)
            ShowWorldList(force);
        refreshed = true;
    }
    if (refreshed)
        UpdatePlayerListTabs();
}

void LocationScreen::OnRemove()
{
    if (IsLoaded())
        LogLine(LogLevel::Hint) << "Lobby leaves with " << DescribeShownLists();
    Screen::OnRemove();
}

std::string LocationScreen::DescribeShownLists() const
{
    return std::to_string(m_gameList ? m_gameList->GetItemCount() : 0) + " games and " +
           std::to_string(m_chatList ? m_chatList->GetLineCount() : 0) + " chat lines";
}

void LocationScreen::EnterShownArea()
{
    // The caller must have set m_currentArea, as it is read further down without a test.
    UpdateGameList();
    // The first area of a lobby that shows its held chat is the one that
    // chat was written in: its top-clan line is in it already.
    const bool held = m_chatHeld && m_shownAreaId < 0;
    // Used up by the first area entered, so every later one starts with an empty chat.
    m_chatHeld = false;
    if (held) {
        ShowAreaGameTypes();
        return;
    }
    // The next lobby's constructor compares this id with the profile's area to decide whether
    // games and chat are kept.
    m_client.GetLobbyData().heldAreaId = int16_t(m_currentArea->id);
    m_client.GetLobbyData().heldChatLines.clear();
    if (m_chatList)
        m_chatList->Clear();
    const IntrusivePtr<ClanBriefList> clans = m_client.GetClanBriefList();
    // Without a clan list, or with a controlling clan that is not in it, the chat gets no top-clan
    // line.
    const IntrusivePtr<ClanBrief> topClan = clans ? clans->Find(m_currentArea->controllingClan) : nullptr;
    if (topClan) {
        const std::string areaName =
            m_currentArea->hintReference.empty() ? ""
                                                 : LanguageManager::Instance()->GetLocalText(m_currentArea->hintReference);
        // The text key and its arguments are parted by bars. An area without a hint reference
        // leaves its argument empty but keeps the place, so the clan stays the second one.
        ChatLog::AddSystemLine("$msg.location_top_clan|" + areaName + "|" + ClanIconMarkup(topClan->id) + " " +
                               SystemLineArgument(topClan->name));
    }
    ShowAreaGameTypes();
}

void LocationScreen::SelectPage(int32_t page)
{
    if (page == m_currentPage || page < 0 || page >= kPageCount)
        return;
    // Set before the layout, which reads it. If that page's tab is hidden, LayoutPageTabs calls
    // back here with a visible one; the nesting ends there, and the calls below then run again for
    // the page finally chosen.
    m_currentPage = page;
    LayoutPageTabs();
    ShowPlayerStats();
    ShowClanInfo();
    ShowGameTypeHint();
}

void LocationScreen::LayoutPageTabs()
{
    std::array<bool, kPageCount> visible = {};
    // A button missing from the layout counts as hidden, so the loop below reaches only buttons
    // that exist.
    for (int32_t page = 0; page < kPageCount; ++page)
        visible[size_t(page)] = m_pageButtons[size_t(page)] && m_pageButtons[size_t(page)]->GetVisibleFlag();
    const PageTabRow row = LayoutPageTabRow(visible, m_currentPage);
    if (!row.placed) {
        if (row.selectInstead >= 0)
            SelectPage(row.selectInstead);
        return;
    }
    // Here the current page's tab is known to be visible, so its button is not null. Its height
    // serves for the line, as the row is laid out in x alone.
    const float y = m_pageButtons[size_t(m_currentPage)]->GetPosition().y;
    for (int32_t page = 0; page < kPageCount; ++page) {
        const bool selected = page == m_currentPage;
        if (m_pages[size_t(page)])
            m_pages[size_t(page)]->SetVisible(selected);
        const IntrusivePtr<GUIComponent>& button = m_pageButtons[size_t(page)];
        // Comes after the page itself was switched, because a page whose tab is hidden must still
        // be put out of sight.
        if (!visible[size_t(page)])
            continue;
        const Vector3 at = button->GetPosition();
        // The open page's tab cannot be clicked again; it becomes clickable once another page is
        // chosen.
        button->SetEnabled(!selected);
        button->SetCaption(selected ? PageIcons()[size_t(page)] + PageCaptions()[size_t(page)]
                                    : PageIcons()[size_t(page)]);
        button->SetPosition(row.x[size_t(page)], at.y, at.z);
        button->SetWidth(row.width[size_t(page)]);
    }
    if (m_tabLine)
        m_tabLine->SetPosition(row.lineX, y + 20.0f, 0.1f);
}

void LocationScreen::ShowAreaGameTypes()
{
    if (!m_currentArea)
        return;
    std::set<int32_t> offered;
    m_currentArea->CollectGameTypes(offered);
    // Offered types close up without gaps: three of them stand at -140, -40 and 60, whatever their
    // numbers.
    float x = -140.0f;
    for (int32_t type = 0; type < kGameTypeCount; ++type) {
        const IntrusivePtr<GUIComponent>& button = m_gameTypeButtons[size_t(type)];
        if (!button)
            continue;
        const bool shown = offered.count(type) != 0;
        button->SetVisible(shown);
        if (!shown)
            continue;
        button->SetPosition(x, -20.0f, -1.0f);
        x += 100.0f;
    }
    // A type this area lacks gives way to the lowest one offered, as the set is sorted. The saved
    // setting keeps the player's own choice until a type is picked or a game is created.
    if (!offered.empty() && offered.count(m_newGame.gameType) == 0)
        m_newGame.gameType = *offered.begin();
}

void LocationScreen::ShowGameTypeHint()
{
    IntrusivePtr<GUIComponent> marker = GetComponent("gametypeswitch");
    IntrusivePtr<GUIComponent> hint = GetComponent("gametypehint");
    // Moved far off the screen first, so that no marker is left on an old button when the chosen
    // type has no visible one.
    if (marker)
        marker->SetPosition(-10000.0f, 0.0f, 0.0f);
    for (int32_t type = 0; type < kGameTypeCount; ++type) {
        const IntrusivePtr<GUIComponent>& button = m_gameTypeButtons[size_t(type)];
        if (!button)
            continue;
        const bool selected = type == m_newGame.gameType;
        button->SetEnabled(!selected);
        // A chosen type whose button is hidden is still disabled, but gets neither marker nor hint
        // text.
        if (!selected || !button->GetVisibleFlag())
            continue;
        const Vector3 at = button->GetPosition();
        if (marker)
            marker->SetPosition(at.x, at.y, at.z + 0.1f);
        if (hint)
            hint->SetCaption(WrapCaption(
                LanguageManager::Instance()->GetLocalText("Screen.NewGame.GameTypeHint" + std::to_string(type)),
                float(hint->GetWidth()), hint->GetFontIndex()));
    }
}

void LocationScreen::CreateGame()
{
    // Both name checks leave before anything is stored or sent, so a refused name changes neither
    // the settings nor the game being set up.
    const std::string name = TrimGameName(m_gameNameEditBox ? m_gameNameEditBox->GetCaption() : "");
    if (name.empty()) {
        ShowMessageBox(LanguageManager::Instance()->GetLocalText("Screen.Main.gamenamerequire"), false, false);
        return;
    }
    if (WordFilter::Instance()->IsBadText(name)) {
        ShowMessageBox(LanguageManager::Instance()->GetLocalText("Screen.Main.gamenamereinvalid"), false, false);
        return;
    }
    m_newGame.name = name;
    IntrusivePtr<GUIComponent> password = GetComponent("passwordeditbox");
    m_newGame.password = password ? password->GetCaption() : "";
    // Title, type and turn time are what the next lobby's constructor reads back. The password
    // goes out with this game and is not among them.
    m_settings.gameTitle = name;
    m_settings.gameType = m_newGame.gameType;
    m_settings.timeout = m_newGame.turnTime;
    m_client.SendCreateGame(m_newGame);
}

void LocationScreen::SelectGameType(int32_t gameType)
{
    // Has to be set before ShowGameTypeHint, which moves the marker and enables the buttons by
    // this value.
    m_newGame.gameType = gameType;
    m_settings.gameType = gameType;
    ShowGameTypeHint();
}

void LocationScreen::OpenShop()
{
    const UserAccount& account = m_client.GetAccount();
    // The order decides the message: an account with both flags at 0 is told that the shop is
    // disabled, not that it is locked. The request needs both to be other than 0.
    if (account.shopEnabled == 0)
        ShowMessageBox(LanguageManager::Instance()->GetLocalText("Screen.Main.ShopDisabled"), false, false);
    else if (account.shopAccess == 0)
        ShowMessageBox(LanguageManager::Instance()->GetLocalText("Screen.Main.ShopLocked"), false, false);
    else
        m_client.SendShopRequest();
}

void LocationScreen::OpenClanCreationPage()
{
    std::string error;
    // A failure leaves only a warning in the log; the lobby stays as it was and shows no box.
    if (!DesktopServices::Current().OpenURL(
            BuildClanCreationPageAddress(m_client.GetAccountName(), m_client.GetAccount()), error))
        LogLine(LogLevel::Warning) << "Cannot open the clan creation page: " << error;
}

void LocationScreen::ShowSelectedGame()
{
    // Join button and password message are reset first, so an empty selection, which returns
    // below, leaves the button disabled and the message hidden.
    if (m_joinGameButton)
        m_joinGameButton->SetEnabled(false);
    if (m_joinGamePasswordMsg)
        m_joinGamePasswordMsg->SetVisible(false);
    const IntrusivePtr<GameInfo> game = GetSelectedGame();
    if (!game)
        return;
    const IntrusivePtr<PlayerProfile>& profile = m_client.GetLobbyData().profile;
    const bool moderator = profile && profile->IsModerator();
    // A game that has started is closed to ordinary players but not to moderators. The password
    // message is left out for it in either case.
    if (m_joinGameButton)
        m_joinGameButton->SetEnabled(!game->IsStarted() || moderator);
    if (m_joinGamePasswordMsg)
        m_joinGamePasswordMsg->SetVisible(!game->IsStarted() && game->hasPassword != 0);
}

void LocationScreen::OnPageTabButton(IntrusivePtr<GUIComponent> component, int32_t, int32_t)
{
    // The tag carries the page number; SelectPage ignores one that is out of range or already
    // open.
    if (LocationScreen* screen = ScreenOf<LocationScreen>(component))
        screen->SelectPage(component->GetTag());
}

void LocationScreen::OnRatingTabButton(IntrusivePtr<GUIComponent> component, int32_t, int32_t)
{
    if (LocationScreen* screen = ScreenOf<LocationScreen>(component))
        screen->ShowRankHeader(component->GetTag());
}

void LocationScreen::OnSearchChanged(IntrusivePtr<GUIComponent> component, int32_t, int32_t)
{
    // Searches with the box's whole text at each change event, not just with the character added.
    if (LocationScreen* screen = ScreenOf<LocationScreen>(component))
        screen->FindInRankList(component->GetCaption());
}

void LocationScreen::OnSayButton(IntrusivePtr<GUIComponent> component, int32_t, int32_t)
{
    LocationScreen* screen = ScreenOf<LocationScreen>(component);
    if (screen == nullptr)
        return;
    const int32_t modifier = ScreenManager::Instance()->GetInput()->GetKeyboard()->GetModifier();
    // Ctrl turns the line into a whisper by way of the whisper button, so both routes end in
    // WhisperLine. Shift, further down, sends it as a reply instead.
    if (modifier == KEY_LCONTROL || modifier == KEY_RCONTROL) {
        if (screen->m_privateSayButton)
            screen->m_privateSayButton->Click(true);
        return;
    }
    screen->SayLine(modifier == KEY_LSHIFT || modifier == KEY_RSHIFT);
}

void LocationScreen::OnPrivateSayButton(IntrusivePtr<GUIComponent> component, int32_t, int32_t)
{
    if (LocationScreen* screen = ScreenOf<LocationScreen>(component))
        screen->WhisperLine();
}

void LocationScreen::OnCreateClanButton(IntrusivePtr<GUIComponent> component, int32_t, int32_t)
{
    if (LocationScreen* screen = ScreenOf<LocationScreen>(component))
        screen->OpenClanCreationPage();
}

void LocationScreen::OnShopButton(IntrusivePtr<GUIComponent> component, int32_t, int32_t)
{
    if (LocationScreen* screen = ScreenOf<LocationScreen>(component))
        screen->OpenShop();
}

void LocationScreen::OnOptionsButton(IntrusivePtr<GUIComponent>, int32_t, int32_t)
{
    ScreenManager::Instance()->AddScreen(new OptionsScreen(), 0);
}

void LocationScreen::OnStorageButton(IntrusivePtr<GUIComponent>, int32_t, int32_t)
{
    OpenUnitStorage();
}

void LocationScreen::OnSkillsButton(IntrusivePtr<GUIComponent>, int32_t, int32_t)
{
    ScreenManager::Instance()->AddScreen(new UnitPercScreen(-1), 0);
}

void LocationScreen::OnChangeWorldButton(IntrusivePtr<GUIComponent>, int32_t, int32_t)
{
    ScreenManager::Instance()->AddScreen(new MapScreen(), 0);
}

void LocationScreen::OnQuitButton(IntrusivePtr<GUIComponent>, int32_t, int32_t)
{
    IntrusivePtr<MessageBoxScreen> box = new MessageBoxScreen(kMessageBoxConfirm, "");
    // The program ends only through this callback; any other way out of the box leaves the lobby
    // open.
    box->SetYesCallback(&OnQuitConfirmed);
    ScreenManager::Instance()->AddScreen(box, 0);
}

void LocationScreen::OnQuitConfirmed(IntrusivePtr<Screen>)
{
    Core::Instance()->Shutdown(0);
}

void LocationScreen::OnExperienceButton(IntrusivePtr<GUIComponent> component, int32_t, int32_t)
{
    LocationScreen* screen = ScreenOf<LocationScreen>(component);
    if (screen == nullptr)
        return;
    // The tag is the amount added. It goes to the profile held by the client, and this handler
    // sends nothing; the figures are then drawn anew from that profile.
    if (const IntrusivePtr<PlayerProfile>& profile = screen->m_client.GetLobbyData().profile)
        profile->AddExperience(component->GetTag());
    screen->ShowPlayerStats();
}

void LocationScreen::OnClanExperienceButton(IntrusivePtr<GUIComponent> component, int32_t, int32_t)
{
    LocationScreen* screen = ScreenOf<LocationScreen>(component);
    if (screen == nullptr)
        return;
    const IntrusivePtr<ClanRecord>& clan = screen->m_client.GetLobbyData().clan;
    if (!clan)
        return;
    clan->AddExperience(component->GetTag());
    screen->ShowClanInfo();
}

void LocationScreen::OnDelPerkButton(IntrusivePtr<GUIComponent>, int32_t, int32_t) {}

void LocationScreen::OnGameSelected(IntrusivePtr<ListWidget> list, int32_t)
{
    if (LocationScreen* screen = ScreenOfList(list))
        screen->ShowSelectedGame();
}

void LocationScreen::OnGameDoubleClick(IntrusivePtr<ListWidget> list, int32_t)
{
    LocationScreen* screen = ScreenOfList(list);
    // Goes through the join button rather than joining here, so a double click and a press of the
    // button share OnJoinGameButton.
    if (screen != nullptr && screen->m_joinGameButton)
        screen->m_joinGameButton->Click(true);
}

void LocationScreen::OnNewGameButton(IntrusivePtr<GUIComponent> component, int32_t, int32_t)
{
    if (LocationScreen* screen = ScreenOf<LocationScreen>(component))
        screen->CreateGame();
}

void LocationScreen::OnGameTypeButton(IntrusivePtr<GUIComponent> component, int32_t, int32_t)
{
    if (LocationScreen* screen = ScreenOf<LocationScreen>(component))
        screen->SelectGameType(component->GetTag());
}

LocationScreen* LocationScreen::ScreenOfList(const IntrusivePtr<ListWidget>& list)
{
    // The cast is unchecked and relies on SetUpListLooks having stored a LocationScreen; any other
    // user data on a list with these handlers would be misread.
    return list ? static_cast<LocationScreen*>(list->GetUserData()) : nullptr;
}


void LocationScreen::SayLine(bool reply)
{
    if (m_inputBox)
        SayTypedLine(m_client, *m_inputBox, reply);
}

void LocationScreen::WhisperLine()
{
    // Without a selected player or an input box nothing is sent, and what was typed stays in the
    // box.
    const IntrusivePtr<PlayerInfo> player = GetSelectedPlayer();
    if (!player || !m_inputBox)
        return;
    const std::string typed = m_inputBox->GetCaption();
    std::string recipient;
    std::string text;
    // Splits off a recipient typed into the line, but only the text is used: the whisper goes to
    // the selected player even if the line names somebody else.
    ParseChatInput(typed, recipient, text);
    bool refused = false;
    // When SendChat returns false the box is left alone, so the line can be sent again. Otherwise
    // TakeSentLine gets the line as typed, recipient included, and whether it was refused.
    if (m_client.SendChat(player->name, text, refused))
        TakeSentLine(*m_inputBox, typed, refused);
}
