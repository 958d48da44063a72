#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Image files to and from 32-bit ARGB pixels (PNG, JPEG, TGA, BMP in; PNG out).
bool DecodeImage(const std::vector<unsigned char>& bytes, std::vector<std::uint32_t>& argb, int& width,
                 int& height, std::string& error);
bool WritePng(const std::string& fileName, const std::uint32_t* argb, int width, int height,
              std::string& error);
