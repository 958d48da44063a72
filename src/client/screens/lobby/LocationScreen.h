#pragma once

#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "client/levelgen/LocationManager.h"
#include "client/protocol/LobbyData.h"
#include "client/screens/ExpBar.h"
#include "client/units/UnitFaceManager.h"
#include "client/units/GameInfo.h"
#include "client/units/GameList.h"
#include "client/units/PlayerInfo.h"
#include "core/IntrusivePtr.h"
#include "gui/ListFill.h"
#include "gui/ListWidget.h"
#include "gui/Screen.h"
#include "gui/TextList.h"
#include "gui/TransitionScreen.h"

class GameClient;
struct UserSettings;

// The lobby of a location: its chat, the four player lists, six pages behind
// tab buttons (game list, new game, units, clan, rating, location map) and the
// buttons to the other screens of the lobby. A new one is built whenever the
// server confirms an area; it stays until another screen replaces it.
class LocationScreen : public Screen {
public:
    static constexpr int32_t kPageCount = 6;
    static constexpr int32_t kPlayerListCount = 4;
    static constexpr int32_t kRatingListCount = 3;
    static constexpr int32_t kGameTypeCount = 2;
    // How long a changed player list waits after its last redraw.
    static constexpr int64_t kListRefreshInterval = 2500;
    enum Page { kGameListPage, kNewGamePage, kUnitsPage, kClanPage, kRatingPage, kLocationPage };
    // The colour of the rows of the lobby's lists.
    static constexpr uint32_t kListItemColour = 0xFF999999;
    // The ability that lets a player without a clan found one.
    static constexpr int32_t kClanFoundingAbility = 9;

    // On the program's game client, locations, user settings and seeds.
    LocationScreen();
    LocationScreen(GameClient& client, const LocationManager& locations, UserSettings& settings,
                   NewGameSeeds& seeds);
    ~LocationScreen() override;

    void Update() override;
    void HandleInput() override;
    // Says in the log what the lobby showed as it goes.
    void OnRemove() override;
    // "N games and M chat lines": the rows of the game list and the chat.
    std::string DescribeShownLists() const;
    // A dirty screen catches up without force.
    void Refresh() override;
    // Follows the game client's data: the area, the clan button and the
    // player lists (all four with force, else each changed one at most once
    // per kListRefreshInterval).
    void Refresh(bool force);

    // Shows one page; the tab of the page already shown changes nothing.
    void SelectPage(int32_t page);
    // Places the visible tab buttons, the selected one wide with its caption.
    void LayoutPageTabs();
    // Shows the game-type buttons the current area offers.
    void ShowAreaGameTypes();

    // New game form.
    // Marks the selected game type's button and explains that type.
    void ShowGameTypeHint();
    // Checks the typed name and asks the server for a game of newGame.
    void CreateGame();
    void SelectGameType(int32_t gameType);

    // Chat: the typed line to everybody (or as a reply with "/r "), or to
    // the selected player.
    void SayLine(bool reply);
    void WhisperLine();

    void OpenShop();
    void OpenClanCreationPage();
    // The selected game's join button and password note.
    void ShowSelectedGame();

    // Player lists and player buttons (LocationPlayerLists.cpp).
    // Builds the four list widgets on "playerlistroot", hidden.
    void BuildPlayerLists();
    void FillPlayerList(int32_t list);
    void UpdatePlayerListTabs();
    void SelectPlayerList(int32_t list);
    void UpdatePlayerButtons();
    // The player the selected row of the current list shows, looked up again
    // by name; null when nothing is selected or the player has gone.
    IntrusivePtr<PlayerInfo> GetSelectedPlayer() const;
    // The player that row of that list shows, looked up again; null when
    // there is no such row or the player has left the list.
    IntrusivePtr<PlayerInfo> FindPlayerOfRow(int32_t list, int32_t row) const;
    static void OnPlayerListTabButton(IntrusivePtr<GUIComponent> component, int32_t x, int32_t y);
    static void OnPlayerSelected(IntrusivePtr<ListWidget> list, int32_t index);
    static void OnPlayerDoubleClick(IntrusivePtr<ListWidget> list, int32_t index);
    static void OnPlayerRightClick(IntrusivePtr<ListWidget> list, int32_t index);
    static void OnPlayerInfoButton(IntrusivePtr<GUIComponent> component, int32_t x, int32_t y);
    static void OnTradeButton(IntrusivePtr<GUIComponent> component, int32_t x, int32_t y);

    // Game list and joining (LocationGameList.cpp).
    void UpdateGameList();
    std::string FormatGameListLine(const GameInfo& game, const LocationArea* area) const;
    // The game of the selected row, null when none is selected or it is gone.
    IntrusivePtr<GameInfo> GetSelectedGame() const;
    static void OnJoinGameButton(IntrusivePtr<GUIComponent> component, int32_t x, int32_t y);
    static void OnGameListRightClick(IntrusivePtr<ListWidget> list, int32_t index);

    // The units, clan, rating and location pages (LocationPages.cpp).
    // Builds the rank tables, the clan's perk grid, the experience bars and
    // the area buttons of the pages.
    void BuildPageWidgets();
    // The own statistics, rank, experience and units; only on the units page.
    void ShowPlayerStats();
    // Rebuilds the rank tables whose data changed or that are still empty,
    // a slice of rows a frame for the longest (FinishRankTables adds the
    // rest at once).
    void ShowRankPage();
    void FinishRankTables();
    // Shows one rank table; the one shown already changes nothing.
    void ShowRankHeader(int32_t ratingList);
    // Selects the first entry of the shown table whose name begins with the text.
    void FindInRankList(const std::string& text);
    // Asks for the card of the selected rank entry.
    void ShowRankEntryInfo();
    // The own clan; only on the clan page, for a clan the clan table holds.
    void ShowClanInfo();
    // The areas of the own world, the online counter and the area title.
    void ShowWorldList(bool force);
    void EnterArea(uint16_t areaId);
    static void OnRankDoubleClick(IntrusivePtr<ListWidget> list, int32_t index);
    static void OnAreaButton(IntrusivePtr<GUIComponent> component, int32_t x, int32_t y);
    static void OnAreaMouseIn(IntrusivePtr<GUIComponent> component, int32_t x, int32_t y);
    static void OnAreaMouseOut(IntrusivePtr<GUIComponent> component, int32_t x, int32_t y);
    static void OnAddClanPerkButton(IntrusivePtr<GUIComponent> component, int32_t x, int32_t y);
    // Where the skills button's stars sparkle: the page (kEveryPage: any),
    // the button's place (its centre) and size, and when the last star came;
    // no size while no unit has a free point.
    static constexpr int32_t kEveryPage = 6;
    struct StarArea {
        int32_t page = kEveryPage;
        float x = 0.0f;
        float y = 0.0f;
        float width = 0.0f;
        float height = 0.0f;
        int64_t lastStarTime = 0;
    };
    const StarArea& GetStarArea() const { return m_starArea; }
    // The star that sparkled last; null before the first.
    const IntrusivePtr<SceneNode>& GetLastStar() const { return m_lastStar; }
    // One star at a random point of the area, at most every StarInterval.
    void SparkleStar(int64_t now);
    static constexpr int64_t StarInterval = 500;
    int32_t GetCurrentRatingList() const { return m_currentRatingList; }
    const IntrusivePtr<ListWidget>& GetRatingList(int32_t list) const { return m_ratingLists[size_t(list)]; }
    const IntrusivePtr<ListWidget>& GetClanPerkList() const { return m_clanPerkList; }
    const IntrusivePtr<GUIComponent>& GetAreaButton(int32_t index) const { return m_areaButtons[size_t(index)]; }
    const IntrusivePtr<GUIComponent>& GetAreaSelector() const { return m_areaSelector; }
    const IntrusivePtr<ExpBar>& GetUnitsExpBar() const { return m_unitsExpBar; }
    const IntrusivePtr<ExpBar>& GetClanExpBar() const { return m_clanExpBar; }
    // Opens the perk choice for the own clan: free points, the clan's stats
    // and level, and the callback that takes the chosen perk.
    using ClanPerkChooser = void (*)(ClanRecord& clan, int32_t freePoints, void (*chosen)(uint16_t perkId));
    static ClanPerkChooser& ClanPerkChoice();

    // Handlers of the frame.
    static void OnPageTabButton(IntrusivePtr<GUIComponent> component, int32_t x, int32_t y);
    static void OnRatingTabButton(IntrusivePtr<GUIComponent> component, int32_t x, int32_t y);
    static void OnSearchChanged(IntrusivePtr<GUIComponent> component, int32_t x, int32_t y);
    static void OnSayButton(IntrusivePtr<GUIComponent> component, int32_t x, int32_t y);
    static void OnPrivateSayButton(IntrusivePtr<GUIComponent> component, int32_t x, int32_t y);
    static void OnCreateClanButton(IntrusivePtr<GUIComponent> component, int32_t x, int32_t y);
    static void OnShopButton(IntrusivePtr<GUIComponent> component, int32_t x, int32_t y);
    static void OnOptionsButton(IntrusivePtr<GUIComponent> component, int32_t x, int32_t y);
    static void OnStorageButton(IntrusivePtr<GUIComponent> component, int32_t x, int32_t y);
    static void OnSkillsButton(IntrusivePtr<GUIComponent> component, int32_t x, int32_t y);
    static void OnChangeWorldButton(IntrusivePtr<GUIComponent> component, int32_t x, int32_t y);
    static void OnQuitButton(IntrusivePtr<GUIComponent> component, int32_t x, int32_t y);
    static void OnExperienceButton(IntrusivePtr<GUIComponent> component, int32_t x, int32_t y);
    static void OnClanExperienceButton(IntrusivePtr<GUIComponent> component, int32_t x, int32_t y);
    static void OnDelPerkButton(IntrusivePtr<GUIComponent> component, int32_t x, int32_t y);
    static void OnGameSelected(IntrusivePtr<ListWidget> list, int32_t index);
    static void OnGameDoubleClick(IntrusivePtr<ListWidget> list, int32_t index);
    // New game form.
    static void OnNewGameButton(IntrusivePtr<GUIComponent> component, int32_t x, int32_t y);
    static void OnGameTypeButton(IntrusivePtr<GUIComponent> component, int32_t x, int32_t y);
    static void OnQuitConfirmed(IntrusivePtr<Screen> box);

    // The screen a list of the lobby was built for (its user data).
    static LocationScreen* ScreenOfList(const IntrusivePtr<ListWidget>& list);
    // The looks every list of the lobby shares, with this screen as its
    // user data.
    void SetUpListLooks(ListWidget& list);

    // The localised captions and the icons of the six page tabs; the clan
    // tab's entries follow the own clan and outlive the screen.
    static std::array<std::string, kPageCount>& PageCaptions();
    // The rating tab of a table ("playersbyexp", "playersbyrank", "clansbyrank"); its list is that name + "list".
    static const char* RatingTabName(int32_t table);
    static std::array<std::string, kPageCount>& PageIcons();
    // Whether the welcome box was shown in this run of the program.
    static bool& WelcomeShown();

    int32_t GetCurrentPage() const { return m_currentPage; }
    int32_t GetCurrentPlayerList() const { return m_currentPlayerList; }
    int16_t GetShownAreaId() const { return m_shownAreaId; }
    const IntrusivePtr<LocationArea>& GetCurrentArea() const { return m_currentArea; }
    GameList& GetGames() const { return *m_games; }
    const GameInfo& GetNewGame() const { return m_newGame; }
    const IntrusivePtr<TextList>& GetChatList() const { return m_chatList; }
    const IntrusivePtr<ListWidget>& GetPlayerList(int32_t list) const { return m_playerLists[size_t(list)]; }
    const IntrusivePtr<ListWidget>& GetGameList() const { return m_gameList; }
    const IntrusivePtr<GUIComponent>& GetPageButton(int32_t page) const { return m_pageButtons[size_t(page)]; }
    const IntrusivePtr<GUIComponent>& GetGameTypeButton(int32_t type) const
    {
        return m_gameTypeButtons[size_t(type)];
    }

private:
    void BuildGameTypeButtons();
    // Opens one level-up screen when the profile's level passed the last
    // greeted one.
    void CheckLevelUp();
    // Whether the profile names a known area other than the one shown.
    bool IsAreaChanged() const;
    // The area changed: a fresh chat with the area's top clan, and the game
    // types it offers.
    void EnterShownArea();
    // Another area's 51 keeps this screen: it starts over as the lobby a
    // new screen would be, no player picked and the buttons of the level.
    void StartOverInArea();
    // The tabs and the world-map button the own level opens.
    void ShowLevelGates();

    GameClient& m_client;
    const LocationManager& m_locations;
    UserSettings& m_settings;

    IntrusivePtr<TextList> m_chatList;
    IntrusivePtr<GUIComponent> m_tabLine;
    std::array<IntrusivePtr<GUIComponent>, kPlayerListCount> m_playerListTabs;
    std::array<IntrusivePtr<ListWidget>, kPlayerListCount> m_playerLists;
    IntrusivePtr<ListWidget> m_gameList;
    int32_t m_currentRatingList = -1;
    std::array<IntrusivePtr<GUIComponent>, kRatingListCount> m_ratingTabs;
    // The names of each player list's rows, in row order, as last filled.
    std::array<std::vector<std::string>, kPlayerListCount> m_shownPlayerNames;
    IntrusivePtr<GUIComponent> m_inputBox;
    IntrusivePtr<GUIComponent> m_joinGameButton;
    IntrusivePtr<GUIComponent> m_joinGamePasswordMsg;
    std::array<IntrusivePtr<GUIComponent>, kPageCount> m_pages;
    std::array<IntrusivePtr<GUIComponent>, kPageCount> m_pageButtons;
    std::array<IntrusivePtr<GUIComponent>, kGameTypeCount> m_gameTypeButtons;
    IntrusivePtr<GUIComponent> m_changeWorldButton;
    IntrusivePtr<GUIComponent> m_createClanButton;
    IntrusivePtr<GUIComponent> m_playerInfoButton;
    IntrusivePtr<GUIComponent> m_privateSayButton;
    IntrusivePtr<GUIComponent> m_sayButton;
    IntrusivePtr<GUIComponent> m_tradeButton;
    IntrusivePtr<GUIComponent> m_onlineCounter;
    IntrusivePtr<GUIComponent> m_areaTitle;
    IntrusivePtr<GUIComponent> m_gameNameEditBox;
    // The game this lobby offers to create; one seed for every game made here.
    GameInfo m_newGame;
    int16_t m_shownAreaId = -1;
    IntrusivePtr<LocationArea> m_currentArea;
    // The game client's: it outlives this lobby (see LobbyData).
    IntrusivePtr<GameList> m_games;
    // The chat shows lines held from the lobby before.
    bool m_chatHeld = false;
    // System timer milliseconds of each player list's last redraw.
    std::array<int64_t, kPlayerListCount> m_listRefreshTime = {};
    int32_t m_currentPage = -1;
    int32_t m_currentPlayerList = -1;
    bool m_started = false;

    // The units, clan, rating and location pages.
    void FillPlayerRankTable(int32_t table, const std::string& mask, const ListFill::Done& done);
    void FillClanRankTable(const std::string& mask, const ListFill::Done& done);
    void ShowUnitFigures(int16_t level);
    void ShowStarArea(int16_t level);
    void FillClanPerkGrid(const ClanRecord& clan);
    // The names a rank table's rows stand for, in row order.
    std::vector<std::string> RankNames(int32_t table) const;
    std::array<IntrusivePtr<ListWidget>, kRatingListCount> m_ratingLists;
    // The rank tables' rows are added a slice a frame (Update).
    std::array<ListFill, kRatingListCount> m_rankFills;
    IntrusivePtr<ListWidget> m_clanPerkList;
    IntrusivePtr<ExpBar> m_unitsExpBar;
    IntrusivePtr<ExpBar> m_clanExpBar;
    std::array<IntrusivePtr<UnitFaceManager>, LobbyData::UnitCount> m_unitFigures;
    StarArea m_starArea;
    IntrusivePtr<SceneNode> m_lastStar;
    std::minstd_rand m_starDraws;
    IntrusivePtr<GUIComponent> m_areaRoot;
    IntrusivePtr<GUIComponent> m_areaSelector;
    // Where the selector glides; a refresh to the same place leaves the
    // glide running rather than starting it again.
    Vector3 m_areaSelectorTarget{-1.0e9f, -1.0e9f, 0.0f};
    bool m_areaSelectorPlaced = false;
    std::vector<IntrusivePtr<GUIComponent>> m_areaButtons;
    IntrusivePtr<GUIComponent> m_addPerkButton;
    // A world with more areas than buttons is said once per lobby.
    bool m_areaOverflowLogged = false;
};

// Takes a perk for the own clan when its rules allow it and a point is free,
// and sends the clan's new stats; a send that fails takes the perk back.
bool TakeClanPerk(GameClient& client, uint16_t perkId);
// The perk choice's callback on the program's game client.
void OnClanPerkChosen(uint16_t perkId);

// Opens the lobby behind a transition, with the command dispatch paused
// until its first update.
void OpenLocationScreen();

// The transition's step: a clean battle state and a new lobby, refreshed
// with force.
class OpenLocationAction : public TransitionAction {
public:
    void Run() override;
};
