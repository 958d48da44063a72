// Opens a screen of the game in a window: by default the GUI test screen (a
// button with a hint that asks for a line of text in an input box, an edit
// box, a list with a scroll bar, and a quit button, Escape), or any screen
// the demo registers, on canned data. Closing the window ends it too.
//
//     talvik-guidemo [--storage <folder>/] [--seconds <n>] [--screen <name>] [--shot <file.png>] [--help]
//
// The storage folder (made when missing; by default "demo/" in the build
// folder, build/demo/) receives log.txt and config.xml; with --seconds the
// demo ends by itself after that time. With --shot the first frame after
// the screen's create pictures played out is saved as that picture, the log
// gives what that frame sent to the driver, and the demo ends; a run that
// saved no picture ends with 1, as does one whose data set holds no
// language, after the log's line that says so. An unknown screen name lists the registered
// ones; an unknown option, an option where a value belongs, or a run time
// that is not a whole number of seconds above 0 is an error, with the usage
// and 2; --help lists the options and the screens. As the core does,
// it reads data/ from the working folder, else from the nearest folder above
// its own that has one.
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <utility>

#include "client/screens/ScreenGuiLink.h"
#include "core/Core.h"
#include "core/Startup.h"
#include "core/util/file/BaseFile.h"
#include "core/DebuggerLogTarget.h"
#include "core/Log.h"
#include "core/TextFileLogTarget.h"
#include "demo/DemoScreens.h"
#include "gui/InputManager.h"
#include "gui/LanguageManager.h"
#include "gui/ScreenManager.h"
#include "scene/EngineApplication.h"

namespace {

// Ends the demo, even over a screen that would ask the player first (a
// battle's quit question).
void EndDemo()
{
    Core::Instance()->quitCallback = nullptr;
    Core::Instance()->Shutdown(0);
}

// Ends the demo the first time it runs.
class StopTask : public Task {
public:
    StopTask() { SetName("DemoTimeLimit"); }
    void Update() override { EndDemo(); }
};

// Once the screen shows with every create picture played out, asks for the
// next frame as a picture; the run after that frame ends the demo.
class ShotTask : public Task {
public:
    ShotTask(IntrusivePtr<Screen> screen, std::string path) : m_screen(std::move(screen)), m_path(std::move(path))
    {
        SetName("DemoShot");
    }
    void Update() override
    {
        if (m_asked) {
            const GraphicsFrameCounts sent = EngineApplication::Instance()->GetGraphics().GetLastFrameCounts();
            LogLine(LogLevel::Hint) << "Screenshot of " << m_screen->GetName() << ": " << m_path << " ("
                                    << sent.drawCalls << " draw calls, " << sent.quads << " quads, " << sent.culled
                                    << " off the screen)";
            EndDemo();
            return;
        }
        if (!m_screen->IsShown() || m_screen->HasPicturesPlaying())
            return;
        // The canned data's own fades (units coming onto a map) end too.
        const int64_t now = Core::Instance()->GetSystemTimer()->GetTime();
        if (m_settledAt < 0)
            m_settledAt = now;
        if (now - m_settledAt < kSettleMs)
            return;
        EngineApplication::Instance()->GetGraphics().SaveScreenshot(m_path);
        m_asked = true;
    }

private:
    IntrusivePtr<Screen> m_screen;
    std::string m_path;
    bool m_asked = false;
    int64_t m_settledAt = -1;
    static constexpr int64_t kSettleMs = 500;
};

void ListScreenNames(std::FILE* out)
{
    for (const DemoScreen& screen : DemoScreens())
        std::fprintf(out, "  %s\n", screen.name.c_str());
}

void ListScreens(const std::string& name)
{
    std::fprintf(stderr, "unknown screen \"%s\"; the demo opens:\n", name.c_str());
    ListScreenNames(stderr);
}

void PrintUsage(std::FILE* out, const char* program)
{
    std::fprintf(out,
                 "usage: %s [--storage <folder>/] [--seconds <n>] [--screen <name>] [--shot <file.png>]\n"
                 "  --storage <folder>  where log.txt and config.xml go, made when missing\n"
                 "                      (default demo/ in the build folder, build/demo/)\n"
                 "  --seconds <n>       end by itself after n seconds\n"
                 "  --screen <name>     the screen to open on its canned data (default TestScreen)\n"
                 "  --shot <file.png>   save the settled screen as a picture and end\n"
                 "  --help              this text\n"
                 "screens:\n",
                 program);
    ListScreenNames(out);
}

// A folder or file named on the command line, taken from the folder the
// demo started in: it goes on in the data set's folder.
std::string FromStartFolder(const std::string& path)
{
    std::error_code failure;
    const std::filesystem::path absolute = std::filesystem::absolute(path, failure);
    return failure ? path : absolute.string();
}

// The longest run time, so that its milliseconds fit a 32-bit count.
const int64_t kLongestSeconds = 2147483;

// The whole text as a number of seconds from 1 to the longest. Anything
// else is refused: taken for no limit, the screen would stay until killed.
bool ReadSeconds(const std::string& text, int64_t& seconds)
{
    const char* end = text.data() + text.size();
    const std::from_chars_result read = std::from_chars(text.data(), end, seconds);
    return !text.empty() && read.ec == std::errc() && read.ptr == end && seconds >= 1 && seconds <= kLongestSeconds;
}

bool IsOption(const std::string& word)
{
    return word == "--storage" || word == "--seconds" || word == "--screen" || word == "--shot";
}

int Refuse(const char* program, const std::string& why)
{
    std::fprintf(stderr, "talvik-guidemo: %s\n", why.c_str());
    PrintUsage(stderr, program);
    return 2;
}

int Stop(const std::string& why)
{
    std::fprintf(stderr, "talvik-guidemo: %s\n", why.c_str());
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    SetCommandLine(argc, argv);
    const std::string programFolder = GetProgramFolder();
    // The program lies in the build folder's tools/.
    std::string storage = programFolder.substr(0, programFolder.rfind('/') + 1) + "demo/";
    std::string screenName = "TestScreen";
    std::string shot;
    int64_t seconds = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (option == "--help" || option == "-h") {
            PrintUsage(stdout, argv[0]);
            return 0;
        }
        if (!IsOption(option))
            return Refuse(argv[0], "unknown option \"" + option + "\"");
        if (i + 1 >= argc)
            return Refuse(argv[0], option + " needs a value");
        const std::string value = argv[++i];
        if (IsOption(value) || value == "--help" || value == "-h")
            return Refuse(argv[0], option + " needs a value, not the option \"" + value + "\"");
        if (option == "--storage") {
            storage = FromStartFolder(value);
            if (!storage.empty() && storage.back() != '/')
                storage += '/';
        } else if (option == "--seconds") {
            if (!ReadSeconds(value, seconds))
                return Refuse(argv[0], "--seconds takes a whole number of seconds from 1 to " +
                                           std::to_string(kLongestSeconds) + ", not \"" + value + "\"");
        } else if (option == "--screen") {
            screenName = value;
        } else {
            shot = FromStartFolder(value);
        }
    }
    const DemoScreen* entry = FindDemoScreen(screenName);
    if (entry == nullptr) {
        ListScreens(screenName);
        return 2;
    }
    const DataFolder data = EnterDataFolder(programFolder);
    if (!data.problem.empty())
        return Stop(data.problem);
    std::error_code failure;
    std::filesystem::create_directories(storage, failure);
    if (failure)
        return Stop("cannot make the storage folder " + storage + ": " + failure.message());
    // A picture of an earlier run must not pass for this one's.
    if (!shot.empty())
        std::filesystem::remove(shot, failure);
    IntrusivePtr<LogStream> stream = Log::Instance()->GetStream();
    stream->AddTarget(new TextFileLogTarget(storage + "log.txt"));
    stream->AddTarget(new DebuggerLogTarget());

    Config::SetStoragePath(storage);
    Core* core = Core::Instance();
    core->SetStoragePath(storage);
    // As in the core, the language comes before the window: without one
    // there is nothing to show, and a window would only log every text and
    // font it lacks.
    LanguageManager* language = LanguageManager::ChooseLanguage();
    if (language->GetAvailableLanguages().empty())
        return 1;
    EngineApplication* app = EngineApplication::Instance();
    if (!app->IsStarted())
        return 1;
    app->focusPause = false;
    // Its fonts and icons load their textures through the application.
    language->LoadFontsAndIcons();
    DemoWorld world(*InputManager::Instance());
    world.client.SetGuiLink(new ScreenGuiLink());
    // A pointer left in the window's corner would scroll a battle map away
    // before the shot; a screen's canned data may put it elsewhere.
    if (!shot.empty())
        app->GetGraphics().SetMousePos(400.0f, 300.0f);
    IntrusivePtr<Screen> screen = entry->open(world);
    if (!screen) {
        std::fprintf(stderr, "%s could not be opened on its canned data\n", screenName.c_str());
        return 1;
    }
    ScreenManager::Instance()->AddScreen(screen, 0);
    if (!shot.empty())
        core->GetTaskManager()->AddTask(new ShotTask(screen, shot), 0);
    if (seconds > 0)
        core->GetTaskManager()->AddTask(new StopTask(), seconds * 1000);
    app->Run();
    if (!shot.empty() && !std::filesystem::exists(shot, failure))
        return Stop("no picture saved to " + shot);
    return core->GetExitCode();
}
