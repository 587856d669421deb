// The window's picture: the VGA text screen drawn by the cell renderer into
// a 720 x 400 buffer of its own, enlarged by a whole number (or made smaller
// in a window smaller than that) and centred on black in an SDL surface (the window's, or any plain surface). Only the
// cells that changed are copied; the rectangles returned are the parts of
// the surface to show.
#pragma once

#include <SDL2/SDL_surface.h>

#include <optional>
#include <vector>

#include "host/screen_cell.hpp"
#include "vga/text_renderer.hpp"

namespace mk::window {

// Where the screen sits in a window of the given size, centred: enlarged by
// the largest whole scale at which 720 x 400 fits; in a window smaller than
// that, made smaller to fit whole, its sides in the ratio 720 : 400 (scale
// 0). `width` and `height` are the screen's size on the window, at least 1
// pixel each. A surface pixel inside shows the screen's pixel
// ((x - layout.x) * 720 / width, (y - layout.y) * 400 / height).
struct Layout {
    int scale = 1;
    int x = 0;
    int y = 0;
    int width = vga::kScreenWidth;
    int height = vga::kScreenHeight;
    bool operator==(const Layout&) const = default;
};
Layout layoutFor(int width, int height);

// The cell under pixel (x, y) of a surface of width x height that shows the
// screen where layoutFor puts it: on the screen of `columns` columns (80
// cells of 9 pixels, or 40 of 18), 25 rows of 16, each enlarged by the
// layout's scale. None on the black around the screen or off the surface.
std::optional<TextCell> cellAtPixel(int width, int height, int columns, int x, int y);

// A pointer's place along one side of the window as a pixel of the surface
// drawn into it. `position` is in the window's coordinates out of `extent`
// (the mouse: the window's size in SDL's window coordinates; a touch: its
// normalised place out of 1); `surfacePixels` is the surface's size along
// that side, which on a high-density display exceeds the window's
// coordinates. A place before the window gives a negative pixel.
int surfacePixel(double position, double extent, int surfacePixels);

// The size a new window opens at on a display area of this size: the
// screen at scale 2, or 1 when that does not fit, or on a display smaller
// than 720 x 400 the largest size of the screen's shape that fits.
struct WindowSize {
    int width = 0;
    int height = 0;
    bool operator==(const WindowSize&) const = default;
};
WindowSize openingSize(int usableWidth, int usableHeight);

class SurfacePresenter {
public:
    SurfacePresenter();

    // Draws the cells whose look changed and copies them into `surface`;
    // returns the changed rectangles of the surface (clipped to it).
    std::vector<SDL_Rect> present(const DisplayMemory& memory, const vga::ScreenState& state,
                                  SDL_Surface* surface);
    // Paints all of `surface`: black around the screen and the whole screen
    // as last drawn (after a resize, an expose or a new surface). Returns the
    // one rectangle covering the surface.
    std::vector<SDL_Rect> repaint(SDL_Surface* surface);

    const vga::TextRenderer& renderer() const { return renderer_; }
    // The screen as last drawn, 720 x 400.
    const std::vector<std::uint32_t>& pixels() const { return pixels_; }

private:
    SDL_Rect copyRect(const vga::PixelRect& rect, SDL_Surface* surface);

    vga::TextRenderer renderer_;
    std::vector<std::uint32_t> pixels_;
    std::vector<std::uint32_t> scratch_;  // scaled pixels for surfaces of other formats
};

}  // namespace mk::window
