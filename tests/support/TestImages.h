#pragma once

#include "platform/ImageCodec.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

// A picture whose every pixel differs from its neighbours, with varied alpha.
inline std::uint32_t PatternPixel(int x, int y)
{
    return std::uint32_t(0x40 + (x + y) % 0xC0) << 24 | std::uint32_t(x * 2 % 256) << 16 |
           std::uint32_t(y * 4 % 256) << 8 | std::uint32_t((x * y) % 256);
}

inline std::vector<std::uint32_t> Pattern(int width, int height)
{
    std::vector<std::uint32_t> pixels;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixels.push_back(PatternPixel(x, y));
    return pixels;
}

// A file of this test alone, in its build's folder: tests run in parallel.
inline std::string TempFile(const std::string& name)
{
    const char* build = std::getenv("TALVIK_BINARY_DIR");
    std::filesystem::path folder = std::filesystem::path(build ? build : testing::TempDir()) / "test-files";
    std::filesystem::create_directories(folder);
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    return (folder / (std::string(test->test_suite_name()) + "." + test->name() + "-" + name)).string();
}

// Writes the pattern as a PNG and returns its path.
inline std::string WritePatternPng(const std::string& name, int width, int height)
{
    std::string path = TempFile(name);
    std::string error;
    std::vector<std::uint32_t> pixels = Pattern(width, height);
    EXPECT_TRUE(WritePng(path, pixels.data(), width, height, error)) << error;
    return path;
}
