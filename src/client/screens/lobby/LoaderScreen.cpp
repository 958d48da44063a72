/*
 * Carries start-up from the first picture to the intro, driven by one Update a frame. Update picks
 * the work from m_stage and the time since construction, and while the preload lasts,
 * m_preloadPart remembers which piece comes next. The log-in record and the entered state of the
 * game client decide when the later stages may go on. A failure sets the stage to Failed and shows
 * a box; success hands over to the intro chain.
 */
#include "client/screens/lobby/LoaderScreen.h"

#include <list>

#include "client/items/StuffRepository.h"
#include "client/levelgen/MapPrototypeRepository.h"
#include "client/protocol/GameClient.h"
#include "client/screens/EffectHelper.h"
#include "client/screens/MessageBoxes.h"
#include "client/screens/lobby/IntroScreen.h"
#include "client/units/UnitFaceRepository.h"
#include "core/ClockSource.h"
#include "core/Config.h"
#include "core/Core.h"
#include "core/Log.h"
#include "core/util/file/Directory.h"
#include "gui/GameMouse.h"
#include "gui/LanguageManager.h"
#include "scene/EngineApplication.h"
#include "sound/SoundRepository.h"

namespace {

const char kLoaderLayout[] = "/gui/intro/loaderscreen.xml";
const char kSoundPreload[] = "/sound/preload.xml";
const char kMenuMusic[] = "/sound/menumusic.xml";

int64_t Now()
{
    return Core::Instance()->GetSystemTimer()->GetTime();
}

void SetPointerVisible(bool visible)
{
    if (GameMouse* mouse = GameMouse::Current())
        mouse->SetVisible(visible);
}

} // namespace

std::string LoaderScreen::TextureFolder = "data/texture";
std::string LoaderScreen::PackageFolder = "data/package";

LoaderScreen::LoaderScreen() : LoaderScreen(*GameClient::Instance(), *SoundRepository::Instance()) {}

LoaderScreen::LoaderScreen(GameClient& client, SoundRepository& sounds)
    : m_startTime(uint64_t(Now())), m_client(client), m_sounds(sounds)
{
    SetName("LoaderScreen");
    Load(kLoaderLayout);
    SetPointerVisible(false);
    // Looked up once the layout is loaded. It stays null if the layout has no such component, and
    // SetMessage then does nothing.
    m_messageLabel = GetComponent("message");
}

LoaderScreen::~LoaderScreen() = default;

// Each call does one stage's work at most and mostly returns right after it, so the picture is
// drawn between stages. The comparisons with < and <= rely on the numeric order of EStage; a new
// stage has to be fitted into that order.
void LoaderScreen::Update()
{
    // The picture shows from the first run; the generic step that would also
    // take input does not run.
    if (IsLoaded() && !IsShown())
        Show();
    const int64_t now = Now();
    const int64_t start = int64_t(m_startTime);
    if (now < start + kStartDelay || m_stage == Failed)
        return;
    if (m_stage <= Start) {
        Preload();
        return;
    }
    const bool addressKnown = !m_client.GetLoginRecord().servers.empty();
    // Time spent preloading counts against the limit: a preload of 30000 ms leaves about 10000 ms
    // for the address. A known address is taken whatever the time, because the limit is tested
    // only while none is there.
    if (m_stage == WaitAddress && !addressKnown) {
        if (now > start + kAddressLimit)
            Fail("msg.loginerr_ticket");
        return;
    }
    // Takes in both Preloaded and WaitAddress. The stage is set before connecting so that a
    // failure can replace it with Failed; set afterwards, it would overwrite the failure and the
    // screen would go on waiting.
    if (m_stage < Entering && addressKnown) {
        m_stage = Entering;
        SetMessage("enteringgame");
        if (!m_client.ConnectToGameServer())
            Fail("msg.loginerr_enter");
        return;
    }
    if (m_stage == Entering && !m_client.IsEntered()) {
        if (now > start + kEntryLimit)
            Fail("msg.loginerr_response");
        return;
    }
    // Once entered, the stage stays Entering until the intro delay has passed, and this test is
    // repeated every frame. An entry at 1200 ms waits until just after 2000 ms; one at 5000 ms
    // goes on at once.
    if (m_stage < Done && now > start + kIntroDelay)
        StartIntro();
}

void LoaderScreen::Preload()
{
    ClockSource& clock = ClockSource::Current();
    const int64_t started = clock.ReadCounter();
    // Microseconds turned into counter ticks: at 10000000 ticks a second, 8000 microseconds make
    // 80000 ticks.
    const double budget = double(kPreloadBudget) * 1e-6 * double(ClockSource::Frequency());
    while (PreloadPiece()) {
        // The clock is read only between pieces, so one long piece, such as loading all the map
        // prototypes, runs to its end even when it goes over the budget.
        if (double(clock.ReadCounter() - started) >= budget)
            return;
    }
    LogLine(LogLevel::Hint) << "Preload succeeded.";
    // With an address already there, the waiting stage and its message are skipped, and the next
    // Update connects.
    if (m_client.GetLoginRecord().servers.empty()) {
        SetMessage("authorization");
        m_stage = WaitAddress;
    } else {
        m_stage = Preloaded;
    }
}

// Every part names its successor before returning true, so the next call goes on from there, in
// this frame or a later one. Textures is the part that repeats, one file a call. Files that fail
// to load are logged and do not stop the preload.
bool LoaderScreen::PreloadPiece()
{
    switch (m_preloadPart) {
    case PreloadPart::Begin:
        LogLine(LogLevel::Hint) << "Preload started";
        EngineApplication::Instance()->UpdateScene();
        m_preloadPart = PreloadPart::Sounds;
        return true;
    case PreloadPart::Sounds:
        m_sounds.LoadPreload(kSoundPreload);
        LogLine(LogLevel::Hint) << "Sound preloaded";
        m_preloadPart = PreloadPart::ListTextures;
        return true;
    case PreloadPart::ListTextures: {
        std::list<std::string> files;
        ListFiles(TextureFolder, ".png", files, true);
        ListFiles(TextureFolder, ".dds", files, true);
        m_textureFiles.assign(files.begin(), files.end());
        m_preloadPart = PreloadPart::Textures;
        return true;
    }
    case PreloadPart::Textures:
        if (m_nextTexture < m_textureFiles.size()) {
            // The index moves on before the file is loaded, so a file that cannot be read is
            // reported once and not tried again.
            const std::string& file = m_textureFiles[m_nextTexture++];
            EngineApplication& application = *EngineApplication::Instance();
            if (TextureHandle texture = application.GetResourceManager().GetTexture(file)) {
                ++m_texturesLoaded;
                // Read and measured, the picture keeps its file, not its
                // pixels: many wait long for their first draw and some are
                // never drawn, while a draw reads the small file again and
                // leaves the driver's copy the only one.
                application.GetGraphics().ReleaseImagePixels(texture);
            } else {
                LogLine(LogLevel::Error) << "Can't load texture: " << file;
            }
            return true;
        }
        LogLine(LogLevel::Hint) << "Textures loaded (total: " << m_texturesLoaded << ")";
        // The names can go only now, as the index has run through the whole list.
        m_textureFiles.clear();
        m_preloadPart = PreloadPart::Packages;
        return true;
    case PreloadPart::Packages: {
        const int32_t packages = AttachPackages();
        LogLine(LogLevel::Hint) << "Packages loaded: " << packages;
        m_preloadPart = PreloadPart::Maps;
        return true;
    }
    case PreloadPart::Maps:
        MapPrototypeRepository::Instance()->LoadMapPrototypes();
        m_preloadPart = PreloadPart::Stuff;
        return true;
    case PreloadPart::Stuff:
        StuffRepository::Instance()->LoadAll();
        m_preloadPart = PreloadPart::Faces;
        return true;
    case PreloadPart::Faces:
        UnitFaceRepository::Instance()->Preload();
        m_preloadPart = PreloadPart::End;
        return true;
    case PreloadPart::End:
        break;
    }
    return false;
}

int32_t LoaderScreen::AttachPackages()
{
    std::list<std::string> files;
    ListFiles(PackageFolder, ".paq", files, true);
    GraphicsDevice& graphics = EngineApplication::Instance()->GetGraphics();
    int32_t attached = 0;
    for (const std::string& file : files) {
        if (graphics.AttachResource(file))
            ++attached;
        else
            LogLine(LogLevel::Error) << "Cannot attach resource package: " << graphics.GetErrorMessage();
    }
    return attached;
}

void LoaderScreen::SetMessage(const std::string& key)
{
    if (m_messageLabel)
        m_messageLabel->SetCaption(LanguageManager::Instance()->GetLocalText(key));
}

void LoaderScreen::Fail(const std::string& key)
{
    // From here on Update returns early, so the box is opened once.
    m_stage = Failed;
    ShowMessageBox(LanguageManager::Instance()->GetLocalText(key), true, true);
}

void LoaderScreen::StartIntro()
{
    // Set first, so that no later Update starts the intro again.
    m_stage = Done;
    SetPointerVisible(true);
    const Settings& settings = Config::Instance()->GetSettings();
    // The volumes are set before the music is switched, so the menu music starts at the player's
    // own level.
    m_sounds.SetGroupVolume(settings.soundVolume, kEffectsGroup);
    m_sounds.SetGroupVolume(settings.musicVolume, kMusicGroup);
    EffectHelper::Instance()->SwitchMusic(kMenuMusic);
    ShowIntroScreen(0);
}
