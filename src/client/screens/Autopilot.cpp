/*
 * Plays a script of steps against the running program by feeding pointer, key and text input to
 * the graphics device, and logs what it finds on the way. Update drives it: it starts the current
 * step, calls that step's method until it returns true, then moves on. The methods are resumable
 * and keep their progress in m_phase, with m_target holding the point to act on and m_paceUntil
 * holding back the next call. Steps that wait give up through OverTime and Fail, which ends the
 * run, while Finish ends a run that got through.
 */
#include "client/screens/Autopilot.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "client/combat/CombatSession.h"
#include "client/combat/CombatUnitList.h"
#include "client/mapview/MapView.h"
#include "client/protocol/ChatMessage.h"
#include "client/screens/lobby/MakeTeamRules.h"
#include "core/Core.h"
#include "core/Log.h"
#include "gui/GUIComponent.h"
#include "gui/GameMouse.h"
#include "gui/Screen.h"
#include "gui/ScreenManager.h"
#include "platform/GraphicsDevice.h"

namespace {

const int kLeftButton = 1;
// This is 1048576 bytes; a script of exactly that size is still accepted.
const std::streamoff kMaxScriptBytes = 1 << 20;
// The view is 800 x 600 pixels around its centre.
const float kHalfWidth = 400.0f;
const float kHalfHeight = 300.0f;

// The bytes of the UTF-8 character that starts at the text's position.
size_t CharacterLength(const std::string& text, size_t at)
{
    // Bytes of the form 10xxxxxx continue a character, so the two bytes C3 A9 give 2 and a plain
    // letter gives 1. The position must lie inside the text.
    size_t end = at + 1;
    while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        ++end;
    return end - at;
}

bool SamePoint(const Vector2& a, const Vector2& b)
{
    // Exact comparison is meant: a component that has not moved yields the same floats again, and
    // any difference counts as a move.
    return a.x == b.x && a.y == b.y;
}

// The text on one line of the log, its line breaks as the separator.
std::string OneLine(const std::string& text, const std::string& separator)
{
    std::string line;
    // Carriage returns are dropped, so a CR LF pair yields one separator: "a", CR, LF, "b" with "
    // | " becomes "a | b".
    for (char c : text) {
        if (c == '\n')
            line += separator;
        else if (c != '\r')
            line += c;
    }
    return line;
}

// The child at the place, counted from 1 in the order they were added.
IntrusivePtr<GUIComponent> ChildAt(const GUIComponent& parent, int32_t place)
{
    // The place is counted down to 0: for 2, the first child leaves 1 and the second leaves 0 and
    // is returned. A place of 0, or one past the last child, gives null.
    for (const IntrusivePtr<GUIComponent>& child : parent.GetChildren()) {
        if (--place == 0)
            return child;
    }
    return nullptr;
}

} // namespace

// The battle may be null. Steps on cells, units or turns then wait like any other and fail when
// their time is over.
Autopilot::Autopilot(std::vector<AutopilotStep> steps, ScreenManager& screens, GraphicsDevice& device,
                     CombatSession* battle, EndProgram end, std::string pictureFolder)
    : m_steps(std::move(steps)), m_screens(screens), m_device(device), m_battle(battle), m_end(std::move(end)),
      m_pictureFolder(std::move(pictureFolder))
{
    SetName("*Autopilot");
}

bool Autopilot::LoadFile(const std::string& path, std::vector<AutopilotStep>& steps)
{
    std::error_code error;
    // Checked before the stream is trusted with a size, so a directory or a device ends up as size
    // -1 like a file that does not open.
    const bool regular = std::filesystem::is_regular_file(path, error);
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    const std::streamoff size = regular && file ? std::streamoff(file.tellg()) : -1;
    if (size < 0 || size > kMaxScriptBytes) {
        LogLine(LogLevel::Error) << "Autopilot: failed: the script " << path
                                 << " cannot be read or is larger than 1 MB";
        return false;
    }
    // The stream was opened at its end to learn the size, so it must go back before the text is
    // read.
    file.seekg(0);
    std::ostringstream text;
    text << file.rdbuf();
    int32_t line = 0;
    std::string why;
    if (!ParseAutopilotScript(text.str(), steps, line, why)) {
        LogFailure(line, why);
        return false;
    }
    return true;
}

void Autopilot::LogFailure(int32_t line, const std::string& why)
{
    LogLine(LogLevel::Error) << "Autopilot: failed at line " << line << ": " << why;
}

// Does at most one piece of work per call and never blocks. A step method returns false to be
// called again, and true once the step is over; after a step ends, the next one starts in a later
// call.
void Autopilot::Update()
{
    if (m_finished)
        return;
    const int64_t now = Core::Instance()->GetSystemTimer()->GetTime();
    // A picture asked for now shows the next scene: input fed meanwhile
    // could already show in it (a hovered button), as a race of frames.
    if (now < m_paceUntil || m_device.IsScreenshotPending())
        return;
    // Running out of steps ends only the autopilot: m_end is not called, so the program goes on. A
    // quit step is what ends the program, with code 0.
    if (m_next >= m_steps.size()) {
        Finish();
        return;
    }
    const AutopilotStep& step = m_steps[m_next];
    // Runs once per step. Every step thus begins in phase 0, and its time limit counts from here,
    // not from the end of the previous step.
    if (!m_started) {
        LogLine(LogLevel::Hint) << "Autopilot: " << step.source;
        m_started = true;
        m_stepStart = now;
        m_phase = 0;
    }
    // Kept for Type, Key and ClickAt, which get no time passed in but set the next pace from it.
    m_now = now;
    bool over = false;
    switch (step.action) {
    case AutopilotAction::Screen:
        over = WaitForScreen(step, now);
        break;
    case AutopilotAction::Click:
        over = Click(step, now);
        break;
    case AutopilotAction::Type:
        over = Type(step);
        break;
    case AutopilotAction::Key:
        over = Key(step);
        break;
    case AutopilotAction::Wait:
        // Measured from the step's start, so a wait of 0 ms is over in the same call that starts
        // it.
        over = now - m_stepStart >= step.waitMs;
        break;
    case AutopilotAction::Cell:
    // Both go the same way; FindCell tells a cell given by its coordinates from one found through
    // a unit.
    case AutopilotAction::Unit:
        over = ClickCell(step, now);
        break;
    case AutopilotAction::Hint:
        over = ReadUnitHint(step, now);
        break;
    case AutopilotAction::Point:
        over = PointAtCell(step, now);
        break;
    case AutopilotAction::Look:
        over = Look(step, now);
        break;
    case AutopilotAction::Drawn:
        LogDrawn();
        over = true;
        break;
    case AutopilotAction::UntilTurn:
        over = WaitForTurn(step, now);
        break;
    case AutopilotAction::Shot:
        over = TakeShot(step, now);
        break;
    case AutopilotAction::Seed:
        SeedTeamDraws(uint32_t(step.first));
        over = true;
        break;
    case AutopilotAction::Clock:
        ChatMessage::PinStampTime(int32_t(step.first));
        over = true;
        break;
    case AutopilotAction::GameStep:
        Core::Instance()->GetGameTimer()->SetFixedStep(step.first);
        over = true;
        break;
    case AutopilotAction::Quit:
        Finish();
        // Finish comes first, so the run is already marked finished when the callback is called.
        m_end(0);
        return;
    }
    if (over && !m_finished) {
        ++m_next;
        m_started = false;
    }
}

// Phase 1 means the screen was already still in the call before. Two still calls in a row are
// needed, and a picture that starts playing in between sets the phase back to 0. If m_visitAtRest
// is set, it can hold the step longer by returning false, and it is asked again on each further
// call until the time is over.
bool Autopilot::WaitForScreen(const AutopilotStep& step, int64_t now)
{
    // A person looks before acting: the screen is there once a whole frame
    // has passed with none of its pictures playing, and what it shows then
    // does not depend on how far its fade had come.
    const std::string top = TopScreenName();
    const Screen* screen = dynamic_cast<const Screen*>(m_screens.GetTopScreen().Get());
    const bool still = top == step.text && screen != nullptr && !screen->HasPicturesPlaying();
    if (still && m_phase == 1 && (!m_visitAtRest || m_visitAtRest(step.text)))
        return true;
    m_phase = still ? 1 : 0;
    if (OverTime(step, now)) {
        // The message tells a screen that never came from one that came but kept moving.
        Fail(step, top == step.text ? "the top screen \"" + top + "\" did not come to rest within " +
                                          std::to_string(step.waitMs / 1000) + " s"
                                    : "the top screen is \"" + top + "\", not \"" + step.text + "\"");
    }
    return false;
}

// The hit centre, or for a click at the end a few pixels inside the right edge.
Vector2 Autopilot::ClickPoint(const GUIComponent& component, bool atEnd)
{
    const Vector2 centre = component.GetHitCentre();
    // For a component 200 pixels wide this is the centre plus 96, four pixels short of the right
    // edge.
    return atEnd ? Vector2(centre.x + float(component.GetWidth() / 2 - 4), centre.y) : centre;
}

bool Autopilot::Click(const AutopilotStep& step, int64_t now)
{
    // Until the button goes down the component must still take the click
    // where the pointer went: one that was disabled or moved meanwhile is
    // waited for again, as a person would wait for it.
    if (m_phase <= 1) {
        // Searched for again in phases 0 and 1, before the pointer goes and before the button goes
        // down. If the component is gone or its point has changed, phase 0 sends the pointer anew.
        // From phase 2 on m_target stays fixed, so the button is released where it was pressed.
        IntrusivePtr<GUIComponent> component = FindClickable(step.text);
        const bool atEnd = step.first == kClickAtEnd;
        if (component == nullptr || (m_phase == 1 && !SamePoint(ClickPoint(*component, atEnd), m_target))) {
            m_phase = 0;
            if (OverTime(step, now))
                Fail(step, "no component \"" + step.text + "\" to click on the top screen \"" + TopScreenName() +
                               "\"");
            return false;
        }
        m_target = ClickPoint(*component, atEnd);
    }
    return ClickAt(m_target, step.first == kClickWithJump);
}

bool Autopilot::Type(const AutopilotStep& step)
{
    // For this step m_phase counts the bytes already fed, not stages: "a" followed by a two-byte
    // character takes it from 0 to 1 to 3. An empty text is over at once.
    if (m_phase >= step.text.size())
        return true;
    const size_t length = CharacterLength(step.text, m_phase);
    m_device.FeedText(step.text.substr(m_phase, length));
    m_phase += length;
    m_paceUntil = m_now + kPaceMs;
    return false;
}

bool Autopilot::Key(const AutopilotStep& step)
{
    const int virtualKey = int(step.first);
    // The key goes down in one call and up in a later one, with the pace between them, so that the
    // program has time to see it held. The step is over only after the pace that follows the
    // release.
    if (m_phase == 0) {
        m_device.FeedPress(virtualKey, true);
        m_device.FeedStroke(virtualKey, "");
    } else if (m_phase == 1) {
        m_device.FeedPress(virtualKey, false);
    } else {
        return true;
    }
    ++m_phase;
    m_paceUntil = m_now + kPaceMs;
    return false;
}

// Leaves the cell's point in m_target when it returns true. False means either try again or, once
// the time is over, that the step has already failed; callers return false in both cases.
bool Autopilot::FoundCell(const AutopilotStep& step, int64_t now)
{
    std::string why;
    if (FindCell(step, m_target, why))
        return true;
    if (OverTime(step, now))
        Fail(step, why);
    return false;
}

bool Autopilot::ClickCell(const AutopilotStep& step, int64_t now)
{
    // The cell is looked up only before the pointer is sent. Press and release reuse m_target, so
    // they land on one point even if the battle changes in between.
    if (m_phase == 0 && !FoundCell(step, now))
        return false;
    return ClickAt(m_target);
}

bool Autopilot::ReadUnitHint(const AutopilotStep& step, int64_t now)
{
    // First the pointer onto the unit's cell, as for a point step.
    if (m_phase == 0) {
        // The result can be dropped: in phase 0 it is false in any case, and once the pointer is
        // sent the phase has become 1, which leads past this branch next time.
        PointAtCell(step, now);
        return false;
    }
    const IntrusivePtr<CombatUnitList> units = m_battle != nullptr ? m_battle->GetUnits() : nullptr;
    const IntrusivePtr<CombatUnit> unit = units != nullptr ? units->FindActiveUnit(uint64_t(step.first)) : nullptr;
    const GameMouse* mouse = GameMouse::Current();
    // The pointer's hint serves as the sign that the unit took the pointer; the logged text is
    // built from the unit itself. A unit that is no longer active is waited for in the same way
    // and fails with the same message.
    if (unit == nullptr || mouse == nullptr || mouse->GetHint() == nullptr) {
        if (OverTime(step, now))
            Fail(step, "no hint came over the unit");
        return false;
    }
    const int32_t detail = 0;
    LogLine(LogLevel::Hint) << "Autopilot: hint of unit " << step.first << ": "
                            << unit->BuildUnitHintText("", detail) << " " << unit->BuildHealthLine(detail);
    return true;
}

bool Autopilot::PointAtCell(const AutopilotStep& step, int64_t now)
{
    if (m_phase > 0)
        return true;
    if (!FoundCell(step, now))
        return false;
    // Points found on the screen count from the centre of the view, the device's from its top left
    // corner: (-100, 50) is fed as (300, 350).
    m_device.FeedPointer(m_target.x + kHalfWidth, m_target.y + kHalfHeight);
    ++m_phase;
    m_paceUntil = m_now + kPaceMs;
    return false;
}

bool Autopilot::Look(const AutopilotStep& step, int64_t now)
{
    // Phase 0 finds the component and parks the pointer, phase 1 moves it onto the component, and
    // phase 2 waits for the hint to appear there. The component is not looked up again after phase
    // 0.
    if (m_phase == 0) {
        IntrusivePtr<GUIComponent> component = FindClickable(step.text);
        if (component == nullptr) {
            if (OverTime(step, now))
                Fail(step, "no component \"" + step.text + "\" to look at on the top screen \"" + TopScreenName() +
                               "\"");
            return false;
        }
        // First off every component, so that the component left and the
        // one looked at never trade the hint in one step.
        m_target = ClickPoint(*component, false);
        m_device.FeedPointer(0.0f, 0.0f);
        ++m_phase;
        m_paceUntil = m_now + kPaceMs;
        return false;
    }
    if (m_phase == 1) {
        m_device.FeedPointer(m_target.x + kHalfWidth, m_target.y + kHalfHeight);
        ++m_phase;
        m_paceUntil = m_now + kPaceMs;
        return false;
    }
    // The hint hangs on the pointer once it stands where the step put it; a
    // hint of where it came from would hang elsewhere.
    const GameMouse* mouse = GameMouse::Current();
    // The pointer's root is placed in coordinates around the centre, as m_target is, so no half
    // size is added here. One pixel of tolerance allows for rounding.
    const bool there = mouse != nullptr && mouse->GetRoot() != nullptr &&
                       std::fabs(mouse->GetRoot()->GetPosition().x - m_target.x) <= 1.0f &&
                       std::fabs(mouse->GetRoot()->GetPosition().y - m_target.y) <= 1.0f;
    if (!there || mouse->GetHint() == nullptr || mouse->GetHintText().empty()) {
        if (OverTime(step, now))
            Fail(step, "no hint came over \"" + step.text + "\"");
        return false;
    }
    LogLine(LogLevel::Hint) << "Autopilot: hint of " << step.text << ": " << OneLine(mouse->GetHintText(), " | ");
    return true;
}

void Autopilot::LogDrawn() const
{
    const GraphicsFrameCounts counts = m_device.GetLastFrameCounts();
    std::string captions;
    const IntrusivePtr<ScreenBase> top = m_screens.GetTopScreen();
    const Screen* screen = dynamic_cast<const Screen*>(top.Get());
    // Without such a screen the counts of the last frame are still logged, with an empty name or
    // no captions.
    if (screen != nullptr && screen->GetRoot() != nullptr)
        AddDrawnCaptions(*screen->GetRoot(), captions);
    LogLine(LogLevel::Hint) << "Autopilot: drawn on " << TopScreenName() << ": " << counts.drawCalls
                            << " draw calls, " << counts.quads << " quads; captions:" << captions;
}

void Autopilot::AddDrawnCaptions(const GUIComponent& component, std::string& captions)
{
    // An invisible component ends the walk here, so its children are not listed either. Otherwise
    // a component's caption comes before those of its children.
    if (!component.IsVisible())
        return;
    // A caption counts when some glyph of it is in the application's draw.
    const IntrusivePtr<SceneNode>& text = component.GetCaptionNode();
    bool drawn = false;
    if (text != nullptr && text->GetChildren()) {
        for (const IntrusivePtr<HierarchyNode>& glyph : text->GetChildren()->nodes)
            drawn = drawn || (glyph->GetOwner() != nullptr && NodeAs<SceneNode>(glyph.Get())->IsVisible());
    }
    // One line for the log, each caption in its brackets.
    std::string caption = component.GetShownCaption();
    // Brackets inside a caption become blanks because they mark its ends in the log: "a[1]" is
    // written as "[a 1 ]".
    for (char& c : caption) {
        if (c == '\r' || c == '\n' || c == '[' || c == ']')
            c = ' ';
    }
    if (drawn && !caption.empty())
        captions += " [" + caption + "]";
    for (const IntrusivePtr<GUIComponent>& child : component.GetChildren())
        AddDrawnCaptions(*child, captions);
}

bool Autopilot::WaitForTurn(const AutopilotStep& step, int64_t now)
{
    // Having no battle counts as a turn that has not come yet, so the step runs into its time
    // limit instead of failing at once.
    if (m_battle != nullptr && m_battle->IsOwnTurn())
        return true;
    if (OverTime(step, now))
        Fail(step, "the own turn did not come");
    return false;
}

// Phase 0 moves the pointer, phase 1 presses, phase 2 releases and phase 3 reports the click as
// done. A pace separates the phases, so the program can react to the pointer before the press. The
// caller must pass the same point in each phase.
bool Autopilot::ClickAt(const Vector2& at, bool jump)
{
    switch (m_phase) {
    case 0:
        m_device.FeedPointer(at.x + kHalfWidth, at.y + kHalfHeight);
        if (!jump)
            break;
        // With a jump the press follows the pointer in the same call. This increment and the
        // common one below take the phase from 0 to 2, so the button is not pressed a second time.
        m_device.FeedPress(kLeftButton, true);
        ++m_phase;
        break;
    case 1:
        m_device.FeedPress(kLeftButton, true);
        break;
    case 2:
        m_device.FeedPress(kLeftButton, false);
        break;
    default:
        return true;
    }
    ++m_phase;
    m_paceUntil = m_now + kPaceMs;
    return false;
}

std::string Autopilot::TopScreenName() const
{
    // The name is empty when the top screen is not a Screen or is not shown yet, so a script
    // waiting for a named screen goes on waiting.
    const IntrusivePtr<ScreenBase> top = m_screens.GetTopScreen();
    const Screen* screen = dynamic_cast<const Screen*>(top.Get());
    return screen != nullptr && screen->IsShown() ? screen->GetName() : std::string();
}

bool Autopilot::TakeShot(const AutopilotStep& step, int64_t now)
{
    if (m_pictureFolder.empty()) {
        Fail(step, "no folder for pictures");
        return false;
    }
    const std::string path = m_pictureFolder + step.picture + ".png";
    // Looked up again on each call: the component must be on the screen both when the picture is
    // asked for and when its place is logged.
    const IntrusivePtr<GUIComponent> component = FindShown(step.text);
    std::error_code error;
    if (component != nullptr && m_phase == 0) {
        // A picture left by an earlier run would otherwise pass for the new one in the check
        // below. No pace is set here, since Update holds back while the screenshot is pending.
        std::filesystem::remove(path, error);
        m_device.SaveScreenshot(path);
        ++m_phase;
        return false;
    }
    // The device writes the picture at the end of the next scene.
    if (component != nullptr && std::filesystem::exists(path, error)) {
        const Vector2 centre = component->GetHitCentre();
        // Logs left, top, width and height in picture pixels, so the component can be found in the
        // picture. One of 100 x 40 centred in the view gives 350 280 100 40.
        LogLine(LogLevel::Hint) << "Autopilot: shot " << step.picture << ": " << step.text << " at "
                                << int32_t(centre.x + kHalfWidth) - component->GetWidth() / 2 << " "
                                << int32_t(centre.y + kHalfHeight) - component->GetHeight() / 2 << " "
                                << component->GetWidth() << " " << component->GetHeight();
        return true;
    }
    if (OverTime(step, now))
        Fail(step, component == nullptr ? "no component \"" + step.text + "\" on the top screen \"" + TopScreenName() + "\""
                                        : "the picture " + path + " was not written");
    return false;
}

// Follows the names separated by "/" down from the root of the top screen. A name that reads as a
// place picks the child by its number; any other is left to FindComponent. The walk stops with
// null at the first name not found, and an empty path gives the root itself.
IntrusivePtr<GUIComponent> Autopilot::FindShown(const std::string& path) const
{
    const IntrusivePtr<ScreenBase> top = m_screens.GetTopScreen();
    Screen* screen = dynamic_cast<Screen*>(top.Get());
    if (screen == nullptr || !screen->IsShown() || screen->GetRoot() == nullptr)
        return nullptr;
    IntrusivePtr<GUIComponent> component = screen->GetRoot();
    std::istringstream names(path);
    std::string name;
    for (bool first = true; component != nullptr && std::getline(names, name, '/'); first = false) {
        // A path may start at the root itself.
        if (first && name == component->GetName())
            continue;
        int32_t place = 0;
        component = ReadChildPlace(name, place) ? ChildAt(*component, place) : component->FindComponent(name);
    }
    return component != nullptr && component->IsVisible() ? component : nullptr;
}

IntrusivePtr<GUIComponent> Autopilot::FindClickable(const std::string& path) const
{
    IntrusivePtr<GUIComponent> component = FindShown(path);
    // A component still playing its picture ignores the pointer.
    if (component == nullptr || !component->IsEnabled() || (component->IsInputBlocked() && component->IsAnimating()))
        return nullptr;
    // The last test asks the component whether it takes a hit at its own centre. If it does not, a
    // click sent there would miss it, so it counts as not clickable for now.
    const Vector2 centre = component->GetHitCentre();
    if (!component->HitTest(int32_t(centre.x), int32_t(centre.y)))
        return nullptr;
    return component;
}

// Every refusal can pass with time, so it sets why and returns false, and the caller asks again.
// Only the reason of the last attempt reaches the log.
bool Autopilot::FindCell(const AutopilotStep& step, Vector2& at, std::string& why) const
{
    if (m_battle == nullptr || m_battle->GetGameScreen() == nullptr) {
        why = "no battle runs";
        return false;
    }
    // A person waits for the last action to play out before the next click.
    if (!m_battle->IsReadyForClick()) {
        why = "the battle stayed busy";
        return false;
    }
    // For unit and hint steps the first value is a unit's id, not a column; the cell built here is
    // then replaced by the unit's own.
    Point16 cell(int16_t(step.first), int16_t(step.second));
    const bool byId = step.action == AutopilotAction::Unit || step.action == AutopilotAction::Hint;
    const bool fromUnit = byId || step.relative;
    const int64_t unitId = byId ? step.first : m_battle->GetSelectedUnitId();
    if (fromUnit) {
        const IntrusivePtr<CombatUnitList>& units = m_battle->GetUnits();
        IntrusivePtr<CombatUnit> unit = units != nullptr ? units->FindActiveUnit(uint64_t(unitId)) : nullptr;
        if (unit == nullptr) {
            why = "no unit " + std::to_string(unitId) + " in the battle";
            return false;
        }
        // A relative step counts from the selected unit: with the unit on 10 12 and the step -1 2,
        // the cell is 9 14.
        cell = unit->GetCell();
        if (step.relative)
            cell = Point16(int16_t(cell.x + step.first), int16_t(cell.y + step.second));
    }
    const MapView* view = MapView::Instance();
    // While the camera moves, a point worked out now would lie over another cell by the time the
    // click arrives.
    if (view->IsScrolling()) {
        why = "the camera did not settle";
        return false;
    }
    at = view->CellToScreen(cell, true);
    // Converting the point back shows that a click there really reaches this cell. Points on or
    // beyond the edge of the view are refused as well.
    const Point16 back = view->ScreenToCell(at, true);
    if (std::fabs(at.x) >= kHalfWidth || std::fabs(at.y) >= kHalfHeight || back.x != cell.x || back.y != cell.y) {
        why = "the cell " + std::to_string(cell.x) + " " + std::to_string(cell.y) + " is not in view";
        return false;
    }
    return true;
}

// The run ends here for good: m_finished makes later calls of Update return at once, and m_next
// stays on the failed step. The exit code handed to m_end tells this end from that of a quit step.
void Autopilot::Fail(const AutopilotStep& step, const std::string& why)
{
    LogFailure(step.line, why);
    m_failed = true;
    m_finished = true;
    Kill();
    m_end(kFailureExitCode);
}

// Serves both the end of the list and a quit step, so it leaves ending the program to the caller.
void Autopilot::Finish()
{
    LogLine(LogLevel::Hint) << "Autopilot: done";
    // Whoever plays on after the road has the real clock again.
    Core::Instance()->GetGameTimer()->SetFixedStep(0);
    m_finished = true;
    Kill();
}
