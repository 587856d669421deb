// Turns the raw bytes a terminal sends for the keyboard into the program's
// keys (Key): one code page 437 character, or an extended key's scan code.
//
// The decoder is fed the bytes of each read together with the time of the
// read, and hands back the keys they complete. Some bytes cannot be decided
// when they arrive; the decoder holds them and names a deadline, and the
// caller calls expire() once that time has come (or simply feeds the next
// read, which expires whatever is due first):
//
//   - A lone Escape byte (ESC) is the Escape key only when nothing follows
//     within kEscapeDelay; a byte that follows sooner makes it the start of a
//     sequence (or of Alt+key).
//   - Once ESC [ or ESC O has come (or a string has begun, see below), the
//     rest belongs to the sequence however late it comes, as on a slow
//     link a key's bytes may arrive in two packets: a sequence left
//     unfinished is dropped kSequenceWait after its last byte, or when a
//     byte that cannot continue it (ESC, a control byte) arrives, which is
//     then read afresh. Any other unfinished sequence (ESC and a byte that
//     may begin a longer one the description lists, ESC P, ESC X) is
//     settled kEscapeDelay after its last byte.
//   - A letter that a combining accent may still follow (a c e i n o u y A C
//     E N O U: the letters with an accented form in code page 437) is held
//     until the next character, key or sequence arrives, and at most
//     kEscapeDelay after it was read. Typed alone it arrives at its deadline;
//     followed by anything it arrives as soon as that is read.
//   - During a bracketed paste the decoder goes back to ordinary keys when
//     the end marker arrives, or when no byte has come for kPasteIdle.
//
// What the bytes mean:
//
//   - Sequences the terminal description lists (`extra`, read from terminfo
//     by the caller) are tried first: an ESC-led sequence of two or more
//     bytes, or a single byte (kbs = DEL, say). Other entries are ignored.
//   - Then the encodings every common terminal uses, whatever its description
//     says: arrows ESC [ A..D and ESC O A..D; Home ESC O H, ESC [ H,
//     ESC [ 1 ~, ESC [ 7 ~; End ESC O F, ESC [ F, ESC [ 4 ~, ESC [ 8 ~;
//     Insert, Delete, PgUp, PgDn ESC [ 2 ~, 3 ~, 5 ~, 6 ~; F1..F10 (scan codes
//     59..68) ESC O P..S, ESC [ 11 ~ .. 15 ~, ESC [ 17 ~ .. 21 ~ and the Linux
//     console's ESC [ [ A..E; st's keypad Insert and Delete without NumLock,
//     ESC [ 4 h and ESC [ P; the keypad in application mode, ESC O p..y the
//     digits 0..9, ESC O M Enter, ESC O j k l m n o X the signs * + , - . / =
//     (the game keeps the keypad numeric; these come from a terminal left
//     in application mode that the game cannot switch).
//   - Mouse reports are never keys. The SGR form ESC [ < b ; x ; y M (a
//     press) or m (a release), with three decimal numbers, and the X10 form
//     ESC [ M and three raw bytes (button, column, row, each plus 32; button
//     3 is a release) give a MouseReport; an SGR report of any other shape,
//     an X10 report with a byte that stands for no button or for cell 0,
//     and a report cut short give nothing. The X10 form takes its three
//     bytes whatever they are (past column 223 a terminal may send any),
//     ESC and control bytes too. Coordinates are the terminal's cell as sent (from 1), huge
//     ones kept at kMouseCoordinateLimit; whether the cell is on the screen
//     is for the caller to say.
//   - Every other sequence is swallowed whole and gives no key: any CSI
//     sequence up to its final byte (modified keys such as ESC [ 1 ; 5 A,
//     F11 and up, focus reports, rxvt's ESC [ 11 ^, ESC [ 2 $ and
//     ESC [ 2 @), unlisted SS3 sequences (rxvt's ESC O a), and ESC followed
//     by any other byte (Alt+Enter, Alt+é), except that Alt+letter, Alt+digit,
//     Alt+- and Alt+= (ESC and the character, as urxvt, st, tmux and xterm
//     with Alt as Escape send them) give the PC's Alt keys: character 0 and
//     the scan code (Alt+A 30, Alt+1 120). ESC ESC is
//     Escape for the first and a fresh start for the second. A control byte
//     or a non-ASCII byte inside a CSI or SS3 sequence ends it there and is
//     read afresh.
//   - Strings (OSC ESC ], PM ESC ^, APC ESC _, and DCS ESC P and SOS ESC X
//     when a parameter or intermediate byte, 0x20..0x3F, follows them
//     within kEscapeDelay, as in a terminal's answer; else those two are
//     Alt+P and Alt+X): terminals' answers to queries, passed on by tmux
//     late. Swallowed whole, text in UTF-8 and all, up to BEL or ST (ESC \,
//     or 0x9C, raw or as UTF-8), or CAN or SUB, which cancel them; an ESC
//     that another byte than the backslash follows breaks one off and
//     begins the next sequence. A string is given up after kStringLimit
//     bytes, and dropped kSequenceWait after its last byte (an ESC at its
//     end with it: ST cut short).
//   - C1 controls: CSI, SS3 and the strings' openers in their 8-bit form
//     stand for ESC and their 7-bit letter (0x9B for ESC [), whether they
//     come as UTF-8 (U+009B, C2 9B: how a terminal sends them on UTF-8
//     input) or as one raw byte where a character may begin, which in
//     UTF-8 can be nothing else; the other C1 controls give nothing.
//   - Bracketed paste (ESC [ 200 ~ ... ESC [ 201 ~): the text arrives as
//     typed keys, a line end (CR, LF or CR LF) as one Enter, control bytes as
//     the keys they are; escape sequences inside it give nothing, ESC is never
//     Escape there.
//   - Control bytes: CR and LF are Enter, BS and DEL Backspace, NUL nothing,
//     the others (Tab, Ctrl+letters) the control characters themselves.
//   - UTF-8 text, also when a character is split over two reads. Malformed
//     bytes (strays, overlong forms, surrogates) give nothing, and a byte that
//     breaks off a character is read afresh, so it is never lost. A character
//     arrives as its code page 437 code when it has one of 128..255. A letter
//     followed by a combining accent (U+0300..U+036F) composes to the
//     accented letter first (e + U+0308 is ë, 0x89); an accent that does not
//     compose, and any other combining mark, is dropped.
//   - A character that code page 437 lacks (€, ł, 中, an emoji, or ☺ whose
//     code is a control code) arrives as kUnmappedCharacter: an extended key
//     with scan code 0, which no PC key produces. A menu answers it with the
//     error beep like any other key it does not accept, the name field and
//     the board ignore it, so the person sees the key was read but refused.
//
// All state is bounded: a sequence is kept up to a fixed length (at least
// 32 bytes) and then only skipped to its end; a paste keeps no text.
#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "console/key.hpp"

namespace mk {

namespace key_bytes_detail {
struct Meaning;
}

// A character typed that code page 437 cannot show.
inline constexpr Key kUnmappedCharacter = Key::extended(0);

// What a terminal reports of its mouse (DECSET 1000, in the SGR form of
// 1006 or the older X10 form).
struct MouseReport {
    enum class Button { left, middle, right, none, wheelUp, wheelDown, other };
    // `none`: an X10 release, which does not say which button went up.
    Button button = Button::left;
    bool release = false;
    // The pointer moved with the button held (only reported in modes the
    // program does not ask for).
    bool motion = false;
    // Shift 4, Meta 8, Control 16, as in the button code.
    int modifiers = 0;
    // The terminal cell, from 1 (at most kMouseCoordinateLimit).
    int column = 0;
    int row = 0;

    // A plain press or release of the left button: the only reports the
    // game takes as a press on the screen. An X10 release counts as the
    // left button's.
    bool leftPress() const { return plain() && !release && button == Button::left; }
    bool leftRelease() const {
        return plain() && release && (button == Button::left || button == Button::none);
    }
    bool operator==(const MouseReport&) const = default;

private:
    bool plain() const { return !motion && modifiers == 0; }
};

inline constexpr int kMouseCoordinateLimit = 100000;

// A key or a mouse report, in the order the terminal sent them.
using DecodedInput = std::variant<Key, MouseReport>;

class KeyByteDecoder {
public:
    using Clock = std::chrono::steady_clock;
    using TimePoint = Clock::time_point;

    static constexpr std::chrono::milliseconds kEscapeDelay{25};
    // How long the rest of a begun sequence (ESC [, ESC O, a string) may
    // take to come after its last byte: well above the delay of a slow
    // network, or of a serial line.
    static constexpr std::chrono::milliseconds kSequenceWait{1500};
    static constexpr std::chrono::milliseconds kPasteIdle{250};
    // The longest string (OSC, DCS, ...) swallowed whole, in bytes.
    static constexpr std::size_t kStringLimit = 65536;

    explicit KeyByteDecoder(std::vector<std::pair<std::string, Key>> extra = {});

    // The bytes of one read at time `now` (not earlier than the previous
    // read); the keys and mouse reports they complete are appended to
    // `out`, in order.
    void feed(std::string_view bytes, TimePoint now, std::vector<DecodedInput>& out);
    // The same, keeping only the keys.
    void feed(std::string_view bytes, TimePoint now, std::vector<Key>& out);
    // When expire() must next be called, if anything is held.
    std::optional<TimePoint> deadline() const;
    // Settles whatever is due at `now`, appending what it gives to `out`.
    void expire(TimePoint now, std::vector<DecodedInput>& out);
    void expire(TimePoint now, std::vector<Key>& out);
    // Forgets everything held (after the terminal was suspended, say).
    void reset();

private:
    using Out = std::vector<DecodedInput>;
    enum class Mode { ground, sequence, skipping, string };
    using Meaning = key_bytes_detail::Meaning;
    struct Match;

    void feedByte(unsigned char b, TimePoint now, Out& out);
    void groundByte(unsigned char b, TimePoint now, Out& out);
    void sequenceByte(unsigned char b, TimePoint now, Out& out);
    void stringByte(unsigned char b, TimePoint now, Out& out);
    void beginString();
    void c1Control(char32_t c, Out& out);
    TimePoint sequenceDeadline() const;
    void finishSequence(std::size_t length, const Meaning& meaning, TimePoint now,
                        Out& out);
    void settleSequence(Out& out);
    void codePoint(char32_t u, TimePoint now, Out& out);
    void emit(Key key, Out& out);
    void emit(const MouseReport& report, Out& out);
    void flushHeld(Out& out);
    std::optional<Match> longestExtraMatch() const;
    bool extraContinues() const;

    std::vector<std::pair<std::string, Key>> extra_;  // ESC-led, two bytes or more
    std::vector<std::pair<unsigned char, Key>> single_;
    std::size_t maxSequence_ = 32;

    Mode mode_ = Mode::ground;
    std::string sequence_;  // the bytes of the sequence so far, from its ESC
    TimePoint lastByte_{};

    // In a string: an ESC just read (ST's first byte, or the next
    // sequence's), the UTF-8 continuation bytes still due and their lead
    // byte, the bytes so far.
    bool stringEsc_ = false;
    int stringNeed_ = 0;
    unsigned char stringLead_ = 0;
    std::size_t stringLength_ = 0;

    // UTF-8: the character so far and how many bytes it still needs.
    char32_t partial_ = 0;
    int need_ = 0;
    int length_ = 0;

    std::optional<char32_t> held_;  // a letter an accent may still follow
    TimePoint heldSince_{};

    bool inPaste_ = false;
    bool pasteAfterCr_ = false;
};

}  // namespace mk
