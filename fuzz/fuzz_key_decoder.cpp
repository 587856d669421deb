// Feeds arbitrary bytes to the byte-level key decoder, split into arbitrary
// reads with arbitrary pauses between them; also arbitrary characters and
// capability names to the key capability table, and arbitrary bytes to the
// UTF-8 to code page 437 conversion behind typed characters.
//
// Every key must have one of the shapes the program knows and every mouse
// report a cell within bounds; the keys alone must be those of the decoder
// that keeps only keys; whatever came before, once the decoder's deadline
// has passed, "1" and ESC [ A must still be 1 and Up, and a mouse click
// still a press and a release; and reads that arrive at the same moment
// must give the same keys and reports however the bytes are split between
// them.
#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "console/cp437.hpp"
#include "terminal/key_bytes.hpp"
#include "terminal/key_capabilities.hpp"

namespace {

using namespace std::chrono_literals;
using Time = mk::KeyByteDecoder::TimePoint;

void checkShape(mk::Key key, bool unmappedAllowed) {
    const mk::Key k = key;
    if (k.empty() || k.size() > 2) __builtin_trap();
    if (k.size() == 2) {
        const auto scan = static_cast<unsigned char>(k[1]);
        if (k[0] != '\0') __builtin_trap();
        const bool known = (scan >= 59 && scan <= 68) || scan == 71 || scan == 72 || scan == 73 ||
                           scan == 75 || scan == 77 || scan == 79 || scan == 80 || scan == 81 ||
                           scan == 82 || scan == 83 ||
                           // Alt with a letter, a digit, - or =
                           (scan >= 16 && scan <= 25) || (scan >= 30 && scan <= 38) ||
                           (scan >= 44 && scan <= 50) || (scan >= 120 && scan <= 131) ||
                           (unmappedAllowed && key == mk::kUnmappedCharacter);
        if (!known) __builtin_trap();
    }
    if (k.size() == 1 && k[0] == '\0') __builtin_trap();
}

void checkStillDecodes() {
    if (mk::keyForCapability("kcuu1") != mk::keys::up) __builtin_trap();
    if (mk::decodeCharacter(27) != mk::keys::escape) __builtin_trap();
    if (mk::decodeCharacter(0xE9) != mk::Key::character(0x82)) __builtin_trap();  // é
    if (mk::decodeCharacter('J') != mk::Key::character('J')) __builtin_trap();
}

// Sequences a terminal description might list, some of them clashing with
// the built-in ones (FreeBSD's console sends ESC [ M for F1).
std::vector<std::pair<std::string, mk::Key>> listedSequences() {
    return {{"\x1bOA", mk::keys::up},     {"\x1b[1~", mk::keys::home}, {"\x1b[M", mk::keys::f1},
            {"\x1b[I", mk::keys::pageUp}, {"\x7f", mk::keys::backspace},
            {"\x1b[2~", mk::keys::insert}, {"\x1b[2~x", mk::keys::f10}};
}

void checkInputs(const std::vector<mk::DecodedInput>& inputs) {
    for (const mk::DecodedInput& input : inputs) {
        if (const mk::Key* k = std::get_if<mk::Key>(&input)) {
            checkShape(*k, true);
            continue;
        }
        const mk::MouseReport& r = std::get<mk::MouseReport>(input);
        if (r.column < 0 || r.row < 0 || r.column > mk::kMouseCoordinateLimit ||
            r.row > mk::kMouseCoordinateLimit || (r.modifiers & ~28) != 0)
            __builtin_trap();
    }
}

std::vector<mk::Key> keysOf(const std::vector<mk::DecodedInput>& inputs) {
    std::vector<mk::Key> keys;
    for (const mk::DecodedInput& input : inputs)
        if (const mk::Key* k = std::get_if<mk::Key>(&input)) keys.push_back(*k);
    return keys;
}

// The byte decoder. The input is a series of reads, each a header byte (low
// four bits: its length; high four bits: the pause before it) and its bytes.
void fuzzByteDecoder(const std::uint8_t* data, std::size_t size) {
    const bool listed = size > 0 && (data[0] & 0x80) != 0;
    mk::KeyByteDecoder timed(listed ? listedSequences() : std::vector<std::pair<std::string, mk::Key>>{});
    mk::KeyByteDecoder oneRead(listed ? listedSequences() : std::vector<std::pair<std::string, mk::Key>>{});
    mk::KeyByteDecoder sameMoment(listed ? listedSequences() : std::vector<std::pair<std::string, mk::Key>>{});
    mk::KeyByteDecoder keysOnly(listed ? listedSequences() : std::vector<std::pair<std::string, mk::Key>>{});
    const Time start = Time{} + 1000s;
    Time now = start;
    std::vector<mk::DecodedInput> keys, whole, split;
    std::vector<mk::Key> onlyKeys;
    std::string all;

    std::size_t i = size > 0 ? 1 : 0;
    while (i < size) {
        const std::uint8_t header = data[i++];
        const std::size_t length = std::min<std::size_t>(header & 0x0F, size - i);
        // Pauses from none to past the wait for a sequence's rest, most of
        // them around the escape delay.
        static constexpr int pauseMs[16] = {0, 1, 5, 20, 24, 25, 26, 30, 100, 249, 250, 251, 1000, 1499, 1500, 1501};
        now += std::chrono::milliseconds(pauseMs[header >> 4]);
        // Sometimes the caller wakes at each deadline before the read comes.
        if (header & 0x10)
            while (auto when = timed.deadline()) {
                if (*when > now) break;
                timed.expire(*when, keys);
            }
        const std::string read(reinterpret_cast<const char*>(data + i), length);
        i += length;
        timed.feed(read, now, keys);
        sameMoment.feed(read, start, split);
        keysOnly.feed(read, start, onlyKeys);
        all += read;
        if (auto when = timed.deadline(); when && *when <= now) __builtin_trap();
    }
    checkInputs(keys);

    // However the bytes are split, reads at one moment give the same keys
    // and reports, and the keys are those of the decoder that keeps keys.
    oneRead.feed(all, start, whole);
    if (whole != split) __builtin_trap();
    if (keysOf(split) != onlyKeys) __builtin_trap();
    if (oneRead.deadline() != sameMoment.deadline()) __builtin_trap();

    // Once every deadline has passed, plain keys are themselves again.
    int rounds = 0;
    while (auto when = timed.deadline()) {
        timed.expire(*when, keys);
        now = std::max(now, *when);
        if (++rounds > 8) __builtin_trap();
    }
    checkInputs(keys);
    keys.clear();
    timed.feed("1", now + 1s, keys);
    if (keys != std::vector<mk::DecodedInput>{mk::Key::character('1')}) __builtin_trap();
    timed.feed("\x1b[A", now + 2s, keys);
    if (keysOf(keys) != std::vector<mk::Key>{mk::Key::character('1'), mk::keys::up}) __builtin_trap();
    timed.feed("\x1b[<0;3;4M\x1b[<0;3;4m", now + 3s, keys);
    if (keys.size() != 4 || !std::get<mk::MouseReport>(keys[2]).leftPress() ||
        !std::get<mk::MouseReport>(keys[3]).leftRelease())
        __builtin_trap();
    if (timed.deadline()) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzByteDecoder(data, size);

    // Characters: four bytes each, a 32-bit value; and the bytes as a
    // capability name.
    for (std::size_t i = 0; i + 4 <= size; i += 4) {
        std::uint32_t value;
        std::memcpy(&value, data + i, 4);
        const mk::Key k = mk::decodeCharacter(value);
        if (!k.none()) checkShape(k, false);
    }
    if (const mk::Key k = mk::keyForCapability(std::string_view(reinterpret_cast<const char*>(data), size));
        !k.none())
        checkShape(k, false);
    checkStillDecodes();

    // Typed text: whatever the bytes, the result is code page 437 that shows
    // as valid UTF-8 again and converts back to itself.
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::string cp = mk::utf8ToCp437(text);
    std::string printable;
    for (char c : cp)
        if (static_cast<unsigned char>(c) >= 32) printable += c;
    if (mk::utf8ToCp437(mk::cp437ToUtf8(printable)) != printable) __builtin_trap();
    return 0;
}
