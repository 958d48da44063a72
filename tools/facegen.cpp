// Writes the part sheets of the sample face elements: for each sheet a PNG
// below <data folder>/texture/face and its packed node set below
// <data folder>/object/face, 108 frames of one figure part (8 directions,
// walking, standing and acting poses), plus the head dummies of the element
// previews. Parts are flat boxes drawn on a design grid 16 wide and 24 high
// and scaled up to a figure 40 pixels wide and 66 high, whose feet stand at
// the bottom middle of each frame. The figure's frame is placed 45 pixels
// above the unit's cell, so each frame's hot spot lies 45 pixels above the
// feet: the feet stand on the cell. Many frames of a part look alike (a
// direction's lean, the walk's bob and the lifted hand are all that
// differ), so a sheet holds each distinct picture once and the frames that
// look alike share it: the sheets stay small in memory.
//
//   talvik-facegen data
#include "SampleOutput.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace
{

constexpr int kFrameCount = 108;
// The design grid the boxes are given on.
constexpr int kDesignWidth = 16;
constexpr int kDesignHeight = 24;
// Output pixels per design pixel, as fractions: 2.5 across, 2.75 down.
constexpr int kScaleXNumerator = 5, kScaleXDenominator = 2;
constexpr int kScaleYNumerator = 11, kScaleYDenominator = 4;
constexpr int kFrameWidth = kDesignWidth * kScaleXNumerator / kScaleXDenominator;
constexpr int kFrameHeight = kDesignHeight * kScaleYNumerator / kScaleYDenominator;
// How far above the feet the figure's frame node stands.
constexpr int kFeetBelowHotSpot = 45;
constexpr int kColumns = 12;

// A box in frame pixels, right and bottom excluded.
struct Box
{
    int left, top, right, bottom;
};

struct Sheet
{
    std::string name;
    std::vector<Box> boxes;
    std::uint32_t colour;
    // Carried in the hand: the boxes are drawn for a figure leaning right,
    // mirrored for one leaning left, and raised in the acting poses.
    bool held = false;
};

// The frames of one direction: walking frames first, then the standing and
// acting poses up to the next direction's first frame.
struct Direction
{
    int first;
    int walkingLast;
    int end;
    // Horizontal lean of the figure: -1 facing left, 1 facing right.
    int lean;
};

const Direction kDirections[] = {
    {0, 7, 15, 1},   {15, 20, 28, 1},   {28, 33, 41, 0},   {41, 46, 54, 0},
    {54, 59, 67, -1}, {67, 74, 82, -1}, {82, 87, 95, -1}, {95, 100, 108, 0},
};

// How a frame shows its part: walking frames bob a pixel every other frame;
// the acting poses (3, 5 and 7 frames after the walk) lift what is held.
struct Pose
{
    int dx = 0;
    int dy = 0;
    int lean = 0;
    bool acting = false;
};

Pose FramePose(int frame)
{
    Pose pose;
    for (const Direction& direction : kDirections)
    {
        if (frame < direction.first || frame >= direction.end)
            continue;
        pose.dx = direction.lean;
        pose.lean = direction.lean;
        if (frame <= direction.walkingLast)
            pose.dy = (frame - direction.first) % 2 == 1 ? -1 : 0;
        const int afterWalk = frame - direction.walkingLast;
        pose.acting = afterWalk >= 3 && afterWalk % 2 == 1;
    }
    return pose;
}

// A design coordinate in output pixels, rounded.
int ScaleX(int x)
{
    return (x * kScaleXNumerator * 2 + kScaleXDenominator) / (kScaleXDenominator * 2);
}

int ScaleY(int y)
{
    return (y * kScaleYNumerator * 2 + kScaleYDenominator) / (kScaleYDenominator * 2);
}

// The box as the frame draws it, in output pixels.
Box Posed(const Sheet& sheet, Box box, const Pose& pose)
{
    if (sheet.held && pose.lean < 0)
        box = {kDesignWidth - box.right, box.top, kDesignWidth - box.left, box.bottom};
    const int lift = sheet.held && pose.acting ? -2 : 0;
    return {ScaleX(box.left + pose.dx), ScaleY(box.top + pose.dy + lift), ScaleX(box.right + pose.dx),
            ScaleY(box.bottom + pose.dy + lift)};
}

// A darker edge around each box keeps neighbouring parts apart.
std::uint32_t Darker(std::uint32_t colour)
{
    const std::uint32_t r = (colour >> 16 & 0xFF) * 3 / 5, g = (colour >> 8 & 0xFF) * 3 / 5, b = (colour & 0xFF) * 3 / 5;
    return (colour & 0xFF000000) | r << 16 | g << 8 | b;
}

using Frame = std::vector<std::uint32_t>;

Frame DrawFrame(const Sheet& sheet, int frame)
{
    const Pose pose = FramePose(frame);
    Frame pixels(static_cast<size_t>(kFrameWidth) * kFrameHeight, 0);
    for (const Box& given : sheet.boxes)
    {
        const Box box = Posed(sheet, given, pose);
        for (int y = box.top; y < box.bottom; ++y)
        {
            for (int x = box.left; x < box.right; ++x)
            {
                if (x < 0 || x >= kFrameWidth || y < 0 || y >= kFrameHeight)
                    continue;
                const bool edge = x == box.left || x == box.right - 1 || y == box.top || y == box.bottom - 1;
                pixels[static_cast<size_t>(y) * kFrameWidth + x] = edge ? Darker(sheet.colour) : sheet.colour;
            }
        }
    }
    return pixels;
}

// A sheet's distinct pictures in rows of kColumns, and for each frame the
// place of its picture on the sheet.
struct PackedSheet
{
    std::vector<std::uint32_t> pixels;
    int width = 0;
    int height = 0;
    std::vector<int> slotOfFrame;
};

PackedSheet PackSheet(const Sheet& sheet)
{
    std::vector<Frame> distinct;
    PackedSheet packed;
    for (int frame = 0; frame < kFrameCount; ++frame)
    {
        Frame pixels = DrawFrame(sheet, frame);
        size_t slot = 0;
        while (slot < distinct.size() && distinct[slot] != pixels)
            ++slot;
        if (slot == distinct.size())
            distinct.push_back(std::move(pixels));
        packed.slotOfFrame.push_back(static_cast<int>(slot));
    }
    const int slots = static_cast<int>(distinct.size());
    packed.width = std::min(slots, kColumns) * kFrameWidth;
    packed.height = (slots + kColumns - 1) / kColumns * kFrameHeight;
    packed.pixels.assign(static_cast<size_t>(packed.width) * packed.height, 0);
    for (int slot = 0; slot < slots; ++slot)
    {
        const int originX = slot % kColumns * kFrameWidth;
        const int originY = slot / kColumns * kFrameHeight;
        for (int y = 0; y < kFrameHeight; ++y)
            std::copy_n(&distinct[size_t(slot)][static_cast<size_t>(y) * kFrameWidth], kFrameWidth,
                        &packed.pixels[static_cast<size_t>(originY + y) * packed.width + originX]);
    }
    return packed;
}

bool SavePackedNodeSet(const std::string& root, const std::string& name, const PackedSheet& sheet)
{
    const std::string path = OutputPath(root, "/object/face/" + name + ".xml");
    if (path.empty())
        return false;
    std::FILE* file = std::fopen(path.c_str(), "w");
    if (file == nullptr)
    {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        return false;
    }
    std::fprintf(file, "<packednodeset>\n  <texture>/texture/face/%s.png</texture>\n", name.c_str());
    std::fprintf(file, "  <width>%d</width>\n  <height>%d</height>\n  <count>%d</count>\n", sheet.width, sheet.height,
                 kFrameCount);
    for (int frame = 0; frame < kFrameCount; ++frame)
    {
        const int slot = sheet.slotOfFrame[size_t(frame)];
        std::fprintf(file,
                     "  <packednode><index>%d</index><width>%d</width><height>%d</height>"
                     "<textureoffsetx>%d</textureoffsetx><textureoffsety>%d</textureoffsety>"
                     "<anchorx>%d</anchorx><anchory>%d</anchory></packednode>\n",
                     frame, kFrameWidth, kFrameHeight, slot % kColumns * kFrameWidth,
                     slot / kColumns * kFrameHeight, kFrameWidth / 2, kFrameHeight - 1 - kFeetBelowHotSpot);
    }
    std::fprintf(file, "</packednodeset>\n");
    const bool written = std::fclose(file) == 0;
    if (written)
        std::printf("%s\n", path.c_str());
    return written;
}

// The figure on the design grid: head 5..10 x 1..7, torso 4..12 x 7..15,
// legs 5..11 x 15..22, feet on row 23.
const Box kHead{5, 1, 11, 7};
const Box kTorso{4, 7, 12, 15};
const Box kLegs{5, 15, 11, 22};

// The hair styles of each gender; the first is the short (male) and the
// long (female) one.
const std::vector<Box> kMaleHair[] = {
    {{5, 0, 11, 3}},
    {{5, 0, 11, 3}, {4, 1, 5, 8}, {11, 1, 12, 8}},
    {{7, 0, 9, 2}, {5, 2, 11, 3}},
};
const std::vector<Box> kFemaleHair[] = {
    {{4, 0, 12, 3}, {4, 3, 6, 10}, {10, 3, 12, 10}},
    {{4, 0, 12, 3}, {4, 3, 5, 7}, {11, 3, 12, 7}},
    {{5, 0, 11, 3}, {11, 2, 13, 9}},
};

const std::uint32_t kBlack = 0xFF202020, kBrown = 0xFF6A4020, kBlond = 0xFFD8C070, kRed = 0xFFB04020;

// Each style in each of its gender's three colours, named as the face
// elements name them: "hair-<gender>[-<style>]-<colour>".
void AddHair(std::vector<Sheet>& sheets)
{
    const char* const maleStyles[] = {"", "-long", "-crest"};
    const char* const femaleStyles[] = {"", "-bob", "-bun"};
    const std::pair<const char*, std::uint32_t> maleColours[] = {{"black", kBlack}, {"brown", kBrown}, {"blond", kBlond}};
    const std::pair<const char*, std::uint32_t> femaleColours[] = {{"black", kBlack}, {"red", kRed}, {"blond", kBlond}};
    for (int style = 0; style < 3; ++style)
        for (int colour = 0; colour < 3; ++colour) {
            sheets.push_back({std::string("hair-male") + maleStyles[style] + "-" + maleColours[colour].first,
                              kMaleHair[style], maleColours[colour].second});
            sheets.push_back({std::string("hair-female") + femaleStyles[style] + "-" + femaleColours[colour].first,
                              kFemaleHair[style], femaleColours[colour].second});
        }
}

std::vector<Sheet> Sheets()
{
    const std::vector<Box> male = {kHead, kTorso, kLegs};
    const std::vector<Box> female = {kHead, {5, 7, 11, 15}, {6, 15, 10, 22}};
    std::vector<Sheet> sheets = {
        // Three skin tones of each body.
        {"body-male", male, 0xFFE0B090},
        {"body-male-tan", male, 0xFFC08860},
        {"body-male-dark", male, 0xFF8A5A3A},
        {"body-female", female, 0xFFF0C0A0},
        {"body-female-tan", female, 0xFFD0A070},
        {"body-female-dark", female, 0xFF9A6A4A},
        {"face-male", {{7, 5, 9, 6}}, 0xFFB07050},
        {"face-female", {{7, 5, 9, 6}}, 0xFFD05060},
        {"eyes", {{6, 3, 7, 4}, {9, 3, 10, 4}}, 0xFF2050A0},
        {"eyeglasses", {{5, 3, 11, 4}}, 0xFF404040},
        {"clips", {{5, 4, 6, 5}, {10, 4, 11, 5}}, 0xFFE0D040},
        {"gloves", {{3, 13, 5, 15}, {11, 13, 13, 15}}, 0xFF805030},
        {"brows-black", {{6, 2, 10, 3}}, kBlack},
        {"brows-brown", {{6, 2, 10, 3}}, kBrown},
        {"brows-blond", {{6, 2, 10, 3}}, kBlond},
        {"brows-red", {{6, 2, 10, 3}}, kRed},
        {"undershirt", {{4, 7, 12, 13}}, 0xFFE8E8E8},
        {"undershirt-blue", {{4, 7, 12, 13}}, 0xFF7090B0},
        {"undershirt-red", {{4, 7, 12, 13}}, 0xFFA04040},
        {"hat", {{4, 0, 12, 2}}, 0xFF405030},
        {"party-hat", {{7, 0, 9, 1}, {6, 1, 10, 3}}, 0xFFE040C0},
        {"shoes", {{5, 21, 8, 24}, {8, 21, 11, 24}}, 0xFF302010},
        {"shoes-grey", {{5, 21, 8, 24}, {8, 21, 11, 24}}, 0xFF505860},
        {"shoes-tan", {{5, 19, 8, 24}, {8, 19, 11, 24}}, 0xFF8A6A40},
        {"pants", {{5, 15, 11, 21}}, 0xFF304060},
        {"pants-khaki", {{5, 15, 11, 21}}, 0xFF8A7A50},
        {"pants-grey", {{5, 15, 11, 21}}, 0xFF505050},
        // Open at the chest, so the undershirt under it shows.
        {"jacket", {{3, 7, 6, 15}, {10, 7, 13, 15}, {6, 12, 10, 15}}, 0xFF506030},
        {"backpack", {{3, 8, 13, 14}}, 0xFF706040},
        // The items' pictures: armour over the torso, a helmet over the hair,
        // weapons and their upgrades in the hand.
        {"vest", {{4, 7, 12, 14}}, 0xFF4A5A4A},
        {"heavy-armour", {{3, 7, 13, 15}, {5, 15, 11, 17}}, 0xFF3A3F4A},
        {"helmet", {{4, 0, 12, 3}, {4, 3, 5, 5}, {11, 3, 12, 5}}, 0xFF4A4F3A},
        {"rifle", {{9, 11, 16, 13}, {10, 13, 12, 15}}, 0xFF5A6068, true},
        {"laser-rifle", {{9, 11, 16, 13}, {10, 13, 12, 15}}, 0xFF3A8AC8, true},
        {"bayonet", {{14, 10, 16, 11}}, 0xFFC8CED4, true},
        {"launcher", {{10, 13, 15, 15}}, 0xFF4A5A3A, true},
    };
    AddHair(sheets);
    return sheets;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: %s <data folder>\n", argv[0]);
        return 2;
    }
    for (const Sheet& sheet : Sheets())
    {
        const std::string name = sheet.name;
        const PackedSheet packed = PackSheet(sheet);
        if (!SaveImage(argv[1], "/texture/face/" + name + ".png", packed.pixels, packed.width, packed.height) ||
            !SavePackedNodeSet(argv[1], name, packed))
            return 1;
    }
    // The preview heads: one frame's head on a texture of its own.
    const std::pair<const char*, Box> dummies[] = {{"dummy-male", kHead}, {"dummy-female", {5, 1, 11, 8}}};
    for (const auto& [name, box] : dummies)
    {
        std::vector<std::uint32_t> head(static_cast<size_t>(kFrameWidth) * kFrameHeight, 0);
        for (int y = ScaleY(box.top); y < ScaleY(box.bottom); ++y)
            for (int x = ScaleX(box.left); x < ScaleX(box.right); ++x)
                head[static_cast<size_t>(y) * kFrameWidth + x] = 0x80A0A0A0;
        if (!SaveImage(argv[1], std::string("/texture/face/") + name + ".png", head, kFrameWidth, kFrameHeight))
            return 1;
    }
    return 0;
}
