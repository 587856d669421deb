// The window's drawing cost at scale 2 (1440 x 800): the whole screen drawn
// and copied into the surface, and one changed cell.
#include <benchmark/benchmark.h>

#include <SDL2/SDL.h>

#include "window/surface_presenter.hpp"

namespace {

// Characters run from 33 to 232 and attributes from 1 to 127, so the blink bit stays clear.
// Raising salt by one changes the character in every cell: cell 0 holds 33 with salt 0 and 34 with
// salt 1.
mk::DisplayMemory fullScreen(std::uint8_t salt) {
    mk::DisplayMemory m{};
    for (int i = 0; i < mk::kCells; ++i)
        m[static_cast<std::size_t>(i)] = {static_cast<std::uint8_t>(33 + (i * 7 + salt) % 200),
                                          static_cast<std::uint8_t>(((i + salt) % 127) | 0x01)};
    return m;
}

void BM_FullRedrawScale2(benchmark::State& state) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 1440, 800, 32, SDL_PIXELFORMAT_RGB888);
    mk::window::SurfacePresenter presenter;
    const mk::DisplayMemory a = fullScreen(0), b = fullScreen(1);
    mk::vga::ScreenState screen;
    bool flip = false;
    for (auto _ : state) {
        // Alternating two screens that differ everywhere leaves no cell unchanged between calls.
        benchmark::DoNotOptimize(presenter.present(flip ? a : b, screen, s));
        flip = !flip;
    }
    SDL_FreeSurface(s);
}
BENCHMARK(BM_FullRedrawScale2)->Unit(benchmark::kMicrosecond);

void BM_OneCellScale2(benchmark::State& state) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 1440, 800, 32, SDL_PIXELFORMAT_RGB888);
    mk::window::SurfacePresenter presenter;
    mk::DisplayMemory m = fullScreen(0);
    mk::vga::ScreenState screen;
    // The first full drawing happens before the timed loop, so that it is not counted.
    presenter.present(m, screen, s);
    bool flip = false;
    for (auto _ : state) {
        // Cell 1000 starts as 33, so even the first 'O' is a change, and each later pass swaps the
        // letter again.
        m[1000].ch = flip ? 'X' : 'O';
        benchmark::DoNotOptimize(presenter.present(m, screen, s));
        flip = !flip;
    }
    SDL_FreeSurface(s);
}
BENCHMARK(BM_OneCellScale2)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
