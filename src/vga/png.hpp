// A small PNG writer for screenshots of the rendered screen: 8-bit RGB,
// one zlib-compressed image data chunk. Input pixels are the renderer's
// ARGB8888 words; the alpha byte is dropped.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace mk::vga {

// The PNG file's bytes; `stride` is the distance between rows in pixels
// (the width when 0).
std::vector<std::uint8_t> encodePng(const std::uint32_t* pixels, int width, int height, int stride = 0);
// Writes the PNG to `path`; false when the file cannot be written.
bool writePng(const std::string& path, const std::uint32_t* pixels, int width, int height, int stride = 0);

}  // namespace mk::vga
