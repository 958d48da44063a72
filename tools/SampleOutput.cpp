/*
 * Maps resource paths to files below a root folder and saves pixels there as PNG, making the
 * folders before the encoder runs.
 */
#include "SampleOutput.h"

#include "platform/ImageCodec.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

std::string OutputPath(const std::string& root, const std::string& resourcePath)
{
    namespace fs = std::filesystem;
    // An absolute right-hand path would replace root, so the leading slash goes first: "data" and
    // "/font/font1.png" give "data/font/font1.png".
    const fs::path path = fs::path(root) / fs::path(resourcePath).relative_path();
    std::error_code failure;
    // Folders that already exist are no error, and the error_code form reports failure without
    // throwing.
    std::filesystem::create_directories(path.parent_path(), failure);
    if (failure)
    {
        std::fprintf(stderr, "%s: %s\n", path.parent_path().string().c_str(), failure.message().c_str());
        return std::string();
    }
    return path.string();
}

bool SaveImage(const std::string& root, const std::string& resourcePath, const std::vector<std::uint32_t>& argb,
               int width, int height)
{
    const std::string path = OutputPath(root, resourcePath);
    if (path.empty())
        return false;
    std::string error;
    if (!WritePng(path, argb.data(), width, height, error))
    {
        std::fprintf(stderr, "%s: %s\n", path.c_str(), error.c_str());
        return false;
    }
    std::printf("%s\n", path.c_str());
    return true;
}
