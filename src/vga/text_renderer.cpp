/*
 * Each cell of display memory is reduced to a Look, the few values that decide its pixels, and
 * compared with the Look remembered for that position. Only differing cells are drawn into the
 * target, and the rectangles returned tell the caller what to copy, for instance through
 * scaleRect. Blink phases, cursor moves and text changes therefore all take the same path. A Look
 * holds colour numbers, not pixel words, so after a change of `colours` or of the buffer itself
 * the caller must call invalidate().
 */
#include "vga/text_renderer.hpp"

#include "vga/font.hpp"
#include "vga/palette.hpp"

namespace mk::vga {
namespace {

constexpr int kGrey = 7;
constexpr int kBrightWhite = 15;
constexpr int kBlack = 0;

bool isBlank(std::uint8_t ch) { return ch == 0x00 || ch == 0x20 || ch == 0xFF; }

// The line-drawing range whose eighth pixel column continues into the ninth.
bool extendsRight(std::uint8_t ch) { return ch >= 0xC0 && ch <= 0xDF; }

// Leaves the current phase out, so a cell counts as blinking while it is hidden too. Blanks and
// characters in their own background colour look the same in both phases and do not count.
bool blinks(Cell cell) {
    const int fg = cell.attr & 0x0F;
    const int bg = (cell.attr >> 4) & 0x07;
    return (cell.attr & 0x80) != 0 && !isBlank(cell.ch) && fg != bg;
}

// Writes all pixels of one cell, background included, so nothing of the former character remains.
// `x0` and `y0` are target pixels, with `x0` already doubled on the 40-column screen.
void drawCell(const TextRenderer::Look& look, int x0, int y0, int doubling, PixelTarget target) {
    const std::uint32_t fg = target.colours ? target.colours[look.foreground & 0x0F] : paletteArgb(look.foreground);
    const std::uint32_t bg = target.colours ? target.colours[look.background & 0x0F] : paletteArgb(look.background);
    // Indexed by a pixel's bit: 0 background, 1 foreground.
    const std::uint32_t colour[2] = {bg, fg};
    const Glyph& g = glyph(look.ch);
    // A glyph row 0x81 becomes 0x102, ninth column empty; for a character that extends right it
    // becomes 0x103, so horizontal lines join the next cell.
    const unsigned ninth = extendsRight(look.ch) ? 1U : 0U;
    std::uint32_t* out = target.pixels + static_cast<std::ptrdiff_t>(y0) * target.stride + x0;
    for (int line = 0; line < kCellHeight; ++line, out += target.stride) {
        const bool underline = look.cursor && line >= kCursorFirstLine && line <= kCursorLastLine;
        // The nine columns' pixels, the leftmost in bit 8: the glyph's
        // eight, and the ninth as the eighth where the character reaches
        // into it.
        const unsigned bits = underline ? 0x1FFU : (unsigned{g[line]} << 1) | (ninth & g[line]);
        if (doubling == 1) {
            for (int column = 0; column < 9; ++column) out[column] = colour[(bits >> (8 - column)) & 1];
        } else {
            for (int column = 0; column < 9; ++column) {
                const std::uint32_t c = colour[(bits >> (8 - column)) & 1];
                out[2 * column] = c;
                out[2 * column + 1] = c;
            }
        }
    }
}

}  // namespace

// Attribute 0x9E is yellow on blue, blinking: bits 0-3 give 14, bits 4-6 give 1, bit 7 the blink.
// In the off phase its look is character 0, foreground 0, background 1.
TextRenderer::Look TextRenderer::lookOf(Cell cell, const ScreenState& state, bool cursorHere) {
    const int fg = cell.attr & 0x0F;
    const int bg = (cell.attr >> 4) & 0x07;
    const bool hidden = isBlank(cell.ch) || fg == bg || ((cell.attr & 0x80) != 0 && !state.blinkOn);
    TextRenderer::Look look;
    if (state.monochrome) {
        // Any background is reverse video; a bright foreground is bright
        // white (a bright reverse cell is black on bright white).
        const int shade = fg >= 8 && !hidden ? kBrightWhite : kGrey;
        const bool reverse = bg != 0;
        look.foreground = static_cast<std::uint8_t>(reverse ? kBlack : shade);
        look.background = static_cast<std::uint8_t>(reverse ? shade : kBlack);
    } else {
        look.foreground = static_cast<std::uint8_t>(fg);
        look.background = static_cast<std::uint8_t>(bg);
    }
    look.ch = hidden ? 0 : cell.ch;
    look.cursor = cursorHere;
    // With no glyph and no underline the foreground is never seen. Setting it to 0 makes such
    // cells compare equal, so a space going from attribute 0x07 to 0x0F is not redrawn. Under the
    // cursor it is kept, as the underline is drawn in it.
    if (hidden && !cursorHere) look.foreground = 0;
    return look;
}

std::vector<PixelRect> TextRenderer::render(const DisplayMemory& memory, const ScreenState& state,
                                            PixelTarget target) {
    // Any width but 40 is taken as 80; both fill 720 pixels, as 80 x 9 or 40 x 18.
    const int width = state.width == 40 ? 40 : 80;
    const int doubling = width == 40 ? 2 : 1;
    const int cellWidth = 9 * doubling;
    // Another width puts the same index at another place on screen, so the remembered looks no
    // longer apply.
    const bool full = !valid_ || drawnWidth_ != width;
    const CursorState& cursor = state.cursor;
    const bool cursorShown = cursor.visible && cursor.on && cursor.row >= 1 && cursor.row <= kRows &&
                             cursor.column >= 1 && cursor.column <= width;
    // Row 2, column 5 of 80 gives 84; -1 matches no cell, so a hidden or out-of-range cursor is
    // drawn nowhere.
    const int cursorIndex = cursorShown ? (cursor.row - 1) * width + (cursor.column - 1) : -1;

    std::vector<PixelRect> changed;
    hasBlinking_ = false;
    for (int row = 0; row < kRows; ++row) {
        bool extending = false;  // the previous cell of this row was drawn
        for (int column = 0; column < width; ++column) {
            const int i = row * width + column;
            // Done before unchanged cells are skipped, since they may blink too.
            hasBlinking_ = hasBlinking_ || blinks(memory[i]);
            const Look look = lookOf(memory[i], state, i == cursorIndex);
            if (!full && look == drawn_[i]) {
                extending = false;
                continue;
            }
            drawn_[i] = look;
            const int x = column * cellWidth;
            const int y = row * kCellHeight;
            drawCell(look, x, y, doubling, target);
            if (extending) {
                // `extending` is true only after a push in this same row, so back() exists and a
                // rectangle never spans rows.
                changed.back().w += cellWidth;
            } else {
                changed.push_back({x, y, cellWidth, kCellHeight});
                extending = true;
            }
        }
    }
    valid_ = true;
    drawnWidth_ = width;
    return changed;
}

// A 9 x 16 cell at (9, 16) with factor 2 fills 18 x 32 pixels at (18, 32).
void scaleRect(const std::uint32_t* source, int sourceStride, PixelRect rect, std::uint32_t* dest, int destStride,
               int factor) {
    for (int y = rect.y; y < rect.y + rect.h; ++y) {
        const std::uint32_t* in = source + static_cast<std::ptrdiff_t>(y) * sourceStride;
        std::uint32_t* first = dest + static_cast<std::ptrdiff_t>(y) * factor * destStride + rect.x * factor;
        std::uint32_t* out = first;
        for (int x = rect.x; x < rect.x + rect.w; ++x) {
            for (int k = 0; k < factor; ++k) *out++ = in[x];
        }
        // The first enlarged row is complete by now and is repeated below itself; with factor 1
        // there is nothing to repeat.
        for (int k = 1; k < factor; ++k) {
            std::uint32_t* copy = first + static_cast<std::ptrdiff_t>(k) * destStride;
            for (int n = 0; n < rect.w * factor; ++n) copy[n] = first[n];
        }
    }
}

}  // namespace mk::vga
