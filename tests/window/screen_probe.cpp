// Looks at a screenshot of the game's window (an X window dump from xwd)
// with the window's own renderer: draws the cells the screen is expected to
// show, places them as the window does and compares them pixel by pixel.
//
//   mk_screen_probe expect SHOT.xwd WIDTH ROW COLUMN FG BG TEXT [mono]
//       0 when the cells from ROW, COLUMN show TEXT (UTF-8) in FG on BG on
//       the WIDTH-column screen; a foreground 16..31 blinks and may be in
//       either phase. 1 when they do not, 2 on a broken dump.
//   mk_screen_probe png SHOT.xwd OUT.png
//       The dump as a PNG, to look at.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "console/cp437.hpp"
#include "vga/png.hpp"
#include "vga/text_renderer.hpp"
#include "window/surface_presenter.hpp"

namespace {

struct Shot {
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels;  // 0xFFRRGGBB
};

std::uint32_t be32(const std::uint8_t* p) {
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}

int shiftOf(std::uint32_t mask) {
    int s = 0;
    while (mask && !(mask & 1)) {
        mask >>= 1;
        ++s;
    }
    return s;
}

bool readXwd(const std::string& path, Shot& shot) {
    std::ifstream in(path, std::ios::binary);
    std::vector<std::uint8_t> data((std::istreambuf_iterator<char>(in)), {});
    if (data.size() < 100) return false;
    auto field = [&](int i) { return be32(&data[static_cast<std::size_t>(i) * 4]); };
    const std::uint32_t headerSize = field(0), format = field(2), width = field(4), height = field(5),
                        byteOrder = field(7), bitsPerPixel = field(11), bytesPerLine = field(12),
                        redMask = field(14), greenMask = field(15), blueMask = field(16), colours = field(19);
    if (format != 2 || bitsPerPixel != 32) return false;
    const std::size_t image = headerSize + static_cast<std::size_t>(colours) * 12;
    if (data.size() < image + static_cast<std::size_t>(bytesPerLine) * height) return false;
    shot.width = static_cast<int>(width);
    shot.height = static_cast<int>(height);
    shot.pixels.resize(static_cast<std::size_t>(width) * height);
    for (std::uint32_t y = 0; y < height; ++y) {
        for (std::uint32_t x = 0; x < width; ++x) {
            const std::uint8_t* p = &data[image + static_cast<std::size_t>(y) * bytesPerLine + x * 4];
            const std::uint32_t v = byteOrder == 0 ? (std::uint32_t(p[3]) << 24) | (std::uint32_t(p[2]) << 16) |
                                                         (std::uint32_t(p[1]) << 8) | p[0]
                                                   : be32(p);
            const std::uint32_t r = (v & redMask) >> shiftOf(redMask), g = (v & greenMask) >> shiftOf(greenMask),
                                b = (v & blueMask) >> shiftOf(blueMask);
            shot.pixels[static_cast<std::size_t>(y) * width + x] = 0xFF000000u | (r << 16) | (g << 8) | b;
        }
    }
    return true;
}

// The cells drawn by the renderer, at the window's scale and place,
// compared with the shot.
bool cellsMatch(const Shot& shot, int width, int row, int column, const std::string& text, int fg, int bg,
                bool mono, bool blinkOn) {
    mk::DisplayMemory memory{};
    const std::uint8_t attr = mk::makeAttribute(fg, bg);
    for (std::size_t i = 0; i < text.size(); ++i)
        memory[static_cast<std::size_t>((row - 1) * width + column - 1) + i] =
            mk::Cell{static_cast<std::uint8_t>(text[i]), attr};
    mk::vga::ScreenState state;
    state.width = width;
    state.monochrome = mono;
    state.blinkOn = blinkOn;
    std::vector<std::uint32_t> drawn(static_cast<std::size_t>(mk::vga::kScreenWidth) * mk::vga::kScreenHeight);
    mk::vga::TextRenderer renderer;
    renderer.render(memory, state, {drawn.data(), mk::vga::kScreenWidth});

    const mk::window::Layout layout = mk::window::layoutFor(shot.width, shot.height);
    const int cellWidth = width == 40 ? 18 : 9;
    const int x0 = (column - 1) * cellWidth, x1 = x0 + static_cast<int>(text.size()) * cellWidth;
    const int y0 = (row - 1) * mk::vga::kCellHeight, y1 = y0 + mk::vga::kCellHeight;
    for (int y = y0 * layout.scale; y < y1 * layout.scale; ++y) {
        for (int x = x0 * layout.scale; x < x1 * layout.scale; ++x) {
            const int sx = layout.x + x, sy = layout.y + y;
            if (sx < 0 || sy < 0 || sx >= shot.width || sy >= shot.height) return false;
            const std::uint32_t want = drawn[static_cast<std::size_t>(y / layout.scale) * mk::vga::kScreenWidth +
                                             x / layout.scale];
            if (shot.pixels[static_cast<std::size_t>(sy) * shot.width + sx] != want) return false;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    Shot shot;
    if (args.size() == 3 && args[0] == "png") {
        if (!readXwd(args[1], shot)) return 2;
        return mk::vga::writePng(args[2], shot.pixels.data(), shot.width, shot.height) ? 0 : 2;
    }
    if ((args.size() == 8 || args.size() == 9) && args[0] == "expect") {
        if (!readXwd(args[1], shot)) {
            std::cerr << "mk_screen_probe: cannot read " << args[1] << "\n";
            return 2;
        }
        const int width = std::stoi(args[2]), row = std::stoi(args[3]), column = std::stoi(args[4]),
                  fg = std::stoi(args[5]), bg = std::stoi(args[6]);
        const std::string text = mk::utf8ToCp437(args[7]);
        const bool mono = args.size() == 9 && args[8] == "mono";
        const bool match = cellsMatch(shot, width, row, column, text, fg, bg, mono, true) ||
                           (fg >= 16 && cellsMatch(shot, width, row, column, text, fg, bg, mono, false));
        return match ? 0 : 1;
    }
    std::cerr << "usage: mk_screen_probe expect SHOT.xwd WIDTH ROW COLUMN FG BG TEXT [mono]\n"
                 "       mk_screen_probe png SHOT.xwd OUT.png\n";
    return 2;
}
