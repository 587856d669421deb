// What the SDL module offers the program: the window front end and the SDL
// tone player, behind one entry point. The module is loaded only when one
// of them is wanted, so that a start that opens no window and plays no
// tone maps no SDL, X11 or sound library at all.
#pragma once

#include <memory>

// The entry point's name carries the program's version and the table's
// layout number (MK_SDL_MODULE_ENTRY, set by the build): a module of
// another build is refused by the loader instead of being called.
#ifndef MK_SDL_MODULE_ENTRY
#error "MK_SDL_MODULE_ENTRY names the SDL module's entry point"
#endif

namespace mk {

class Console;
class TonePlayer;

struct SdlModule {
    // Opens the window front end; throws a std::runtime_error whose message
    // says in one Dutch line why no window can be opened. The console's
    // waits throw ProgramTerminated as every console's do.
    std::unique_ptr<Console> (*openWindow)(bool monochrome, const char* className);
    // The tone player on SDL's audio (see makeSdlTonePlayer).
    std::unique_ptr<TonePlayer> (*makeTonePlayer)();
};

}  // namespace mk

// The entry point: the module's table, which lives as long as the module.
extern "C" const mk::SdlModule* MK_SDL_MODULE_ENTRY();
