// Compares two pictures of one size pixel by pixel, for the scripts that
// compare what two builds or two roads drew (scripts/compare-pictures):
//
//     talvik-picturediff FIRST.png SECOND.png [--mask X,Y,WIDTH,HEIGHT]... [--marked OUT.png]
//
// Prints "equal" or "N pixels differ within x A..B y C..D" and ends with 0
// when equal, 1 when they differ (a different size too), 2 when a picture
// cannot be read or an argument is bad. The pixels inside a mask are left
// out. --marked writes the second picture with the differing pixels marked
// (see PictureDifference), whatever the outcome.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "PictureDiff.h"
#include "platform/ImageCodec.h"

namespace {

struct Picture {
    std::vector<uint32_t> pixels;
    int width = 0;
    int height = 0;
};

bool ReadPicture(const std::string& path, Picture& picture)
{
    std::ifstream file(path, std::ios::binary);
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::string error;
    if (!file.good() && !file.eof()) {
        std::fprintf(stderr, "talvik-picturediff: cannot read %s\n", path.c_str());
        return false;
    }
    if (!DecodeImage(bytes, picture.pixels, picture.width, picture.height, error)) {
        std::fprintf(stderr, "talvik-picturediff: %s: %s\n", path.c_str(), error.c_str());
        return false;
    }
    return true;
}

void PrintUsage(std::FILE* out)
{
    std::fprintf(out,
                 "usage: talvik-picturediff FIRST.png SECOND.png [--mask X,Y,WIDTH,HEIGHT]... [--marked OUT.png]\n");
}

int Usage()
{
    PrintUsage(stderr);
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> paths;
    std::vector<PictureMask> masks;
    std::string marked;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--help" || argument == "-h") {
            PrintUsage(stdout);
            return 0;
        }
        if ((argument == "--mask" || argument == "--marked") && i + 1 >= argc)
            return Usage();
        if (argument == "--mask") {
            PictureMask mask;
            if (!ReadPictureMask(argv[++i], mask))
                return Usage();
            masks.push_back(mask);
        } else if (argument == "--marked") {
            marked = argv[++i];
        } else if (argument.rfind("--", 0) == 0) {
            return Usage();
        } else {
            paths.push_back(argument);
        }
    }
    if (paths.size() != 2)
        return Usage();
    Picture first;
    Picture second;
    if (!ReadPicture(paths[0], first) || !ReadPicture(paths[1], second))
        return 2;
    if (first.width != second.width || first.height != second.height) {
        std::printf("the sizes differ: %d x %d and %d x %d\n", first.width, first.height, second.width,
                    second.height);
        return 1;
    }
    const PictureDifference difference = ComparePictures(first.pixels, second.pixels, first.width, first.height, masks);
    if (!marked.empty()) {
        std::string error;
        if (!WritePng(marked, difference.marked.data(), second.width, second.height, error)) {
            std::fprintf(stderr, "talvik-picturediff: %s: %s\n", marked.c_str(), error.c_str());
            return 2;
        }
    }
    if (difference.differing == 0) {
        std::printf("equal\n");
        return 0;
    }
    std::printf("%lld pixels differ within x %d..%d y %d..%d\n", static_cast<long long>(difference.differing),
                difference.left, difference.right, difference.top, difference.bottom);
    return 1;
}
