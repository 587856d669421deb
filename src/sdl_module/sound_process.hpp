// The terminal's tones from a program linked without a dynamic loader:
// they go to a sound process, the SDL program (sdl_program.hpp) started
// in its sound-only mode at the first tone, which loads the SDL module and
// plays what it is sent over a socket. The game keeps the queue's pace
// itself (PacedTonePlayer), so its timings do not depend on the process;
// the process ends at the end of its input, when the game ends or dies.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "sound/tone_player.hpp"

namespace mk {

// The argument that starts the SDL program as the sound process.
inline constexpr const char* kSoundProcessArgument = "--sound-process";

// One message to the sound process.
struct SoundRecord {
    enum Kind : std::uint32_t { tone = 1, stop = 2 };
    std::uint32_t kind = tone;
    std::uint32_t unused = 0;
    double hz = 0;
    double ticks = 0;
};

// The record in a message as received, or none for one that is not a
// whole record of a known kind with a tone's figures in range (a frequency
// above 0, a length of 0 or more, both finite).
std::optional<SoundRecord> readSoundRecord(const void* message, std::size_t size);

// A paced player that sends its tones and stops to the sound process,
// started now; null when the SDL program cannot be started.
std::unique_ptr<TonePlayer> startSoundProcess();

// The sound process's work: plays the records arriving on `socket` with
// the SDL module's tone player until the input ends. 1 when the module or
// its player cannot be had (the game's tones then pass in silence).
int runSoundProcess(int socket);

}  // namespace mk
