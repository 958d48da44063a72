/*
 * Binds a statistic row to its "value" child, hides both at construction, and turns a count into
 * text as a plain number or an elapsed time.
 */
#include "client/screens/battle/StatCounter.h"

#include <string>

#include "client/screens/battle/GameFinishRules.h"

StatCounter::StatCounter(const IntrusivePtr<GUIComponent>& row_, int32_t target_, bool timeFormat_)
    : row(row_), value(row_ ? row_->FindComponent("value") : nullptr), target(target_), timeFormat(timeFormat_)
{
    if (row)
        row->SetVisible(false);
    if (value)
        value->SetVisible(false);
}

std::string StatCounter::FormatValue(int32_t shown) const
{
    return timeFormat ? FormatElapsedTime(shown) : std::to_string(shown);
}
