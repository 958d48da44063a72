#include "gui/TopScreenWatch.h"

#include <cctype>
#include <cstdio>
#include <string>

#include "core/ClockSource.h"
#include "core/Log.h"
#include "gui/ScreenCheck.h"
#include "gui/ScreenManager.h"
#include "scene/EngineApplication.h"

namespace {

int64_t CounterMicroseconds()
{
    // Whole seconds and the rest apart, so that a counter of many days'
    // nanoseconds never overflows on its way to microseconds.
    const int64_t counter = ClockSource::Current().ReadCounter();
    const int64_t frequency = int64_t(ClockSource::Frequency());
    return counter / frequency * 1000000 + counter % frequency * 1000000 / frequency;
}

} // namespace

TopScreenWatch::TopScreenWatch(ScreenManager& screens, EngineApplication& application,
                               const std::string& shotFolder, const std::string& tracePath)
    : m_screens(screens), m_application(application), m_shotFolder(shotFolder),
      m_startLog(Log::Instance()->GetStream())
{
    if (!tracePath.empty())
        m_tracing = m_trace.Open(tracePath, DiskFile::OpenWrite | DiskFile::OpenSystemPath);
    m_application.sceneDrawn = [this] { SceneDrawn(); };
}

TopScreenWatch::~TopScreenWatch()
{
    ReportFrames();
    m_application.sceneDrawn = nullptr;
}

void TopScreenWatch::SceneDrawn()
{
    const int64_t now = CounterMicroseconds();
    IntrusivePtr<ScreenBase> top = m_screens.GetTopScreen();
    if (m_tracing) {
        const std::string line = std::to_string(now) + " " + (top ? top->GetName() : std::string("-")) + "\n";
        m_trace.Write(line.data(), long(line.size()));
    }
    if (top != m_top) {
        ReportFrames();
        if (m_shotWanted)
            LogLine(LogLevel::Hint) << "No screenshot of " << m_top->GetName()
                                    << ": it left before its pictures were still";
        if (m_visitToCheck != 0)
            LogBoth("No screen check of " + m_top->GetName() + ", visit " + std::to_string(m_visitToCheck) +
                    ": it left before its pictures were still");
        m_shotWanted = false;
        m_visitToCheck = 0;
        m_top = top;
        m_drawn = false;
        m_stillBefore = false;
        m_atRest = false;
        m_named = false;
    }
    // A screen shows itself in a task's run, which comes after the scene of
    // its frame: shown now means this scene had it.
    const Screen* screen = dynamic_cast<const Screen*>(m_top.Get());
    if (screen == nullptr || !screen->IsShown())
        return;
    ActWhenStill(*screen);
    if (m_drawn && m_lastScene >= 0)
        m_frames.Add(now - m_lastScene);
    m_lastSent = m_application.GetGraphics().GetLastFrameCounts();
    m_lastScene = now;
    if (m_drawn)
        return;
    m_drawn = true;
    // The road revisits screens after long stays elsewhere: a later visit
    // shows what a screen kept.
    m_visit = ++m_visits[screen->GetName()];
    m_visitToCheck = m_checking ? m_visit : 0;
    m_shotWanted = !m_shotFolder.empty();
    LogLine(LogLevel::Hint) << "First frame of " << screen->GetName() << " drawn at " << now << " us";
}

void TopScreenWatch::ActWhenStill(const Screen& screen)
{
    // The clock runs on between a frame's picture update and its scene: a
    // scene drawn just after the last keys' time may still show the values
    // of the update before them, and the next one has them all. A screen on
    // its way out is not what the player looks at.
    const bool still = !screen.HasPicturesPlaying();
    const bool stillBefore = m_stillBefore;
    m_stillBefore = still;
    if (!still || !stillBefore || screen.IsClosing())
        return;
    m_atRest = true;
    if (m_shotWanted)
        TakeShot(screen);
    if (m_visitToCheck == 0)
        return;
    const std::string where = "Screen check of " + screen.GetName() + ", visit " + std::to_string(m_visitToCheck) + ": ";
    m_visitToCheck = 0;
    const std::vector<ScreenFinding> findings = CheckTopScreen(m_screens);
    if (findings.empty())
        LogBoth(where + "clean");
    for (const ScreenFinding& finding : findings)
        LogBoth(where + DescribeFinding(finding));
}

bool TopScreenWatch::NameVisitAtRest(const std::string& screenName)
{
    // Until the scene after a change of the top screen, the rest known is
    // the screen's before.
    if (!m_atRest || m_top != m_screens.GetTopScreen() || m_top->GetName() != screenName)
        return false;
    if (!m_named)
        LogBoth("Visit named by the road: " + screenName + ", visit " + std::to_string(m_visit));
    m_named = true;
    return true;
}

void TopScreenWatch::LogBoth(const std::string& line) const
{
    LogLine(LogLevel::Hint) << line;
    if (m_runLogFile && Log::Instance()->GetStream() != m_startLog) {
        Log::Instance()->Lock();
        m_runLogFile->Write(LogLevel::Hint.GetValue(), 0, "Main", std::string(), line);
        Log::Instance()->Unlock();
    }
}

void TopScreenWatch::TakeShot(const Screen& screen)
{
    m_shotWanted = false;
    const std::string path = ShotPath(screen.GetName());
    ++m_shots;
    LogLine(LogLevel::Hint) << "Screenshot of " << screen.GetName() << ": " << path;
    // Outside a scene: the next one, as still as this.
    m_application.GetGraphics().SaveScreenshot(path);
}

void TopScreenWatch::ReportFrames()
{
    const Screen* screen = dynamic_cast<const Screen*>(m_top.Get());
    if (screen != nullptr && m_frames.GetCount() > 0) {
        std::string figures = m_frames.Describe(screen->GetName());
        const GraphicsFrameCounts& sent = m_lastSent;
        if (sent.drawCalls > 0) {
            char counts[128];
            std::snprintf(counts, sizeof(counts),
                          "; last frame %d draw calls, %d states, %d quads, %d off the screen", sent.drawCalls,
                          sent.states, sent.quads, sent.culled);
            figures += counts;
        }
        LogBoth(figures);
    }
    m_frames.Clear();
    m_lastScene = -1;
}

std::string TopScreenWatch::ShotPath(const std::string& screenName) const
{
    char number[16];
    std::snprintf(number, sizeof(number), "%02d-", int(m_shots + 1));
    std::string name;
    for (char c : screenName) {
        if (std::isalnum(static_cast<unsigned char>(c)))
            name += char(std::tolower(static_cast<unsigned char>(c)));
    }
    return m_shotFolder + number + name + ".png";
}
