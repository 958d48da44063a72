#include "client/screens/lobby/LocationScreen.h"

#include <memory>

#include "client/protocol/GameClient.h"
#include "client/protocol/UserConfig.h"
#include "gui/LanguageManager.h"
#include "gui/ListDefaults.h"
#include "gui/RichText.h"
#include "gui/ScreenManager.h"

namespace {

const char* const kPageNames[LocationScreen::kPageCount] = {"gamelistpage", "newgamepage", "unitspage",
                                                           "clanpage",     "ratingpage",  "locationpage"};
const char* const kPageButtonNames[LocationScreen::kPageCount] = {
    "findgamebutton", "creategamebutton", "unitsbutton", "clanbutton", "ratingbutton", "locationbutton"};
const char* const kPageCaptionKeys[LocationScreen::kPageCount] = {
    "Screen.Main.JoinGame", "Screen.Main.CreateGame", "Screen.Main.Units",
    "Screen.Main.Clan",     "Screen.Main.ClanList",   "Screen.Main.Location"};
const char* const kRatingTabNames[LocationScreen::kRatingListCount] = {"playersbyexp", "playersbyrank",
                                                                       "clansbyrank"};

} // namespace

std::array<std::string, LocationScreen::kPageCount>& LocationScreen::PageCaptions()
{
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
    static bool shown = false;
    return shown;
}

LocationScreen::LocationScreen()
    : LocationScreen(*GameClient::Instance(), *LocationManager::Instance(), UserConfig::Instance()->GetSettings(),
                     NewGameSeeds::Default())
{
}

LocationScreen::LocationScreen(GameClient& client, const LocationManager& locations, UserSettings& settings,
                               NewGameSeeds& seeds)
    : m_client(client), m_locations(locations), m_settings(settings)
{
    m_newGame.InitNew(seeds);
    if (!Load("/gui/locationscreen.xml"))
        return;
    ListScrollBarWidth = 34;
    TextListScrollBarWidth = 34;
    HintFadeDelay = 50;
}

LocationScreen::~LocationScreen() = default;

void OpenLocationScreen()
{
    GameClient& client = *GameClient::Instance();
    client.SetDispatchPaused(true);
    client.GetCombatLink().ClosePopups();
    IntrusivePtr<TransitionScreen> transition = new TransitionScreen();
    transition->SetAction(std::make_unique<OpenLocationAction>());
    ScreenManager::Instance()->AddScreen(transition, 0);
}

void OpenLocationAction::Run()
{
    GameClient::Instance()->GetCombatLink().Clear();
    IntrusivePtr<LocationScreen> screen = new LocationScreen();
    ScreenManager::Instance()->AddScreen(screen, 0);
    screen->Refresh(true);
}
