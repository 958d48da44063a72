// Writes the plain pictures of the sample GUI below <data folder>/texture:
// the black of screen transitions, the two pointer shapes, the scroll-bar
// parts, buttons, panels, the hint box, the edit box and the full-screen
// pictures of the loader and the intro. Every picture is a
// stack of shapes, each filled with a border of its own, edges smoothed over
// one pixel.
//
//   talvik-texturegen data
#include "SampleOutput.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <limits>
#include <utility>
#include <vector>

namespace
{

struct Point
{
    float x;
    float y;
};

// Signed distance in pixels from the shape's outline, negative inside.
using Shape = std::function<float(Point)>;

Shape Box(float left, float top, float right, float bottom, float radius)
{
    return [=](Point p) {
        const float qx = std::fabs(p.x - (left + right) / 2) - ((right - left) / 2 - radius);
        const float qy = std::fabs(p.y - (top + bottom) / 2) - ((bottom - top) / 2 - radius);
        const float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
        return outside + std::min(std::max(qx, qy), 0.0f) - radius;
    };
}

Shape Polygon(std::vector<Point> corners)
{
    return [corners = std::move(corners)](Point p) {
        float distance = std::numeric_limits<float>::max();
        bool inside = false;
        for (size_t i = 0, j = corners.size() - 1; i < corners.size(); j = i++)
        {
            const Point a = corners[j];
            const Point b = corners[i];
            const float ex = b.x - a.x, ey = b.y - a.y;
            const float wx = p.x - a.x, wy = p.y - a.y;
            const float t = std::clamp((wx * ex + wy * ey) / (ex * ex + ey * ey), 0.0f, 1.0f);
            distance = std::min(distance, std::hypot(wx - ex * t, wy - ey * t));
            if ((a.y > p.y) != (b.y > p.y) && p.x < a.x + (p.y - a.y) * ex / ey)
                inside = !inside;
        }
        return inside ? -distance : distance;
    };
}

// The outer borderWidth pixels of the shape take the border colour, the rest
// the fill.
struct Layer
{
    Shape shape;
    std::uint32_t fill;
    std::uint32_t border;
    float borderWidth;
};

struct Picture
{
    const char* path;
    int width;
    int height;
    std::vector<Layer> layers;
};

struct Colour
{
    float a, r, g, b;
};

Colour FromArgb(std::uint32_t c)
{
    return {(c >> 24) / 255.0f, (c >> 16 & 0xFF) / 255.0f, (c >> 8 & 0xFF) / 255.0f, (c & 0xFF) / 255.0f};
}

std::uint32_t ToArgb(const Colour& c)
{
    const auto byte = [](float v) {
        return static_cast<std::uint32_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
    };
    return byte(c.a) << 24 | byte(c.r) << 16 | byte(c.g) << 8 | byte(c.b);
}

Colour Mix(const Colour& from, const Colour& to, float t)
{
    return {from.a + (to.a - from.a) * t, from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t,
            from.b + (to.b - from.b) * t};
}

// Source over destination, neither premultiplied.
Colour Over(const Colour& source, const Colour& destination)
{
    const float a = source.a + destination.a * (1 - source.a);
    if (a <= 0)
        return {};
    const auto channel = [&](float s, float d) {
        return (s * source.a + d * destination.a * (1 - source.a)) / a;
    };
    return {a, channel(source.r, destination.r), channel(source.g, destination.g),
            channel(source.b, destination.b)};
}

std::vector<std::uint32_t> Render(const Picture& picture)
{
    std::vector<Colour> pixels(static_cast<size_t>(picture.width) * picture.height, Colour{});
    for (const Layer& layer : picture.layers)
    {
        const Colour fill = FromArgb(layer.fill);
        const Colour border = FromArgb(layer.border);
        for (int y = 0; y < picture.height; ++y)
        {
            for (int x = 0; x < picture.width; ++x)
            {
                const float distance = layer.shape({x + 0.5f, y + 0.5f});
                const float coverage = std::clamp(0.5f - distance, 0.0f, 1.0f);
                if (coverage <= 0)
                    continue;
                Colour colour = Mix(border, fill, std::clamp(0.5f - distance - layer.borderWidth, 0.0f, 1.0f));
                colour.a *= coverage;
                Colour& pixel = pixels[static_cast<size_t>(y) * picture.width + x];
                pixel = Over(colour, pixel);
            }
        }
    }
    std::vector<std::uint32_t> argb;
    for (const Colour& pixel : pixels)
        argb.push_back(ToArgb(pixel));
    return argb;
}

constexpr std::uint32_t kBlack = 0xFF000000;
constexpr std::uint32_t kWhite = 0xFFFFFFFF;

// The pointer pictures are drawn 64 x 64 with the point that sits at the
// mouse position at (16, 16).
std::vector<Layer> Arrow()
{
    const Shape arrow = Polygon({{16, 16}, {16, 36}, {20, 31.5f}, {23.5f, 40}, {28, 38}, {24.5f, 30}, {31, 30}});
    return {{arrow, kWhite, kBlack, 1}};
}

// Each finger overlaps the one before by a pixel so that neighbours share
// one line of outline; the palm comes last so that its outline marks the
// knuckles.
std::vector<Layer> Hand()
{
    std::vector<Layer> layers;
    const Shape index = Box(13, 16, 19, 34, 3);
    const Shape middle = Box(18, 22, 23.5f, 34, 2.5f);
    const Shape ring = Box(22.5f, 23.5f, 28, 34, 2.5f);
    const Shape little = Box(27, 25.5f, 32, 34, 2.5f);
    const Shape thumb = Box(8, 28, 15, 34, 3);
    const Shape palm = Box(12, 31, 32, 44, 4);
    for (const Shape& part : {index, middle, ring, little, thumb, palm})
        layers.push_back({part, kWhite, kBlack, 1});
    return layers;
}

// A rounded rectangle over the whole picture.
Layer Frame(int width, int height, float radius, std::uint32_t fill, std::uint32_t border, float borderWidth)
{
    return {Box(0, 0, float(width), float(height), radius), fill, border, borderWidth};
}

constexpr int kButtonWidth = 128;
constexpr int kButtonHeight = 32;

std::vector<Layer> Button(std::uint32_t fill, std::uint32_t border)
{
    return {Frame(kButtonWidth, kButtonHeight, 5, fill, border, 1)};
}

// Scroll-bar buttons and thumb are 32 x 32 and stretched to the bar's
// thickness. The arrow points up: the lower button is the same picture
// flipped.
constexpr int kScrollPart = 32;

std::vector<Layer> ScrollArrow(std::uint32_t fill, std::uint32_t border, std::uint32_t mark)
{
    return {Frame(kScrollPart, kScrollPart, 4, fill, border, 1),
            {Polygon({{16, 9}, {25, 21}, {7, 21}}), mark, mark, 0}};
}

std::vector<Layer> ScrollThumb(std::uint32_t fill, std::uint32_t border, std::uint32_t grip)
{
    std::vector<Layer> layers = {Frame(kScrollPart, kScrollPart, 4, fill, border, 1)};
    for (float y : {10.0f, 15.0f, 20.0f})
        layers.push_back({Box(9, y, 23, y + 2, 1), grip, grip, 0});
    return layers;
}

// Full-screen pictures fill the top 256 x 192 of a 256 x 256 texture, the
// view's 4:3, so that layouts stretch that region evenly to 800 x 600; the
// rows below stay empty.
constexpr int kScreenWidth = 256;
constexpr int kScreenHeight = 192;
constexpr int kScreenTexture = 256;

Layer Backdrop(std::uint32_t colour)
{
    return Frame(kScreenWidth, kScreenHeight, 0, colour, colour, 0);
}

// A diamond above a progress bar.
std::vector<Layer> LoaderPicture()
{
    return {Backdrop(0xFF0E1A26),
            {Polygon({{128, 36}, {172, 80}, {128, 124}, {84, 80}}), 0xFF2E4A68, 0xFF7FA2C6, 3},
            {Box(48, 148, 208, 156, 4), 0xFF3E6590, 0xFFB8D4F0, 1}};
}

std::vector<Layer> IntroDisc()
{
    return {Backdrop(0xFF101820), {Box(68, 36, 188, 156, 60), 0xFF8A3B2E, 0xFFE0A070, 4}};
}

std::vector<Layer> IntroTriangle()
{
    return {Backdrop(0xFF14201A), {Polygon({{128, 30}, {200, 162}, {56, 162}}), 0xFF2E6A44, 0xFF9CDCB0, 4}};
}

std::vector<Layer> IntroRing()
{
    return {Backdrop(0xFF1A1426),
            {Box(68, 36, 188, 156, 20), 0xFF4A3A7A, 0xFFC0B0F0, 4},
            {Box(100, 68, 156, 124, 28), 0xFF1A1426, 0xFFC0B0F0, 3}};
}

std::vector<Picture> Pictures()
{
    return {
        {"/texture/effect/black.png", 8, 8, {Frame(8, 8, 0, kBlack, kBlack, 0)}},
        {"/texture/gui/cursor/arrow.png", 64, 64, Arrow()},
        {"/texture/gui/cursor/hand.png", 64, 64, Hand()},
        {"/texture/gui/button-normal.png", kButtonWidth, kButtonHeight, Button(0xFF2E4A68, 0xFF7FA2C6)},
        {"/texture/gui/button-hover.png", kButtonWidth, kButtonHeight, Button(0xFF3E6590, 0xFFB8D4F0)},
        {"/texture/gui/button-pressed.png", kButtonWidth, kButtonHeight, Button(0xFF1D3048, 0xFF5F82A6)},
        {"/texture/gui/button-disabled.png", kButtonWidth, kButtonHeight, Button(0xFF464B52, 0xFF70767E)},
        {"/texture/gui/panel.png", 256, 256, {Frame(256, 256, 8, 0xE6182634, 0xFF6F8FB0, 2)}},
        {"/texture/gui/hint.png", 128, 32, {Frame(128, 32, 3, 0xCC000000, 0xFFA0A0A0, 1)}},
        {"/texture/gui/editbox.png", 256, 32, {Frame(256, 32, 2, 0xFF0B1118, 0xFF58728C, 1)}},
        {"/texture/gui/scrollbar-background.png", kScrollPart, 128,
         {Frame(kScrollPart, 128, 4, 0xFF141E28, 0xFF3C5064, 1)}},
        {"/texture/gui/scrollbar-minmax.png", kScrollPart, kScrollPart,
         ScrollArrow(0xFF2E4A68, 0xFF7FA2C6, 0xFFD8E4F0)},
        {"/texture/gui/scrollbar-minmax-hl.png", kScrollPart, kScrollPart,
         ScrollArrow(0xFF3E6590, 0xFFB8D4F0, kWhite)},
        {"/texture/gui/scrollbar-cursor.png", kScrollPart, kScrollPart,
         ScrollThumb(0xFF4A6E94, 0xFF9CBCDC, 0xFF2E4A68)},
        {"/texture/gui/scrollbar-cursor-hl.png", kScrollPart, kScrollPart,
         ScrollThumb(0xFF5E88B4, 0xFFCFE2F4, 0xFF2E4A68)},
        {"/texture/gui/intro/loader.png", kScreenWidth, kScreenTexture, LoaderPicture()},
        {"/texture/gui/intro/intro1.png", kScreenWidth, kScreenTexture, IntroDisc()},
        {"/texture/gui/intro/intro2.png", kScreenWidth, kScreenTexture, IntroTriangle()},
        {"/texture/gui/intro/intro3.png", kScreenWidth, kScreenTexture, IntroRing()},
    };
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: %s <data folder>\n", argv[0]);
        return 2;
    }
    for (const Picture& picture : Pictures())
    {
        if (!SaveImage(argv[1], picture.path, Render(picture), picture.width, picture.height))
            return 1;
    }
    return 0;
}
