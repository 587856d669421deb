// The page test's view of a screen read back from the page, made with the
// program's own code: a screen file is the 2000 cells as character and
// attribute bytes, then the width (40 or 80), monochrome (0/1) and the
// cursor's visibility, row and column, one byte each.
//
//   web_screen_tool fixture SCREEN       the screen as a test fixture's text
//   web_screen_tool render SCREEN OUT    the renderer's drawing: four RGBA
//                                        720x400 images, one per blink phase
//                                        of characters and cursor (on/on,
//                                        on/off, off/on, off/off)
//   web_screen_tool render SCREEN OUT W H  the same, each reduced to W x H
//                                        by the page's line-keeping reduction
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <vector>

#include "headless/headless_console.hpp"
#include "support/test_game.hpp"
#include "vga/text_renderer.hpp"
#include "web/page_screen.hpp"

namespace {

struct Screen {
    mk::DisplayMemory memory{};
    int width = 80;
    bool monochrome = false;
    bool cursorVisible = false;
    int cursorRow = 1;
    int cursorColumn = 1;
};

bool readScreen(const char* path, Screen& screen) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), {});
    if (bytes.size() != 2 * mk::kCells + 5) return false;
    for (int i = 0; i < mk::kCells; ++i) screen.memory[i] = {bytes[2 * i], bytes[2 * i + 1]};
    const unsigned char* tail = bytes.data() + 2 * mk::kCells;
    screen.width = tail[0];
    screen.monochrome = tail[1] != 0;
    screen.cursorVisible = tail[2] != 0;
    screen.cursorRow = tail[3];
    screen.cursorColumn = tail[4];
    return screen.width == 40 || screen.width == 80;
}

}  // namespace

int main(int argc, char** argv) {
    Screen screen;
    if (argc < 3 || !readScreen(argv[2], screen)) {
        std::cerr << "usage: web_screen_tool fixture|render SCREEN [OUT]\n";
        return 2;
    }
    const std::string command = argv[1];
    if (command == "fixture") {
        mk::HeadlessConsole con(screen.monochrome);
        con.setTextMode(screen.width);
        con.copyScreenIn(screen.memory);
        std::cout << mk::test::renderScreen(con);
        return 0;
    }
    if (command == "render" && (argc == 4 || argc == 6)) {
        const int w = argc == 6 ? std::atoi(argv[4]) : mk::vga::kScreenWidth;
        const int h = argc == 6 ? std::atoi(argv[5]) : mk::vga::kScreenHeight;
        if (w < 1 || h < 1 || w > mk::vga::kScreenWidth || h > mk::vga::kScreenHeight) return 2;
        std::vector<std::uint32_t> reducedArgb(static_cast<std::size_t>(w) * h);
        std::vector<std::uint8_t> reduced(reducedArgb.size() * 4);
        std::ofstream out(argv[3], std::ios::binary);
        std::vector<std::uint32_t> argb(mk::vga::kScreenWidth * mk::vga::kScreenHeight);
        std::vector<std::uint8_t> rgba(argb.size() * 4);
        for (const bool blinkOn : {true, false}) {
            for (const bool cursorOn : {true, false}) {
                mk::vga::ScreenState state;
                state.width = screen.width;
                state.monochrome = screen.monochrome;
                state.blinkOn = blinkOn;
                state.cursor = {screen.cursorVisible, screen.cursorRow, screen.cursorColumn, cursorOn};
                mk::vga::TextRenderer renderer;
                renderer.render(screen.memory, state, {argb.data(), mk::vga::kScreenWidth});
                // Spelled out here rather than through the page's own copy,
                // so that a fault there shows.
                for (std::size_t i = 0; i < argb.size(); ++i) {
                    rgba[4 * i] = static_cast<std::uint8_t>(argb[i] >> 16);
                    rgba[4 * i + 1] = static_cast<std::uint8_t>(argb[i] >> 8);
                    rgba[4 * i + 2] = static_cast<std::uint8_t>(argb[i]);
                    rgba[4 * i + 3] = 0xFF;
                }
                if (argc == 6) {
                    mk::web::reduceKeepingLines(argb.data(), mk::web::kArgbColours, screen.memory, state, w, h,
                                                reducedArgb.data());
                    for (std::size_t i = 0; i < reducedArgb.size(); ++i) {
                        reduced[4 * i] = static_cast<std::uint8_t>(reducedArgb[i] >> 16);
                        reduced[4 * i + 1] = static_cast<std::uint8_t>(reducedArgb[i] >> 8);
                        reduced[4 * i + 2] = static_cast<std::uint8_t>(reducedArgb[i]);
                        reduced[4 * i + 3] = 0xFF;
                    }
                    out.write(reinterpret_cast<const char*>(reduced.data()), static_cast<std::streamsize>(reduced.size()));
                    continue;
                }
                out.write(reinterpret_cast<const char*>(rgba.data()), static_cast<std::streamsize>(rgba.size()));
            }
        }
        return out ? 0 : 1;
    }
    std::cerr << "usage: web_screen_tool fixture|render SCREEN [OUT]\n";
    return 2;
}
