#pragma once

#include <string>
#include <vector>

class Screen;
class SceneNode;
class ScreenManager;

// A rectangle in view pixels from the centre of the 800 x 600 view.
struct ViewBox {
    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;

    float Width() const { return right - left; }
    bool Overlaps(const ViewBox& other, float slack) const;
    std::string Describe() const;
};

// One thing a player would see as broken: where (the component's path from
// the screen's root, names joined by "/") and what, with the numbers.
struct ScreenFinding {
    std::string path;
    std::string problem;
};

// Walks the shown screen's visible components and their pictures and finds
// what a player would call broken:
// - a component's box, its picture or its caption outside the view;
// - a component's picture outside the picture of the component it stands on
//   (its nearest ancestor that draws one);
// - two buttons whose pictures meet, and any two pictures that overlap in
//   part (panels, a button on a list), neither a part of the other nor of
//   one component, measured by the pixels their textures show; a component
//   that takes no input and lies exactly on a sibling's picture marks it (a
//   list's selection highlight), and its pictures count as the sibling's;
// - a bar's fill (a picture whose texture is its track's named with
//   "-indicator") not within a picture of its track, on the screen or in the
//   pointer's hint;
// - a caption wider than its component, outside its own picture or, without
//   one, outside the picture it stands on; captions on top of each other,
//   on another component's button, or under another picture drawn in front,
//   a component's or one laid out in code, or the one it stands on; a
//   caption standing on no picture; mark-up, or a "$key" whose text was not
//   found, shown as text (a caption, a hint, the pointer's hint);
// - a component whose node names a texture and draws nothing, a picture
//   whose texture cannot be read (an image file, or the one a texture made
//   at run time was to copy: a figure's sheet), a texture rectangle outside
//   its texture, a stretched picture showing only a part of its texture, a
//   picture reading a sheet (cells of the quad's size) off its cell grid;
// - a picture the application draws outside the screens (the screen, those
//   below and the pointer) over one of the screen's, named after its layer
//   and texture;
// - a caption whose characters its font cannot draw (see LetterCheck),
//   whose letters are drawn at a low alpha or too close in lightness to the
//   opaque pictures behind them;
// - a picture wholly hidden by an opaque picture drawn after it that is not
//   its own; letters of no caption (a list's rows, the pointer's hint) over
//   another component's caption or too close in lightness to the opaque
//   pictures drawn before them; a texture clear wherever it is read;
// - the pointer's hint outside the view, its letters unreadable or outside
//   its box, its pictures overlapping in part.
// A dialog (a screen over another) must also cover what lies under it with
// an opaque picture wherever its own components are, and every picture of
// the screens below (given in below) that meets one of its pictures must be
// drawn under it. An edit box's caret counts as drawn whatever its blink.
std::vector<ScreenFinding> CheckScreen(const Screen& screen, bool dialog,
                                       const std::vector<const Screen*>& below = {});

// Whether the screen is a dialog: a screen over another, or a panel smaller
// than the view on a layer above the pages'.
bool IsDialogScreen(const ScreenManager& screens, const Screen& screen);

// The check of the screen on top of the manager, with the screens under it.
std::vector<ScreenFinding> CheckTopScreen(const ScreenManager& screens);

// The log messages that show a screen missing its data or drawing
// something else in its place: a language, a font, a texture, a layout, a
// text or an icon not found, not loaded or broken. The same rule reads the
// canned screens' log and the live client's.
std::vector<ScreenFinding> CheckLogMessages(const std::vector<std::string>& messages);

// The box of the node's own quad (not its children) as drawn, shown or
// not; false when it has none.
bool PictureBox(const SceneNode& node, ViewBox& box);
// The part of the picture's box (PictureBox) where its texture is not
// clear, empty where it is wholly clear; the whole box for a picture of a
// colour or of a texture that cannot be read.
ViewBox ShownBox(const SceneNode& node, const ViewBox& box);

// The box of the pictures drawn by the node and every node under it, as the
// device draws them; false when none of them draws a picture.
bool DrawnBox(const SceneNode& node, ViewBox& box);
// The same for the nodes under the node only, without its own picture (a
// frame holding them).
bool ChildrenBox(const SceneNode& node, ViewBox& box);

// Whether inner lies inside outer, give or take half a pixel of rounding
// on each edge.
bool Inside(const ViewBox& inner, const ViewBox& outer);

// A finding as one line, "path: problem".
std::string DescribeFinding(const ScreenFinding& finding);
