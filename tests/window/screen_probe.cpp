// Looks at the game's window on an X server with the window's own
// renderer: draws the cells the screen is expected to
// show, places them as the window does and compares them pixel by pixel.
//
//   mk_screen_probe expect WINDOW WIDTH ROW COLUMN FG BG TEXT [mono]
//       0 when the cells from ROW, COLUMN show TEXT (UTF-8) in FG on BG on
//       the WIDTH-column screen; a foreground 16..31 blinks and may be in
//       either phase. 1 when they do not, 2 when the window cannot be read.
//   mk_screen_probe png WINDOW OUT.png
//       The window's contents as a PNG, to look at.
//   mk_screen_probe close WINDOW
//       Asks the window to close, as a window manager's close button does.
//   mk_screen_probe point WINDOW WIDTH ROW COLUMN [first|middle|last]
//       Prints "X Y", the place in the window (as xdotool's mousemove
//       --window takes it) of the first, middle (default) or last pixel of
//       cell ROW, COLUMN of the WIDTH-column screen, as the window places the
//       screen at its present size.
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "console/cp437.hpp"
#include "vga/png.hpp"
#include "vga/text_renderer.hpp"
#include "window/surface_presenter.hpp"

namespace {

struct Shot {
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels;  // 0xFFRRGGBB
};

int shiftOf(unsigned long mask) {
    int s = 0;
    while (mask && !(mask & 1)) {
        mask >>= 1;
        ++s;
    }
    return s;
}

// The window's contents as they are on the X server now.
bool grab(Display* display, Window window, Shot& shot) {
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes)) return false;
    XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(attributes.width),
                              static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    if (!image) return false;
    shot.width = attributes.width;
    shot.height = attributes.height;
    shot.pixels.resize(static_cast<std::size_t>(shot.width) * shot.height);
    const int rs = shiftOf(image->red_mask), gs = shiftOf(image->green_mask), bs = shiftOf(image->blue_mask);
    for (int y = 0; y < shot.height; ++y) {
        for (int x = 0; x < shot.width; ++x) {
            const unsigned long v = XGetPixel(image, x, y);
            const std::uint32_t r = static_cast<std::uint32_t>((v & image->red_mask) >> rs),
                                g = static_cast<std::uint32_t>((v & image->green_mask) >> gs),
                                b = static_cast<std::uint32_t>((v & image->blue_mask) >> bs);
            shot.pixels[static_cast<std::size_t>(y) * shot.width + x] = 0xFF000000u | (r << 16) | (g << 8) | b;
        }
    }
    XDestroyImage(image);
    return true;
}

// Asks the window to close as a window manager's close button does.
void askToClose(Display* display, Window window) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    XFlush(display);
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
    // Every window pixel that shows a pixel of the cells (one each, or
    // several at a whole scale, or some of them on a window made smaller).
    auto firstShowing = [](int source, int shown, int screen) {
        return static_cast<int>((static_cast<long long>(source) * shown + screen - 1) / screen);
    };
    auto screenPixel = [](int at, int shown, int screen) {
        return static_cast<int>(static_cast<long long>(at) * screen / shown);
    };
    const int W = mk::vga::kScreenWidth, H = mk::vga::kScreenHeight;
    for (int y = firstShowing(y0, layout.height, H); y < firstShowing(y1, layout.height, H); ++y) {
        for (int x = firstShowing(x0, layout.width, W); x < firstShowing(x1, layout.width, W); ++x) {
            const int sx = layout.x + x, sy = layout.y + y;
            if (sx < 0 || sy < 0 || sx >= shot.width || sy >= shot.height) return false;
            const std::uint32_t want = drawn[static_cast<std::size_t>(screenPixel(y, layout.height, H)) * W +
                                             screenPixel(x, layout.width, W)];
            if (shot.pixels[static_cast<std::size_t>(sy) * shot.width + sx] != want) return false;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() < 2) {
        std::cerr << "usage: mk_screen_probe expect WINDOW WIDTH ROW COLUMN FG BG TEXT [mono]\n"
                     "       mk_screen_probe png WINDOW OUT.png\n"
                     "       mk_screen_probe close WINDOW\n"
                     "       mk_screen_probe destroy WINDOW\n"
                     "       mk_screen_probe point WINDOW WIDTH ROW COLUMN [first|middle|last]\n";
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::cerr << "mk_screen_probe: no display\n";
        return 2;
    }
    const Window window = static_cast<Window>(std::stoul(args[1], nullptr, 0));
    Shot shot;
    int result = 2;
    if (args[0] == "close" && args.size() == 2) {
        askToClose(display, window);
        result = 0;
    } else if (args[0] == "destroy" && args.size() == 2) {
        // As a misbehaving window manager or a tool may: another client's
        // XDestroyWindow on the game's window.
        XDestroyWindow(display, window);
        XSync(display, False);
        result = 0;
    } else if (args[0] == "png" && args.size() == 3) {
        if (grab(display, window, shot))
            result = mk::vga::writePng(args[2], shot.pixels.data(), shot.width, shot.height) ? 0 : 2;
    } else if (args[0] == "point" && (args.size() == 5 || args.size() == 6)) {
        XWindowAttributes attributes;
        const std::string where = args.size() == 6 ? args[5] : "middle";
        if (XGetWindowAttributes(display, window, &attributes) &&
            (where == "first" || where == "middle" || where == "last")) {
            const mk::window::Layout layout = mk::window::layoutFor(attributes.width, attributes.height);
            const int width = std::stoi(args[2]), row = std::stoi(args[3]), column = std::stoi(args[4]);
            // The cell's first and last window pixels along each side.
            const int W = mk::vga::kScreenWidth, H = mk::vga::kScreenHeight;
            auto firstShowing = [](int source, int shown, int screen) {
                return static_cast<int>((static_cast<long long>(source) * shown + screen - 1) / screen);
            };
            const int cellWidth = width == 40 ? 18 : 9;
            const int left = firstShowing((column - 1) * cellWidth, layout.width, W);
            const int right = firstShowing(column * cellWidth, layout.width, W) - 1;
            const int top = firstShowing((row - 1) * 16, layout.height, H);
            const int bottom = firstShowing(row * 16, layout.height, H) - 1;
            const int x = where == "first" ? left : where == "last" ? right : (left + right + 1) / 2;
            const int y = where == "first" ? top : where == "last" ? bottom : (top + bottom + 1) / 2;
            std::cout << layout.x + x << ' ' << layout.y + y << '\n';
            result = 0;
        }
    } else if (args[0] == "expect" && (args.size() == 8 || args.size() == 9)) {
        if (grab(display, window, shot)) {
            const int width = std::stoi(args[2]), row = std::stoi(args[3]), column = std::stoi(args[4]),
                      fg = std::stoi(args[5]), bg = std::stoi(args[6]);
            const std::string text = mk::utf8ToCp437(args[7]);
            const bool mono = args.size() == 9 && args[8] == "mono";
            const bool match = cellsMatch(shot, width, row, column, text, fg, bg, mono, true) ||
                               (fg >= 16 && cellsMatch(shot, width, row, column, text, fg, bg, mono, false));
            result = match ? 0 : 1;
        }
    }
    XCloseDisplay(display);
    return result;
}
