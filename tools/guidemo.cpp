// Opens the GUI test screen of the sample data in a window: a button with a
// hint that asks for a line of text in an input box and shows it in a
// notice, an edit box, a list with a scroll bar, and a quit button (Escape).
// Closing the window ends it too.
//
//     talvik-guidemo [--storage <folder>/] [--seconds <n>]
//
// The storage folder (default "build/demo/") receives log.txt and
// config.xml; with --seconds the demo ends by itself after that time.
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/Core.h"
#include "core/DebuggerLogTarget.h"
#include "core/Log.h"
#include "core/TextFileLogTarget.h"
#include "gui/LanguageManager.h"
#include "gui/ScreenManager.h"
#include "gui/TestScreen.h"
#include "scene/EngineApplication.h"

namespace {

// Ends the demo the first time it runs.
class StopTask : public Task {
public:
    StopTask() { SetName("DemoTimeLimit"); }
    void Update() override { Core::Instance()->Shutdown(0); }
};

} // namespace

int main(int argc, char** argv)
{
    std::string storage = "build/demo/";
    int seconds = 0;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--storage") == 0) {
            storage = argv[i + 1];
            if (!storage.empty() && storage.back() != '/')
                storage += '/';
        } else if (std::strcmp(argv[i], "--seconds") == 0) {
            seconds = std::atoi(argv[i + 1]);
        }
    }
    IntrusivePtr<LogStream> stream = Log::Instance()->GetStream();
    stream->AddTarget(new TextFileLogTarget(storage + "log.txt"));
    stream->AddTarget(new DebuggerLogTarget());

    Config::SetStoragePath(storage);
    Core* core = Core::Instance();
    core->SetStoragePath(storage);
    EngineApplication* app = EngineApplication::Instance();
    if (!app->IsStarted())
        return 1;
    app->focusPause = false;
    // Its fonts and icons load their textures through the application.
    LanguageManager::Instance();
    ScreenManager::Instance()->AddScreen(new TestScreen(), 0);
    if (seconds > 0)
        core->GetTaskManager()->AddTask(new StopTask(), int64_t(seconds) * 1000);
    app->Run();
    return core->GetExitCode();
}
