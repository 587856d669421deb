#include "sdl_module/sdl_library.hpp"

#include <dlfcn.h>
#include <unistd.h>

#include <string_view>
#include <vector>

namespace mk {

namespace {

#define MK_STRING(x) MK_STRING_(x)
#define MK_STRING_(x) #x

// The folder of the running program, with its final slash; empty when the
// system does not say.
std::string programFolder() {
    std::vector<char> path(4096);
    const ssize_t n = ::readlink("/proc/self/exe", path.data(), path.size());
    if (n <= 0 || static_cast<std::size_t>(n) >= path.size()) return {};
    const std::string_view exe(path.data(), static_cast<std::size_t>(n));
    const std::size_t slash = exe.rfind('/');
    return slash == std::string_view::npos ? std::string() : std::string(exe.substr(0, slash + 1));
}

}  // namespace

std::unique_ptr<SdlLibrary> SdlLibrary::load(std::string& why) {
    const std::string folder = programFolder();
    // Beside the program in the build tree, else where it is installed
    // (MK_SDL_MODULE_DIR: the private folder as seen from the program's).
    const std::string places[] = {folder + MK_SDL_MODULE_FILE,
                                  folder + MK_SDL_MODULE_DIR "/" MK_SDL_MODULE_FILE};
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

}  // namespace mk
