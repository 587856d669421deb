/*
 * Turns what a console declares for its waiting screens into lines of text, and fits such text to
 * the terminal's encoding. Keys pile up as the console hands them over; the next look takes them
 * all and compares the declaration's generation, field text and caret with those kept from the
 * look before. Outside a field, a new generation gives its spoken text; inside one, the keys
 * decide between an echo and the field read back. Lines come out as UTF-8, so the encoding is a
 * separate step for the caller.
 */
#include "terminal/reading_narration.hpp"

#include <algorithm>
#include <cctype>

#include "console/cp437.hpp"

namespace mk {
namespace {

bool isTyped(const Key& key) { return key.size() == 1 && static_cast<unsigned char>(key[0]) >= 32; }

// The code points of UTF-8 text, as pieces of the text.
std::vector<std::string> characters(std::string_view text) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < text.size();) {
        std::size_t n = 1;
        const auto lead = static_cast<unsigned char>(text[i]);
        if (lead >= 0xF0) n = 4;
        else if (lead >= 0xE0) n = 3;
        else if (lead >= 0xC0) n = 2;
        // A sequence cut off by the end of the text gives the bytes that are left.
        n = std::min(n, text.size() - i);
        out.emplace_back(text.substr(i, n));
        i += n;
    }
    return out;
}

// A typed character as a line: a blank is said by name, it would not be
// heard.
std::string echoOf(const std::string& character) { return character == " " ? "spatie" : character; }

}  // namespace

void ReadingNarrator::keyTaken(const Key& key) {
    if (!key.empty()) keys_.push_back(key);
}

bool ReadingNarrator::asksForOverview(const Key& key, const PressZones& zones) {
    // Inside a field the caret is 0 or more, and b is then a letter to type.
    return (key == "b" || key == "B") && !zones.overview.empty() && zones.fieldCaret < 0;
}

std::vector<std::string> ReadingNarrator::observe(const Console& console) {
    std::vector<std::string> lines;
    const PressZones& zones = console.pressZones();
    const unsigned generation = console.pressZonesGeneration();
    // After sayAgain, seenAny_ is false, so even the same generation counts as new.
    const bool changed = !seenAny_ || generation != seenGeneration_;
    seenAny_ = true;
    seenGeneration_ = generation;
    std::vector<Key> keys;
    // Emptied at each look, also outside a field, so that the key that opened a field is not
    // echoed later as typed in it.
    keys.swap(keys_);

    auto say = [&](const std::string& text) {
        if (text.empty() || text == lastSaid_) return;
        lines.push_back(text);
        lastSaid_ = text;
    };

    if (zones.fieldCaret >= 0) {
        if (!inField_) {
            // The field begins: its question, unless it was just said.
            say(zones.spoken);
        } else if (!keys.empty()) {
            const bool allTyped = std::all_of(keys.begin(), keys.end(), isTyped);
            const bool moved = zones.fieldText != fieldText_ || zones.fieldCaret != fieldCaret_;
            if (allTyped && moved) {
                // The characters typed, as the field has them.
                const std::vector<std::string> chars = characters(zones.fieldText);
                std::string echo;
                // The caret moved one place per key: from 2 to 4 with two keys, characters 2 and 3
                // of the field are echoed. A place past the end of the text reads as a blank.
                if (zones.fieldCaret - fieldCaret_ == static_cast<int>(keys.size())) {
                    for (int i = fieldCaret_; i < zones.fieldCaret; ++i) {
                        if (!echo.empty()) echo += ' ';
                        echo += echoOf(i < static_cast<int>(chars.size()) ? chars[static_cast<std::size_t>(i)]
                                                                          : std::string(" "));
                    }
                } else {
                    // The caret did not keep step with the keys, so the keys themselves are
                    // echoed; isTyped has made sure that each is a single byte.
                    for (const Key& key : keys) {
                        if (!echo.empty()) echo += ' ';
                        echo += echoOf(cp437ToUtf8(std::string(1, key[0])));
                    }
                }
                // Added without say, which would swallow the second of two equal letters typed one
                // after the other.
                lines.push_back(echo);
            } else if (!zones.spoken.empty()) {
                // An edit or a cursor key: the field read back, after every
                // such key, also when it reads as before.
                lines.push_back(zones.spoken);
            }
            lastSaid_ = lines.empty() ? lastSaid_ : lines.back();
        }
        inField_ = true;
        // Kept even when no key came, so that the next caret difference counts from this look.
        fieldText_ = zones.fieldText;
        fieldCaret_ = zones.fieldCaret;
        return lines;
    }
    inField_ = false;
    if (changed) say(zones.spoken);
    return lines;
}

namespace {

// The letter without its accent for the Latin-1 letters; 0 for others.
char withoutAccent(char32_t u) {
    static constexpr const char* kLatin1 =
        // U+00C0 .. U+00FF
        "AAAAAAACEEEEIIII"
        "DNOOOOO*OUUUUYTs"
        "aaaaaaaceeeeiiii"
        "dnooooo/ouuuuyty";
    if (u >= 0xC0 && u <= 0xFF) {
        const char c = kLatin1[u - 0xC0];
        // The marks * and / stand at the two signs that are not letters; 0 sends them on to the
        // caller's '?'.
        return c == '*' || c == '/' ? 0 : c;
    }
    return 0;
}

}  // namespace

std::string forTerminalEncoding(std::string_view text, bool utf8) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        if (lead < 0x80) {
            if (lead >= 32 && lead != 0x7F) out += static_cast<char>(lead);
            ++i;
            continue;
        }
        std::size_t n = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        n = std::min(n, text.size() - i);
        // The mask keeps the lead byte's payload: for C3 A9, n is 2, C3 & 1F gives 3, and the loop
        // makes (3 << 6) | 29 = E9.
        char32_t u = n == 1 ? 0 : lead & (0xFF >> (n + 1));
        bool valid = n > 1;
        for (std::size_t k = 1; k < n; ++k) {
            const auto b = static_cast<unsigned char>(text[i + k]);
            if ((b & 0xC0) != 0x80) valid = false;
            u = (u << 6) | (b & 0x3F);
        }
        if (!valid) {
            // Only one byte, so that a plain character right after a cut-off lead byte is still
            // read.
            ++i;  // a broken sequence: one byte dropped
            continue;
        }
        if (utf8) {
            if (u >= 0xA0) out.append(text.substr(i, n));  // C1 controls dropped
        } else if (u == 0xDF) {
            // Tested before withoutAccent, whose table has room for only one s.
            out += "ss";
        } else if (const char plain = withoutAccent(u)) {
            out += plain;
        } else if (u == 0x2013 || u == 0x2014) {
            out += '-';
        } else if (u == 0x2018 || u == 0x2019) {
            out += '\'';
        } else if (u == 0x201C || u == 0x201D) {
            out += '"';
        } else if (u >= 0xA0) {
            out += '?';
        }
        i += n;
    }
    return out;
}

bool localeIsUtf8(const char* lcAll, const char* lcCtype, const char* lang) {
    const char* chosen = nullptr;
    for (const char* value : {lcAll, lcCtype, lang}) {
        // The first value set decides alone: LC_ALL=C gives false even when LANG names UTF-8.
        if (value && *value) {
            chosen = value;
            break;
        }
    }
    if (!chosen) return false;
    std::string name(chosen);
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return name.find("utf-8") != std::string::npos || name.find("utf8") != std::string::npos;
}

}  // namespace mk
