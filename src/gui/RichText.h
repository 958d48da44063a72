#pragma once

#include <cstdint>
#include <string>

#include "core/IntrusivePtr.h"
#include "core/Vector.h"
#include "gui/Font.h"
#include "scene/SceneNode.h"

// The milliseconds a hint box waits before it fades in; screens may set it
// before they build hints.
extern int32_t HintFadeDelay;
// The room around the text of a hint box, in pixels.
extern Vector2 HintMargin;

// One line of a layout, with its line-style tags ("#[" ... "]") applied.
struct RichTextLine {
    std::string text;
    // 0 centre, 1 left, 2 right.
    int32_t alignment = 1;
    int32_t fontIndex = 0;
    // A band is drawn behind the line when its alpha is not 0.
    uint32_t bandColour = 0;
    IntrusivePtr<SceneNode> node;
    Vector2 boundsMinimum;
    Vector2 boundsMaximum;
};

// Cuts every "#[...]" tag out of the line's text (a tag without "]" runs to
// the end of the line) and applies it.
void ApplyLineTags(RichTextLine& line);
// Splits the text into lines at every CR and every LF, builds each line with
// its font and stacks the lines under parent; false, building nothing, for
// an empty text.
bool LayoutRichText(const std::string& text, const IntrusivePtr<SceneNode>& parent, int32_t fontIndex,
                    uint32_t colour, int32_t shadowType, uint32_t shadowColour);
// The laid-out text on a translucent box, on the hint layer; size receives
// the text's extent. With fade, the node fades in after HintFadeDelay.
IntrusivePtr<SceneNode> BuildRichTextNode(const std::string& text, Vector2& size, bool fade);
// Breaks the text's lines at blanks so that none is wider than width in the
// font's advances; a word wider than the line is cut between characters.
// Mark-up tags take no room and are never cut.
std::string WrapText(const std::string& text, const Font& font, float width);
// WrapText for a text of several fonts: each line is measured in its own
// ("#[@n]"), and each piece of a broken line starts with the line's style
// tags and the colour and shadow in force where it broke, so that it looks
// like the line it came from. Lines whose font is missing stay whole.
std::string WrapRichText(const std::string& text, float width);

// A text from outside (a player's name) made safe to put inside mark-up:
// every "#{" and "#[" shows as written instead of opening a tag. The "#" is
// kept and followed by an empty pen move, which no tag reading takes for
// the start of a tag.
std::string EscapeMarkup(const std::string& text);
