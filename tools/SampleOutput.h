#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Where the generators put their files: a resource path such as
// "/font/font1.png" below the data folder named on the command line.

// The file path of the resource path below root, its folders created; empty,
// after a message on stderr, when they cannot be.
std::string OutputPath(const std::string& root, const std::string& resourcePath);

// Writes 32-bit ARGB pixels as a PNG at the resource path and names the file
// on stdout; false after a message on stderr.
bool SaveImage(const std::string& root, const std::string& resourcePath, const std::vector<std::uint32_t>& argb,
               int width, int height);
