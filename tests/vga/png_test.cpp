/*
 * Checks the PNG encoder by taking its output apart again: the bytes are split into chunks, the
 * check sums recomputed, and the pixel data inflated with zlib and compared byte by byte. A second
 * test writes a full-size image to a temporary file and expects the same bytes that encoding in
 * memory gives.
 */
#include <gtest/gtest.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "vga/png.hpp"

namespace mk::vga {
namespace {

// PNG stores its numbers with the high byte first; the caller must make sure that four bytes are
// there from `at` on.
std::uint32_t be32(const std::vector<std::uint8_t>& b, std::size_t at) {
    return static_cast<std::uint32_t>(b[at] << 24 | b[at + 1] << 16 | b[at + 2] << 8 | b[at + 3]);
}

struct Chunk {
    std::string type;
    std::vector<std::uint8_t> data;
};

// Splits a PNG into its chunks, checking each chunk's check sum.
std::vector<Chunk> readChunks(const std::vector<std::uint8_t>& png) {
    std::vector<Chunk> chunks;
    // The first chunk follows the 8-byte signature. A chunk takes at least 12 bytes: length, type
    // and check sum of 4 bytes each, with the data before the check sum.
    std::size_t at = 8;
    while (at + 12 <= png.size()) {
        const std::uint32_t length = be32(png, at);
        Chunk c{std::string(png.begin() + at + 4, png.begin() + at + 8),
                std::vector<std::uint8_t>(png.begin() + at + 8, png.begin() + at + 8 + length)};
        // The check sum covers the type and the data but not the length field, hence length + 4
        // bytes starting at the type.
        const uLong crc = crc32(0, png.data() + at + 4, length + 4);
        EXPECT_EQ(be32(png, at + 8 + length), crc) << "chunk " << c.type;
        chunks.push_back(std::move(c));
        at += 12 + length;
    }
    // Bytes left over after the last chunk would show here.
    EXPECT_EQ(at, png.size());
    return chunks;
}

TEST(Png, DecodesBackToTheRgbOfThePixels) {
    // 3 x 2 pixels inside a buffer 4 pixels wide; the fourth column and the
    // alpha bytes must not reach the file.
    const std::uint32_t pixels[] = {0xFFAA0000, 0xFF00AA00, 0xFF0000AA, 0x12345678,
                                    0xFFFFFF55, 0x00555555, 0xFFFFFFFF, 0x9ABCDEF0};
    const std::vector<std::uint8_t> png = encodePng(pixels, 3, 2, 4);
    const std::vector<std::uint8_t> signature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    ASSERT_GT(png.size(), 8u);
    EXPECT_TRUE(std::equal(signature.begin(), signature.end(), png.begin()));

    const std::vector<Chunk> chunks = readChunks(png);
    ASSERT_EQ(chunks.size(), 3u);
    EXPECT_EQ(chunks[0].type, "IHDR");
    // Width 3, height 2, 8 bits per sample, colour type 2 (RGB without alpha), then the standard
    // compression and filter methods and no interlacing.
    EXPECT_EQ(chunks[0].data, (std::vector<std::uint8_t>{0, 0, 0, 3, 0, 0, 0, 2, 8, 2, 0, 0, 0}));
    EXPECT_EQ(chunks[1].type, "IDAT");
    EXPECT_EQ(chunks[2].type, "IEND");
    EXPECT_TRUE(chunks[2].data.empty());

    // Two rows of one filter byte and three RGB pixels make 20 bytes. The one spare byte lets a
    // slightly too long result fail the comparison below instead of just filling the buffer.
    std::vector<std::uint8_t> raw(2 * (1 + 3 * 3) + 1);
    uLongf rawSize = raw.size();
    ASSERT_EQ(uncompress(raw.data(), &rawSize, chunks[1].data.data(), chunks[1].data.size()), Z_OK);
    raw.resize(rawSize);
    EXPECT_EQ(raw, (std::vector<std::uint8_t>{0, 0xAA, 0, 0, 0, 0xAA, 0, 0, 0, 0xAA,  //
                                              0, 0xFF, 0xFF, 0x55, 0x55, 0x55, 0x55, 0xFF, 0xFF, 0xFF}));
}

TEST(Png, WritesTheEncodedBytesToTheFile) {
    std::vector<std::uint32_t> pixels(720 * 400);
    // The multiplication scatters the values so that neighbouring pixels differ and the image does
    // not shrink to almost nothing.
    for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = 0xFF000000u | static_cast<std::uint32_t>(i * 2654435761u >> 8);
    const auto path = std::filesystem::temp_directory_path() / ("mk_vga_png_test_" + std::to_string(::getpid()) + ".png");
    ASSERT_TRUE(writePng(path.string(), pixels.data(), 720, 400));
    std::ifstream in(path, std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::filesystem::remove(path);
    EXPECT_EQ(bytes, encodePng(pixels.data(), 720, 400));
    EXPECT_FALSE(writePng("/nonexistent-directory/x.png", pixels.data(), 720, 400));
}

}  // namespace
}  // namespace mk::vga
