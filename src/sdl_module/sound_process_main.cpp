#include <poll.h>
#include <signal.h>
#include <sys/socket.h>

#include <cerrno>
#include <memory>
#include <string>

#include "sdl_module/sdl_library.hpp"
#include "sdl_module/sdl_module.hpp"
#include "sdl_module/sound_process.hpp"

namespace mk {

int runSoundProcess(int socket) {
    // The terminal's keys and its going away are the game's to answer: this
    // process ends with the game's end of its input, not before it.
    for (const int s : {SIGINT, SIGQUIT, SIGTSTP, SIGTTIN, SIGTTOU, SIGHUP, SIGPIPE}) ::signal(s, SIG_IGN);
    std::string why;
    const std::unique_ptr<SdlLibrary> sdl = SdlLibrary::load(why);
    if (!sdl) return 1;
    const std::unique_ptr<TonePlayer> player = sdl->module().makeTonePlayer();
    if (!player) return 1;
    for (;;) {
        pollfd watched[2] = {{socket, POLLIN, 0}, {player->wakeFd(), POLLIN, 0}};
        const int ready = ::poll(watched, watched[1].fd >= 0 ? 2 : 1, -1);
        if (ready < 0) {
            if (errno == EINTR) continue;
            break;
        }
        if (watched[1].fd >= 0 && (watched[1].revents & POLLIN)) player->tend();
        if (watched[0].revents == 0) continue;
        SoundRecord buffer[2];  // a longer message than a record is refused
        const ssize_t got = ::recv(socket, buffer, sizeof buffer, 0);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;  // the game has ended
        const std::optional<SoundRecord> record = readSoundRecord(buffer, static_cast<std::size_t>(got));
        if (!record) continue;
        if (record->kind == SoundRecord::stop)
            player->stop();
        else
            player->play(record->hz, record->ticks);
    }
    player->stop();
    return 0;
}

}  // namespace mk
