#include "terminal/key_bytes.hpp"

#include <algorithm>
#include <array>

#include "terminal/key_capabilities.hpp"

namespace mk {

namespace key_bytes_detail {
enum class Marker { none, pasteStart, pasteEnd };

// What a whole sequence stands for: a key, a mouse report, or the start or
// end of a paste.
struct Meaning {
    Meaning() = default;
    Meaning(Key k, Marker m = Marker::none) : key(k), marker(m) {}
    explicit Meaning(MouseReport report) : mouse(report) {}

    Key key;
    Marker marker = Marker::none;
    std::optional<MouseReport> mouse;
};
}  // namespace key_bytes_detail

namespace {

using key_bytes_detail::Marker;
using key_bytes_detail::Meaning;

constexpr unsigned char kEsc = 0x1B;
constexpr unsigned char kBel = 0x07;
constexpr unsigned char kCan = 0x18;
constexpr unsigned char kSub = 0x1A;
constexpr unsigned char kSt8 = 0x9C;  // ST in its 8-bit form

// The second byte of an ESC-led string (OSC ESC ], PM ESC ^, APC ESC _, DCS
// ESC P, SOS ESC X): what follows is swallowed up to its terminator.
bool opensString(unsigned char b1) { return b1 == ']' || b1 == '^' || b1 == '_' || b1 == 'P' || b1 == 'X'; }
// ESC P and ESC X are also Alt+P and Alt+X: a string only when more
// follows at once.
bool alsoAltKey(unsigned char b1) { return b1 == 'P' || b1 == 'X'; }

// What the built-in rules make of the bytes of a sequence so far: not yet
// decided, or its first `length` bytes are one sequence meaning `meaning`
// (the bytes after it are read afresh).
struct Verdict {
    bool complete = false;
    std::size_t length = 0;
    Meaning meaning;
};

Verdict incomplete() { return {}; }
Verdict complete(std::size_t length, Meaning meaning = {}) { return {true, length, std::move(meaning)}; }

// rxvt ends some sequences with '$' (Shift+Insert is ESC [ 2 $), which
// ECMA-48 counts as an intermediate byte; no key sends it as one.
bool isFinal(unsigned char c) { return (c >= 0x40 && c <= 0x7E) || c == '$'; }
bool isParameter(unsigned char c) { return c >= 0x20 && c <= 0x3F && c != '$'; }

// The cursor keys and Home and End, which end both CSI and SS3 sequences
// (in the terminal's two cursor-key modes) with the same letter.
Key cursorKey(unsigned char final) {
    switch (final) {
    case 'A': return keys::up;
    case 'B': return keys::down;
    case 'C': return keys::right;
    case 'D': return keys::left;
    case 'H': return keys::home;
    case 'F': return keys::end;
    default: return keys::none;
    }
}

// The button code of a mouse report (without its offset of 32 in the X10
// form) and the cell, or nothing when the code is not one.
Meaning mouseMeaning(int code, int column, int row, bool sgrRelease) {
    using Button = MouseReport::Button;
    MouseReport r;
    r.modifiers = code & (4 | 8 | 16);
    r.motion = (code & 32) != 0;
    const int low = code & 3;
    if (code & 128) {
        r.button = Button::other;  // buttons 8 and up
    } else if (code & 64) {
        r.button = low == 0 ? Button::wheelUp : low == 1 ? Button::wheelDown : Button::other;
    } else {
        static constexpr Button buttons[] = {Button::left, Button::middle, Button::right, Button::none};
        r.button = buttons[low];
    }
    // SGR says release with its final letter; X10 with button 3 (set by
    // its caller).
    r.release = sgrRelease;
    r.column = column;
    r.row = row;
    return Meaning(r);
}

// ESC [ < b ; x ; y M or m: exactly three decimal numbers.
Meaning sgrMouseMeaning(std::string_view params, unsigned char final) {
    if (final != 'M' && final != 'm') return {};
    int values[3] = {0, 0, 0};
    int field = 0;
    bool digits = false;
    for (std::size_t i = 1; i < params.size(); ++i) {
        const char c = params[i];
        if (c == ';') {
            if (!digits || ++field > 2) return {};
            digits = false;
        } else if (c >= '0' && c <= '9') {
            values[field] = std::min(values[field] * 10 + (c - '0'), kMouseCoordinateLimit);
            digits = true;
        } else {
            return {};
        }
    }
    if (field != 2 || !digits) return {};
    // Button codes fit in a byte; a larger one is no report.
    if (values[0] > 255) return {};
    return mouseMeaning(values[0], values[1], values[2], final == 'm');
}

// ESC [ M and three bytes, each its value plus 32.
Meaning x10MouseMeaning(std::string_view bytes) {
    const auto b = static_cast<unsigned char>(bytes[0]);
    const auto x = static_cast<unsigned char>(bytes[1]);
    const auto y = static_cast<unsigned char>(bytes[2]);
    if (b < 32 || x < 33 || y < 33) return {};
    Meaning m = mouseMeaning(b - 32, x - 32, y - 32, false);
    if (m.mouse->button == MouseReport::Button::none) m.mouse->release = true;
    return m;
}

Meaning csiMeaning(std::string_view params, unsigned char final) {
    // st's keypad Delete and Insert without NumLock are the codes of
    // "delete character" (DCH) and "insert mode on", which no terminal
    // sends for anything else.
    if (params.empty() && final == 'P') return {keys::del};
    if (params == "4" && final == 'h') return {keys::insert};
    if (params.empty()) return {cursorKey(final)};
    if (params[0] == '<') return sgrMouseMeaning(params, final);
    if (final != '~') return {};
    struct Tilde {
        std::string_view params;
        Meaning meaning;
    };
    static const Tilde tildes[] = {
        {"1", {keys::home}},   {"7", {keys::home}},   {"4", {keys::end}},
        {"8", {keys::end}},    {"2", {keys::insert}}, {"3", {keys::del}},
        {"5", {keys::pageUp}}, {"6", {keys::pageDown}},
        {"11", {Key::extended(59)}}, {"12", {Key::extended(60)}}, {"13", {Key::extended(61)}},
        {"14", {Key::extended(62)}}, {"15", {Key::extended(63)}}, {"17", {Key::extended(64)}},
        {"18", {Key::extended(65)}}, {"19", {Key::extended(66)}}, {"20", {Key::extended(67)}},
        {"21", {Key::extended(68)}},
        {"200", {keys::none, Marker::pasteStart}}, {"201", {keys::none, Marker::pasteEnd}},
    };
    for (const Tilde& t : tildes)
        if (t.params == params) return t.meaning;
    return {};
}

Meaning ss3Meaning(std::string_view params, unsigned char final) {
    if (!params.empty()) return {};
    if (const Key key = cursorKey(final); !key.none()) return {key};
    switch (final) {
    case 'P': return {Key::extended(59)};
    case 'Q': return {Key::extended(60)};
    case 'R': return {Key::extended(61)};
    case 'S': return {Key::extended(62)};
    case 'M': return {keys::enter};  // the keypad's Enter
    default: break;
    }
    // The keypad in application mode: ESC O p..y are its digits, j..o and X
    // its signs. The game keeps the keypad numeric, but a terminal whose
    // description has no keypad switch (the Linux console's), left in
    // application mode by another program, sends these for the digits
    // whatever NumLock says. st sends ESC O t, v, x and r for its keypad
    // arrows too, but only in application mode, which the game switches
    // off: they stay the digits 4, 6, 8 and 2, as in every other terminal.
    if (final >= 'p' && final <= 'y') return {Key::character(static_cast<std::uint8_t>('0' + (final - 'p')))};
    static constexpr std::string_view signs = "jklmnoX";
    static constexpr std::string_view meaning = "*+,-./=";
    if (auto at = signs.find(static_cast<char>(final)); at != std::string_view::npos)
        return {Key::character(static_cast<std::uint8_t>(meaning[at]))};
    return {};
}

// A sequence of parameter and intermediate bytes from `start` up to a final
// byte; any other byte ends it before that byte.
template <typename Lookup>
Verdict parameterised(std::string_view s, std::size_t start, Lookup lookup) {
    for (std::size_t i = start; i < s.size(); ++i) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (isParameter(c)) continue;
        if (isFinal(c)) return complete(i + 1, lookup(s.substr(start, i - start), c));
        return complete(i);
    }
    return incomplete();
}

// Alt and a letter, digit, - or = as the PC keyboard gives them: character
// 0 and the key's scan code (Alt+A is 0 30, Alt+1 is 0 120), whatever the
// Shift; the game refuses them as it refuses any extended key it does not
// use. Any other key with Alt gives nothing.
Key altKey(unsigned char c) {
    static constexpr std::string_view rows[] = {"qwertyuiop", "asdfghjkl", "zxcvbnm"};
    static constexpr std::uint8_t firstScan[] = {16, 30, 44};
    if (c >= 'A' && c <= 'Z') c = static_cast<unsigned char>(c - 'A' + 'a');
    for (std::size_t r = 0; r < 3; ++r)
        if (auto at = rows[r].find(static_cast<char>(c)); at != std::string_view::npos)
            return Key::extended(static_cast<std::uint8_t>(firstScan[r] + at));
    if (c >= '1' && c <= '9') return Key::extended(static_cast<std::uint8_t>(120 + (c - '1')));
    if (c == '0') return Key::extended(129);
    if (c == '-') return Key::extended(130);
    if (c == '=') return Key::extended(131);
    return keys::none;
}

// The built-in rules for a sequence starting with ESC.
Verdict classify(std::string_view s) {
    if (s.size() < 2) return incomplete();
    const auto b1 = static_cast<unsigned char>(s[1]);
    if (b1 == kEsc) return complete(1, {keys::escape});
    if (b1 == 'O') return s.size() < 3 ? incomplete() : parameterised(s, 2, ss3Meaning);
    if (b1 != '[') return complete(2, {altKey(b1)});
    if (s.size() < 3) return incomplete();
    const auto b2 = static_cast<unsigned char>(s[2]);
    if (b2 == '[') {
        // The Linux console's F1..F5.
        if (s.size() < 4) return incomplete();
        const auto b3 = static_cast<unsigned char>(s[3]);
        if (b3 >= 'A' && b3 <= 'E') return complete(4, {Key::extended(static_cast<std::uint8_t>(59 + b3 - 'A'))});
        return isFinal(b3) ? complete(4) : complete(3);
    }
    if (b2 == 'M') return s.size() < 6 ? incomplete() : complete(6, x10MouseMeaning(s.substr(3, 3)));
    return parameterised(s, 2, csiMeaning);
}

bool isCombiningMark(char32_t u) {
    return (u >= 0x0300 && u <= 0x036F) || (u >= 0x1AB0 && u <= 0x1AFF) ||
           (u >= 0x1DC0 && u <= 0x1DFF) || (u >= 0x20D0 && u <= 0x20FF) ||
           (u >= 0xFE00 && u <= 0xFE0F) || (u >= 0xFE20 && u <= 0xFE2F);
}

// Letter + combining accent = the accented letter, for the accented letters
// code page 437 has.
struct Composition {
    char32_t base;
    char32_t mark;
    char32_t result;
};
constexpr Composition kCompositions[] = {
    {U'a', 0x0300, U'à'}, {U'e', 0x0300, U'è'}, {U'i', 0x0300, U'ì'}, {U'o', 0x0300, U'ò'},
    {U'u', 0x0300, U'ù'},
    {U'a', 0x0301, U'á'}, {U'e', 0x0301, U'é'}, {U'i', 0x0301, U'í'}, {U'o', 0x0301, U'ó'},
    {U'u', 0x0301, U'ú'}, {U'E', 0x0301, U'É'},
    {U'a', 0x0302, U'â'}, {U'e', 0x0302, U'ê'}, {U'i', 0x0302, U'î'}, {U'o', 0x0302, U'ô'},
    {U'u', 0x0302, U'û'},
    {U'n', 0x0303, U'ñ'}, {U'N', 0x0303, U'Ñ'},
    {U'a', 0x0308, U'ä'}, {U'e', 0x0308, U'ë'}, {U'i', 0x0308, U'ï'}, {U'o', 0x0308, U'ö'},
    {U'u', 0x0308, U'ü'}, {U'y', 0x0308, U'ÿ'}, {U'A', 0x0308, U'Ä'}, {U'O', 0x0308, U'Ö'},
    {U'U', 0x0308, U'Ü'},
    {U'a', 0x030A, U'å'}, {U'A', 0x030A, U'Å'},
    {U'c', 0x0327, U'ç'}, {U'C', 0x0327, U'Ç'},
};

bool isBaseLetter(char32_t u) {
    return std::any_of(std::begin(kCompositions), std::end(kCompositions),
                       [u](const Composition& c) { return c.base == u; });
}

std::optional<char32_t> compose(char32_t base, char32_t mark) {
    for (const Composition& c : kCompositions)
        if (c.base == base && c.mark == mark) return c.result;
    return std::nullopt;
}

Key keyForCharacter(char32_t u) {
    const Key k = decodeCharacter(u);
    if (!k.none()) return k;
    return u >= 0xA0 ? kUnmappedCharacter : keys::none;
}

bool isControlByte(unsigned char b) { return b < 0x20 || b == 0x7F; }

}  // namespace

struct KeyByteDecoder::Match {
    std::size_t length;
    Key key;
};

KeyByteDecoder::KeyByteDecoder(std::vector<std::pair<std::string, Key>> extra) {
    for (auto& [bytes, key] : extra) {
        if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == kEsc) {
            maxSequence_ = std::max(maxSequence_, bytes.size() + 1);
            extra_.emplace_back(std::move(bytes), key);
        } else if (bytes.size() == 1 && isControlByte(static_cast<unsigned char>(bytes[0])) &&
                   static_cast<unsigned char>(bytes[0]) != kEsc) {
            single_.emplace_back(static_cast<unsigned char>(bytes[0]), key);
        }
    }
}

void KeyByteDecoder::reset() {
    mode_ = Mode::ground;
    sequence_.clear();
    stringEsc_ = false;
    need_ = 0;
    held_.reset();
    inPaste_ = false;
    pasteAfterCr_ = false;
}

[[gnu::hot]] std::optional<KeyByteDecoder::TimePoint> KeyByteDecoder::deadline() const {
    std::optional<TimePoint> when;
    auto consider = [&when](TimePoint t) {
        if (!when || t < *when) when = t;
    };
    if (mode_ != Mode::ground) consider(sequenceDeadline());
    if (held_) consider(heldSince_ + kEscapeDelay);
    // A paste goes quiet once no sequence is pending in it (expire settles
    // that first).
    if (inPaste_ && mode_ == Mode::ground) consider(lastByte_ + kPasteIdle);
    return when;
}

namespace {
void appendKeys(const std::vector<DecodedInput>& inputs, std::vector<Key>& out) {
    for (const DecodedInput& input : inputs)
        if (const Key* key = std::get_if<Key>(&input)) out.push_back(*key);
}
}  // namespace

void KeyByteDecoder::feed(std::string_view bytes, TimePoint now, std::vector<Key>& out) {
    Out inputs;
    feed(bytes, now, inputs);
    appendKeys(inputs, out);
}

void KeyByteDecoder::expire(TimePoint now, std::vector<Key>& out) {
    Out inputs;
    expire(now, inputs);
    appendKeys(inputs, out);
}

void KeyByteDecoder::feed(std::string_view bytes, TimePoint now, Out& out) {
    expire(now, out);
    for (char c : bytes) feedByte(static_cast<unsigned char>(c), now, out);
}

KeyByteDecoder::TimePoint KeyByteDecoder::sequenceDeadline() const {
    switch (mode_) {
    case Mode::ground: break;
    case Mode::string:  // an ESC in it too: ST's first half, its backslash late
    case Mode::skipping: return lastByte_ + kSequenceWait;
    case Mode::sequence:
        // Begun as ESC [ or ESC O, the rest is the sequence's however late
        // it comes; ESC alone (or ESC P, ESC X) is a key unless more
        // follows at once.
        if (sequence_.size() >= 2 && (sequence_[1] == '[' || sequence_[1] == 'O')) return lastByte_ + kSequenceWait;
        break;
    }
    return lastByte_ + kEscapeDelay;
}

void KeyByteDecoder::expire(TimePoint now, Out& out) {
    while (mode_ != Mode::ground && sequenceDeadline() <= now) settleSequence(out);
    if (held_ && heldSince_ + kEscapeDelay <= now) flushHeld(out);
    if (inPaste_ && mode_ == Mode::ground && lastByte_ + kPasteIdle <= now) inPaste_ = false;
}

void KeyByteDecoder::feedByte(unsigned char b, TimePoint now, Out& out) {
    lastByte_ = now;
    switch (mode_) {
    case Mode::ground: groundByte(b, now, out); return;
    case Mode::sequence: sequenceByte(b, now, out); return;
    case Mode::string: stringByte(b, now, out); return;
    case Mode::skipping:
        // An overlong sequence: skipped to its final byte.
        if (isParameter(b)) return;
        mode_ = Mode::ground;
        if (!isFinal(b)) groundByte(b, now, out);
        return;
    }
}

void KeyByteDecoder::groundByte(unsigned char b, TimePoint now, Out& out) {
    const bool afterCr = pasteAfterCr_;
    pasteAfterCr_ = false;

    if (need_ > 0) {
        if ((b & 0xC0) == 0x80) {
            partial_ = (partial_ << 6) | (b & 0x3F);
            if (--need_ > 0) return;
            static constexpr char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
            const char32_t u = partial_;
            if (u >= 0x80 && u <= 0x9F)
                c1Control(u, out);  // as a terminal sends it in UTF-8 (U+009B is CSI)
            else if (u >= least[length_] && u <= 0x10FFFF && !(u >= 0xD800 && u <= 0xDFFF))
                codePoint(u, now, out);
            return;
        }
        need_ = 0;  // a broken character: dropped, and this byte read afresh
    }
    if (b >= 0x80 && b <= 0x9F) {
        // Never part of UTF-8 here: a C1 control in its 8-bit form.
        c1Control(b, out);
        return;
    }
    if (b >= 0x80) {
        if (b >= 0xC2 && b <= 0xDF) {
            need_ = 1, length_ = 2, partial_ = b & 0x1F;
        } else if (b >= 0xE0 && b <= 0xEF) {
            need_ = 2, length_ = 3, partial_ = b & 0x0F;
        } else if (b >= 0xF0 && b <= 0xF4) {
            need_ = 3, length_ = 4, partial_ = b & 0x07;
        }
        // Anything else (a stray continuation byte, C0, C1, F5..FF) is dropped.
        return;
    }
    if (b == kEsc) {
        flushHeld(out);
        mode_ = Mode::sequence;
        sequence_.assign(1, static_cast<char>(b));
        return;
    }
    if (!isControlByte(b)) {
        codePoint(b, now, out);
        return;
    }
    flushHeld(out);
    for (const auto& [byte, key] : single_) {
        if (byte == b) {
            emit(key, out);
            return;
        }
    }
    if (inPaste_) {
        // A pasted line end is one Enter, whether CR, LF or CR LF.
        if (b == '\n' && afterCr) return;
        pasteAfterCr_ = b == '\r';
    }
    emit(decodeCharacter(b), out);
}

void KeyByteDecoder::c1Control(char32_t c, Out& out) {
    // CSI, SS3 and the strings' openers stand for ESC and the byte 0x40
    // below them; the rest (ST among them) give nothing.
    const auto b1 = static_cast<unsigned char>(c - 0x40);
    if (b1 != '[' && b1 != 'O' && !opensString(b1)) return;
    flushHeld(out);
    if (opensString(b1)) {
        beginString();
        return;
    }
    mode_ = Mode::sequence;
    sequence_ = {static_cast<char>(kEsc), static_cast<char>(b1)};
}

void KeyByteDecoder::beginString() {
    mode_ = Mode::string;
    sequence_.clear();
    stringEsc_ = false;
    stringNeed_ = 0;
    stringLead_ = 0;
    stringLength_ = 0;
}

void KeyByteDecoder::stringByte(unsigned char b, TimePoint now, Out& out) {
    if (stringEsc_) {
        stringEsc_ = false;
        if (b == '\\') {  // ST
            mode_ = Mode::ground;
            return;
        }
        // Broken off by the next sequence, which that ESC begins (or, when
        // another ESC follows, this one).
        mode_ = Mode::sequence;
        sequence_.assign(1, static_cast<char>(kEsc));
        if (b != kEsc) sequenceByte(b, now, out);
        return;
    }
    if (b == kBel || b == kCan || b == kSub) {  // its end, or its cancel
        mode_ = Mode::ground;
        return;
    }
    if (b == kEsc) {
        stringEsc_ = true;
        return;
    }
    // The text may be UTF-8, whose continuation bytes are no 8-bit ST; ST
    // itself may come as UTF-8 (C2 9C).
    if (stringNeed_ > 0 && (b & 0xC0) == 0x80) {
        if (--stringNeed_ == 0 && stringLead_ == 0xC2 && b == kSt8) mode_ = Mode::ground;
        return;
    }
    stringNeed_ = 0;
    if (b >= 0xC2 && b <= 0xF4) {
        stringNeed_ = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : 1;
        stringLead_ = b;
    } else if (b == kSt8) {
        mode_ = Mode::ground;
        return;
    }
    // One that goes on and on is given up; what follows is read afresh.
    if (++stringLength_ >= kStringLimit) mode_ = Mode::ground;
}

void KeyByteDecoder::sequenceByte(unsigned char b, TimePoint now, Out& out) {
    sequence_ += static_cast<char>(b);
    if (extraContinues()) return;
    if (auto m = longestExtraMatch()) {
        finishSequence(m->length, {m->key, Marker::none}, now, out);
        return;
    }
    if (sequence_.size() >= 2 && opensString(static_cast<unsigned char>(sequence_[1]))) {
        const auto b1 = static_cast<unsigned char>(sequence_[1]);
        if (alsoAltKey(b1)) {
            // Alt+P unless more follows at once, and that more is how a
            // terminal's DCS answer begins: parameter or intermediate
            // bytes (ESC P 1 $ r, ESC P ! |). Otherwise the next byte is
            // a key of its own.
            if (sequence_.size() == 2) return;
            const auto b2 = static_cast<unsigned char>(sequence_[2]);
            if (b2 < 0x20 || b2 > 0x3F) {
                finishSequence(2, {altKey(b1)}, now, out);
                return;
            }
        }
        const std::string text = sequence_.substr(2);
        beginString();
        for (char c : text) {
            if (mode_ != Mode::string) {
                feedByte(static_cast<unsigned char>(c), now, out);
                continue;
            }
            stringByte(static_cast<unsigned char>(c), now, out);
        }
        return;
    }
    Verdict v = classify(sequence_);
    if (v.complete) {
        finishSequence(v.length, v.meaning, now, out);
    } else if (sequence_.size() >= maxSequence_) {
        mode_ = Mode::skipping;
        sequence_.clear();
    }
}

void KeyByteDecoder::settleSequence(Out& out) {
    if (mode_ == Mode::skipping) {
        mode_ = Mode::ground;
        return;
    }
    if (mode_ == Mode::string) {
        // Dropped unfinished, an ESC at its end (ST cut short) with it.
        stringEsc_ = false;
        mode_ = Mode::ground;
        return;
    }
    // Bytes after the settled part arrived with it, at lastByte_.
    const TimePoint then = lastByte_;
    if (auto m = longestExtraMatch()) {
        finishSequence(m->length, {m->key, Marker::none}, then, out);
        return;
    }
    Verdict v = classify(sequence_);
    if (v.complete)
        finishSequence(v.length, v.meaning, then, out);
    else if (sequence_.size() == 1)
        finishSequence(1, {keys::escape}, then, out);  // ESC alone: the Escape key
    else
        finishSequence(sequence_.size(), {}, then, out);  // cut short: dropped
}

void KeyByteDecoder::finishSequence(std::size_t length, const Meaning& meaning, TimePoint now,
                                    Out& out) {
    const std::string rest = sequence_.substr(length);
    sequence_.clear();
    mode_ = Mode::ground;
    if (meaning.marker == Marker::pasteStart) {
        inPaste_ = true;
    } else if (meaning.marker == Marker::pasteEnd) {
        inPaste_ = false;
    } else if (!inPaste_) {
        emit(meaning.key, out);
        if (meaning.mouse) emit(*meaning.mouse, out);
    }
    for (char c : rest) feedByte(static_cast<unsigned char>(c), now, out);
}

void KeyByteDecoder::codePoint(char32_t u, TimePoint now, Out& out) {
    if (isCombiningMark(u)) {
        if (held_) {
            if (auto composed = compose(*held_, u)) {
                held_.reset();
                emit(keyForCharacter(*composed), out);
                return;
            }
            flushHeld(out);
        }
        return;  // a mark on nothing it composes with: dropped
    }
    flushHeld(out);
    if (isBaseLetter(u)) {
        held_ = u;
        heldSince_ = now;
        return;
    }
    emit(keyForCharacter(u), out);
}

void KeyByteDecoder::emit(Key key, Out& out) {
    if (!key.none()) out.emplace_back(key);
}

void KeyByteDecoder::emit(const MouseReport& report, Out& out) { out.emplace_back(report); }

void KeyByteDecoder::flushHeld(Out& out) {
    if (!held_) return;
    const char32_t u = *held_;
    held_.reset();
    emit(keyForCharacter(u), out);
}

bool KeyByteDecoder::extraContinues() const {
    return std::any_of(extra_.begin(), extra_.end(), [this](const auto& e) {
        return e.first.size() > sequence_.size() && e.first.starts_with(sequence_);
    });
}

std::optional<KeyByteDecoder::Match> KeyByteDecoder::longestExtraMatch() const {
    std::optional<Match> best;
    for (const auto& [bytes, key] : extra_)
        if (bytes.size() <= sequence_.size() && std::string_view(sequence_).starts_with(bytes) &&
            (!best || bytes.size() > best->length))
            best = Match{bytes.size(), key};
    return best;
}

}  // namespace mk
