#include "sdl_module/module_places.hpp"

#include <unistd.h>

#include <string_view>

namespace mk {

namespace {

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

std::vector<std::string> placesOf(const char* file) {
    const std::string folder = programFolder();
    // MK_SDL_MODULE_DIR: the private folder as seen from the program's.
    return {folder + file, folder + MK_SDL_MODULE_DIR "/" + file};
}

}  // namespace mk
