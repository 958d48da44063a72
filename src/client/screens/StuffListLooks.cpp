/*
 * Sets the list defaults for the stuff screens and writes the count captions, whose colour follows
 * how full the container is.
 */
#include "client/screens/StuffListLooks.h"

#include <cstdint>
#include <string>

#include "client/items/GameContainer.h"
#include "gui/GUIComponent.h"

#include "gui/ListDefaults.h"

namespace {

constexpr uint32_t kListBackground = 0x00FFFFFF;
constexpr int32_t kScrollBarWidth = 34;

} // namespace

void UseStuffListLooks()
{
    ListBackgroundColour = kListBackground;
    ListScrollBarWidth = kScrollBarWidth;
}

uint32_t CountColour(int32_t count, int32_t capacity)
{
    // 29 of 30 keeps the normal colour; 30 of 30, a count above the capacity and a capacity of 0
    // give the full one.
    return count < capacity ? kCountColour : kFullCountColour;
}

void ShowCount(GUIComponent& caption, const GameContainer& container)
{
    caption.SetCaptionColour(CountColour(container.GetCount(), container.GetCapacity()), false);
    caption.SetCaption(std::to_string(container.GetCount()) + "/" + std::to_string(container.GetCapacity()));
}
