// The entry point of the core. The loader starts it with a mode and four
// arguments:
//     talvik-core -a <host> <port> <account> <password>   (authorization server)
//     talvik-core -g <host> <port> <account> <ticket>     (game server)
// Started any other way, it starts the loader beside it and ends.
#include <string>
#include <utility>
#include <vector>

#include "client/combat/CombatSession.h"
#include "client/items/NameTables.h"
#include "client/protocol/AutorizationClient.h"
#include "client/protocol/GameClient.h"
#include "client/levelgen/LocationManager.h"
#include "client/protocol/ChatLog.h"
#include "client/screens/Autopilot.h"
#include "client/screens/ScreenGuiLink.h"
#include "client/screens/battle/GameScreen.h"
#include "client/screens/lobby/ApproveScreen.h"
#include "client/screens/lobby/LoaderScreen.h"
#include "core/Config.h"
#include "core/Core.h"
#include "core/DebuggerLogTarget.h"
#include "core/Log.h"
#include "core/Startup.h"
#include "core/TextFileLogTarget.h"
#include "core/TextUtil.h"
#include "core/util/file/BaseFile.h"
#include "gui/Language.h"
#include "gui/LanguageManager.h"
#include "gui/ScreenManager.h"
#include "gui/TopScreenWatch.h"
#include "platform/PlatformInstanceLock.h"
#include "platform/PlatformSystem.h"
#include "scene/EngineApplication.h"
#include "sound/SoundRepository.h"

namespace {

// Held by the loader while it runs.
const char kLoaderLock[] = "LauncherCorsoli";
// Held by the running core.
const char kCoreLock[] = "TalvikCore";
const char kTitle[] = "Talvik (build Oct 27 2008 13:40:03)";
// The mode and the four values that follow it.
const int32_t kFullArgumentCount = 6;
// Time for the loader to end before the log-in goes out, counted from the
// core's process start: the window and the driver start up while the
// loader ends.
const int64_t kLoginWait = 3000;
// Names a folder that receives a picture of every new top screen (the
// pictures of the demo in docs/ come from it) and the autopilot's shots;
// unset, none is taken.
const char kScreenshotVariable[] = "TALVIK_SCREENSHOTS";
// Names a file that receives a line for every scene drawn, with its time
// and the top screen (see TopScreenWatch); unset, none is written.
const char kFrameTraceVariable[] = "TALVIK_FRAME_TRACE";
// Set to 1, the screen check measures each screen on top (see
// TopScreenWatch) and logs what it finds; unset, nothing is measured.
const char kScreenCheckVariable[] = "TALVIK_SCREEN_CHECK";
// Names a script file that plays the client through its input (the demo
// without a display, the end-to-end tests); unset, a person plays.
const char kAutopilotVariable[] = "TALVIK_AUTOPILOT";

enum class Mode { None, Authorization, GameServer };

Mode ReadMode()
{
    const std::string mode = ToLower(GetArgument(1));
    if (mode == "-a")
        return Mode::Authorization;
    if (mode == "-g")
        return Mode::GameServer;
    return Mode::None;
}

// Brings the window back when a second start of the core asked for it.
class RestoreRequestPoll : public Task {
public:
    explicit RestoreRequestPoll(PlatformInstanceLock& lock) : m_lock(lock) { SetName("*RestoreRequest"); }

    void Update() override
    {
        if (m_lock.TakeRestoreRequest()) {
            LogLine(LogLevel::Hint) << "Window restore requested";
            EngineApplication::Instance()->GetGraphics().RestoreWindow();
        }
    }

private:
    PlatformInstanceLock& m_lock;
};

// The log file's target, which a battle's log replaces for a while.
IntrusivePtr<LogTarget> OpenLog(const std::string& storagePath)
{
    RotateLogFiles(storagePath);
    IntrusivePtr<LogStream> stream = Core::Instance()->GetLog();
    IntrusivePtr<LogTarget> file(new TextFileLogTarget(storagePath + "log.txt"));
    stream->AddTarget(file);
    stream->AddTarget(new DebuggerLogTarget());
    return file;
}

int32_t HandOverToLoader()
{
    LogLine(LogLevel::Warning) << "Launching Talvik...";
    LogLine(LogLevel::Hint) << "Exec return code: " << StartProgram(GameExecutableName);
    return 0;
}

bool OnCoreQuit()
{
    GameClient* client = GameClient::Instance();
    client->Disconnect();
    LogLine(LogLevel::Hint) << "Incoming data size: " << client->GetReceivedBytes();
    LogLine(LogLevel::Hint) << "Outcoming data size: " << client->GetSentBytes();
    return true;
}

// False when the log-in request cannot be sent.
bool StartWithAuthorizationServer(int64_t startedCounter)
{
    AutorizationClient::Instance()->SetServer(GetArgument(2), uint16_t(StringToInt16(GetArgument(3))));
    const std::string account = GetArgument(4);
    GameClient::Instance()->SetAccountName(account);
    // What the first screen needs anyway is made while the loader ends, not
    // after, and the driver draws its first frame then, out of sight.
    ScreenManager::Instance();
    SoundRepository::Instance();
    EngineApplication::Instance()->GetGraphics().WarmUp();
    WaitSince(startedCounter, kLoginWait);
    return AutorizationClient::Instance()->Login(account, AutorizationClient::MakeSecret(GetArgument(5)));
}

void StartWithGameServer()
{
    GameClient* client = GameClient::Instance();
    client->GetLoginRecord().servers.push_back(
        GameServerEntry(GetArgument(2), StringToInt16(GetArgument(3)), -1, 0));
    client->SetAccountName(GetArgument(4));
    LogLine(LogLevel::Hint) << "Account name: \"" << client->GetAccountName() << "\"";
    client->GetLoginRecord().ticket.FromString(GetArgument(5));
}

// Where start-up hands over to the screens: the first screen runs the rest
// of it (preloading, the log-in's answer, entering the game server, the
// intro), and the frame loop runs until the game ends.
void RunGame(EngineApplication& application, const IntrusivePtr<LogTarget>& logFile)
{
    // Only the game clock stops while the window is inactive.
    application.focusPause = false;
    std::string shotFolder = PlatformEnvironmentValue(kScreenshotVariable);
    if (!shotFolder.empty() && shotFolder.back() != '/')
        shotFolder += '/';
    ScreenManager* screens = ScreenManager::Instance();
    const std::string script = PlatformEnvironmentValue(kAutopilotVariable);
    std::vector<AutopilotStep> steps;
    if (!script.empty() && !Autopilot::LoadFile(script, steps)) {
        Core::Instance()->Shutdown(Autopilot::kFailureExitCode);
        return;
    }
    {
        TopScreenWatch watch(*screens, application, shotFolder, PlatformEnvironmentValue(kFrameTraceVariable));
        watch.SetScreenCheck(PlatformEnvironmentValue(kScreenCheckVariable) == "1");
        watch.SetRunLogFile(logFile);
        IntrusivePtr<Autopilot> pilot;
        if (!script.empty()) {
            pilot = new Autopilot(std::move(steps), *screens, application.GetGraphics(), CombatSession::Instance(),
                                  [](int32_t code) {
                                      // The script's end is the program's: a battle's own quit
                                      // request would ask for a confirmation nobody gives.
                                      Core::Instance()->quitCallback = OnCoreQuit;
                                      Core::Instance()->Shutdown(code);
                                  },
                                  shotFolder);
            // The road acts on a screen once the watch has it at rest, and
            // measured with the check on: the visits it waits for decide.
            pilot->SetVisitAtRest([&watch](const std::string& name) { return watch.NameVisitAtRest(name); });
            Core::Instance()->GetTaskManager()->AddTask(pilot, 0);
        }
        screens->AddScreen(new LoaderScreen(), 0);
        application.Run();
        // The task outlives the watch.
        if (pilot)
            pilot->SetVisitAtRest(nullptr);
    }
    LogLine(LogLevel::Hint) << "Peak resident memory: " << PlatformPeakResidentKilobytes() << " kB, minor page faults "
                            << PlatformMinorPageFaults() << ", texture pixels kept "
                            << application.GetGraphics().GetTexturePixelBytes() / 1024 << " kB";
}

} // namespace

int main(int argc, char** argv)
{
    const int64_t startedCounter = ProcessStartCounter();
    PlatformKeepHeapTop();
    SetCommandLine(argc, argv);
    if (PlatformInstanceLock::IsHeld(kLoaderLock))
        return -1;
    // Held until the process ends; a second start asks this one to come back.
    PlatformInstanceLock coreLock;
    std::string lockError;
    if (coreLock.Acquire(kCoreLock, lockError) == PlatformInstanceLock::Result::HeldElsewhere)
        return -1;

    // Started from elsewhere than the data set's folder (a build tree's
    // program by its path), the data set beside the program serves.
    const DataFolder data = EnterDataFolder(GetProgramFolder());

    const std::string storagePath = StoragePath(StorageSubFolder);
    Core* core = Core::Instance();
    core->SetStoragePath(storagePath);
    Config::SetStoragePath(storagePath);
    const IntrusivePtr<LogTarget> logFile = OpenLog(storagePath);
    core->title = kTitle;
    LogLine(LogLevel::Hint) << "Storage path is: " << storagePath;
    if (!data.problem.empty()) {
        LogLine(LogLevel::Error) << data.problem;
        return -1;
    }
    if (!data.root.empty())
        LogLine(LogLevel::Hint) << "Data folder is: " << data.root << "/data";
    if (!lockError.empty())
        LogLine(LogLevel::Warning) << "Cannot tell whether another core runs: " << lockError;
    // Chosen before anything can hand over, so that a run that only starts
    // the loader still logs the language and keeps it in config.xml; its
    // fonts and icon sets wait for the window.
    LanguageManager* language = LanguageManager::ChooseLanguage();
    LogLine(LogLevel::Hint) << "Current language is: " << LanguageName(language->GetCurrentLanguage());
    // The language manager stops the core; a start that cannot go on is no
    // success for whoever started it.
    if (language->GetAvailableLanguages().empty())
        return -1;

    bool loaderUpdated = false;
    if (!ApplyPendingUpdates(GetProgramFolder(), GameExecutableName, loaderUpdated))
        return 0;

    const Mode mode = ReadMode();
    if (GetArgumentCount() < kFullArgumentCount || mode == Mode::None || loaderUpdated)
        return HandOverToLoader();

    EngineApplication* application = EngineApplication::Instance();
    if (!application->IsStarted())
        return -1;
    language->LoadFontsAndIcons();
    core->quitCallback = OnCoreQuit;
    GameClient::Instance()->SetGuiLink(new ScreenGuiLink());
    InstallApprovalHook(*ChatLog::Instance());
    GameClient::Instance()->SetCombatLink(CombatSession::Instance());
    GameScreen::InstallIn(*CombatSession::Instance(), *GameClient::Instance(), *LocationManager::Instance());
    if (coreLock.IsAcquired())
        core->GetTaskManager()->AddTask(new RestoreRequestPoll(coreLock), 0);

    if (mode == Mode::Authorization) {
        if (!StartWithAuthorizationServer(startedCounter))
            return -1;
    } else {
        StartWithGameServer();
    }
    RunGame(*application, logFile);
    return core->GetExitCode();
}
