// The SDL module's entry point, the only symbol the module shows the
// program: the window front end and the SDL tone player.
#include <memory>

#include "sdl_module/sdl_module.hpp"
#include "sound/sdl_tone_player.hpp"
#include "window/window_console.hpp"

namespace mk {
namespace {

std::unique_ptr<Console> openWindow(bool monochrome, const char* className) {
    return std::make_unique<WindowConsole>(monochrome, className);
}

// Nothing thrown here crosses into the program, which would count it among
// its exceptions in flight for good: no player is the program's silence.
std::unique_ptr<TonePlayer> makeTonePlayer() noexcept {
    try {
        return makeSdlTonePlayer();
    } catch (...) {
        return nullptr;
    }
}

constexpr SdlModule kModule{&openWindow, &makeTonePlayer};

}  // namespace
}  // namespace mk

extern "C" __attribute__((visibility("default"))) const mk::SdlModule* MK_SDL_MODULE_ENTRY() {
    return &mk::kModule;
}
