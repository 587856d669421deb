// Code page 437, the PC character set, and its Unicode counterparts.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace mk {

char32_t cp437ToUnicode(std::uint8_t code);
// The code page 437 character for a Unicode code point 32 or above, if the
// code page has it.
std::optional<std::uint8_t> unicodeToCp437(char32_t u);
// `u` as UTF-8 (one to four bytes) at `out`; the end of what was written.
char* putUtf8(char* out, char32_t u);
void appendUtf8(std::string& out, char32_t u);
std::string cp437ToUtf8(std::string_view text);
// UTF-8 text to code page 437; characters the code page lacks, and broken
// sequences, are dropped. Control characters pass through.
std::string utf8ToCp437(std::string_view text);
// The program's own texts are written in UTF-8 in the source; this gives
// their code page 437 bytes for the display memory.
inline std::string cp437(std::string_view utf8) { return utf8ToCp437(utf8); }

}  // namespace mk
