#pragma once

#include "core/IntrusivePtr.h"
#include "scene/SceneNode.h"

// A small bar that shows a fraction: a green frame, a black back and a fill
// from the left edge, red-orange below a third, yellow below two thirds,
// else light green. The fraction is clamped to 0..1; NaN or infinity shows
// an empty bar. Not horizontal stands the bar upright. The caller owns it.
IntrusivePtr<SceneNode> CreateBarNode(bool horizontal, float width, float height, float fraction);
