#pragma once

#include <cstdint>

#include "core/IntrusivePtr.h"
#include "core/RefCounted.h"
#include "gui/GUIComponent.h"

class SoundRepository;

// A player's or clan's experience within the current level, built in code
// below a component of a screen: the bar, a fill growing from the left, the
// value riding on the fill's end, the level and its start value under the
// left end, the next level and its end value under the right end, and a
// title. Owners compute the level bounds and hand all four values over.
//
// While counterEnabled is set, a new value plays the counter sound and a
// rising copy of the value text, at most once in CounterInterval.
class ExpBar : public RefCounted {
public:
    static constexpr int64_t CounterInterval = 150;
    static constexpr const char* BarFile = "/object/status/expbar.xml";
    static constexpr const char* FillFile = "/object/status/expbar-indicator.xml";
    static constexpr const char* CaretFile = "/object/status/expbar-caret.xml";
    static constexpr const char* CounterSound = "/sound/counter.ogg";

    // Sounds play on the program's repository.
    explicit ExpBar(GUIComponent* parent);
    ExpBar(GUIComponent* parent, SoundRepository& sounds);
    ~ExpBar() override;
    ExpBar(const ExpBar&) = delete;
    ExpBar& operator=(const ExpBar&) = delete;

    // Ignored for the value shown already and for a negative one.
    void SetExperience(int64_t experience, int64_t levelStart, int64_t levelEnd, int16_t level);
    void SetPosition(float x, float y, float z);

    int64_t GetExperience() const { return m_experience; }
    float GetBarWidth() const { return m_barWidth; }
    // How much of the bar the fill covers, 0 to 1.
    float GetFraction() const { return m_fraction; }
    const IntrusivePtr<GUIComponent>& GetRoot() const { return m_root; }
    const IntrusivePtr<GUIComponent>& GetFill() const { return m_fill; }
    const IntrusivePtr<GUIComponent>& GetTitleLabel() const { return m_titleLabel; }
    const IntrusivePtr<GUIComponent>& GetStartLabel() const { return m_startLabel; }
    const IntrusivePtr<GUIComponent>& GetEndLabel() const { return m_endLabel; }
    const IntrusivePtr<GUIComponent>& GetValueLabel() const { return m_valueLabel; }

    // Owners that show many changes at once (the lobby) clear it.
    bool counterEnabled = true;

private:
    void Build(GUIComponent* parent);
    IntrusivePtr<GUIComponent> MakeLabel(const IntrusivePtr<SceneNode>& picture);
    IntrusivePtr<GUIComponent> MakeCaption(int32_t font, float x, float y);
    void Animate();

    SoundRepository* m_sounds;
    IntrusivePtr<GUIComponent> m_root;
    int64_t m_experience = -1;
    int16_t m_level = 1;
    int64_t m_levelStart = 0;
    int64_t m_levelEnd = 1000;
    float m_barWidth = 0.0f;
    float m_fraction = 0.0f;
    IntrusivePtr<GUIComponent> m_background;
    IntrusivePtr<GUIComponent> m_fill;
    IntrusivePtr<GUIComponent> m_titleLabel;
    IntrusivePtr<GUIComponent> m_startLabel;
    IntrusivePtr<GUIComponent> m_endLabel;
    IntrusivePtr<GUIComponent> m_valueLabel;
    uint64_t m_lastCounterTime = 0;
};

// The share of the level the experience has covered, clamped to 0..1: the
// bounds may be equal, or the experience outside them, and the fill must
// stay a number. With no span the level counts as full once reached.
float ExperienceFraction(int64_t experience, int64_t levelStart, int64_t levelEnd);
