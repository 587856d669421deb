#include "sdl_module/sound_process.hpp"

#include <chrono>
#include <cmath>
#include <cstring>
#include <string>

#include "posix/child_process.hpp"
#include "sdl_module/sdl_program.hpp"

namespace mk {

std::optional<SoundRecord> readSoundRecord(const void* message, std::size_t size) {
    SoundRecord record;
    if (size != sizeof record) return std::nullopt;
    std::memcpy(&record, message, sizeof record);
    if (record.kind == SoundRecord::stop) return record;
    if (record.kind != SoundRecord::tone) return std::nullopt;
    if (!std::isfinite(record.hz) || !std::isfinite(record.ticks) || !(record.hz > 0) || record.ticks < 0)
        return std::nullopt;
    return record;
}

namespace {

// The queue's pace on the steady clock, as the silent player keeps it;
// what it queues also goes to the sound process. A message the process
// cannot take (gone, or its input full) is a tone unheard, never a wait.
class SoundProcessPlayer final : public PacedTonePlayer {
public:
    explicit SoundProcessPlayer(ChildProcess child) : child_(child) {}
    ~SoundProcessPlayer() override { letChildGo(child_); }
    SoundProcessPlayer(const SoundProcessPlayer&) = delete;
    SoundProcessPlayer& operator=(const SoundProcessPlayer&) = delete;

    bool tryPlay(double hz, double ticks) override {
        if (!PacedTonePlayer::tryPlay(hz, ticks)) return false;
        send({SoundRecord::tone, 0, hz, ticks});
        return true;
    }

    void stop() override {
        PacedTonePlayer::stop();
        send({SoundRecord::stop, 0, 0, 0});
    }

private:
    double secondsNow() const override {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - origin_).count();
    }
    void send(const SoundRecord& record) { sendWhole(child_.socket, &record, sizeof record); }

    ChildProcess child_;
    std::chrono::steady_clock::time_point origin_ = std::chrono::steady_clock::now();
};

}  // namespace

std::unique_ptr<TonePlayer> startSoundProcess() {
    for (const std::string& place : sdlProgramPlaces()) {
        std::string path = place;
        std::string argument = kSoundProcessArgument;
        char* const argv[] = {path.data(), argument.data(), nullptr};
        const ChildProcess child = startFedChild(path.c_str(), argv);
        if (child.pid > 0) return std::make_unique<SoundProcessPlayer>(child);
    }
    return nullptr;
}

}  // namespace mk
