// The SDL module loaded into the program: found beside the program (the
// build tree) or in its private library directory, found from where the
// program itself is (/proc/self/exe), so an installed tree may be moved.
#pragma once

#include <memory>
#include <string>

#include "sdl_module/lazy_tone_player.hpp"
#include "sdl_module/sdl_module.hpp"

namespace mk {

class SdlLibrary {
public:
    // Loads the module (and with it SDL); null, with the loader's reason in
    // `why`, when it cannot be loaded: missing, SDL missing, or a module of
    // another version.
    static std::unique_ptr<SdlLibrary> load(std::string& why);
    // The module stays mapped to the program's end (SDL's threads and exit
    // handlers may still run its code).
    ~SdlLibrary();
    SdlLibrary(const SdlLibrary&) = delete;
    SdlLibrary& operator=(const SdlLibrary&) = delete;

    const SdlModule& module() const { return *module_; }

private:
    SdlLibrary(void* handle, const SdlModule* module) : handle_(handle), module_(module) {}

    void* handle_;
    const SdlModule* module_;
};

// The SDL module's tone player, the module loaded when it is called (and
// kept as long as the loader is).
TonePlayerLoader moduleTonePlayerLoader();

}  // namespace mk
