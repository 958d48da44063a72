#pragma once

#include <cstdint>
#include <vector>

// Which pixels of a frame may differ from the frame before, from what each
// drew. A frame is the sequence of its draws, each given as a hash of all
// that decides its pixels (state, corners, colours, texture coordinates)
// and the rectangle of pixels it may touch. Draws the two frames share in
// the same order, the longest such run of them, draw the same pixels where
// no other draw touches; every other draw, of either frame, is damage. So a
// window whose back buffer still holds the last frame need only be drawn
// again inside the damage: the software driver's work then follows what
// moved, not the size of the view.
class FrameDamage
{
public:
    // Window pixels, x from the left, y from the bottom, as a scissor takes
    // them; right and top are past the last pixel.
    struct Rect
    {
        int left, bottom, right, top;
        bool IsEmpty() const { return right <= left || top <= bottom; }
    };

    // Mixes a value into a draw's hash.
    static std::uint64_t Mix(std::uint64_t hash, std::uint64_t value);

    void Add(std::uint64_t hash, const Rect& rect);
    // The next frame is drawn whole: what the last one left is not known.
    void Forget() { known_ = false; }
    // The next frame shows a view of this key, of all that places a frame in
    // the window (the drawable's size, the viewport, the logical screen):
    // another than the last frame's leaves that one unknown.
    void View(std::uint64_t key)
    {
        known_ = known_ && key == view_;
        view_ = key;
    }
    // Ends the frame, which becomes the last. False when it must be drawn
    // whole (no last frame known, too many draws changed to match them
    // cheaply, or the frames drawn only in part since the last whole one
    // reach WholeEvery); else damage is the rectangle holding every pixel
    // that may differ from the last frame, empty when none does.
    bool End(Rect& damage);

    // A frame drawn whole every so often ends, within a second at sixty
    // frames a second, any wrong picture a case nobody foresaw left behind,
    // for a sixty-first of a frame drawn whole. A prime: on a driver that
    // hands back the buffers of a chain of two to six in turn, the whole
    // frames land in each buffer of the chain in turn, not always in one.
    static constexpr int WholeEvery = 61;

private:
    struct Draw
    {
        std::uint64_t hash;
        Rect rect;
    };
    // The most draws taken out of the last frame or put into this one
    // before the frame is drawn whole instead: the walk back keeps the
    // reach of every diagonal for each.
    static const int MostEdits = 96;

    std::vector<Draw> last_;
    std::vector<Draw> current_;
    std::vector<int> reach_;
    std::vector<int> trace_;
    bool known_ = false;
    int sinceWhole_ = 0;
    std::uint64_t view_ = 0;
};
