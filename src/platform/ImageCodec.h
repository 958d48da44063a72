#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Image files to and from 32-bit ARGB pixels (PNG, JPEG, TGA, BMP in; PNG out).
// A PNG is decoded row by row straight into the caller's pixels, so a large
// picture costs no more fresh memory than its own pixels.

// Images wider or higher than this are refused.
const int MaxImageSide = 8192;

// The image's size from its header, without decoding it.
bool ReadImageSize(const std::vector<unsigned char>& bytes, int& width, int& height, std::string& error);
// Decodes an image of the size ReadImageSize tells into argb, rows stride
// pixels apart (stride at least the width).
bool DecodeImage(const std::vector<unsigned char>& bytes, std::uint32_t* argb, int stride, std::string& error);
bool DecodeImage(const std::vector<unsigned char>& bytes, std::vector<std::uint32_t>& argb, int& width,
                 int& height, std::string& error);
bool WritePng(const std::string& fileName, const std::uint32_t* argb, int width, int height,
              std::string& error);
