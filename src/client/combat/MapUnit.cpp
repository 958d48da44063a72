/*
 * Builds and drives the scene nodes that show one combat unit. The constructor hangs the figure
 * and the holders for bar, icons and effects under one root, leaves it transparent and off the
 * map, and starts a task that refreshes the figure. SetPosition then compares each new cell with
 * m_cell to choose between turning, fading, placing and sliding, and hands the pose to SetMotion.
 * The holders last as long as the unit, while what they show is replaced at each change. The map
 * layer should exist before a unit is made, as the root joins it only in the constructor.
 */
#include "client/combat/MapUnit.h"

#include "client/combat/BarNode.h"
#include "client/combat/CombatSession.h"
#include "client/mapview/MapView.h"
#include "client/units/UnitFaceManager.h"
#include "core/Core.h"
#include "core/Log.h"
#include "gui/Font.h"
#include "gui/LanguageManager.h"
#include "platform/GraphicsDevice.h"
#include "scene/AnimationKey.h"
#include "scene/NodeFactory.h"
#include "sound/SoundRepository.h"

namespace {

const char kTaskName[] = "FaceUpdateTask";
const char kEliminatedSound[] = "/sound/unit_eliminated.ogg";
const uint32_t kOpaqueWhite = 0xffffffff;
const uint32_t kClearWhite = 0x00ffffff;
const uint32_t kIconTextColour = 0xff000000;
// Draw layers of the marks within the unit.
const int32_t kUnitLayer = 3;
const int32_t kSelectorLayer = 1;
const int32_t kHighlightLayer = 2;
const int32_t kRootTimeoutMs = 1000;

IntrusivePtr<SceneNode> MakeHolder(IntrusivePtr<SceneNode>& root, const Vector3& position)
{
    IntrusivePtr<SceneNode> holder = new SceneNode();
    holder->SetPosition(position, true);
    root->AddChild(holder);
    return holder;
}

// Everything of a unit runs on the game timer, as the map layer does.
void Attach(const IntrusivePtr<SceneNode>& parent, const IntrusivePtr<SceneNode>& node)
{
    node->SetTimer(Core::Instance()->GetGameTimer(), true, true);
    parent->AddChild(node);
}

void ExpireIfPresent(const IntrusivePtr<SceneNode>& node)
{
    if (node)
        node->Expire(true);
}

} // namespace

const char* const MapUnit::TeamColorNode = "/object/status/teamcolor.xml";
const char* const MapUnit::SelectorNode = "/object/status/selector.xml";
const char* const MapUnit::HighlightNode = "/object/status/highlight_unit.xml";

// The task holds its own reference to the figure, which therefore lives at least as long as the
// task. MapUnit's destructor takes the task off the manager, or the refreshes would go on after
// the unit is gone.
FaceUpdateTask::FaceUpdateTask(const IntrusivePtr<UnitFaceManager>& figure) : m_figure(figure)
{
    SetName(kTaskName);
}

FaceUpdateTask::~FaceUpdateTask() = default;

void FaceUpdateTask::Update()
{
    m_figure->Refresh(true);
}

MapUnit::MapUnit(const UnitFace& face, const EquippedStuffInfo& equipment, bool male)
    : m_equipment(equipment), m_root(new SceneNode()), m_male(male ? 1 : 0)
{
    m_figure = new UnitFaceManager(face, male);
    m_faceNode = new SceneNode();
    m_figure->SetFaceNode(m_faceNode);
    m_root->AddChild(m_faceNode);
    // Needs the figure and its face node, so it comes after both.
    SetEquipment(equipment);
    m_effectHolder = MakeHolder(m_root, Vector3(0.0f, 0.0f, -100.0f));
    m_teamColorNode = NodeFactory::Instance()->CreateNode(TeamColorNode);
    if (m_teamColorNode)
        m_root->AddChild(m_teamColorNode);
    m_healthBarHolder = MakeHolder(m_root, Vector3(0.0f, -71.0f, -10.0f));
    m_statusIconHolder = MakeHolder(m_root, Vector3(0.0f, -88.0f, -1000.0f));
    m_root->SetLayer(kUnitLayer, true);
    m_root->SetTimer(Core::Instance()->GetGameTimer(), true, true);
    if (const IntrusivePtr<SceneNode>& layer = MapView::Instance()->GetMapLayer())
        layer->AddChild(m_root);
    else
        LogLine(LogLevel::Warning) << "A unit figure made before the battle map";
    // m_cell already holds this cell, so the call only turns the figure to its default direction
    // and starts no fade that would work against the alpha set next.
    SetPosition(m_cell, -1);
    m_root->SetAlpha(0);
    m_updateTask = new FaceUpdateTask(m_figure);
    Core::Instance()->GetTaskManager()->AddTask(m_updateTask, FaceUpdateTask::kIntervalMs);
}

MapUnit::~MapUnit()
{
    Core::Instance()->GetTaskManager()->RemoveTask(m_updateTask);
    // The sound depends on the team colour node: a unit made without one leaves silently.
    if (m_teamColorNode) {
        m_teamColorNode->Expire(true);
        SoundRepository::Instance()->Play(kEliminatedSound);
    }
    ExpireIfPresent(m_selectorNode);
    ExpireIfPresent(m_highlightNode);
    ExpireIfPresent(m_healthBarHolder);
    ExpireIfPresent(m_statusIconHolder);
    ExpireIfPresent(m_effectHolder);
    ExpireIfPresent(m_faceNode);
    m_root->SetTimeout(kRootTimeoutMs);
}

void MapUnit::SetPosition(Point16 cell, int32_t direction)
{
    if (direction == -1)
        direction = 7;
    if (cell.x == m_cell.x && cell.y == m_cell.y) {
        // The motion is kept, so turning a unit that is walking goes through SetMotion as walking
        // and marks the movement start again.
        SetMotion(direction, m_figure->GetMotion());
        return;
    }
    const bool wasOnMap = m_cell.x >= 0;
    // The direction is not used when leaving. A move from one cell off the map to another, such as
    // (-1, -1000) to (-2, 0), just stores the cell.
    if (cell.x < 0) {
        if (wasOnMap)
            Fade(false);
        m_cell = cell;
        return;
    }
    const Vector2 point = MapView::Instance()->CellToScreen(cell, false);
    const Vector3 target(point.x, point.y, -point.y);
    if (!wasOnMap) {
        // There is no earlier place on the map to slide from, so the root is put there at once.
        m_root->SetPosition(target, true);
        Fade(true);
        SetMotion(direction, FaceStanding);
    } else {
        SetMotion(direction, FaceWalking);
        // Without this, a second step within 300 ms would still have the key of the first slide
        // ahead of it.
        m_root->ClearKeys();
        IntrusivePtr<AnimationKey> key = new AnimationKey(m_root->Now() + kSlideMs);
        key->SetPosition(target);
        m_root->AddKey(key);
    }
    // Stored at once, so during a slide GetCell already gives the cell the figure is heading for.
    m_cell = cell;
}

void MapUnit::SetMotion(int32_t direction, int32_t mode)
{
    if (mode == FaceWalking)
        CombatSession::Instance()->SetLastMoveStart(Core::Instance()->GetGameTimer()->GetTime());
    m_figure->SetDirection(direction, mode);
    // Shows the new pose now rather than at the task's next update.
    m_figure->Refresh(true);
}

void MapUnit::SetEquipment(const EquippedStuffInfo& equipment)
{
    m_equipment = equipment;
    m_figure->Build(equipment);
    m_figure->Refresh(true);
}

void MapUnit::SetTeamColor(uint32_t argb)
{
    // Returns before storing, so without a node GetTeamColor keeps its initial white.
    if (!m_teamColorNode)
        return;
    m_teamColor = argb;
    m_teamColorNode->SetColour(argb);
}

void MapUnit::SetShadowColor(uint32_t argb)
{
    m_figure->SetShadowColor(argb);
}

void MapUnit::SetHealthBar(float fraction)
{
    // The bar is made anew for each value, so the old one must go or bars would pile up. The new
    // one takes the holder's layer, which was set before it existed.
    m_healthBarHolder->RemoveAllChildren();
    IntrusivePtr<SceneNode> bar = CreateBarNode(true, kBarWidth, kBarHeight, fraction);
    bar->SetLayer(m_healthBarHolder->GetLayer(), true);
    Attach(m_healthBarHolder, bar);
}

void MapUnit::Flash(bool flag)
{
    if (flag)
        return;
    // The copy is drawn additively over the figure and fades to clear; its timeout equals the
    // fade, so it goes by itself and several flashes may overlap.
    IntrusivePtr<SceneNode> copy = NodeAs<SceneNode>(m_faceNode->DeepClone(false));
    copy->SetBlendMode(BLEND_COLORADD, true);
    Attach(m_effectHolder, copy);
    // Attach has to come first, so that Now() is read from the game timer the copy runs on.
    IntrusivePtr<AnimationKey> key = new AnimationKey(copy->Now() + kFlashMs);
    key->SetColour(kClearWhite);
    copy->AddKey(key);
    copy->SetTimeout(kFlashMs);
}

// Blindness and shock count only above 0.001, which hides tiny remainders. An overloaded unit with
// poison 3, blindness 0.0005 and shock 0.2 gets the overload, poison and shock icons, in that
// order.
std::string MapUnit::BuildStatusIconText(const CombatUnitState& state, bool overloaded)
{
    const float kShownFraction = 0.001f;
    std::string text;
    if (overloaded)
        text += "#{overload_small}";
    if (state.poison > 0)
        text += "#{poison_small}";
    if (state.blindness > kShownFraction)
        text += "#{blind_small}";
    if (state.shock > kShownFraction)
        text += "#{shock_small}";
    return text;
}

void MapUnit::SetStatusIcons(const CombatUnitState& state, bool overloaded)
{
    // Done before the early returns, so a unit with no status left loses its old icons.
    m_statusIconHolder->RemoveAllChildren();
    const std::string text = BuildStatusIconText(state, overloaded);
    if (text.empty())
        return;
    IntrusivePtr<Font> font = LanguageManager::Instance()->GetFontOrFirst(0);
    if (!font)
        return;
    IntrusivePtr<SceneNode> line = new SceneNode();
    font->BuildText(text, line, kIconTextColour, -1, 0, true);
    line->SetPosition(Vector3(-0.5f * font->MeasureText(text).x, 0.0f, 0.0f), true);
    Attach(m_statusIconHolder, line);
    m_statusIconHolder->SetLayer(kUnitLayer, true);
}

// The mark is the caller's own member, changed in place. It is cleared before anything new is
// made, so when the mark is hidden or its file gives no node, the getters return null and not an
// expired node. Showing a mark that is already shown replaces it with a fresh one.
void MapUnit::ReplaceMark(IntrusivePtr<SceneNode>& mark, const char* file, int32_t layer, bool shown)
{
    ExpireIfPresent(mark);
    mark = nullptr;
    if (!shown)
        return;
    mark = NodeFactory::Instance()->CreateNode(file);
    if (!mark)
        return;
    mark->SetLayer(layer, true);
    Attach(m_root, mark);
}

void MapUnit::SetSelected(bool selected)
{
    ReplaceMark(m_selectorNode, SelectorNode, kSelectorLayer, selected);
}

void MapUnit::SetHighlighted(bool highlighted)
{
    ReplaceMark(m_highlightNode, HighlightNode, kHighlightLayer, highlighted);
}

void MapUnit::Fade(bool in)
{
    // Only colour keys are dropped, so a fade does not stop a slide that is still under way.
    m_root->ClearKeyChannel(KeyframedNode::kColourChannel);
    IntrusivePtr<AnimationKey> key = new AnimationKey(m_root->Now() + kFadeMs);
    key->SetColour(in ? kOpaqueWhite : kClearWhite);
    m_root->AddKey(key);
}
