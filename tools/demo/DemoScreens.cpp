/*
 * Keeps the table of screens the demo can open and the helpers its scenes share. Each entry pairs
 * a name with a factory; FindDemoScreen looks the name up, and calling the factory with a
 * DemoWorld fills in the canned data and returns the screen. The factories write to the world they
 * are given and to process-wide instances, so scenes opened one after another on the same world
 * can see each other's data. ReleaseDemoBattle undoes what a battle leaves behind in such
 * instances.
 */
#include "demo/DemoScreens.h"

#include "demo/ChatWidgetsScreen.h"

#include "client/items/NameTables.h"
#include "client/items/PlayerProfile.h"
#include "client/protocol/AccountHandlers.h"
#include "client/units/UnitFaceRepository.h"
#include "client/combat/CombatSession.h"
#include "client/units/UnitFaceRepository.h"
#include "client/levelgen/LocationManager.h"
#include "client/levelgen/MapPrototypeRepository.h"
#include "client/mapview/MapView.h"
#include "client/screens/lobby/ApproveScreen.h"
#include "client/screens/lobby/CreditsScreen.h"
#include "client/screens/lobby/IntroScreen.h"
#include "client/screens/battle/GameFinishScreen.h"
#include "client/screens/lobby/LevelupScreen.h"
#include "client/screens/lobby/MainMenuScreen.h"
#include "client/protocol/WordFilter.h"
#include "client/screens/lobby/MakeTeamScreen.h"
#include "client/screens/lobby/OptionsScreen.h"
#include "client/screens/lobby/LocationScreen.h"
#include "client/screens/lobby/PreGameScreen.h"
#include "client/screens/trade/TradeScreen.h"
#include "demo/DemoCards.h"
#include "demo/DemoChangeStuff.h"
#include "demo/DemoLobby.h"
#include "demo/DemoBattle.h"
#include "demo/DemoPreGame.h"
#include "demo/DemoShop.h"
#include "demo/DemoTrade.h"
#include "demo/DemoUnits.h"
#include "demo/DemoUnitPerc.h"
#include "gui/LanguageManager.h"
#include "gui/MessageBoxScreen.h"
#include "gui/TestScreen.h"
#include "scene/EngineApplication.h"
#include "sound/SoundRepository.h"

namespace {

// A rise over several levels, so that every gift shows and an area and
// perks are new.
const int16_t kCannedOldLevel = 2;
const int16_t kCannedNewLevel = 12;
// The Fenlands' area, drawn from the zone sheet's last cell.
const int16_t kOldMillArea = 31;

// Counts up, so that the canned squad's looks and names are the same on
// every start.
RandomDraw CountingDraw()
{
    // The counter lives in the closure, which is why the lambda is mutable. Each call of
    // CountingDraw makes a new counter, so every screen gets the same row 0, 1, 2 and so on,
    // whatever was opened before it.
    return [next = 0]() mutable { return next++; };
}

// The own profile, unless the world has one.
void GiveCannedProfile(DemoWorld& world)
{
    LobbyData& lobby = world.client.GetLobbyData();
    // An existing profile is kept with the level, clan and statistics an earlier scene gave it;
    // only a world without one gets a new profile. Callers that need certain values must set them
    // afterwards.
    if (!lobby.profile)
        lobby.profile = new PlayerProfile(0, DemoWorld::CannedAccountName, 1);
}

// A won battle of 1:02:05 whose experience lifts the own player from level
// 1 to 2.
IntrusivePtr<Screen> OpenCannedGameFinish(DemoWorld& world)
{
    GiveCannedProfile(world);
    const IntrusivePtr<PlayerProfile>& profile = world.client.GetLobbyData().profile;
    // Written even when the profile came from another scene, since the rise from level 1 to 2
    // depends on both starting values: 1000 points before the battle and 700 from it make 1700.
    profile->level = 1;
    profile->experience = 1000;
    GameResult result;
    result.unitsKilled = 3;
    result.unitsLost = 1;
    result.damageTaken = 420;
    result.damageGiven = 900;
    result.outcome = GameResult::Won;
    result.experience = 700;
    // In milliseconds: 3600000 for the hour, 120000 for two minutes and 5000 for five seconds add
    // up to 3725000.
    result.elapsedTime = 3725000;
    return new GameFinishScreen(result, profile.Get(), world.client, *SoundRepository::Instance());
}

// An account that may play and charge, with the charge page the entry
// would have built.
IntrusivePtr<Screen> OpenCannedMainMenu(DemoWorld& world)
{
    // A reference to the client's own account, so the changes stay there for the menu to find.
    UserAccount& account = world.client.GetAccount();
    account.shopEnabled = 1;
    account.playLocked = 0;
    account.hash = "c0ffee";
    // The address is built from the account as it is at this moment, so the fields above have to
    // be set first. The account name is the canned one that the world's constructor gave the
    // client.
    world.client.SetChargePageAddress(BuildChargePageAddress(world.client.GetAccountName(), account));
    return new MainMenuScreen();
}

// Builds the table without opening anything: the factories run only when called. An entry whose
// name is not the layout's own gives that screen's name as its third field; otherwise the field
// stays empty. Names have to be unique, because a lookup stops at the first match and a later
// duplicate could not be reached.
std::vector<DemoScreen> MakeDemoScreens()
{
    return {
        {"TestScreen", [](DemoWorld&) -> IntrusivePtr<Screen> { return new TestScreen(); }},
        {PopupScreenName,
         [](DemoWorld&) -> IntrusivePtr<Screen> {
             // Held by its own type rather than as a Screen until the text is set, because SetText
             // is a call on the message box. The conversion to the base handle happens on return.
             IntrusivePtr<MessageBoxScreen> box = new MessageBoxScreen(kMessageBoxConfirm, "");
             box->SetText(LanguageManager::Instance()->GetLocalText("gui.options.title"), 1, 0);
             return box;
         }},
        // The box that asks for a unit's new name, the name typed.
        {"InputBox",
         [](DemoWorld&) -> IntrusivePtr<Screen> {
             // The second argument is the text already in the input field, so the box opens with a
             // name in it and not with an empty line.
             IntrusivePtr<MessageBoxScreen> box = new MessageBoxScreen(kMessageBoxInput, "Hakon");
             LanguageManager& languages = *LanguageManager::Instance();
             box->SetText(languages.GetLocalText("Screen.MakeTeam.unitname"), 1, 0);
             // An input box is given its two captions here, while the other boxes of this table
             // are left with the captions they have.
             box->SetYesCaption(languages.GetLocalText("gui.ok"));
             box->SetNoCaption(languages.GetLocalText("gui.cancel"));
             return box;
         },
         PopupScreenName},
        // A refusal whose text is longer than a line of the box.
        {"RefusalBox",
         [](DemoWorld&) -> IntrusivePtr<Screen> {
             // An information box only tells something, so no captions or input text are given;
             // the long text is what this view is for.
             IntrusivePtr<MessageBoxScreen> box = new MessageBoxScreen(kMessageBoxInfo, "");
             box->SetText(LanguageManager::Instance()->GetLocalText("Screen.MakeTeam.nexterror"), 1, 0);
             return box;
         },
         PopupScreenName},
        {"IntroScreen", [](DemoWorld&) -> IntrusivePtr<Screen> { return new IntroScreen(0); }},
        {OptionsScreenName, [](DemoWorld&) -> IntrusivePtr<Screen> { return new OptionsScreen(); }},
        {CreditsScreenName, [](DemoWorld&) -> IntrusivePtr<Screen> { return new CreditsScreen(); }},
        {LevelupScreenName,
         [](DemoWorld&) -> IntrusivePtr<Screen> { return new LevelupScreen(kCannedOldLevel, kCannedNewLevel); }},
        {MainMenuScreenName, OpenCannedMainMenu},
        {MakeTeamScreenName,
         [](DemoWorld&) -> IntrusivePtr<Screen> {
             // The counting draw takes the place of chance, so the faces and names proposed are
             // the same each time the screen is opened.
             return new MakeTeamScreen(true, *UnitFaceRepository::Instance(), NamePresetFile(1), CountingDraw());
         }},
        // Two fighters taken, the third being made: three figures.
        {"MakeTeamThirdUnit",
         [](DemoWorld&) -> IntrusivePtr<Screen> {
             // Same arguments as the plain view of this screen, so both start from the same
             // fighter and differ only by the two submissions below.
             IntrusivePtr<MakeTeamScreen> screen =
                 new MakeTeamScreen(true, *UnitFaceRepository::Instance(), NamePresetFile(1), CountingDraw());
             // The names pass a filter of this step's own, so that no
             // program-wide one is left behind.
             WordFilter names;
             // The filter has to exist before the first submission and last until the second is
             // through. As a local object it is destroyed when the factory returns, while the
             // screen lives on.
             screen->SubmitTeam();
             screen->SubmitTeam();
             return screen;
         },
         MakeTeamScreenName},
        {LocationScreenName, [](DemoWorld& world) -> IntrusivePtr<Screen> { return OpenDemoLobby(world); }},
        {GameScreenName,
         [](DemoWorld& world) -> IntrusivePtr<Screen> { return OpenDemoBattle(world, *world.session); }},
        {"BattleInventory",
         [](DemoWorld& world) -> IntrusivePtr<Screen> { return OpenDemoBattleInventory(world, *world.session); },
         "UnitInventoryScreen"},
        {"BattleHint",
         [](DemoWorld& world) -> IntrusivePtr<Screen> { return OpenDemoBattleHint(world, *world.session); },
         GameScreenName},
        {"BattleChat",
         [](DemoWorld& world) -> IntrusivePtr<Screen> { return OpenDemoBattleChat(world, *world.session); },
         GameScreenName},
        {"BattleRing",
         [](DemoWorld& world) -> IntrusivePtr<Screen> {
             // The three aiming views share one function and differ only in the DemoAim value.
             // Like the other battle views they pass the world's own session, which the world
             // creates with itself, so the dereference needs no check.
             return OpenDemoBattleAim(world, *world.session, DemoAim::OutOfReach);
         },
         GameScreenName},
        {"BattleGrenade",
         [](DemoWorld& world) -> IntrusivePtr<Screen> {
             return OpenDemoBattleAim(world, *world.session, DemoAim::Grenade);
         },
         GameScreenName},
        {"BattleOptic",
         [](DemoWorld& world) -> IntrusivePtr<Screen> {
             return OpenDemoBattleAim(world, *world.session, DemoAim::Optic);
         },
         GameScreenName},
        {"BattleSwap",
         [](DemoWorld& world) -> IntrusivePtr<Screen> { return OpenDemoBattleSwap(world, *world.session); },
         GameScreenName},
        {"PreGameScreen", [](DemoWorld& world) -> IntrusivePtr<Screen> { return OpenDemoPreGame(world); }},
        // The room before the host picks anybody up: its ban button idle.
        {"PreGameIdle", [](DemoWorld& world) -> IntrusivePtr<Screen> { return OpenDemoPreGame(world, false); },
         PreGameScreenName},
        {"PreGameGuest", [](DemoWorld& world) -> IntrusivePtr<Screen> { return OpenDemoPreGameGuest(world); },
         PreGameScreenName},
        {"PreGameBanHint", [](DemoWorld& world) -> IntrusivePtr<Screen> { return OpenDemoPreGameBanHint(world); },
         PreGameScreenName},
        {"ChatWidgets",
         [](DemoWorld& world) -> IntrusivePtr<Screen> {
             // The own lines need the own profile.
             GiveCannedProfile(world);
             // The name is the one GiveCannedProfile uses for a new profile, so the widgets and
             // the profile agree on who the own player is.
             return new ChatWidgetsScreen(DemoWorld::CannedAccountName);
         }},
        // Unit skills and perks.
        {"UnitPercScreen", OpenDemoUnitPerc},
        {"UnitPercPerkInfo", OpenDemoUnitPercPerkInfo, "UnitPercScreen"},
        {"PercAddScreen", OpenDemoPercAdd},
        {"PercAddOverSkills", OpenDemoPercAddOverSkills, "PercAddScreen"},
        {"UnitPercGrenadier", OpenDemoUnitPercGrenadier, "UnitPercScreen"},
        {"PercAddGrenadier", OpenDemoPercAddGrenadier, "PercAddScreen"},
        {"UnitPercGrenadierHint", OpenDemoUnitPercGrenadierHint, "UnitPercScreen"},
        {"PercAddGrenadierHint", OpenDemoPercAddGrenadierHint, "PercAddScreen"},
        // Game-finish screen.
        {GameFinishScreenName, OpenCannedGameFinish},
        // Shop and checkout.
        {"ShopScreen", OpenDemoShop},
        {"ShopAbilities", OpenDemoShopAbilities, "ShopScreen"},
        {"CheckOutScreen", OpenDemoCheckOut},
        // Trade.
        {"TradeScreen", [](DemoWorld& world) -> IntrusivePtr<Screen> { return OpenDemoTrade(world); }},
        // Equipment screens.
        {"UnitInventoryScreen", OpenDemoInventory},
        {"UnitInventoryViewOnly", OpenDemoInventoryViewOnly, "UnitInventoryScreen"},
        {"UnitStorageScreen", OpenDemoStorage},
        {"UnitStorageFull", OpenDemoStorageFull, "UnitStorageScreen"},
        // The world map and the lobby's units, clan, rating and location pages.
        {"MapScreen", OpenDemoMap},
        {"LocationNewGamePage",
         [](DemoWorld& world) -> IntrusivePtr<Screen> { return OpenDemoLobbyPage(world, LocationScreen::kNewGamePage); },
         LocationScreenName},
        {"LocationUnitsPage",
         [](DemoWorld& world) -> IntrusivePtr<Screen> { return OpenDemoLobbyPage(world, LocationScreen::kUnitsPage); },
         LocationScreenName},
        {"LocationClanPage",
         [](DemoWorld& world) -> IntrusivePtr<Screen> { return OpenDemoLobbyPage(world, LocationScreen::kClanPage); },
         LocationScreenName},
        {"LocationRatingPage",
         [](DemoWorld& world) -> IntrusivePtr<Screen> { return OpenDemoLobbyPage(world, LocationScreen::kRatingPage); },
         LocationScreenName},
        {"LocationAreasPage",
         [](DemoWorld& world) -> IntrusivePtr<Screen> {
             // No area is passed, so the default of 0 leaves the squad in the lobby's usual area.
             return OpenDemoLobbyPage(world, LocationScreen::kLocationPage);
         },
         LocationScreenName},
        // The Fenlands' areas, the squad in the Old mill.
        {"LocationFenlandsAreas",
         [](DemoWorld& world) -> IntrusivePtr<Screen> {
             // The same page as the entry before, but the profile is moved to area 31 before the
             // lobby is built, which makes the page open on other areas.
             return OpenDemoLobbyPage(world, LocationScreen::kLocationPage, kOldMillArea);
         },
         LocationScreenName},
        // Approvals and cards.
        {ApproveScreenName, OpenDemoApprove},
        {PlayerInfoScreenName, OpenDemoPlayerCard},
        {"OwnPlayerCard", OpenDemoOwnPlayerCard, PlayerInfoScreenName},
        {ClanInfoScreenName, OpenDemoClanCard},
        // Unit screens: stuff exchange in a battle.
        {ChangeStuffScreenName, OpenDemoChangeStuff},
    };
}

} // namespace

// Members are constructed in the order of their declaration, so the chat log is there before the
// client, and both exist when the body runs. The account name is set here once, and scenes such as
// the main menu read it back from the client. The hook is given this world's chat log, so it must
// not be used after the world is gone.
DemoWorld::DemoWorld(InputManager& input) : client(input)
{
    client.SetAccountName(CannedAccountName);
    InstallApprovalHook(chat);
}

// Works through the holders one by one: the session's content and level, the map view, then the
// two repositories. The session object itself stays in the world and is only emptied, so another
// battle can be opened on it. Call it while the graphics device still exists, since the pictures
// have to go first.
void ReleaseDemoBattle(DemoWorld& world)
{
    world.session->Clear();
    // Clearing the session is not relied on to drop the level, so its handle is released
    // separately.
    world.session->SetLevel(nullptr);
    MapView::Instance()->Reset();
    MapPrototypeRepository* prototypes = MapPrototypeRepository::Instance();
    // The folder is set to the value it already has. The path does not change; the call is made so
    // that the repository lets go of what it has loaded and can load it again from the same place.
    prototypes->SetFolder(prototypes->GetFolder());
    UnitFaceRepository* faces = UnitFaceRepository::Instance();
    // The face repository is treated the same way: same folder, loaded pictures released.
    faces->SetFolder(faces->GetFolder());
}

// Only moves the mouse position. No event is sent and nothing is drawn, so the hover appears when
// the screen next runs; the component must already be laid out, or its centre means nothing.
void PointerOver(const GUIComponent& component)
{
    const Vector2 at = component.GetHitCentre();
    // The component's centre is measured from the middle of the picture, the mouse from its
    // corner, hence the shift by 400 and 300. A centre at (0, 0) gives (400, 300), and one at
    // (-100, 50) gives (300, 350).
    EngineApplication::Instance()->GetGraphics().SetMousePos(at.x + 400.0f, at.y + 300.0f);
}

// The table is built on the first call and kept until the program ends. It is const and never
// grows, so references and pointers to its entries stay valid.
const std::vector<DemoScreen>& DemoScreens()
{
    static const std::vector<DemoScreen> screens = MakeDemoScreens();
    return screens;
}

// Compares the whole name, with case, and looks at name alone, not at shows. A search for the
// battle's screen name therefore finds the plain battle and not one of its other views. The result
// points into the static table, so the caller must not delete it.
const DemoScreen* FindDemoScreen(const std::string& name)
{
    for (const DemoScreen& screen : DemoScreens()) {
        if (screen.name == name)
            return &screen;
    }
    return nullptr;
}

// Each pair holds a layout's screen name and the reason it has no entry. A screen that gains an
// entry in the table above should leave this list, or the two contradict each other.
const std::vector<std::pair<std::string, std::string>>& OmittedDemoScreens()
{
    static const std::vector<std::pair<std::string, std::string>> omitted = {
        {"LoaderScreen", "it runs start-up: the preload, the log-in and the entry"},
    };
    return omitted;
}
