/*
 * Builds a PNG in memory and can write it to a file. The pixels are flattened into rows of one
 * filter byte and RGB triples, deflated by zlib in a single call, and framed as chunks after the
 * signature. The format fixes the order: IHDR first, then the image data, IEND last.
 */
#include "vga/png.hpp"

#include <zlib.h>

#include <array>
#include <fstream>
#include <stdexcept>

namespace mk::vga {
namespace {

// PNG numbers are big-endian, so the top byte goes first: 720 is stored as 00 00 02 D0.
void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

void putChunk(std::vector<std::uint8_t>& out, const char (&type)[5], const std::vector<std::uint8_t>& data) {
    // The length counts the data alone, without type or check sum, so the empty IEND chunk has
    // length 0.
    put32(out, static_cast<std::uint32_t>(data.size()));
    const std::size_t typeAt = out.size();
    // Four of the five characters: the literal's closing null must not reach the file.
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    // The check sum covers the type and the data.
    const uLong crc = crc32(0, out.data() + typeAt, static_cast<uInt>(out.size() - typeAt));
    put32(out, static_cast<std::uint32_t>(crc));
}

}  // namespace

std::vector<std::uint8_t> encodePng(const std::uint32_t* pixels, int width, int height, int stride) {
    if (stride == 0) stride = width;
    constexpr std::array<std::uint8_t, 8> kSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<std::uint8_t> out(kSignature.begin(), kSignature.end());

    std::vector<std::uint8_t> header;
    put32(header, static_cast<std::uint32_t>(width));
    put32(header, static_cast<std::uint32_t>(height));
    header.insert(header.end(), {8, 2, 0, 0, 0});  // 8 bits, RGB, deflate, no filter, no interlace
    putChunk(out, "IHDR", header);

    // Every row starts with filter type 0 (none).
    std::vector<std::uint8_t> raw;
    // For 720 x 400 pixels this is 400 * (1 + 2160) = 864,400 bytes.
    raw.reserve(static_cast<std::size_t>(height) * (1 + 3 * static_cast<std::size_t>(width)));
    for (int y = 0; y < height; ++y) {
        raw.push_back(0);
        const std::uint32_t* row = pixels + static_cast<std::ptrdiff_t>(y) * stride;
        for (int x = 0; x < width; ++x) {
            raw.push_back(static_cast<std::uint8_t>(row[x] >> 16));
            raw.push_back(static_cast<std::uint8_t>(row[x] >> 8));
            raw.push_back(static_cast<std::uint8_t>(row[x]));
        }
    }
    // packedSize goes into compress2 as the room available and comes back as the bytes used, hence
    // the resize afterwards.
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::vector<std::uint8_t> packed(packedSize);
    if (compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()), Z_BEST_COMPRESSION) != Z_OK)
        throw std::runtime_error("encodePng: compression failed");
    packed.resize(packedSize);
    putChunk(out, "IDAT", packed);
    putChunk(out, "IEND", {});
    return out;
}

bool writePng(const std::string& path, const std::uint32_t* pixels, int width, int height, int stride) {
    const std::vector<std::uint8_t> bytes = encodePng(pixels, width, height, stride);
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // The flush comes before the test so that a write error still held back by buffering counts; a
    // failed open also ends here as false.
    return static_cast<bool>(out.flush());
}

}  // namespace mk::vga
