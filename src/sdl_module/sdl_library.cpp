#include "sdl_module/sdl_library.hpp"

#include <dlfcn.h>
#include <unistd.h>

#include <vector>

#include "sdl_module/module_places.hpp"

namespace mk {

#define MK_STRING(x) MK_STRING_(x)
#define MK_STRING_(x) #x

std::unique_ptr<SdlLibrary> SdlLibrary::load(std::string& why) {
    const std::vector<std::string> places = placesOf(MK_SDL_MODULE_FILE);
    why.clear();
    bool whyFromAFile = false;
    for (const std::string& place : places) {
        const bool there = ::access(place.c_str(), F_OK) == 0;
        // The reason told is that of the first module there is; without
        // any, that of the installed place.
        auto note = [&](const char* error) {
            if (whyFromAFile) return;
            why = error ? error : place;
            whyFromAFile = there;
        };
        void* handle = ::dlopen(place.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
        if (!handle) {
            note(::dlerror());
            continue;
        }
        using Entry = const SdlModule* (*)();
        auto entry = reinterpret_cast<Entry>(::dlsym(handle, MK_STRING(MK_SDL_MODULE_ENTRY)));
        if (!entry) {
            note(::dlerror());
            ::dlclose(handle);
            continue;
        }
        return std::unique_ptr<SdlLibrary>(new SdlLibrary(handle, entry()));
    }
    return nullptr;
}

SdlLibrary::~SdlLibrary() { ::dlclose(handle_); }

TonePlayerLoader moduleTonePlayerLoader() {
    // The module is held by the loader, which outlives the player it made.
    auto library = std::make_shared<std::unique_ptr<SdlLibrary>>();
    return [library]() -> std::unique_ptr<TonePlayer> {
        std::string why;
        *library = SdlLibrary::load(why);
        return *library ? (*library)->module().makeTonePlayer() : nullptr;
    };
}

}  // namespace mk
