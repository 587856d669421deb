/*
 * Draws the emulated text screen onto an SDL surface of any size and maps surface points back to
 * text cells. The renderer keeps a full-size picture in pixels_, and present copies to the surface
 * only the rectangles it reports as changed, while repaint blackens the surface and copies the
 * whole picture again. layoutFor alone decides where the picture lies, for drawing and for presses
 * alike, so a press lands on the cell seen under it. A surface that is new or has changed size
 * needs repaint, since present leaves unchanged parts and the border alone.
 */
#include "window/surface_presenter.hpp"

#include <SDL2/SDL_pixels.h>
#include <SDL2/SDL_rect.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace mk::window {

using vga::kScreenHeight;
using vga::kScreenWidth;
static_assert(kScreenWidth == kPictureWidth && kScreenHeight == kPictureHeight,
              "a press is taken on the picture the renderer draws");

namespace {

// The screen's size at the largest size of its shape that fits in
// width x height (at least 1 x 1).
WindowSize fittingSize(int width, int height) {
    // A side of 0 counts as 1, so the sides given back are never 0 and screenPixel can divide by
    // them.
    width = std::max(width, 1);
    height = std::max(height, 1);
    // Limited by the width when width / height <= 720 / 400.
    if (static_cast<long long>(width) * kScreenHeight <= static_cast<long long>(height) * kScreenWidth)
        return {width, std::max(1, static_cast<int>(static_cast<long long>(width) * kScreenHeight / kScreenWidth))};
    // Here the height is the limit: 2000 x 300 gives 540 x 300.
    return {std::max(1, static_cast<int>(static_cast<long long>(height) * kScreenWidth / kScreenHeight)), height};
}

// The first pixel (along one side, from the screen's edge on the surface)
// whose screen pixel is `source` or later, on a side of `shown` pixels
// showing `screen` pixels.
int firstShowing(int source, int shown, int screen) {
    // Rounded up, as the counterpart of screenPixel, which rounds down. With 600 pixels showing
    // 720, source 6 gives 5, and screenPixel(5) is 6 again.
    return static_cast<int>((static_cast<long long>(source) * shown + screen - 1) / screen);
}

int screenPixel(int shownPixel, int shown, int screen) {
    return static_cast<int>(static_cast<long long>(shownPixel) * screen / shown);
}

}  // namespace

// Whole multiples are centred: 1600 x 900 gives scale 2, a picture of 1440 x 800 at (80, 50). A
// surface too small for scale 1 gets scale 0, which tells copyRect to map pixels by proportion:
// 600 x 400 shows 600 x 333 at (0, 33).
Layout layoutFor(int width, int height) {
    const int scale = std::min(width / kScreenWidth, height / kScreenHeight);
    if (scale >= 1)
        return {scale, (width - kScreenWidth * scale) / 2, (height - kScreenHeight * scale) / 2,
                kScreenWidth * scale, kScreenHeight * scale};
    const WindowSize shown = fittingSize(width, height);
    return {0, (width - shown.width) / 2, (height - shown.height) / 2, shown.width, shown.height};
}

std::optional<TextCell> cellAtPixel(int width, int height, int columns, int x, int y) {
    if (x < 0 || y < 0 || x >= width || y >= height) return std::nullopt;
    const Layout layout = layoutFor(width, height);
    // Divided only once inside the screen, where both sides are positive.
    const int sx = x - layout.x, sy = y - layout.y;
    // The black border around the picture belongs to no cell.
    if (sx < 0 || sy < 0 || sx >= layout.width || sy >= layout.height) return std::nullopt;
    return cellAtPicturePixel(screenPixel(sx, layout.width, kScreenWidth),
                              screenPixel(sy, layout.height, kScreenHeight), columns);
}

// Rounding down keeps a point just outside the left or top edge outside: -0.4 becomes -1, where a
// plain cast would give 0. An empty extent gives -1 too, which cellAtPixel turns away.
int surfacePixel(double position, double extent, int surfacePixels) {
    if (extent <= 0) return -1;
    return static_cast<int>(std::floor(position * surfacePixels / extent));
}

WindowSize openingSize(int usableWidth, int usableHeight) {
    const int scale = std::min(usableWidth / kScreenWidth, usableHeight / kScreenHeight);
    // At most double size, however large the display: room for scale 3 still opens at 1440 x 800.
    if (scale >= 1) return {kScreenWidth * std::min(scale, 2), kScreenHeight * std::min(scale, 2)};
    return fittingSize(usableWidth, usableHeight);
}

// Opaque black, so a repaint before the first present shows a black screen.
SurfacePresenter::SurfacePresenter()
    : pixels_(static_cast<std::size_t>(kScreenWidth) * kScreenHeight, 0xFF000000u) {}

namespace {

// The renderer's pixels are 0xFFRRGGBB words: they go into these surfaces
// as they are.
bool takesRendererPixels(const SDL_Surface* surface) {
    const Uint32 f = surface->format->format;
    return f == SDL_PIXELFORMAT_ARGB8888 || f == SDL_PIXELFORMAT_RGB888;
}

// Holds the surface's lock for a scope, since the pixels of some surfaces may be touched only
// while locked. It can't be copied, as a copy would unlock a second time.
class Locked {
public:
    explicit Locked(SDL_Surface* s) : s_(s) {
        if (SDL_MUSTLOCK(s_)) SDL_LockSurface(s_);
    }
    ~Locked() {
        if (SDL_MUSTLOCK(s_)) SDL_UnlockSurface(s_);
    }
    Locked(const Locked&) = delete;
    Locked& operator=(const Locked&) = delete;

private:
    SDL_Surface* s_;
};

}  // namespace

// The caller holds the surface's lock. The result is the part written, in surface pixels.
SDL_Rect SurfacePresenter::copyRect(const vga::PixelRect& rect, SDL_Surface* surface) {
    const Layout layout = layoutFor(surface->w, surface->h);
    // The surface pixels that show the rectangle's screen pixels, clipped.
    const int x0 = std::max(0, layout.x + firstShowing(rect.x, layout.width, kScreenWidth));
    const int y0 = std::max(0, layout.y + firstShowing(rect.y, layout.height, kScreenHeight));
    const int x1 = std::min(surface->w, layout.x + firstShowing(rect.x + rect.w, layout.width, kScreenWidth));
    const int y1 = std::min(surface->h, layout.y + firstShowing(rect.y + rect.h, layout.height, kScreenHeight));
    // A shrunken picture skips some screen pixels: with 600 showing 720, column 5 alone starts and
    // ends at 5, so nothing is drawn and present drops the rectangle.
    if (x1 <= x0 || y1 <= y0) return {0, 0, 0, 0};
    const int w = x1 - x0;
    const bool direct = takesRendererPixels(surface);
    if (!direct) scratch_.resize(static_cast<std::size_t>(w));

    auto* base = static_cast<std::uint8_t*>(surface->pixels);
    for (int y = y0; y < y1; ++y) {
        const int sourceRow = screenPixel(y - layout.y, layout.height, kScreenHeight);
        const std::uint32_t* source = pixels_.data() + static_cast<std::size_t>(sourceRow) * kScreenWidth;
        std::uint32_t* row = direct ? reinterpret_cast<std::uint32_t*>(base + static_cast<std::size_t>(y) * surface->pitch) + x0
                                    : scratch_.data();
        // A row that shows the same screen row as the one above is its copy.
        if (direct && y > y0 && screenPixel(y - 1 - layout.y, layout.height, kScreenHeight) == sourceRow) {
            // The row above was written by this same call, which is why the first row never takes
            // this way.
            std::memcpy(row, reinterpret_cast<std::uint32_t*>(base + static_cast<std::size_t>(y - 1) * surface->pitch) + x0,
                        static_cast<std::size_t>(w) * sizeof(std::uint32_t));
            continue;
        }
        if (layout.scale >= 1) {
            const int k = layout.scale;
            // At scale 2 with the picture at x = 80, surface columns 96 and 97 both show screen
            // column 8.
            for (int x = x0; x < x1; ++x) row[x - x0] = source[(x - layout.x) / k];
        } else {
            for (int x = x0; x < x1; ++x) row[x - x0] = source[screenPixel(x - layout.x, layout.width, kScreenWidth)];
        }
        // Other formats are built row by row in scratch_ and converted into place.
        if (!direct)
            SDL_ConvertPixels(w, 1, SDL_PIXELFORMAT_ARGB8888, scratch_.data(), w * 4, surface->format->format,
                              base + static_cast<std::size_t>(y) * surface->pitch +
                                  static_cast<std::size_t>(x0) * surface->format->BytesPerPixel,
                              surface->pitch);
    }
    return {x0, y0, w, y1 - y0};
}

std::vector<SDL_Rect> SurfacePresenter::present(const DisplayMemory& memory, const vga::ScreenState& state,
                                                SDL_Surface* surface) {
    const auto changed = renderer_.render(memory, state, {pixels_.data(), kScreenWidth});
    std::vector<SDL_Rect> out;
    // With nothing changed the surface is not even locked.
    if (changed.empty()) return out;
    Locked lock(surface);
    out.reserve(changed.size());
    for (const auto& rect : changed) {
        const SDL_Rect r = copyRect(rect, surface);
        if (r.w > 0) out.push_back(r);
    }
    return out;
}

std::vector<SDL_Rect> SurfacePresenter::repaint(SDL_Surface* surface) {
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
    {
        Locked lock(surface);
        copyRect({0, 0, kScreenWidth, kScreenHeight}, surface);
    }
    // The whole surface, because the fill touched the border as well.
    return {SDL_Rect{0, 0, surface->w, surface->h}};
}

}  // namespace mk::window
