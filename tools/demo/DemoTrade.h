#pragma once

#include "core/IntrusivePtr.h"

class DemoWorld;
class TradeScreen;

// A trade on canned data: a storage of the sample stuff, two items of it
// offered, the partner's proposal of three items, and a line of his in the
// chat.
IntrusivePtr<TradeScreen> OpenDemoTrade(DemoWorld& world);
