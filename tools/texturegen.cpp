// Writes the plain pictures of the sample GUI and battle maps below
// <data folder>/texture: the black of screen transitions, the two pointer
// shapes, the scroll-bar parts, buttons, panels, the hint box, the edit box
// and the full-screen pictures of the loader and the intro; the ground, its
// marks, the map objects and the road pieces; the pictures of the items and
// of the player abilities. Every picture is a stack of
// shapes, each filled with a border of its own, edges smoothed over one
// pixel.
//
//   talvik-texturegen data
#include "SampleOutput.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <limits>
#include <string>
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
    std::string path;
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

// The options' step buttons, 32 x 32: an arrow pointing left or right.
std::vector<Layer> StepArrow(bool right, std::uint32_t fill, std::uint32_t border, std::uint32_t mark)
{
    const Shape arrow = right ? Polygon({{11, 7}, {23, 16}, {11, 25}}) : Polygon({{21, 7}, {21, 25}, {9, 16}});
    return {Frame(kScrollPart, kScrollPart, 5, fill, border, 1), {arrow, mark, mark, 0}};
}

// The level-up gift box, 128 x 128: a ribbon-tied parcel on a round plate.
std::vector<Layer> GiftBox()
{
    return {{Box(4, 4, 124, 124, 60), 0xC0203A52, 0xFF7FA2C6, 2},
            {Box(30, 46, 98, 106, 4), 0xFFB8862E, 0xFF6A4A14, 2},
            {Box(26, 36, 102, 50, 3), 0xFFD8A040, 0xFF6A4A14, 2},
            {Box(58, 36, 70, 106, 1), 0xFFC83A3A, 0xFF7A1A1A, 1},
            {Polygon({{64, 36}, {44, 22}, {42, 34}}), 0xFFC83A3A, 0xFF7A1A1A, 1},
            {Polygon({{64, 36}, {84, 22}, {86, 34}}), 0xFFC83A3A, 0xFF7A1A1A, 1}};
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

// The main menu's backdrop: a shield above the greeting, a frame round the
// button column and a band under it for the build's date.
std::vector<Layer> MainMenuPicture()
{
    return {Backdrop(0xFF0C1620),
            {Polygon({{128, 3}, {142, 8}, {142, 19}, {128, 27}, {114, 19}, {114, 8}}), 0xFF2E4A68, 0xFF7FA2C6, 2},
            {Box(88, 60, 168, 152, 6), 0xFF122030, 0xFF3C5064, 2},
            {Box(0, 178, 256, 192, 0), 0xFF16283A, 0xFF16283A, 0}};
}

// Map pictures look down on the isometric grid: a cell is a diamond twice
// as wide as high. Flat things are diamonds; standing things rise from the
// lower middle of their picture.
Shape Diamond(float left, float top, float right, float bottom)
{
    const float cx = (left + right) / 2, cy = (top + bottom) / 2;
    return Polygon({{left, cy}, {cx, top}, {right, cy}, {cx, bottom}});
}

// A flat diamond over the whole picture.
std::vector<Layer> Flat(int width, int height, std::uint32_t fill, std::uint32_t border)
{
    return {{Diamond(0, 0, float(width), float(height)), fill, border, 2}};
}

// A road piece: the diamond of the ground below and the strips of road
// leaving it towards the corners that the flags name (left, top, right,
// bottom).
std::vector<Layer> RoadPiece(bool left, bool top, bool right, bool bottom)
{
    const std::uint32_t road = 0xFF4A4A48, edge = 0xFFB8B8A8;
    std::vector<Layer> layers = {{Diamond(64, 32, 192, 96), road, edge, 1}};
    const Point centre{128, 64};
    const Point ends[] = {{32, 16}, {224, 16}, {224, 112}, {32, 112}};
    const bool used[] = {left, top, right, bottom};
    for (int i = 0; i < 4; ++i)
    {
        if (!used[i])
            continue;
        const Point end = ends[i];
        layers.push_back({Polygon({{centre.x - 24, centre.y}, {end.x - 24, end.y}, {end.x + 24, end.y},
                                   {centre.x + 24, centre.y}}),
                          road, road, 0});
    }
    return layers;
}

std::vector<Layer> Tree()
{
    return {{Box(28, 80, 36, 124, 2), 0xFF5A3E22, 0xFF2E1E10, 1},
            {Box(6, 8, 58, 92, 26), 0xFF2F6B2A, 0xFF1C421A, 2}};
}

std::vector<Layer> Stones()
{
    return {{Box(2, 6, 12, 14, 4), 0xFF8A8A84, 0xFF5A5A56, 1},
            {Box(14, 2, 22, 10, 4), 0xFF9A9A92, 0xFF5A5A56, 1},
            {Box(22, 8, 30, 15, 3), 0xFF7E7E78, 0xFF5A5A56, 1}};
}

std::vector<Layer> Door(std::uint32_t panel)
{
    return {{Box(2, 2, 30, 62, 1), panel, 0xFF3A2A18, 2}, {Box(22, 30, 26, 34, 2), 0xFFD8C060, 0xFFD8C060, 0}};
}

std::vector<Layer> Locker(bool open)
{
    std::vector<Layer> layers = {{Box(2, 2, 30, 62, 1), 0xFF5E6E7A, 0xFF2E3A44, 2}};
    if (open)
        layers.push_back({Box(6, 6, 26, 58, 0), 0xFF1A1E22, 0xFF1A1E22, 0});
    return layers;
}

// A fence running along a diagonal of its picture: up to the right along
// the x axis of the grid, down to the right along its y axis.
std::vector<Layer> Fence(bool alongX)
{
    const std::uint32_t wood = 0xFF9A7A4A, dark = 0xFF4E3A20;
    if (alongX)
        return {{Polygon({{2, 54}, {190, 8}, {190, 24}, {2, 62}}), wood, dark, 2}};
    return {{Polygon({{2, 8}, {190, 54}, {190, 62}, {2, 24}}), wood, dark, 2}};
}

std::vector<Layer> Post()
{
    return {{Box(12, 4, 20, 60, 2), 0xFF9A7A4A, 0xFF4E3A20, 2}};
}

std::vector<Layer> Barrier(bool up)
{
    std::vector<Layer> layers = {{Box(4, 40, 14, 62, 1), 0xFF505050, 0xFF202020, 1}};
    if (up)
        layers.push_back({Box(6, 2, 12, 44, 2), 0xFFD04030, 0xFFF0F0F0, 2});
    else
        layers.push_back({Box(8, 36, 62, 42, 2), 0xFFD04030, 0xFFF0F0F0, 2});
    return layers;
}

std::vector<Layer> Beacon(std::uint32_t light)
{
    return {{Box(12, 20, 20, 31, 1), 0xFF404040, 0xFF202020, 1}, {Box(8, 4, 24, 20, 8), light, 0xFF202020, 1}};
}

std::vector<Layer> Bag(bool open)
{
    std::vector<Layer> layers = {{Box(4, 10, 28, 30, 8), 0xFF7A7448, 0xFF3E3A22, 2}};
    if (open)
        layers.push_back({Box(10, 8, 22, 16, 5), 0xFF1E1C12, 0xFF1E1C12, 0});
    return layers;
}

std::vector<Layer> Shed()
{
    return {{Polygon({{4, 64}, {64, 34}, {124, 64}, {124, 120}, {64, 126}, {4, 120}}), 0xFF8C7A5C, 0xFF4A3E2C, 2}};
}

// Item status marks: a small arrow on upgrades, a red cross over items the
// unit cannot use, and a white star that takes the item's quality colour.
std::vector<Layer> UpgradeMark()
{
    return {{Box(0, 0, 16, 16, 4), 0xFF2E7D32, 0xFF0F3310, 1},
            {Polygon({{8, 2}, {14, 9}, {10, 9}, {10, 14}, {6, 14}, {6, 9}, {2, 9}}), kWhite, 0xFF0F3310, 0}};
}

std::vector<Layer> DisabledMark()
{
    return {{Polygon({{4, 10}, {10, 4}, {60, 54}, {54, 60}}), 0xA0E02020, 0xFF801010, 2},
            {Polygon({{54, 4}, {60, 10}, {10, 60}, {4, 54}}), 0xA0E02020, 0xFF801010, 2}};
}

// A diamond outline the size of a cell, clear inside: the selected
// unit's mark on the map, and (tinted by the code) the ring under a trap.
std::vector<Layer> CellRing(std::uint32_t colour)
{
    return {{Diamond(1, 1, 63, 31), colour & 0x00FFFFFF, colour, 3}};
}

std::vector<Layer> ModifiedMark()
{
    return {{Polygon({{8, 0}, {10, 6}, {16, 8}, {10, 10}, {8, 16}, {6, 10}, {0, 8}, {6, 6}}), kWhite, 0xFF808080, 1}};
}

// The experience bar: a dark trough, the gold fill that lies inside its
// border, and the caret pointing down at the fill's end.
std::vector<Layer> ExperienceTrough()
{
    return {{Box(0, 0, 256, 16, 4), 0xFF202428, 0xFF8A8F96, 2}};
}

std::vector<Layer> ExperienceFill()
{
    return {{Box(2, 2, 254, 14, 3), 0xFFE0B030, 0xFF8A6010, 1}};
}

std::vector<Layer> ExperienceCaret()
{
    return {{Polygon({{2, 2}, {14, 2}, {8, 14}}), kWhite, 0xFF202428, 1}};
}

// A unit's marks on the battle map: flat rings on its cell (the team colour
// ring and the shadow are white, so the unit's colours tint them), and the
// small status icons over its head.
Shape Ellipse(float left, float top, float right, float bottom)
{
    const float cx = 0.5f * (left + right);
    const float cy = 0.5f * (top + bottom);
    const float rx = 0.5f * (right - left);
    const float ry = 0.5f * (bottom - top);
    return [=](Point p) {
        const float dx = (p.x - cx) / rx;
        const float dy = (p.y - cy) / ry;
        return (std::sqrt(dx * dx + dy * dy) - 1.0f) * std::min(rx, ry);
    };
}

std::vector<Layer> UnitRing(std::uint32_t ring)
{
    return {{Ellipse(3, 3, 61, 29), 0x00000000, ring, 2}};
}

std::vector<Picture> UnitStatusPictures()
{
    return {
        {"/texture/status/teamcolor.png", 64, 32, UnitRing(kWhite)},
        {"/texture/status/selector.png", 64, 32,
         {{Ellipse(2, 2, 62, 30), 0x3040E040, 0xFF60F060, 2}, {Ellipse(8, 5, 56, 27), 0x00000000, 0xC060F060, 1}}},
        {"/texture/status/highlight_unit.png", 64, 32, UnitRing(0xC0F0E070)},
        {"/texture/status/charshadow.png", 64, 32, {{Ellipse(8, 6, 56, 26), 0x80FFFFFF, 0x30FFFFFF, 2}}},
        {"/texture/status/overload_small.png", 16, 16,
         {{Box(0, 0, 16, 16, 3), 0xFF7A5A2A, 0xFF2A1E0C, 1}, {Box(4, 6, 12, 13, 1), kWhite, kWhite, 0},
          {Box(6, 3, 10, 6, 1), kWhite, kWhite, 0}}},
        {"/texture/status/poison_small.png", 16, 16,
         {{Box(0, 0, 16, 16, 3), 0xFF3A8A2A, 0xFF143A0C, 1},
          {Polygon({{8, 2}, {12, 9}, {11, 13}, {8, 14}, {5, 13}, {4, 9}}), kWhite, kWhite, 0}}},
        {"/texture/status/blind_small.png", 16, 16,
         {{Box(0, 0, 16, 16, 3), 0xFF4A4A6A, 0xFF14142A, 1}, {Ellipse(2, 5, 14, 11), kWhite, kWhite, 0},
          {Polygon({{2, 13}, {13, 2}, {14, 3}, {3, 14}}), 0xFF14142A, 0xFF14142A, 0}}},
        {"/texture/status/shock_small.png", 16, 16,
         {{Box(0, 0, 16, 16, 3), 0xFF2A5A9A, 0xFF0C1E3A, 1},
          {Polygon({{9, 1}, {4, 9}, {8, 9}, {6, 15}, {12, 6}, {8, 6}}), 0xFFFFE040, 0xFFFFE040, 0}}},
    };
}

// Change-stuff screen: the unit icons' frame, the own unit's marker and
// the overweight mark.
std::vector<Picture> ChangeStuffPictures()
{
    const std::uint32_t kMarkBorder = 0xFF101010;
    return {
        {"/texture/gui/screen/unitframe.png", 64, 64, {Frame(64, 64, 6, 0xC0182634, 0xFF6F8FB0, 2)}},
        // The screens' sheet: at 97 from the top the checkout's face row
        // points from the hair element to the unit that gets it.
        {"/texture/gui/screen/gui1.png", 64, 256,
         {{Polygon({{4, 107}, {38, 107}, {38, 99}, {60, 113}, {38, 127}, {38, 119}, {4, 119}}), 0xFFB8D4F0,
           0xFF6F8FB0, 2}}},
        {"/texture/gui/screen/unitselector.png", 64, 64, {Frame(64, 64, 8, 0x00000000, 0xFFFFD040, 3)}},
        {"/texture/gui/screen/overweight.png", 16, 16,
         {{Polygon({{8, 1}, {15, 15}, {1, 15}}), 0xFFE03020, kMarkBorder, 1},
          {Box(7, 5, 9, 11, 0), kWhite, kWhite, 0}}},
    };
}

// The end of a battle and of a unit: a soft glow of a changed statistic, a
// star of a new level, the rising soul, a grave and the hint's health fill.
std::vector<Picture> BattleEndPictures()
{
    return {
        {"/texture/effect/glow.png", 64, 64,
         {{Ellipse(4, 4, 60, 60), 0x40FFFFFF, 0x00FFFFFF, 2}, {Ellipse(16, 16, 48, 48), 0xA0FFFFFF, 0x60FFFFFF, 2},
          {Ellipse(26, 26, 38, 38), kWhite, kWhite, 0}}},
        {"/texture/effect/star.png", 64, 64,
         {{Polygon({{32, 2}, {39, 24}, {62, 24}, {44, 38}, {51, 61}, {32, 47}, {13, 61}, {20, 38}, {2, 24}, {25, 24}}),
           0xFFFFE040, 0xFFFFFFFF, 2}}},
        {"/texture/effect/soul.png", 32, 64,
         {{Ellipse(4, 4, 28, 40), 0x80E0F0FF, 0xC0FFFFFF, 2},
          {Polygon({{6, 30}, {26, 30}, {20, 62}, {16, 52}, {12, 62}}), 0x60E0F0FF, 0x00FFFFFF, 0},
          {Ellipse(10, 14, 14, 19), 0xFF203040, 0xFF203040, 0}, {Ellipse(18, 14, 22, 19), 0xFF203040, 0xFF203040, 0}}},
        {"/texture/levelgen/grave.png", 32, 48,
         {{Box(6, 6, 26, 44, 9), 0xFF8A8A84, 0xFF3A3A36, 2}, {Box(14, 12, 18, 32, 0), 0xFF4A4A46, 0xFF4A4A46, 0},
          {Box(9, 18, 23, 22, 0), 0xFF4A4A46, 0xFF4A4A46, 0}}},
        {"/texture/status/hpbar-indicator.png", 128, 8, {{Box(0, 0, 128, 8, 2), 0xFF40D040, 0xFF1A5A1A, 1}}},
        // The empty bar in the middle of a line as tall as the hint's health
        // line is placed above the hint's end: its fill lies on it.
        {"/texture/status/hpbar.png", 128, 28, {{Box(0, 10, 128, 18, 2), 0xFF301818, 0xFF000000, 1}}},
    };
}

// Item pictures: side views of the sample stuff on 64 x 32, badges of the
// player abilities on 32 x 32.
// Rank stages 0 to 19, and the clans the sample data and the demo peer use.
const int kRankStages = 20;
const int kSampleClans = 16;

const std::uint32_t kMetal = 0xFF5A6068;
const std::uint32_t kMetalEdge = 0xFF22262A;
const std::uint32_t kWood = 0xFF7A5230;

// A gun from its muzzle at the right to its grip and stock at the left.
std::vector<Layer> Gun(float barrelLeft, float stockLeft, std::uint32_t body)
{
    return {{Box(stockLeft, 12, barrelLeft + 4, 20, 2), kWood, kMetalEdge, 1},
            {Box(barrelLeft, 11, 62, 16, 1), body, kMetalEdge, 1},
            {Polygon({{barrelLeft + 2, 18}, {barrelLeft + 10, 18}, {barrelLeft + 6, 29}, {barrelLeft, 29}}), kMetal,
             kMetalEdge, 1}};
}

std::vector<Layer> Blade(float left, std::uint32_t grip)
{
    return {{Box(left, 12, left + 14, 20, 2), grip, kMetalEdge, 1},
            {Polygon({{left + 14, 12}, {62, 15}, {left + 14, 20}}), 0xFFC8CED4, kMetalEdge, 1}};
}

// A rounded badge filling a square picture of the size, and its light mark
// drawn in the same coordinates, so the mark stays inside the badge.
std::vector<Layer> Badge(std::uint32_t fill, Shape mark, float size = 32)
{
    const float unit = size / 32;
    return {{Box(unit, unit, size - unit, size - unit, 8 * unit), fill, 0xFF101010, 2 * unit},
            {std::move(mark), 0xFFF0F0F0, 0xFF101010, unit}};
}

// The mark of a list entry worn in a weapon slot: as many upright bars as
// the slot's number, on a colour of its own, so the two weapons tell apart.
std::vector<Layer> WeaponSlotMark(std::uint32_t fill, int number)
{
    const float barWidth = 4;
    const float gap = 4;
    const float left = 16 - (number * barWidth + (number - 1) * gap) / 2;
    std::vector<Layer> layers = Badge(fill, Box(left, 8, left + barWidth, 24, 1));
    for (int bar = 1; bar < number; ++bar)
    {
        const float x = left + bar * (barWidth + gap);
        layers.push_back({Box(x, 8, x + barWidth, 24, 1), 0xFFF0F0F0, 0xFF101010, 1});
    }
    return layers;
}

std::vector<Picture> ItemPictures()
{
    std::vector<Layer> bayonetRifle = Gun(18, 2, kMetal);
    for (Layer& layer : Blade(34, kMetal))
        bayonetRifle.push_back(layer);
    return {
        {"/texture/stuff/pistol.png", 64, 32, Gun(40, 28, kMetal)},
        {"/texture/stuff/rifle.png", 64, 32, Gun(18, 2, kMetal)},
        {"/texture/stuff/rifle-bayonet.png", 64, 32, bayonetRifle},
        {"/texture/stuff/laser-rifle.png", 64, 32, Gun(14, 2, 0xFF3A8AC8)},
        {"/texture/stuff/knife.png", 64, 32, Blade(18, kWood)},
        {"/texture/stuff/fists.png", 64, 32,
         {{Box(8, 8, 30, 26, 6), 0xFFE0B090, 0xFF7A5030, 2}, {Box(34, 8, 56, 26, 6), 0xFFE0B090, 0xFF7A5030, 2}}},
        {"/texture/stuff/bayonet.png", 64, 32, Blade(10, kMetal)},
        {"/texture/stuff/launcher.png", 64, 32, {{Box(6, 8, 58, 24, 6), 0xFF4A5A3A, kMetalEdge, 2}}},
        {"/texture/stuff/grenade.png", 64, 32,
         {{Box(22, 4, 42, 30, 9), 0xFF4A6A3A, kMetalEdge, 2}, {Box(28, 1, 36, 6, 1), kMetal, kMetalEdge, 1}}},
        {"/texture/stuff/mine.png", 64, 32,
         {{Box(10, 10, 54, 28, 8), 0xFF5A5A3A, kMetalEdge, 2}, {Box(28, 4, 36, 12, 2), 0xFFC03020, kMetalEdge, 1}}},
        {"/texture/stuff/ammo.png", 64, 32,
         {{Box(14, 6, 50, 28, 2), 0xFF8A7A3A, kMetalEdge, 2}, {Box(18, 10, 46, 14, 1), 0xFFD0B040, kMetalEdge, 1}}},
        {"/texture/stuff/cell.png", 64, 32,
         {{Box(16, 6, 48, 28, 4), 0xFF2A6A9A, kMetalEdge, 2}, {Box(28, 2, 36, 6, 1), kMetal, kMetalEdge, 1}}},
        {"/texture/stuff/vest.png", 64, 32,
         {{Polygon({{16, 2}, {26, 2}, {32, 8}, {38, 2}, {48, 2}, {50, 30}, {14, 30}}), 0xFF4A5A4A, kMetalEdge, 2}}},
        {"/texture/stuff/heavy-armour.png", 64, 32,
         {{Polygon({{12, 2}, {26, 2}, {32, 6}, {38, 2}, {52, 2}, {54, 30}, {10, 30}}), 0xFF3A3F4A, kMetalEdge, 3},
          {Box(24, 12, 40, 24, 2), kMetal, kMetalEdge, 1}}},
        {"/texture/stuff/scope.png", 64, 32,
         {{Box(8, 10, 56, 20, 4), 0xFF2A2E34, kMetalEdge, 2}, {Box(48, 6, 58, 24, 4), 0xFF6AA0D0, kMetalEdge, 1}}},
        {"/texture/stuff/implant.png", 64, 32,
         {{Box(22, 6, 42, 26, 10), 0xFF9A4AC8, kMetalEdge, 2}, {Box(29, 13, 35, 19, 3), 0xFFF0F0F0, kMetalEdge, 1}}},
        {"/texture/stuff/medkit.png", 64, 32,
         {{Box(14, 4, 50, 30, 4), 0xFFF0F0F0, 0xFF606060, 2}, {Box(29, 8, 35, 26, 1), 0xFFD02020, 0xFFD02020, 0},
          {Box(23, 14, 41, 20, 1), 0xFFD02020, 0xFFD02020, 0}}},
        {"/texture/stuff/silencer.png", 64, 32, {{Box(6, 11, 58, 21, 4), 0xFF3A3A3A, kMetalEdge, 2}}},
        {"/texture/stuff/laser.png", 64, 32,
         {{Box(10, 11, 40, 21, 3), kMetal, kMetalEdge, 1}, {Box(40, 14, 62, 18, 1), 0xFFFF3030, 0xFFFF3030, 0}}},
        {"/texture/stuff/note.png", 64, 32,
         {{Polygon({{18, 2}, {46, 2}, {46, 30}, {18, 30}}), 0xFFF0E8C8, 0xFF7A6A4A, 1},
          {Box(22, 8, 42, 10, 0), 0xFF7A6A4A, 0xFF7A6A4A, 0}, {Box(22, 14, 42, 16, 0), 0xFF7A6A4A, 0xFF7A6A4A, 0}}},
        {"/texture/ability/storagesize.png", 32, 32, Badge(0xFF6A5A3A, Box(8, 10, 24, 24, 2))},
        {"/texture/ability/friend.png", 32, 32, Badge(0xFF3A7A4A, Box(11, 8, 21, 24, 5))},
        {"/texture/ability/ignore.png", 32, 32, Badge(0xFF8A3A3A, Box(7, 14, 25, 18, 1))},
        {"/texture/ability/maxlevel.png", 32, 32, Badge(0xFF3A5A8A, Polygon({{16, 6}, {26, 24}, {6, 24}}))},
        {"/texture/ability/renameunit.png", 32, 32, Badge(0xFF5A5A5A, Box(7, 12, 25, 20, 2))},
        {"/texture/ability/extraexp.png", 32, 32,
         Badge(0xFF8A7A2A, Polygon({{16, 5}, {19, 13}, {27, 13}, {21, 18}, {23, 26}, {16, 21}, {9, 26}, {11, 18},
                                    {5, 13}, {13, 13}}))},
        {"/texture/ability/clancreate.png", 32, 32, Badge(0xFF6A3A8A, Polygon({{9, 6}, {23, 6}, {23, 20}, {16, 26}, {9, 20}}))},
    };
}

// The lobby's pictures: its frames, tabs, the game-type buttons and their
// icons, the inline icons of the page tabs and of the player lists' rows.
std::vector<Picture> LobbyPictures()
{
    return {
        {"/texture/gui/screen/dot.png", 8, 2, {{Box(0, 0, 4, 2, 0), 0xFFA0B4C8, 0xFFA0B4C8, 0}}},
        {"/texture/gui/screen/frame.png", 256, 256, {Frame(256, 256, 6, 0x90101820, 0xFF46607A, 1)}},
        {"/texture/gui/screen/tab.png", kButtonWidth, kButtonHeight, Button(0xFF243A52, 0xFF5F82A6)},
        {"/texture/gui/screen/tab-hover.png", kButtonWidth, kButtonHeight, Button(0xFF34557A, 0xFF9CBCDC)},
        {"/texture/gui/screen/tab-selected.png", kButtonWidth, kButtonHeight, Button(0xFF3E6590, 0xFFE0C060)},
        {"/texture/gui/screen/gametype.png", 128, 128, {Frame(128, 128, 12, 0xC0182634, 0xFF6F8FB0, 2)}},
        {"/texture/gui/screen/gametype-hover.png", 128, 128, {Frame(128, 128, 12, 0xC02A4460, 0xFFB8D4F0, 2)}},
        {"/texture/gui/screen/gametype-switch.png", 128, 128, {Frame(128, 128, 14, 0x00000000, 0xFFFFD040, 4)}},
        {"/texture/status/gametype0.png", 64, 64,
         {{Polygon({{10, 50}, {46, 14}, {50, 18}, {14, 54}}), 0xFFD8D8D8, 0xFF303030, 2},
          {Polygon({{54, 50}, {18, 14}, {14, 18}, {50, 54}}), 0xFFD8D8D8, 0xFF303030, 2}}},
        {"/texture/status/gametype1.png", 64, 64,
         {{Box(14, 8, 19, 58, 1), 0xFF8A6A3A, 0xFF303030, 1},
          {Polygon({{19, 10}, {54, 20}, {19, 32}}), 0xFFD03030, 0xFF303030, 2}}},
        {"/texture/gui/icon/find.png", 32, 32, Badge(0xFF3A5A8A, Box(9, 9, 21, 21, 6))},
        {"/texture/gui/icon/attack.png", 32, 32, Badge(0xFF8A3A3A, Polygon({{7, 24}, {22, 9}, {25, 12}, {10, 27}}))},
        {"/texture/gui/icon/squad.png", 32, 32, Badge(0xFF3A7A4A, Box(10, 8, 22, 25, 6))},
        {"/texture/gui/icon/weapon1.png", 32, 32, WeaponSlotMark(0xFF8A3A3A, 1)},
        {"/texture/gui/icon/weapon2.png", 32, 32, WeaponSlotMark(0xFF8A6A2A, 2)},
        {"/texture/gui/icon/shield.png", 32, 32, Badge(0xFF6A3A8A, Polygon({{9, 7}, {23, 7}, {23, 19}, {16, 26}, {9, 19}}))},
        {"/texture/gui/icon/sort.png", 32, 32, Badge(0xFF7A6A2A, Polygon({{8, 24}, {16, 8}, {24, 24}}))},
        {"/texture/gui/icon/map.png", 32, 32, Badge(0xFF2A6A7A, Polygon({{7, 10}, {14, 7}, {19, 10}, {25, 7}, {25, 23}, {19, 26}, {14, 23}, {7, 26}}))},
        {"/texture/gui/icon/friend.png", 32, 32, Badge(0xFF3A7A4A, Box(11, 8, 21, 24, 5))},
        {"/texture/gui/icon/ignore.png", 32, 32, Badge(0xFF8A3A3A, Box(7, 14, 25, 18, 1))},
        // The row steps back 18 of its width before it, so the mark stands
        // between the rank icon and the name, over neither; the icon shows
        // the picture's first 60 columns.
        {"/texture/gui/icon/afk.png", 64, 32,
         {{Ellipse(41, 7, 59, 25), 0xFFD0B040, 0xFF101010, 2},
          {Polygon({{46, 10}, {54, 10}, {50, 16}, {54, 22}, {46, 22}, {50, 16}}), 0xFF101010, 0xFF101010, 0}}},
    };
}

// A player slot of the game room: a bar with a rounded border.
Layer SlotBar(std::uint32_t fill, std::uint32_t border)
{
    return Frame(256, 32, 6, fill, border, 2);
}

// The number of teams as that many small figures side by side; one figure
// on a ring stands for every player alone.
std::vector<Layer> TeamCountIcon(int teams)
{
    std::vector<Layer> layers;
    if (teams == 0)
    {
        layers.push_back({Box(14, 14, 50, 50, 18), 0x00000000, 0xFFE0C060, 3});
        layers.push_back({Box(27, 22, 37, 42, 5), 0xFFF0F0F0, 0xFF303030, 1});
        return layers;
    }
    const float step = 48.0f / float(teams);
    for (int team = 0; team < teams; ++team)
    {
        const float left = 8.0f + step * float(team) + step * 0.2f;
        layers.push_back({Box(left, 20, left + step * 0.6f, 46, 3), 0xFFF0F0F0, 0xFF303030, 1});
    }
    return layers;
}

std::vector<Picture> GameRoomPictures()
{
    return {
        {"/texture/gui/screen/playerslot.png", 256, 32, {SlotBar(0xE0203A58, 0xFF7FA2C6)}},
        {"/texture/gui/screen/playerslot-highlight.png", 256, 32, {SlotBar(0xE02E5680, 0xFFE0F0FF)}},
        {"/texture/gui/screen/playerslot-empty.png", 256, 32, {SlotBar(0x80101820, 0xFF46607A)}},
        {"/texture/gui/screen/playerslot-empty-hl.png", 256, 32, {SlotBar(0xA0182C40, 0xFF9CBCDC)}},
        {"/texture/gui/screen/playerslot-closed.png", 256, 32, {SlotBar(0xC0301818, 0xFF704040)}},
        {"/texture/gui/screen/playerslot-closed-hl.png", 256, 32, {SlotBar(0xC0482424, 0xFFC08080)}},
        {"/texture/gui/screen/teamcount.png", 64, 64, {Frame(64, 64, 8, 0xC0182634, 0xFF6F8FB0, 2)}},
        {"/texture/gui/screen/teamcount-hover.png", 64, 64, {Frame(64, 64, 8, 0xC02A4460, 0xFFB8D4F0, 2)}},
        {"/texture/gui/screen/teamcount-switch.png", 64, 64, {Frame(64, 64, 10, 0x00000000, 0xFFFFD040, 3)}},
        {"/texture/status/teamcount0.png", 64, 64, TeamCountIcon(0)},
        {"/texture/status/teamcount2.png", 64, 64, TeamCountIcon(2)},
        {"/texture/status/teamcount3.png", 64, 64, TeamCountIcon(3)},
        {"/texture/status/teamcount4.png", 64, 64, TeamCountIcon(4)},
        {"/texture/status/teamcount5.png", 64, 64, TeamCountIcon(5)},
        {"/texture/gui/icon/cancel.png", 32, 32,
         Badge(0xFF8A3A3A, Polygon({{9, 12}, {12, 9}, {16, 13}, {20, 9}, {23, 12}, {19, 16}, {23, 20}, {20, 23},
                                    {16, 19}, {12, 23}, {9, 20}, {13, 16}}))},
        {"/texture/gui/icon/info.png", 32, 32, Badge(0xFF3A5A8A, Box(14, 13, 18, 25, 1))},
        {"/texture/status/extraexp.png", 32, 32,
         Badge(0xFF3A7A4A, Polygon({{16, 6}, {26, 18}, {20, 18}, {20, 26}, {12, 26}, {12, 18}, {6, 18}}))},
    };
}

// Shop: the currency, owned and swap marks of its price texts.
std::vector<Picture> ShopPictures()
{
    return {
        {"/texture/gui/icon/cash.png", 32, 32, Badge(0xFF8A7A2A, Ellipse(10, 10, 22, 22))},
        {"/texture/gui/icon/ok.png", 32, 32,
         Badge(0xFF3A7A4A, Polygon({{8, 16}, {11, 13}, {15, 17}, {22, 9}, {25, 12}, {15, 23}}))},
        {"/texture/gui/icon/swap.png", 32, 32,
         Badge(0xFF5A5A8A, Polygon({{7, 12}, {17, 6}, {17, 10}, {25, 10}, {25, 14}, {17, 14}, {17, 18}}))},
    };
}

// The skills screen's pictures: the step buttons' marks, one badge per skill
// and the unit perks' icons.
std::vector<Picture> UnitSkillPictures()
{
    const Shape plus = Polygon({{13, 7}, {19, 7}, {19, 13}, {25, 13}, {25, 19}, {19, 19}, {19, 25}, {13, 25}, {13, 19},
                                {7, 19}, {7, 13}, {13, 13}});
    std::vector<Picture> pictures = {
        {"/texture/gui/icon/inc.png", 32, 32, Badge(0xFF3A7A4A, plus)},
        {"/texture/gui/icon/dec.png", 32, 32, Badge(0xFF8A3A3A, Box(7, 13, 25, 19, 1))},
        {"/texture/gui/icon/arrow-left.png", 32, 32, Badge(0xFF3A5A8A, Polygon({{21, 7}, {21, 25}, {9, 16}}))},
        {"/texture/gui/icon/arrow-right.png", 32, 32, Badge(0xFF3A5A8A, Polygon({{11, 7}, {23, 16}, {11, 25}}))},
        {"/texture/gui/icon/perk1.png", 64, 64, Badge(0xFF3A5A8A, Box(24, 12, 40, 52, 3), 64)},
        {"/texture/gui/icon/perk2.png", 64, 64, Badge(0xFF3A5A8A, Box(16, 12, 48, 52, 3), 64)},
        {"/texture/gui/icon/perk3.png", 64, 64, Badge(0xFF3A5A8A, Box(10, 12, 54, 52, 3), 64)},
        {"/texture/gui/icon/perk4.png", 64, 64, Badge(0xFF8A3A3A, Polygon({{32, 8}, {56, 32}, {32, 56}, {8, 32}}), 64)},
        {"/texture/gui/icon/perk5.png", 64, 64, Badge(0xFF9A4AC8, Box(14, 22, 50, 42, 10), 64)},
        {"/texture/gui/icon/perk6.png", 64, 64, Badge(0xFF7A6A2A, Polygon({{36, 6}, {18, 36}, {30, 36}, {26, 58}, {46, 26}, {34, 26}}), 64)},
        {"/texture/gui/icon/perk7.png", 64, 64, Badge(0xFF2A6A7A, Box(22, 22, 42, 42, 10), 64)},
        {"/texture/gui/icon/perk10.png", 64, 64, Badge(0xFF3A7A4A, Polygon({{12, 44}, {32, 12}, {52, 44}}), 64)},
        {"/texture/gui/icon/perk11.png", 64, 64, Badge(0xFF8A6A2A, Box(20, 20, 44, 44, 12), 64)},
    };
    // Each skill's badge turns a little further round the colour wheel.
    const char* const skills[] = {"/texture/gui/icon/skill-melee.png", "/texture/gui/icon/skill-pistol.png", "/texture/gui/icon/skill-shotgun.png",
                                  "/texture/gui/icon/skill-submachinegun.png", "/texture/gui/icon/skill-assaultrifle.png", "/texture/gui/icon/skill-sniperrifle.png",
                                  "/texture/gui/icon/skill-grenade.png", "/texture/gui/icon/skill-rocketlauncher.png", "/texture/gui/icon/skill-heavygun.png",
                                  "/texture/gui/icon/skill-energy.png", "/texture/gui/icon/skill-trap.png", "/texture/gui/icon/skill-medikit.png"};
    for (std::uint32_t index = 0; index < 12; ++index) {
        const std::uint32_t red = 0x40 + index * 12, blue = 0xC0 - index * 10;
        pictures.push_back({skills[index], 32, 32,
                            Badge(0xFF000000 | (red << 16) | (0x60 << 8) | blue,
                                  Box(9 + float(index % 4), 9, 23 - float(index % 4), 23, float(index % 3) * 3))});
    }
    return pictures;
}

// The marks that player lists and cards put before a name: a badge per
// rank stage (more bars within a tier, a warmer colour per tier of five)
// and one for a rank taken away, a shield per clan of the sample data; the
// armour's hint icon and the program's window icon.
std::vector<Picture> MarkPictures()
{
    const std::uint32_t tiers[] = {0xFF5A6A7A, 0xFF8A5A2A, 0xFF8A8A9A, 0xFFB8902A};
    std::vector<Picture> pictures;
    for (int rank = 0; rank < kRankStages; ++rank)
    {
        std::vector<Layer> layers = {{Box(1, 1, 31, 31, 8), tiers[rank / 5], 0xFF101010, 2}};
        const int bars = rank % 5 + 1;
        for (int bar = 0; bar < bars; ++bar)
        {
            const float top = 24 - float(bar) * 4;
            layers.push_back({Polygon({{8, top}, {16, top - 4}, {24, top}, {24, top + 2}, {16, top - 2}, {8, top + 2}}),
                              0xFFF0F0F0, 0xFF101010, 1});
        }
        pictures.push_back({"/texture/gui/icon/rank" + std::to_string(rank) + ".png", 32, 32, layers});
    }
    pictures.push_back({"/texture/gui/icon/rank-none.png", 32, 32, Badge(0xFF4A4A4A, Box(9, 14, 23, 18, 1))});
    for (int clan = 1; clan <= kSampleClans; ++clan)
    {
        const std::uint32_t red = std::uint32_t(0x30 + clan * 37 % 0xA0), green = std::uint32_t(0x30 + clan * 71 % 0xA0),
                            blue = std::uint32_t(0x30 + clan * 113 % 0xA0);
        const std::uint32_t fill = 0xFF000000 | red << 16 | green << 8 | blue;
        pictures.push_back({"/texture/gui/icon/clan" + std::to_string(clan) + ".png", 32, 32,
                            {{Polygon({{4, 3}, {28, 3}, {28, 18}, {16, 30}, {4, 18}}), fill, 0xFF101010, 2},
                             {Box(12, 8, 20, 20, float(clan % 3) * 2), 0xFFF0F0F0, 0xFF101010, 1}}});
    }
    // The hint icons of the stuff kinds that have no skill of their own.
    pictures.push_back({"/texture/gui/icon/kind-ammo.png", 32, 32,
                        Badge(0xFF6A5A2A, Polygon({{12, 26}, {12, 12}, {16, 6}, {20, 12}, {20, 26}}))});
    pictures.push_back({"/texture/gui/icon/kind-optic.png", 32, 32, Badge(0xFF2A5A7A, Box(8, 12, 24, 20, 4))});
    pictures.push_back({"/texture/gui/icon/kind-implantant.png", 32, 32, Badge(0xFF7A3A6A, Box(11, 11, 21, 21, 5))});
    pictures.push_back({"/texture/gui/icon/kind-idsign.png", 32, 32, Badge(0xFF5A5A3A, Box(8, 9, 24, 23, 2))});
    pictures.push_back({"/texture/gui/icon/kind-upgrade.png", 32, 32,
                        Badge(0xFF3A6A5A, Polygon({{16, 6}, {25, 16}, {19, 16}, {19, 26}, {13, 26}, {13, 16}, {7, 16}}))});
    pictures.push_back({"/texture/gui/icon/skill-armor.png", 32, 32,
                        Badge(0xFF4A6A5A, Polygon({{9, 7}, {13, 7}, {16, 10}, {19, 7}, {23, 7}, {25, 12}, {23, 14},
                                                   {23, 26}, {9, 26}, {9, 14}, {7, 12}}))});
    pictures.push_back({"/icon.png", 32, 32, Badge(0xFF2E4A68, Polygon({{16, 5}, {27, 26}, {5, 26}}))});
    return pictures;
}

// The world map and the lobby's location and clan pages: the lock, the map
// and area pictures (one sheet of zone shapes), the clan perks' icons.
std::vector<Picture> WorldMapPictures()
{
    return {
        {"/texture/gui/icon/lock.png", 32, 32,
         {{Box(9, 15, 23, 27, 2), 0xFFC8A040, 0xFF5A4418, 1}, {Box(11, 6, 21, 17, 5), 0x00000000, 0xFFC8A040, 2}}},
        {"/texture/gui/screen/worldmap.png", 512, 512, {Frame(512, 512, 16, 0xFF1E3A2E, 0xFF4A7A5E, 4)}},
        // The worlds' buttons take 85 x 85 cells of their own sheet.
        {"/texture/gui/screen/worlds.png", 256, 256,
         {{Box(5, 5, 80, 80, 26), 0xFF3A6A4A, 0xFF8AC09A, 3}, {Box(90, 5, 165, 80, 7), 0xFF6A5A3A, 0xFFC0A070, 3},
          {Polygon({{212, 5}, {250, 42}, {212, 80}, {175, 42}}), 0xFF3A5A6A, 0xFF8AB0C0, 3}}},
        // One 128 x 128 cell per area shape; every cell an area names is drawn.
        {"/texture/gui/screen/zones.png", 256, 256,
         {{Box(8, 8, 120, 120, 40), 0xFF3A6A4A, 0xFF8AC09A, 3}, {Box(136, 8, 248, 120, 10), 0xFF6A5A3A, 0xFFC0A070, 3},
          {Polygon({{64, 136}, {120, 248}, {8, 248}}), 0xFF3A4A6A, 0xFF8A9AC0, 3},
          {Ellipse(140, 140, 244, 244), 0xFF5A4A3A, 0xFFB09A7A, 3}}},
        {"/texture/gui/icon/perk101.png", 32, 32, Badge(0xFF6A3A8A, Box(11, 9, 21, 23, 3))},
        {"/texture/gui/icon/perk102.png", 32, 32, Badge(0xFF6A3A8A, Box(8, 9, 24, 23, 3))},
        {"/texture/gui/icon/perk103.png", 32, 32,
         Badge(0xFF3A7A4A, Polygon({{14, 7}, {18, 7}, {18, 14}, {25, 14}, {25, 18}, {18, 18}, {18, 25}, {14, 25},
                                    {14, 18}, {7, 18}, {7, 14}, {14, 14}}))},
        {"/texture/gui/icon/perk104.png", 32, 32, Badge(0xFF7A6A2A, Box(12, 12, 20, 20, 4))},
    };
}

// Action previews on the battle map: the range rings, the inner ring, the
// firing cone and the optic's sight (circles the code stretches onto the
// cell grid), the mark of a cell a shot reaches, the dots of the fire line
// (white, the code tints them) and the map pointers, centred on the mouse.
std::vector<Layer> Crosshair(std::uint32_t colour)
{
    return {{Ellipse(6, 6, 26, 26), 0x00000000, colour, 2},
            {Box(15, 2, 17, 12, 0), colour, colour, 0},
            {Box(15, 20, 17, 30, 0), colour, colour, 0},
            {Box(2, 15, 12, 17, 0), colour, colour, 0},
            {Box(20, 15, 30, 17, 0), colour, colour, 0}};
}

std::vector<Picture> ActionPreviewPictures()
{
    const std::uint32_t kRefused = 0xFFE02020;
    const Shape slash = Polygon({{7, 9}, {9, 7}, {25, 23}, {23, 25}});
    std::vector<Layer> targetRefused = Crosshair(0xFFE0E0E0);
    targetRefused.push_back({slash, kRefused, kRefused, 0});
    return {
        {"/texture/effect/shotzone.png", 128, 128, {{Ellipse(2, 2, 126, 126), 0x2030A0FF, 0xC060C0FF, 3}}},
        {"/texture/effect/shotzone-min.png", 128, 128, {{Ellipse(2, 2, 126, 126), 0x30FF4020, 0xC0FF6040, 3}}},
        {"/texture/effect/shotzonesector.png", 64, 64, {Frame(64, 64, 0, 0x50FFB030, 0x90FFD060, 2)}},
        {"/texture/effect/viewzone.png", 128, 128, {{Ellipse(2, 2, 126, 126), 0x40A0FFA0, 0xA0C0FFC0, 2}}},
        {"/texture/effect/damagedcell.png", 64, 32, CellRing(0xFFFF3020)},
        {"/texture/gui/screen/dot2.png", 8, 4, {{Box(0, 0, 4, 4, 1), kWhite, kWhite, 0}}},
        {"/texture/gui/cursor/move.png", 32, 32,
         {{Polygon({{16, 4}, {26, 16}, {20, 16}, {20, 28}, {12, 28}, {12, 16}, {6, 16}}), 0xFF40E060, kBlack, 1}}},
        {"/texture/gui/cursor/disabled.png", 32, 32,
         {{Ellipse(4, 4, 28, 28), 0x00000000, kRefused, 3}, {slash, kRefused, kRefused, 0}}},
        {"/texture/gui/cursor/targetdisabled.png", 32, 32, targetRefused},
        {"/texture/gui/cursor/targetfrendly.png", 32, 32, Crosshair(0xFFFFD040)},
    };
}

// Shot effects: the muzzle's spark and smoke, the flying grenade, the
// blast's splash and the status badges that rise over a unit.
std::vector<Picture> ShotEffectPictures()
{
    const std::uint32_t kBadgeBorder = 0xFF101010;
    return {
        {"/texture/effect/spark.png", 32, 32,
         {{Polygon({{16, 1}, {21, 14}, {29, 12}, {22, 22}, {16, 31}, {10, 22}, {3, 12}, {11, 14}}), 0xFFFFE060,
           0xC0FFFFFF, 2},
          {Ellipse(11, 14, 21, 26), kWhite, kWhite, 0}}},
        {"/texture/effect/smoke.png", 32, 32,
         {{Ellipse(2, 6, 30, 28), 0x80A0A0A0, 0x00A0A0A0, 3}, {Ellipse(8, 2, 24, 18), 0x90B4B4B4, 0x20B4B4B4, 2}}},
        {"/texture/effect/grenade.png", 16, 16, {{Ellipse(3, 2, 13, 14), 0xFF3A5A2A, 0xFF14200E, 1}}},
        {"/texture/effect/splash.png", 64, 32,
         {{Polygon({{32, 0}, {40, 9}, {60, 6}, {48, 16}, {62, 26}, {40, 23}, {32, 32}, {24, 23}, {2, 26}, {16, 16},
                    {4, 6}, {24, 9}}),
           0xFFFF8A20, 0xC0FFE060, 2},
          {Ellipse(22, 10, 42, 22), 0xFFFFF0A0, 0xFFFFF0A0, 0}}},
        {"/texture/status/eff_out_of_ammo.png", 32, 32,
         {{Box(1, 1, 31, 31, 8), 0xFF8A2A1A, kBadgeBorder, 2}, {Box(11, 6, 21, 26, 2), 0x00000000, kWhite, 2},
          {Box(13, 20, 19, 24, 0), kWhite, kWhite, 0}}},
        {"/texture/status/eff_killer.png", 32, 32,
         {{Box(1, 1, 31, 31, 8), 0xFF6A1A6A, kBadgeBorder, 2}, {Ellipse(7, 7, 25, 25), 0x00000000, kWhite, 2},
          {Box(15, 3, 17, 29, 0), kWhite, kWhite, 0}, {Box(3, 15, 29, 17, 0), kWhite, kWhite, 0}}},
        {"/texture/status/eff_broken_weapon.png", 32, 32,
         {{Box(1, 1, 31, 31, 8), 0xFF8A5A1A, kBadgeBorder, 2},
          {Polygon({{4, 14}, {14, 14}, {16, 11}, {15, 18}, {4, 18}}), kWhite, kWhite, 0},
          {Polygon({{18, 13}, {28, 13}, {28, 17}, {17, 17}, {19, 20}}), kWhite, kWhite, 0}}},
    };
}

// Damage and map item updates: the burst and the direction marker of a hit,
// the icons of the pops over a hit unit, the two shields and the highlight
// of what came into sight.
std::vector<Layer> Burst(std::uint32_t fill, std::uint32_t border)
{
    std::vector<Point> corners;
    for (int i = 0; i < 16; ++i)
    {
        const float radius = i % 2 == 0 ? 30.0f : 14.0f;
        const float angle = 3.14159265f * float(i) / 8.0f;
        corners.push_back({32 + radius * std::cos(angle), 32 + radius * std::sin(angle)});
    }
    return {{Polygon(corners), fill, border, 2}};
}

std::vector<Layer> Drop(std::uint32_t fill, std::uint32_t border)
{
    return {{Polygon({{16, 2}, {25, 17}, {24, 25}, {16, 30}, {8, 25}, {7, 17}}), fill, border, 2}};
}

std::vector<Picture> DamagePictures()
{
    const std::uint32_t kIconBorder = 0xFF202020;
    return {
        {"/texture/effect/damage.png", 64, 64, Burst(0xC0FF3010, 0xFFFFD040)},
        {"/texture/effect/damagedir.png", 64, 32,
         {{Polygon({{4, 10}, {40, 10}, {40, 2}, {62, 16}, {40, 30}, {40, 22}, {4, 22}}), 0xE0FF2020, kWhite, 2}}},
        {"/texture/effect/shield-turtle.png", 64, 64,
         {{Ellipse(4, 14, 60, 60), 0x9040A040, 0xFF205020, 3}, {Box(20, 30, 44, 44, 4), 0x00000000, 0xC0205020, 2}}},
        {"/texture/effect/shield-shelter.png", 64, 64, {{Ellipse(2, 2, 62, 62), 0x604080FF, 0xE0A0C0FF, 3}}},
        {"/texture/effect/highlight.png", 64, 32, CellRing(0xFFFFE040)},
        {"/texture/status/eff_healing.png", 32, 32,
         {{Polygon({{12, 2}, {20, 2}, {20, 12}, {30, 12}, {30, 20}, {20, 20}, {20, 30}, {12, 30}, {12, 20}, {2, 20},
                    {2, 12}, {12, 12}}),
           0xFF30C040, kIconBorder, 2}}},
        {"/texture/status/eff_damage_normal.png", 32, 32, Drop(0xFFE02020, kIconBorder)},
        {"/texture/status/eff_damage_critical.png", 32, 32,
         {{Polygon({{16, 1}, {20, 11}, {31, 12}, {22, 19}, {25, 30}, {16, 24}, {7, 30}, {10, 19}, {1, 12}, {12, 11}}),
           0xFFFF2020, 0xFF600000, 2}}},
        {"/texture/status/eff_damage_poison.png", 32, 32, Drop(0xFF30E060, kIconBorder)},
        {"/texture/status/eff_damage_shock.png", 32, 32,
         {{Polygon({{18, 1}, {6, 18}, {15, 18}, {12, 31}, {26, 12}, {17, 12}}), 0xFFFF40FF, kIconBorder, 2}}},
        {"/texture/status/eff_damage_blind.png", 32, 32,
         {{Ellipse(2, 9, 30, 23), 0xFF8040FF, kIconBorder, 2}, {Ellipse(12, 12, 20, 20), kBlack, kBlack, 0}}},
        {"/texture/status/eff_broken_armor.png", 32, 32,
         {{Polygon({{4, 4}, {15, 2}, {12, 16}, {16, 30}, {4, 20}}), 0xFF9098A0, kIconBorder, 2},
          {Polygon({{18, 2}, {28, 4}, {28, 20}, {19, 29}, {15, 16}}), 0xFF9098A0, kIconBorder, 2}}},
    };
}

// The battle's item pointers, 32 x 32 with their point at the top left
// corner, where the node files put the mouse position: a small arrow tip and
// a sign of what a click does; the aim is a crosshair centred on the mouse,
// as the previews' pointers are. And the exchange button's icon.
Layer PointerTip()
{
    return {Polygon({{1, 1}, {1, 13}, {4, 10}, {10, 10}}), kWhite, kBlack, 1};
}

std::vector<Picture> BattleCursorPictures()
{
    const Layer tip = PointerTip();
    const std::uint32_t kInk = 0xFF101010;
    return {
        {"/texture/gui/cursor/cure.png", 32, 32,
         {tip, {Box(8, 8, 30, 30, 5), 0xFFF0F0F0, kInk, 1},
          {Polygon({{17, 11}, {21, 11}, {21, 17}, {27, 17}, {27, 21}, {21, 21}, {21, 27}, {17, 27}, {17, 21},
                    {11, 21}, {11, 17}, {17, 17}}),
           0xFF30B040, 0xFF105018, 1}}},
        {"/texture/gui/cursor/target.png", 32, 32, Crosshair(0xFFE04030)},
        {"/texture/gui/cursor/openinventory.png", 32, 32,
         {tip, {Box(10, 12, 30, 31, 4), 0xFF8A6A3A, kInk, 1}, {Box(13, 8, 27, 16, 3), 0x00000000, kInk, 2},
          {Box(12, 17, 28, 22, 2), 0xFFB08A50, kInk, 1}}},
        {"/texture/gui/cursor/opencontainer.png", 32, 32,
         {tip, {Box(9, 18, 31, 31, 2), 0xFF9A7A4A, kInk, 1},
          {Polygon({{9, 17}, {13, 8}, {31, 12}, {31, 17}}), 0xFFC09A60, kInk, 1}}},
        {"/texture/gui/cursor/pick.png", 32, 32,
         {tip, {Ellipse(10, 18, 30, 31), 0xFF7A8A4A, kInk, 1},
          {Polygon({{17, 6}, {23, 6}, {23, 13}, {27, 13}, {20, 20}, {13, 13}, {17, 13}}), kWhite, kInk, 1}}},
        {"/texture/gui/cursor/opendoor.png", 32, 32,
         {tip, {Box(12, 6, 30, 31, 1), 0xFF202020, 0xFF8A6A3A, 2},
          {Polygon({{14, 8}, {22, 11}, {22, 31}, {14, 29}}), 0xFFB08A50, kInk, 1}}},
        {"/texture/gui/icon/change.png", 32, 32,
         Badge(0xFF3A6A8A, [](Point p) {
             const Shape top = Polygon({{6, 11}, {13, 5}, {13, 9}, {25, 9}, {25, 13}, {13, 13}, {13, 17}});
             const Shape bottom = Polygon({{26, 21}, {19, 15}, {19, 19}, {7, 19}, {7, 23}, {19, 23}, {19, 27}});
             return std::min(top(p), bottom(p));
         })},
    };
}

// The battle's action panel: the action buttons, the icons of its special
// actions and built-in sub-weapons, and the action-point icons of its row.
// The node files draw it 40 x 68.
std::vector<Layer> ToolbarButton(std::uint32_t fill, std::uint32_t border)
{
    return {Frame(64, 128, 8, fill, border, 3)};
}

std::vector<Layer> ActionPoint(std::uint32_t fill, std::uint32_t border)
{
    return {{Polygon({{8, 1}, {13, 8}, {8, 15}, {3, 8}}), fill, border, 1}};
}

std::vector<Picture> ToolbarPictures()
{
    const std::uint32_t kIconEdge = 0xFF101010;
    return {
        {"/texture/gui/toolbar-button.png", 64, 128, ToolbarButton(0xE0182634, 0xFF6F8FB0)},
        {"/texture/gui/toolbar-button-hover.png", 64, 128, ToolbarButton(0xE0284A68, 0xFFB8D4F0)},
        {"/texture/gui/toolbar-button-disabled.png", 64, 128, ToolbarButton(0xE0303438, 0xFF585E66)},
        {"/texture/status/kamikaze.png", 32, 32,
         {{Ellipse(6, 10, 26, 30), 0xFF3A4A2A, kIconEdge, 1}, {Box(13, 5, 19, 11, 1), kMetal, kIconEdge, 1},
          {Polygon({{19, 6}, {28, 1}, {24, 8}, {31, 6}, {22, 12}}), 0xFFFFB020, 0xFFE04010, 1}}},
        {"/texture/status/special_mode.png", 16, 16,
         {{Ellipse(0, 0, 16, 16), 0xFFD02020, kWhite, 1}, {Box(7, 3, 9, 13, 0), kWhite, kWhite, 0},
          {Box(3, 7, 13, 9, 0), kWhite, kWhite, 0}}},
        {"/texture/status/upgrade_gui_icon_optic.png", 32, 32,
         {{Box(4, 11, 28, 21, 4), kMetal, kIconEdge, 1}, {Ellipse(22, 9, 30, 23), 0xFF60A0E0, kIconEdge, 1}}},
        {"/texture/status/upgrade_gui_icon_subsword.png", 32, 32,
         {{Box(2, 13, 10, 19, 2), kWood, kIconEdge, 1}, {Polygon({{10, 12}, {31, 16}, {10, 20}}), 0xFFC8CED4, kIconEdge, 1}}},
        {"/texture/status/upgrade_gui_icon_subgrenade.png", 32, 32,
         {{Box(2, 12, 22, 20, 2), kMetal, kIconEdge, 1}, {Ellipse(20, 9, 31, 23), 0xFF3A4A2A, kIconEdge, 1}}},
        {"/texture/gui/icon/ap.png", 16, 16, ActionPoint(0xFFFFD040, 0xFF6A5010)},
        {"/texture/gui/icon/ap_common.png", 16, 16, ActionPoint(0xFFFFD040, 0xFF6A5010)},
        {"/texture/gui/icon/ap_common_h.png", 16, 16, ActionPoint(0xFFFF6030, 0xFF6A2010)},
        {"/texture/gui/icon/ap_move.png", 16, 16, ActionPoint(0xFF60C0FF, 0xFF103A6A)},
        {"/texture/gui/icon/ap_move_h.png", 16, 16, ActionPoint(0xFFFF6030, 0xFF6A2010)},
        {"/texture/gui/icon/ap_void.png", 16, 16, ActionPoint(0x40808080, 0xFF606060)},
    };
}

std::vector<Picture> Pictures()
{
    std::vector<Picture> pictures = {
        {"/texture/effect/black.png", 8, 8, {Frame(8, 8, 0, kBlack, kBlack, 0)}},
        {"/texture/gui/cursor/arrow.png", 64, 64, Arrow()},
        {"/texture/gui/cursor/hand.png", 64, 64, Hand()},
        {"/texture/gui/button-normal.png", kButtonWidth, kButtonHeight, Button(0xFF2E4A68, 0xFF7FA2C6)},
        {"/texture/gui/button-hover.png", kButtonWidth, kButtonHeight, Button(0xFF3E6590, 0xFFB8D4F0)},
        {"/texture/gui/button-pressed.png", kButtonWidth, kButtonHeight, Button(0xFF1D3048, 0xFF5F82A6)},
        {"/texture/gui/button-disabled.png", kButtonWidth, kButtonHeight, Button(0xFF464B52, 0xFF70767E)},
        // Opaque: a dialog hides the screen under it where its own components are.
        {"/texture/gui/panel.png", 256, 256, {Frame(256, 256, 8, 0xFF182634, 0xFF6F8FB0, 2)}},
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
        {"/texture/gui/step-left.png", kScrollPart, kScrollPart, StepArrow(false, 0xFF2E4A68, 0xFF7FA2C6, 0xFFD8E4F0)},
        {"/texture/gui/step-left-hl.png", kScrollPart, kScrollPart, StepArrow(false, 0xFF3E6590, 0xFFB8D4F0, kWhite)},
        {"/texture/gui/step-right.png", kScrollPart, kScrollPart, StepArrow(true, 0xFF2E4A68, 0xFF7FA2C6, 0xFFD8E4F0)},
        {"/texture/gui/step-right-hl.png", kScrollPart, kScrollPart, StepArrow(true, 0xFF3E6590, 0xFFB8D4F0, kWhite)},
        {"/texture/gui/levelup-gift.png", 128, 128, GiftBox()},
        {"/texture/gui/intro/loader.png", kScreenWidth, kScreenTexture, LoaderPicture()},
        {"/texture/gui/intro/intro1.png", kScreenWidth, kScreenTexture, IntroDisc()},
        {"/texture/gui/intro/intro2.png", kScreenWidth, kScreenTexture, IntroTriangle()},
        {"/texture/gui/intro/intro3.png", kScreenWidth, kScreenTexture, IntroRing()},
        {"/texture/gui/mainmenu.png", kScreenWidth, kScreenTexture, MainMenuPicture()},
        {"/texture/levelgen/ground-concrete.png", 64, 64, {Frame(64, 64, 0, 0xFF6E6E6A, 0xFF66665F, 2)}},
        {"/texture/levelgen/ground-grass.png", 64, 64, {Frame(64, 64, 0, 0xFF4F7A3A, 0xFF4A7236, 2)}},
        {"/texture/levelgen/crack.png", 32, 16,
         {{Polygon({{2, 12}, {12, 6}, {18, 9}, {30, 3}, {19, 11}, {12, 8}}), 0xFF3A3A36, 0xFF3A3A36, 0}}},
        {"/texture/levelgen/oil.png", 32, 16, {{Box(2, 2, 30, 14, 6), 0xC0202024, 0xC0202024, 0}}},
        {"/texture/levelgen/tuft.png", 16, 16,
         {{Polygon({{2, 15}, {5, 3}, {8, 12}, {11, 2}, {14, 15}}), 0xFF3E6B2A, 0xFF2A4A1C, 1}}},
        {"/texture/levelgen/stones.png", 32, 16, Stones()},
        {"/texture/levelgen/crate.png", 64, 64, {{Box(14, 14, 50, 56, 2), 0xFF8A6A3A, 0xFF4A361C, 2}}},
        {"/texture/levelgen/barrel.png", 64, 64, {{Box(20, 12, 44, 58, 8), 0xFF3F6E8C, 0xFF1E3A4C, 2}}},
        {"/texture/levelgen/pallet.png", 64, 32, Flat(64, 32, 0xFFB89A64, 0xFF6A5430)},
        {"/texture/levelgen/bag.png", 32, 32, Bag(false)},
        {"/texture/levelgen/bag-open.png", 32, 32, Bag(true)},
        {"/texture/levelgen/bush.png", 64, 64, {{Box(8, 18, 56, 60, 20), 0xFF3A7A30, 0xFF1E4A1A, 2}}},
        {"/texture/levelgen/grass.png", 32, 32,
         {{Polygon({{2, 30}, {8, 6}, {13, 24}, {16, 2}, {19, 24}, {24, 6}, {30, 30}}), 0xFF5A9A3A, 0xFF2E5A1E, 1}}},
        {"/texture/levelgen/rock.png", 64, 64,
         {{Polygon({{6, 58}, {12, 26}, {30, 10}, {52, 20}, {60, 58}}), 0xFF8A8A84, 0xFF4A4A46, 2}}},
        {"/texture/levelgen/tree.png", 64, 128, Tree()},
        {"/texture/levelgen/tree-shadow.png", 64, 32, {{Box(2, 4, 62, 28, 12), 0x80101808, 0x80101808, 0}}},
        {"/texture/levelgen/door-closed.png", 32, 64, Door(0xFF8A5A2A)},
        {"/texture/levelgen/door-open.png", 32, 32, Flat(32, 32, 0xFF8A5A2A, 0xFF3A2A18)},
        {"/texture/levelgen/door-frame.png", 32, 64, Post()},
        {"/texture/levelgen/fence-x.png", 192, 64, Fence(true)},
        {"/texture/levelgen/fence-y.png", 192, 64, Fence(false)},
        {"/texture/levelgen/fence-left.png", 32, 64, Post()},
        {"/texture/levelgen/fence-right.png", 32, 64, Post()},
        {"/texture/levelgen/fence-top.png", 32, 64, Post()},
        {"/texture/levelgen/fence-bottom.png", 32, 64, Post()},
        {"/texture/levelgen/locker.png", 32, 64, Locker(false)},
        {"/texture/levelgen/locker-closed.png", 32, 64, Locker(false)},
        {"/texture/levelgen/locker-open.png", 32, 64, Locker(true)},
        {"/texture/levelgen/shed.png", 128, 128, Shed()},
        {"/texture/levelgen/shed-roof.png", 256, 128, Flat(256, 128, 0xFF7A3A2A, 0xFF3A1A12)},
        {"/texture/levelgen/shed-floor.png", 256, 128, Flat(256, 128, 0xFF9A8A6A, 0xFF5A4E3A)},
        {"/texture/levelgen/barrier-up.png", 64, 64, Barrier(true)},
        {"/texture/levelgen/barrier-down.png", 64, 64, Barrier(false)},
        {"/texture/levelgen/beacon-on.png", 32, 32, Beacon(0xFFFFE040)},
        {"/texture/levelgen/beacon-off.png", 32, 32, Beacon(0xFF605A40)},
        {"/texture/levelgen/crossroad.png", 256, 128, RoadPiece(true, true, true, true)},
        {"/texture/levelgen/road-bend.png", 256, 128, RoadPiece(false, false, true, true)},
        {"/texture/status/upgrade_icon.png", 16, 16, UpgradeMark()},
        {"/texture/status/disabled.png", 64, 64, DisabledMark()},
        {"/texture/status/modstuff.png", 16, 16, ModifiedMark()},
        {"/texture/status/select.png", 64, 32, CellRing(0xFF40E060)},
        {"/texture/status/expbar.png", 256, 16, ExperienceTrough()},
        {"/texture/status/expbar-indicator.png", 256, 16, ExperienceFill()},
        {"/texture/status/expbar-caret.png", 16, 16, ExperienceCaret()},
        {"/texture/status/enemystatus.png", 64, 32, CellRing(kWhite)},
    };
    for (Picture& picture : ItemPictures())
        pictures.push_back(std::move(picture));
    for (Picture& picture : LobbyPictures())
        pictures.push_back(std::move(picture));
    for (Picture& picture : GameRoomPictures())
        pictures.push_back(std::move(picture));
    for (Picture& picture : UnitStatusPictures())
        pictures.push_back(std::move(picture));
    for (Picture& picture : ChangeStuffPictures())
        pictures.push_back(std::move(picture));
    for (Picture& picture : UnitSkillPictures())
        pictures.push_back(std::move(picture));
    // Battle end.
    for (Picture& picture : BattleEndPictures())
        pictures.push_back(std::move(picture));
    for (Picture& picture : ShopPictures())
        pictures.push_back(std::move(picture));
    for (Picture& picture : WorldMapPictures())
        pictures.push_back(std::move(picture));
    for (Picture& picture : MarkPictures())
        pictures.push_back(std::move(picture));
    for (Picture& picture : ActionPreviewPictures())
        pictures.push_back(std::move(picture));
    // Shot effects.
    for (Picture& picture : ShotEffectPictures())
        pictures.push_back(std::move(picture));
    // Damage and map item updates.
    for (Picture& picture : DamagePictures())
        pictures.push_back(std::move(picture));
    // Battle item use.
    for (Picture& picture : BattleCursorPictures())
        pictures.push_back(std::move(picture));
    // The battle's action panel.
    for (Picture& picture : ToolbarPictures())
        pictures.push_back(std::move(picture));
    return pictures;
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
