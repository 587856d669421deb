// Feeds arbitrary terminal reads to the key decoder, and arbitrary bytes to
// the UTF-8 to code page 437 conversion behind typed characters. Every key
// must have one of the three shapes the program knows, and a key read after
// any input must still decode as it always does.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "console/cp437.hpp"
#include "terminal/key_decoder.hpp"

#define NCURSES_NOMACROS 1
#define NCURSES_WIDECHAR 1
#include <curses.h>

namespace {

void checkShape(const mk::Key& k) {
    if (k.size() > 2) __builtin_trap();
    if (k.size() == 2) {
        const auto scan = static_cast<unsigned char>(k[1]);
        if (k[0] != '\0') __builtin_trap();
        const bool known = (scan >= 59 && scan <= 68) || scan == 71 || scan == 72 || scan == 73 ||
                           scan == 75 || scan == 77 || scan == 79 || scan == 80 || scan == 81 ||
                           scan == 82 || scan == 83;
        if (!known) __builtin_trap();
    }
    if (k.size() == 1 && k[0] == '\0') __builtin_trap();
}

void checkStillDecodes() {
    if (mk::decodeTerminalInput({true, static_cast<std::uint32_t>(KEY_UP)}) != mk::keys::up) __builtin_trap();
    if (mk::decodeTerminalInput({false, 27}) != mk::keys::escape) __builtin_trap();
    if (mk::decodeTerminalInput({false, 0xE9}) != "\x82") __builtin_trap();  // é
    if (mk::decodeTerminalInput({false, 'J'}) != "J") __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Reads: five bytes each, a flag and a 32-bit value.
    for (std::size_t i = 0; i + 5 <= size; i += 5) {
        std::uint32_t value;
        std::memcpy(&value, data + i + 1, 4);
        checkShape(mk::decodeTerminalInput({(data[i] & 1) != 0, value}));
    }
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
