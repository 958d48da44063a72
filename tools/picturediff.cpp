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
#include <string>
#include <vector>

#include "PictureDiff.h"
#include "platform/ImageCodec.h"

namespace {

bool Read(const std::string& path, Picture& picture)
{
    std::string error;
    if (ReadPicture(path, picture, error))
        return true;
    std::fprintf(stderr, "talvik-picturediff: %s\n", error.c_str());
    return false;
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
    if (!Read(paths[0], first) || !Read(paths[1], second))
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
