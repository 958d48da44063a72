#include "client/screens/StuffListLooks.h"

#include <cstdint>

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
