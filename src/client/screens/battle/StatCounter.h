#pragma once

#include <cstdint>
#include <string>

#include "core/IntrusivePtr.h"
#include "core/RefCounted.h"
#include "gui/GUIComponent.h"

// One statistic row of the game-finish screen: the row types itself in,
// then its value counts up to the target. Made hidden.
class StatCounter : public RefCounted {
public:
    // The value is the row's child "value"; either may be missing, and then
    // nothing is drawn for it.
    StatCounter(const IntrusivePtr<GUIComponent>& row, int32_t target, bool timeFormat);

    // The text of a count: the number, or hours, minutes and seconds.
    std::string FormatValue(int32_t shown) const;

    IntrusivePtr<GUIComponent> row;
    IntrusivePtr<GUIComponent> value;
    int32_t target;
    bool timeFormat;
    // The number last written; written is clear until the first, so that
    // every target, 0 and 1 too, gets written once.
    int32_t lastShown = -1;
    bool written = false;
    // System milliseconds at which the row appeared and the count began; 0
    // until then.
    int64_t shownAt = 0;
    int64_t countStart = 0;
};
