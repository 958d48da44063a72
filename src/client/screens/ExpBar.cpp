/*
 * Builds the experience bar's component tree once and then redraws it from stored values. Both
 * constructors run Build, which ends in Animate; SetExperience stores new values and runs Animate
 * again. Animate derives one fraction and uses it both to scale the fill and to place the value
 * text, so the two stay together. The components hang below m_root, which SetPosition moves and
 * the destructor detaches.
 */
#include "client/screens/ExpBar.h"

#include <algorithm>

#include "client/screens/EffectHelper.h"
#include "core/Core.h"
#include "core/FormatText.h"
#include "gui/LanguageManager.h"
#include "gui/LocalText.h"
#include "gui/ListDefaults.h"
#include "scene/NodeFactory.h"
#include "scene/SpriteNode.h"
#include "sound/SoundRepository.h"

namespace {

// Light on the dark panels of the sample layouts, like the value.
const uint32_t kCaptionColour = 0xFFFFFFFF;
const uint32_t kShadowColour = 0xFF000000;
const int32_t kShadowType = 0;
const float kLabelY = 25.0f;
const float kTitleY = 22.0f;
const float kValueY = -32.0f;
const float kCaptionZ = -0.5f;
const float kValueZ = -0.9f;
const float kFillZ = -0.1f;

// A missing picture still leaves a component to hang texts on.
IntrusivePtr<SceneNode> Picture(const char* file)
{
    IntrusivePtr<SceneNode> node = NodeFactory::Instance()->CreateNode(file);
    return node != nullptr ? node : IntrusivePtr<SceneNode>(new SceneNode());
}

} // namespace

float ExperienceFraction(int64_t experience, int64_t levelStart, int64_t levelEnd)
{
    // Guards the division below against a span of zero or less. With both bounds at 1000, an
    // experience of 999 gives 0 and 1000 gives 1.
    if (levelEnd <= levelStart)
        return experience >= levelEnd ? 1.0f : 0.0f;
    // In floating point: the difference of two 64-bit values may not fit in one.
    const double fraction = (double(experience) - double(levelStart)) / (double(levelEnd) - double(levelStart));
    // With bounds 1000 and 3000, an experience of 1500 gives 500 / 2000 = 0.25, while 3500 gives
    // 1.25 and is cut to 1.
    return float(std::min(1.0, std::max(0.0, fraction)));
}

ExpBar::ExpBar(GUIComponent* parent) : m_sounds(nullptr)
{
    Build(parent);
}

ExpBar::ExpBar(GUIComponent* parent, SoundRepository& sounds) : m_sounds(&sounds)
{
    Build(parent);
}

ExpBar::~ExpBar()
{
    DetachWidget(m_root);
}

void ExpBar::Build(GUIComponent* parent)
{
    m_root = new GUIComponent(parent, nullptr, kComponentPanel);
    m_root->SetWidth(0);
    m_root->SetHeight(0);

    // The width has to be known before the other parts are placed: x runs from -0.5 to 0.5 of it,
    // with 0 in the middle of the bar.
    IntrusivePtr<SceneNode> bar = Picture(BarFile);
    m_barWidth = bar->GetQuad().boundWidth;
    m_background = MakeLabel(bar);
    // The fill's picture has its hot spot at its left end, so its scale
    // grows it from the bar's left end; its box is the bar's.
    m_fill = MakeLabel(Picture(FillFile));
    m_fill->SetPosition(-0.5f * m_barWidth, 0.0f, kFillZ);
    m_fill->SetOffset(int32_t(0.5f * m_barWidth), 0);

    m_valueLabel = MakeLabel(Picture(CaretFile));
    // Named for the screen check: its caption is written across the caret.
    m_valueLabel->SetName("expvalue");
    m_valueLabel->SetCaptionColour(kCaptionColour, false);
    m_valueLabel->SetCaptionShadow(kShadowType, kShadowColour, false);

    m_startLabel = MakeCaption(1, -0.5f * m_barWidth, kLabelY);
    m_endLabel = MakeCaption(1, 0.5f * m_barWidth, kLabelY);
    m_titleLabel = MakeCaption(0, 0.0f, kTitleY);
    m_titleLabel->SetCaption(LocalText("Stat.expiriencebar"));
    // Fills the captions from the member defaults. The experience of -1 clamps to an empty fill
    // and fails the test for a positive value, so building the bar plays no counter effect.
    Animate();
}

// Hangs the component below m_root, so Build has to create the root first.
IntrusivePtr<GUIComponent> ExpBar::MakeLabel(const IntrusivePtr<SceneNode>& picture)
{
    return new GUIComponent(m_root.Get(), picture, kComponentLabel);
}

IntrusivePtr<GUIComponent> ExpBar::MakeCaption(int32_t font, float x, float y)
{
    IntrusivePtr<GUIComponent> label = MakeLabel(nullptr);
    label->SetPosition(x, y, kCaptionZ);
    label->SetFontIndex(font);
    label->SetAlignment(kAlignCentre, kAlignTop);
    label->SetCaptionColour(kCaptionColour, false);
    label->SetCaptionShadow(kShadowType, kShadowColour, false);
    return label;
}

void ExpBar::SetExperience(int64_t experience, int64_t levelStart, int64_t levelEnd, int16_t level)
{
    // The initial -1 lets a first value of 0 through. Only the experience is compared, so a call
    // that repeats it leaves the level and its bounds as they were.
    if (experience == m_experience || experience < 0)
        return;
    m_experience = experience;
    m_levelStart = levelStart;
    m_levelEnd = levelEnd;
    m_level = level;
    Animate();
}

void ExpBar::SetPosition(float x, float y, float z)
{
    m_root->SetPosition(x, y, z);
}

void ExpBar::Animate()
{
    const std::string levelFormat = LocalText("Stat.gaugelevel");
    m_startLabel->SetCaption(FormatText(levelFormat, int32_t(m_level), m_levelStart));
    m_endLabel->SetCaption(FormatText(levelFormat, int32_t(m_level) + 1, m_levelEnd));

    m_fraction = ExperienceFraction(m_experience, m_levelStart, m_levelEnd);
    if (m_fill->GetNode() != nullptr)
        m_fill->GetNode()->SetScaleXY(m_fraction, 1.0f);

    m_valueLabel->SetCaption(FormatText(LocalText("Stat.gaugeexpvalue"), m_experience));
    // On a bar 200 wide, a fraction of 0.25 gives 50 - 100 = -50, which is where the fill ends.
    m_valueLabel->SetPosition(m_fraction * m_barWidth - 0.5f * m_barWidth, kValueY, kValueZ);

    const int64_t now = Core::Instance()->GetSystemTimer()->GetTime();
    // A gap of exactly 150 ms is still too short. Returning here leaves the stored time alone, so
    // a steady stream of changes still plays the effect now and then instead of putting it off for
    // good.
    if (now - int64_t(m_lastCounterTime) <= CounterInterval)
        return;
    if (m_experience > 0 && counterEnabled) {
        // Runs after SetCaption above, so the copy that rises is made from the new value's text.
        EffectHelper::Instance()->PlayMoveAndFade(m_valueLabel->GetCaptionNode());
        (m_sounds != nullptr ? *m_sounds : *SoundRepository::Instance()).Play(CounterSound);
    }
    m_lastCounterTime = uint64_t(now);
}
