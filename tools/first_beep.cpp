// How long the first tone takes to reach the sound device: from the call
// that queues it to SDL's first audio callback that renders it (seen as
// the tone's remaining length starting to shrink). Printed in
// milliseconds, one run per process:
//   mk_first_beep lazy     the terminal's player, which loads the SDL
//                          module at this tone
//   mk_first_beep loaded   the SDL module's player made beforehand and left
//                          idle until its device has closed and SDL's
//                          audio has ended, as at a menu before
//   mk_first_beep fresh    the SDL module's player made just before the
//                          tone (its device opening at once)
// Lives beside the program in the build tree, where the module is found.
#include <poll.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <thread>

#include "sdl_module/lazy_tone_player.hpp"
#include "sdl_module/sdl_library.hpp"

int main(int argc, char** argv) {
    using Clock = std::chrono::steady_clock;
    if (argc < 2) {
        std::fputs("usage: mk_first_beep lazy|loaded|fresh\n", stderr);
        return 2;
    }
    const bool lazy = std::strcmp(argv[1], "lazy") == 0;
    std::unique_ptr<mk::SdlLibrary> library;
    std::unique_ptr<mk::TonePlayer> player;
    if (lazy) {
        player = mk::makeLazyTonePlayer(mk::moduleTonePlayerLoader());
    } else {
        std::string why;
        library = mk::SdlLibrary::load(why);
        if (!library) {
            std::fprintf(stderr, "mk_first_beep: %s\n", why.c_str());
            return 1;
        }
        player = library->module().makeTonePlayer();
        // The device opens at once and closes after a second of silence;
        // then the player asks for tend(), which ends SDL's audio.
        struct pollfd fd = {player->wakeFd(), POLLIN, 0};
        const bool fresh = std::strcmp(argv[1], "fresh") == 0;
        if (!fresh && poll(&fd, 1, 5000) == 1) player->tend();
    }
    const double ticks = 18.2;  // about a second
    const auto start = Clock::now();
    if (!player->tryPlay(440, ticks)) return 1;
    const auto queued = player->untilRoom();
    for (;;) {
        // The first callback takes 512 samples (about 11 ms) of the tone.
        if (player->untilRoom() < queued - std::chrono::milliseconds(5)) break;
        if (Clock::now() - start > std::chrono::seconds(5)) {
            std::fprintf(stderr, "mk_first_beep: no audio callback within 5 s\n");
            return 1;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    std::printf("%.2f\n", ms);
    player->stop();
    return 0;
}
