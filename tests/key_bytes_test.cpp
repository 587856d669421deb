// The byte-level key decoder: what terminals send for each key, whole or
// split over two reads, among plain keys, and what timing does to Escape,
// held letters and sequences cut short.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "support/mouse_report.hpp"
#include "terminal/key_bytes.hpp"

namespace mk {
namespace {

using namespace std::chrono_literals;
using Time = KeyByteDecoder::TimePoint;
// The tests hand the decoder its times themselves, so nothing sleeps and a delay can be tested to
// the millisecond. This is the common starting point, away from the zero of a default time point.
const Time t0 = Time{} + 1000s;

// Gives each key as its byte values in brackets, so a failure is readable for control bytes and
// shows where one key ends: the keys "a" and "b" are [97][98], while one key "ab" is [97,98]. The
// cast keeps bytes above 127 positive, 130 and not -126.
std::string show(const std::vector<Key>& ks) {
    std::string s;
    for (const Key& k : ks) {
        s += '[';
        for (std::size_t i = 0; i < k.size(); ++i)
            s += (i ? "," : "") + std::to_string(static_cast<unsigned char>(k[i]));
        s += ']';
    }
    return s;
}

// Key sequences a description lists.
using Listed = std::vector<std::pair<std::string, Key>>;

const Key kUnmapped = kUnmappedCharacter;

// Every key the reads give, once the decoder has had all the time it wants.
std::vector<Key> decode(KeyByteDecoder& d, const std::vector<std::string>& reads) {
    std::vector<Key> out;
    Time t = t0;
    for (const std::string& r : reads) {
        d.feed(r, t, out);
        t += 1ms;
    }
    d.expire(t + 10s, out);
    return out;
}

std::vector<Key> decode(const std::vector<std::string>& reads) {
    KeyByteDecoder d;
    return decode(d, reads);
}

// Bytes as a terminal sends them and the keys they must give. An empty list of keys means that the
// bytes are swallowed without a trace.
struct Case {
    std::string name;
    std::string bytes;
    std::vector<Key> keys;
};

// ---- the keypad, as each terminal sends it while the game holds it numeric
//
// Recorded from the real emulators under Xvfb, the keys sent as raw key
// codes, the keypad in the mode the game sets (the description's smkx with
// ESC > for ESC =): Debian's xterm 379 (TERM=xterm), rxvt-unicode 9.30,
// stterm 0.9, PuTTY's pterm 0.78, and tmux 3.3a and screen 4.9 each inside
// that xterm. The Linux console's are those of its keyboard driver
// (drivers/tty/vt/keyboard.c: without NumLock the keypad gives Insert,
// Select, the cursor keys, Find, Remove, Prior, Next and ESC [ G for 5).

// The keypad's keys in the order of the rows below, and the PC key each
// stands for without and with NumLock.
const char* const kKeypadKeys[16] = {"0/Ins", "1/End", "2/Down", "3/PgDn", "4/Left", "5", "6/Right", "7/Home",
                                     "8/Up", "9/PgUp", "./Del", "Enter", "+", "-", "*", "/"};
// Keypad 5 has no function here, hence the empty key, which keypadCases turns into an expectation
// of no key at all. Both tables must keep the order of kKeypadKeys, as they are read by the same
// index.
const std::vector<Key> kWithoutNumLock = {keys::insert, keys::end, keys::down, keys::pageDown, keys::left,
                                          keys::none, keys::right, keys::home, keys::up, keys::pageUp,
                                          keys::del, keys::enter, "+", "-", "*", "/"};
const std::vector<Key> kWithNumLock = {"0", "1", "2", "3", "4", "5", "6", "7",
                                       "8", "9", ".", keys::enter, "+", "-", "*", "/"};

// One terminal in one NumLock state. The keys member points at one of the two tables above, so it
// costs no copy and relies on them outliving the row.
struct KeypadRow {
    const char* terminal;
    const char* numLock;  // "off" or "on"
    std::vector<std::string> bytes;  // per key of kKeypadKeys; empty: the key sends nothing
    const std::vector<Key>* keys;
};

// With NumLock on, the terminals below send the plain characters, with a carriage return for
// Enter.
const std::vector<std::string> kDigitsSent = {"0", "1", "2", "3", "4", "5", "6", "7",
                                              "8", "9", ".", "\r", "+", "-", "*", "/"};

std::vector<KeypadRow> keypadRows() {
    const std::string E = "\x1b";
    // The keypad 5 entries differ the most: ESC O E, ESC [ E, ESC [ G, ESC O G or nothing, and
    // none may become a key. The st rows have their own codes for Ins and Del, ESC [ 4 h and ESC [
    // P, in place of the forms ending in a tilde.
    return {
        {"xterm", "off", {E + "[2~", E + "OF", E + "OB", E + "[6~", E + "OD", E + "OE", E + "OC", E + "OH",
                          E + "OA", E + "[5~", E + "[3~", "\r", "+", "-", "*", "/"}, &kWithoutNumLock},
        {"xterm", "on", kDigitsSent, &kWithNumLock},
        // smkx is ESC = alone: the cursor keys stay in their normal mode.
        // Keypad 5 sends nothing.
        {"urxvt", "off", {E + "[2~", E + "[8~", E + "[B", E + "[6~", E + "[D", "", E + "[C", E + "[7~",
                          E + "[A", E + "[5~", E + "[3~", "\r", "+", "-", "*", "/"}, &kWithoutNumLock},
        {"urxvt", "on", kDigitsSent, &kWithNumLock},
        {"st", "off", {E + "[4h", E + "[4~", E + "OB", E + "[6~", E + "OD", E + "[E", E + "OC", E + "[1~",
                       E + "OA", E + "[5~", E + "[P", "\r", "+", "-", "*", "/"}, &kWithoutNumLock},
        {"st", "on", kDigitsSent, &kWithNumLock},
        // No smkx: the cursor keys in their normal mode.
        {"Linux console", "off", {E + "[2~", E + "[4~", E + "[B", E + "[6~", E + "[D", E + "[G", E + "[C",
                                  E + "[1~", E + "[A", E + "[5~", E + "[3~", "\r", "+", "-", "*", "/"},
         &kWithoutNumLock},
        {"Linux console", "on", kDigitsSent, &kWithNumLock},
        {"PuTTY", "off", {E + "[2~", E + "[4~", E + "OB", E + "[6~", E + "OD", E + "OG", E + "OC", E + "[1~",
                          E + "OA", E + "[5~", E + "[3~", "\r", "+", "-", "*", "/"}, &kWithoutNumLock},
        {"PuTTY", "on", kDigitsSent, &kWithNumLock},
        // tmux's keypad Enter without NumLock is a line feed.
        {"tmux in xterm", "off", {E + "[2~", E + "[4~", E + "OB", E + "[6~", E + "OD", E + "OE", E + "OC",
                                  E + "[1~", E + "OA", E + "[5~", E + "[3~", "\n", "+", "-", "*", "/"},
         &kWithoutNumLock},
        {"tmux in xterm", "on", kDigitsSent, &kWithNumLock},
        {"screen in xterm", "off", {E + "[2~", E + "[4~", E + "OB", E + "[6~", E + "OD", E + "OE", E + "OC",
                                    E + "[1~", E + "OA", E + "[5~", E + "[3~", "\r", "+", "-", "*", "/"},
         &kWithoutNumLock},
        {"screen in xterm", "on", kDigitsSent, &kWithNumLock},
        // A console that another program left in application mode (its
        // description has no keypad switch, so the game cannot put it
        // back) sends the application codes whatever NumLock says: they are
        // the digits and signs the keys show.
        {"Linux console in application mode", "off or on",
         {E + "Op", E + "Oq", E + "Or", E + "Os", E + "Ot", E + "Ou", E + "Ov", E + "Ow", E + "Ox", E + "Oy",
          E + "On", E + "OM", E + "Ok", E + "Om", E + "Oj", E + "Oo"},
         &kWithNumLock},
    };
}

std::vector<Case> keypadCases() {
    std::vector<Case> c;
    for (const KeypadRow& row : keypadRows()) {
        for (std::size_t k = 0; k < 16; ++k) {
            // A key that sends nothing has nothing to decode, so it makes no case.
            if (row.bytes[k].empty()) continue;
            const Key& key = (*row.keys)[k];
            // An empty key becomes an empty list, not a list holding an empty key: show would
            // print the latter as "[]", which never equals the empty text of no keys.
            c.push_back({std::string(row.terminal) + ", keypad " + kKeypadKeys[k] + ", NumLock " + row.numLock,
                         row.bytes[k], key.empty() ? std::vector<Key>{} : std::vector<Key>{key}});
        }
    }
    return c;
}

std::vector<Case> cases() {
    std::vector<Case> c = {
        // Plain bytes and control characters.
        {"letter", "j", {"j"}},
        {"Enter (CR)", "\r", {keys::enter}},
        {"Enter (LF)", "\n", {keys::enter}},
        {"Backspace (DEL)", "\x7f", {keys::backspace}},
        {"Backspace (BS)", "\x08", {keys::backspace}},
        {"Tab", "\t", {keys::tab}},
        {"Ctrl+C", "\x03", {"\x03"}},
        {"Ctrl+Space", std::string(1, '\0'), {}},
        // Cursor keys.
        {"Up (CSI)", "\x1b[A", {keys::up}},
        {"Down (CSI)", "\x1b[B", {keys::down}},
        {"Right (CSI)", "\x1b[C", {keys::right}},
        {"Left (CSI)", "\x1b[D", {keys::left}},
        {"Up (SS3)", "\x1bOA", {keys::up}},
        {"Down (SS3)", "\x1bOB", {keys::down}},
        {"Right (SS3)", "\x1bOC", {keys::right}},
        {"Left (SS3)", "\x1bOD", {keys::left}},
        {"Home (SS3)", "\x1bOH", {keys::home}},
        {"End (SS3)", "\x1bOF", {keys::end}},
        {"Home (CSI)", "\x1b[H", {keys::home}},
        {"End (CSI)", "\x1b[F", {keys::end}},
        {"Home (vt220, tmux)", "\x1b[1~", {keys::home}},
        {"End (vt220, tmux)", "\x1b[4~", {keys::end}},
        {"Home (rxvt)", "\x1b[7~", {keys::home}},
        {"End (rxvt)", "\x1b[8~", {keys::end}},
        {"Insert", "\x1b[2~", {keys::insert}},
        {"Delete", "\x1b[3~", {keys::del}},
        {"PgUp", "\x1b[5~", {keys::pageUp}},
        {"PgDn", "\x1b[6~", {keys::pageDown}},
        // The keypad in application mode.
        {"keypad Enter", "\x1bOM", {keys::enter}},
        {"keypad signs", "\x1bOj\x1bOk\x1bOm\x1bOn\x1bOo", {"*", "+", "-", ".", "/"}},
        // Sequences that stand for no key the program knows.
        {"Ctrl+Up (xterm, screen)", "\x1b[1;5A", {}},
        {"Shift+F1 (xterm)", "\x1b[1;2P", {}},
        {"Ctrl+Enter (modifyOtherKeys)", "\x1b[27;5;13~", {}},
        {"Ctrl+a (kitty)", "\x1b[97;5u", {}},
        {"F11", "\x1b[23~", {}},
        {"F12", "\x1b[24~", {}},
        {"Ctrl+F1 (rxvt)", "\x1b[11^", {}},
        {"Shift+Insert (rxvt)", "\x1b[2$", {}},
        {"Ctrl+Shift+Insert (rxvt)", "\x1b[2@", {}},
        {"Shift+Up (rxvt)", "\x1b[a", {}},
        {"Ctrl+Up (rxvt)", "\x1bOa", {}},
        {"Shift+F1 (old xterm)", "\x1bO2P", {}},
        {"keypad 5 without NumLock", "\x1b[E", {}},
        {"Linux console F6 and up", "\x1b[[Z", {}},
        {"SGR mouse press", "\x1b[<0;10;5M", {}},
        {"SGR mouse release", "\x1b[<0;10;5m", {}},
        {"X10 mouse", "\x1b[M !!", {}},
        {"X10 mouse far right", "\x1b[M\xff\xc3\x1b", {}},
        {"focus in", "\x1b[I", {}},
        {"focus out", "\x1b[O", {}},
        {"device attributes reply", "\x1b[?1;2c", {}},
        // Alt and a letter or digit: the PC's Alt keys, whatever the Shift.
        {"Alt+q", "\x1bq", {keys::extended(16)}},
        {"Alt+p", "\x1bp", {keys::extended(25)}},
        {"Alt+a", "\x1b" "a", {keys::extended(30)}},
        {"Alt+j", "\x1bj", {keys::extended(36)}},
        {"Alt+l", "\x1bl", {keys::extended(38)}},
        {"Alt+z", "\x1bz", {keys::extended(44)}},
        {"Alt+m", "\x1bm", {keys::extended(50)}},
        {"Alt+Shift+a", "\x1b" "A", {keys::extended(30)}},
        {"Alt+1", "\x1b" "1", {keys::extended(120)}},
        {"Alt+9", "\x1b" "9", {keys::extended(128)}},
        {"Alt+0", "\x1b" "0", {keys::extended(129)}},
        {"Alt+-", "\x1b-", {keys::extended(130)}},
        {"Alt+=", "\x1b=", {keys::extended(131)}},
        {"Alt+comma", "\x1b,", {}},
        {"Alt+a in a paste", "\x1b[200~\x1b" "a\x1b[201~", {}},
        {"Alt+Enter", "\x1b\r", {}},
        {"Alt+O", "\x1bO\x1b[A", {keys::up}},
        {"Alt+é", "\x1b\xc3\xa9", {}},
        {"Alt+Shift+p", "\x1bP", {keys::extended(25)}},
        {"Alt+Shift+x", "\x1bX", {keys::extended(45)}},
        {"Alt+Shift+p then a letter", "\x1bPj", {keys::extended(25), "j"}},
        {"Escape then Up in one read", "\x1b\x1b[A", {keys::escape, keys::up}},
        {"control byte breaks off a sequence", "\x1b[1\x03", {"\x03"}},
        {"ESC breaks off a sequence", "\x1b[12;\x1b[B", {keys::down}},
        {"overlong sequence", "\x1b[" + std::string(300, '1') + "A", {}},
        // Strings: terminals' answers, swallowed whole to their end.
        {"OSC title (BEL)", "\x1b]0;1299\x07", {}},
        {"OSC colour answer (ST)", "\x1b]11;rgb:0000/0000/0000\x1b\\", {}},
        {"OSC with ST as UTF-8", "\x1b]11;rgb:0\xc2\x9c", {}},
        {"OSC with an 8-bit ST", "\x1b]11;x\x9c", {}},
        {"OSC title in UTF-8 (\u00dc ends in 9C)", "\x1b]l\xc3\x9c" "ber 9\x1b\\", {}},
        {"OSC clipboard", "\x1b]52;c;" + std::string(5000, 'Q') + "\x07", {}},
        {"DCS status answer", "\x1bP1$r0m\x1b\\", {}},
        {"DCS capability answer", "\x1bP1+r544e=787465726d\x1b\\", {}},
        {"DCS device attributes 3", "\x1bP!|00000000\x1b\\", {}},
        {"APC", "\x1b_Gi=1;OK\x1b\\", {}},
        {"PM", "\x1b^private 1\x1b\\", {}},
        {"SOS", "\x1bX 1 sos\x1b\\", {}},
        {"string cancelled by CAN", "\x1b]0;ab\x18j", {"j"}},
        {"string cancelled by SUB", "\x1b]0;ab\x1aj", {"j"}},
        {"string broken off by a sequence", "\x1b]0;ab\x1b[A", {keys::up}},
        {"string broken off by Escape and a key", "\x1b]0;ab\x1bj", {keys::extended(36)}},
        // C1 controls in their 8-bit form: as UTF-8, and raw.
        {"8-bit CSI Up (UTF-8)", "\xc2\x9b" "A", {keys::up}},
        {"8-bit CSI Delete (UTF-8)", "\xc2\x9b" "3~", {keys::del}},
        {"8-bit CSI Ctrl+Up (UTF-8)", "\xc2\x9b" "1;5A", {}},
        {"8-bit SS3 F1 (UTF-8)", "\xc2\x8f" "P", {keys::f1}},
        {"8-bit OSC (UTF-8)", "\xc2\x9d" "0;1299\x07", {}},
        {"8-bit DCS with 8-bit ST (UTF-8)", "\xc2\x90" "1$r0m\xc2\x9c", {}},
        {"8-bit APC (UTF-8)", "\xc2\x9f" "G9\x1b\\", {}},
        {"8-bit ST alone (UTF-8)", "\xc2\x9c", {}},
        {"8-bit CSI Up (raw)", "\x9b" "A", {keys::up}},
        {"8-bit SS3 F1 (raw)", "\x8f" "P", {keys::f1}},
        {"8-bit OSC with 8-bit ST (raw)", "\x9d" "0;1299\x9c", {}},
        {"8-bit CSI in a character is a part of it", "\xc4\x9b" "A", {kUnmapped, "A"}},
        // Bracketed paste.
        {"paste", "\x1b[200~ab\r\ncd\ne\x1b[201~", {"a", "b", keys::enter, "c", "d", keys::enter, "e"}},
        {"paste of control keys", "\x1b[200~\t\x7f\r\r\x1b[201~", {keys::tab, keys::backspace, keys::enter, keys::enter}},
        {"Escape and sequences in a paste", "\x1b[200~1\x1b\x1b[A2\x1b[201~", {"1", "2"}},
        {"paste end alone", "\x1b[201~", {}},
        // UTF-8 and accents.
        {"é", "\xc3\xa9", {"\x82"}},
        {"ß", "\xc3\x9f", {"\xe1"}},
        {"e + diaeresis", "e\xcc\x88", {"\x89"}},
        {"E + acute", "E\xcc\x81", {"\x90"}},
        {"n + tilde", "n\xcc\x83", {"\xa4"}},
        {"c + cedilla", "c\xcc\xa7", {"\x87"}},
        {"A + ring", "A\xcc\x8a", {"\x8f"}},
        {"accent with no composition", "e\xcc\x83", {"e"}},
        {"accent on a letter without accents", "j\xcc\x88", {"j"}},
        {"accent on an accented letter", "\xc3\xab\xcc\x81", {"\x89"}},
        {"accent alone", "\xcc\x88", {}},
        {"accented capital cp437 lacks", "A\xcc\x80", {"A"}},
        {"letters in a row", "aeu", {"a", "e", "u"}},
        {"euro sign", "\xe2\x82\xac", {kUnmapped}},
        {"CJK", "\xe4\xb8\xad", {kUnmapped}},
        {"emoji", "\xf0\x9f\x98\x80", {kUnmapped}},
        {"smiley (a control code in cp437)", "\xe2\x98\xba", {kUnmapped}},
        {"C1 control", "\xc2\x85", {}},
        {"truncated character", "\xe2\x82", {}},
        {"stray continuation byte", "\xa9", {}},
        {"overlong slash", "\xc0\xaf", {}},
        {"overlong three bytes", "\xe0\x80\xaf", {}},
        {"surrogate", "\xed\xa0\x80", {}},
        {"beyond Unicode", "\xf4\x90\x80\x80", {}},
        {"byte FF", "\xff", {}},
        {"broken character then a letter", "\xc3k", {"k"}},
    };
    // F1..F10 in each of their encodings.
    const char* ss3 = "PQRS";
    for (int i = 0; i < 4; ++i)
        c.push_back({std::string("F") + std::to_string(i + 1) + " (SS3)",
                     std::string("\x1bO") + ss3[i], {keys::extended(59 + i)}});
    const int tilde[10] = {11, 12, 13, 14, 15, 17, 18, 19, 20, 21};
    for (int i = 0; i < 10; ++i)
        c.push_back({"F" + std::to_string(i + 1) + " (vt220)",
                     "\x1b[" + std::to_string(tilde[i]) + "~", {keys::extended(59 + i)}});
    for (int i = 0; i < 5; ++i)
        c.push_back({"F" + std::to_string(i + 1) + " (Linux console)",
                     std::string("\x1b[[") + static_cast<char>('A' + i), {keys::extended(59 + i)}});
    for (int i = 0; i < 10; ++i)
        c.push_back({"keypad " + std::to_string(i), std::string("\x1bO") + static_cast<char>('p' + i),
                     {Key::character(static_cast<char>('0' + i))}});
    for (const Case& k : keypadCases()) c.push_back(k);
    return c;
}

TEST(KeyBytes, EachEncodingGivesItsKeys) {
    for (const Case& c : cases()) EXPECT_EQ(show(decode({c.bytes})), show(c.keys)) << c.name;
}

// Both parts hold at least one byte, so cases of one byte are passed over. ESC [ A is tried as ESC
// and [A, then as ESC [ and A. The first part must be held without giving a key too soon, and the
// second must complete it.
TEST(KeyBytes, ReadsSplitAnywhereGiveTheSameKeys) {
    for (const Case& c : cases())
        for (std::size_t at = 1; at < c.bytes.size(); ++at)
            EXPECT_EQ(show(decode({c.bytes.substr(0, at), c.bytes.substr(at)})), show(c.keys))
                << c.name << ", split after byte " << at;
}

// Whether `bytes` begin a sequence whose rest may come late: ESC [, ESC O,
// a string, or their 8-bit forms; and from which byte on a split leaves
// the start decided (after ESC P or ESC X alone it is Alt+P or Alt+X).
std::optional<std::size_t> lateRestFrom(const std::string& bytes) {
    if (bytes.find("\x1b[200~") != std::string::npos) return std::nullopt;  // a paste has its own timing
    for (const char* opener : {"\x1b[", "\x1bO", "\x1b]", "\x1b^", "\x1b_"})
        if (bytes.starts_with(opener)) return 2;
    for (const char* opener : {"\x1bP", "\x1bX"})
        if (bytes.starts_with(opener) && bytes.size() > 3) return 3;
    const auto b0 = static_cast<unsigned char>(bytes.empty() ? 0 : bytes[0]);
    if (b0 == 0xC2 || (b0 >= 0x80 && b0 <= 0x9F)) return 1;
    return std::nullopt;
}

TEST(KeyBytes, TheRestOfASequenceMayComeLate) {
    // Split at every byte, the rest coming well past the Escape delay (as
    // over a slow link), up to just before the wait for it ends: the same
    // keys. Not after an ESC of a CSI or SS3 sequence: that ESC begins
    // the next key, which alone is Escape.
    using namespace std::chrono;
    for (const Case& c : cases()) {
        const std::optional<std::size_t> from = lateRestFrom(c.bytes);
        if (!from) continue;
        const bool string = c.bytes[1] == ']' || c.bytes[1] == '^' || c.bytes[1] == '_' ||
                            c.bytes[1] == 'P' || c.bytes[1] == 'X';
        for (const milliseconds late : {30ms, 400ms, KeyByteDecoder::kSequenceWait - 1ms})
            for (std::size_t at = *from; at < c.bytes.size(); ++at) {
                if (c.bytes[at - 1] == '\x1b' && !string) continue;
                KeyByteDecoder d;
                std::vector<Key> out;
                d.feed(c.bytes.substr(0, at), t0, out);
                d.expire(t0 + late - 1ms, out);
                d.feed(c.bytes.substr(at), t0 + late, out);
                d.expire(t0 + late + 10s, out);
                EXPECT_EQ(show(out), show(c.keys))
                    << c.name << ", split after byte " << at << ", the rest " << late.count() << " ms later";
            }
    }
}

TEST(KeyBytes, AnArrowSplitLateIsTheArrow) {
    // ESC [ then A 30 ms later, ESC [ 1 ; then 5A: never the letters.
    KeyByteDecoder d;
    std::vector<Key> out;
    d.feed("\x1b[", t0, out);
    EXPECT_EQ(*d.deadline(), t0 + KeyByteDecoder::kSequenceWait);
    d.feed("A", t0 + 30ms, out);
    d.feed("\x1b[1;", t0 + 1s, out);
    d.feed("5A", t0 + 2s, out);
    d.feed("x", t0 + 3s, out);
    EXPECT_EQ(show(out), show({keys::up, "x"}));
}

TEST(KeyBytes, AStringWithoutItsEndIsBounded) {
    // At the main menu "9" quits: the digits of an unending string are
    // none of them keys, until it is given up.
    KeyByteDecoder d;
    std::vector<Key> out;
    d.feed("\x1b]" + std::string(1000, '9'), t0, out);
    d.feed(std::string(1000, '9'), t0 + 1s, out);
    EXPECT_TRUE(out.empty());
    EXPECT_EQ(*d.deadline(), t0 + 1s + KeyByteDecoder::kSequenceWait);
    d.expire(t0 + 1s + KeyByteDecoder::kSequenceWait, out);
    EXPECT_FALSE(d.deadline());
    d.feed("1", t0 + 5s, out);
    EXPECT_EQ(show(out), show({"1"}));

    // Past the length bound it is given up and what follows is read.
    KeyByteDecoder l;
    out.clear();
    l.feed("\x1bP1" + std::string(KeyByteDecoder::kStringLimit - 1, 'q') + "2", t0, out);
    EXPECT_EQ(show(out), show({"2"}));
}

TEST(KeyBytes, PlainKeysAroundASequenceArriveAsThemselves) {
    for (const Case& c : cases()) {
        // Neither neighbour can take an accent, which matters for the cases that begin with a
        // combining mark: after a letter such as "e", the accent alone would join it and change
        // the result.
        std::vector<Key> expected = {"1"};
        expected.insert(expected.end(), c.keys.begin(), c.keys.end());
        expected.push_back("j");
        EXPECT_EQ(show(decode({"1" + c.bytes + "j"})), show(expected)) << c.name << ", one read";
        EXPECT_EQ(show(decode({"1", c.bytes, "j"})), show(expected)) << c.name << ", three reads";
    }
}

TEST(KeyBytes, ALoneEscapeWaitsForTheEscapeDelay) {
    KeyByteDecoder d;
    std::vector<Key> out;
    d.feed("\x1b", t0, out);
    EXPECT_TRUE(out.empty());
    ASSERT_TRUE(d.deadline());
    EXPECT_EQ(*d.deadline(), t0 + KeyByteDecoder::kEscapeDelay);
    d.expire(t0 + KeyByteDecoder::kEscapeDelay - 1ms, out);
    EXPECT_TRUE(out.empty());
    d.expire(t0 + KeyByteDecoder::kEscapeDelay, out);
    EXPECT_EQ(show(out), show({keys::escape}));
    EXPECT_FALSE(d.deadline());

    // Escape pressed twice: two Escapes.
    out.clear();
    d.feed("\x1b\x1b", t0 + 1s, out);
    d.expire(t0 + 2s, out);
    EXPECT_EQ(show(out), show({keys::escape, keys::escape}));
}

TEST(KeyBytes, BytesAfterEscapeWithinTheDelayMakeASequence) {
    KeyByteDecoder d;
    std::vector<Key> out;
    d.feed("\x1b", t0, out);
    d.feed("[", t0 + 10ms, out);
    d.feed("A", t0 + 20ms, out);
    EXPECT_EQ(show(out), show({keys::up}));
    EXPECT_FALSE(d.deadline());

    // Typed slowly, the same bytes are Escape, '[' and 'A'.
    out.clear();
    d.feed("\x1b", t0 + 1s, out);
    d.feed("[", t0 + 1s + KeyByteDecoder::kEscapeDelay, out);
    d.feed("A", t0 + 2s, out);
    d.expire(t0 + 3s, out);
    EXPECT_EQ(show(out), show({keys::escape, "[", "A"}));
}

TEST(KeyBytes, ALetterAnAccentMayFollowIsHeldOnlyBriefly) {
    KeyByteDecoder d;
    std::vector<Key> out;
    d.feed("n", t0, out);
    EXPECT_TRUE(out.empty());
    ASSERT_TRUE(d.deadline());
    EXPECT_EQ(*d.deadline(), t0 + KeyByteDecoder::kEscapeDelay);
    d.expire(t0 + KeyByteDecoder::kEscapeDelay, out);
    EXPECT_EQ(show(out), show({"n"}));

    // The next key lets it go at once.
    out.clear();
    d.feed("N", t0 + 1s, out);
    d.feed("\r", t0 + 1s + 5ms, out);
    EXPECT_EQ(show(out), show({"N", keys::enter}));
    out.clear();
    d.feed("e", t0 + 2s, out);
    d.feed("\x1b[A", t0 + 2s + 5ms, out);
    EXPECT_EQ(show(out), show({"e", keys::up}));

    // An accent arriving after the letter was given stays alone.
    out.clear();
    d.feed("e", t0 + 3s, out);
    d.feed("\xcc\x88", t0 + 3s + KeyByteDecoder::kEscapeDelay, out);
    EXPECT_EQ(show(out), show({"e"}));

    // Letters with no accented form are never held.
    out.clear();
    d.feed("j", t0 + 4s, out);
    EXPECT_EQ(show(out), show({"j"}));
    EXPECT_FALSE(d.deadline());
}

TEST(KeyBytes, ASequenceCutShortDoesNotEatTheNextKey) {
    // Given up once the wait for its rest is over, or broken off by the
    // next sequence or a control byte.
    for (const std::string& cut : std::vector<std::string>{"\x1b[", "\x1b[12", "\x1b[1;5", "\x1bO", "\x1b[[", "\x1b[M!",
                                   "\x1b[" + std::string(500, '9'), "\x1b[<", "\x1b[<0;10;5",
                                   "\x1b[M \x7f", "\x1b]0;title", "\x1bP1$r", "\x1b_Gi=1", "\x1b^x",
                                   "\x1bX x", "\xc2\x9b" "1;5", "\xc2\x9d" "11;rgb:0", "\x9b" "1", "\x1b]11;\x1b"}) {
        KeyByteDecoder d;
        std::vector<Key> out;
        d.feed(cut, t0, out);
        ASSERT_TRUE(d.deadline()) << cut;
        EXPECT_EQ(*d.deadline(), t0 + KeyByteDecoder::kSequenceWait) << cut;
        d.feed("1", t0 + KeyByteDecoder::kSequenceWait, out);
        d.feed("\x1b[A", t0 + 2 * KeyByteDecoder::kSequenceWait, out);
        EXPECT_EQ(show(out), show({"1", keys::up})) << cut;

        // An X10 mouse report takes its three bytes whatever they are.
        if (cut.starts_with("\x1b[M")) continue;
        KeyByteDecoder broken;
        out.clear();
        broken.feed(cut, t0, out);
        broken.feed("\x1b[A\r", t0 + 100ms, out);
        EXPECT_EQ(show(out), show({keys::up, keys::enter})) << cut << ", then an arrow";
    }
}

TEST(KeyBytes, APasteWithoutItsEndEndsWhenTheInputGoesQuiet) {
    KeyByteDecoder d;
    std::vector<Key> out;
    d.feed("\x1b[200~x\x1b", t0, out);
    d.expire(t0 + KeyByteDecoder::kEscapeDelay, out);  // ESC in a paste: nothing
    EXPECT_EQ(show(out), show({"x"}));
    ASSERT_TRUE(d.deadline());
    EXPECT_EQ(*d.deadline(), t0 + KeyByteDecoder::kPasteIdle);
    d.feed("\x1b", t0 + KeyByteDecoder::kPasteIdle, out);
    d.expire(t0 + 1s, out);
    EXPECT_EQ(show(out), show({"x", keys::escape}));

    // With a sequence begun in it, once that is given up.
    KeyByteDecoder p;
    out.clear();
    p.feed("\x1b[200~x\x1b[", t0, out);
    ASSERT_TRUE(p.deadline());
    EXPECT_EQ(*p.deadline(), t0 + KeyByteDecoder::kSequenceWait);
    p.expire(*p.deadline(), out);
    EXPECT_FALSE(p.deadline());
    p.feed("\x1b", t0 + 2s, out);
    p.expire(t0 + 3s, out);
    EXPECT_EQ(show(out), show({"x", keys::escape}));
}

TEST(KeyBytes, TheTerminalsOwnSequencesComeFirst) {
    // FreeBSD's console: F1 is ESC [ M and PgUp ESC [ I, which other terminals
    // use for mouse and focus reports.
    KeyByteDecoder d(Listed{{"\x1b[M", keys::f1}, {"\x1b[I", keys::pageUp}, {"\x1b[G", keys::pageDown},
                      {"\x7f", keys::del}, {"x", keys::f10}, {"\x1b", keys::home}});
    EXPECT_EQ(show(decode(d, {"\x1b[M", "j", "\x1b[I\x1b[G\x1b[A", "\x7f", "x"})),
              show({keys::f1, "j", keys::pageUp, keys::pageDown, keys::up, keys::del, "x"}));

    // A listed sequence that is the start of a longer listed one waits for
    // the next byte, and is itself when that byte does not continue it.
    KeyByteDecoder p(Listed{{"\x1b[2~", keys::f1}, {"\x1b[2~x", keys::f10}});
    EXPECT_EQ(show(decode(p, {"\x1b[2~x\x1b[2~", "j\x1b[2~"})),
              show({keys::f10, keys::f1, "j", keys::f1}));
}

TEST(KeyBytes, ResetForgetsWhatIsHeld) {
    KeyByteDecoder d;
    std::vector<Key> out;
    d.feed("\x1b[200~a\xc3", t0, out);
    d.reset();
    EXPECT_FALSE(d.deadline());
    d.feed("\xa9\x1b[A", t0 + 1ms, out);
    EXPECT_EQ(show(out), show({keys::up}));
}

// ---- mouse reports ----

using Button = MouseReport::Button;

using test::mouse;
MouseReport up(Button button, int column, int row) { return mouse(button, column, row, true); }

// A key or a report.
using Input = DecodedInput;

// Writes keys as show does and reports in angle brackets. A left release at column 10, row 5 with
// modifiers 12 is "<left up 10,5 mod12>"; modifiers and motion are left out when they are not set.
std::string showInput(const std::vector<Input>& inputs) {
    std::string s;
    for (const Input& input : inputs) {
        if (const Key* key = std::get_if<Key>(&input)) {
            s += show({*key});
            continue;
        }
        const MouseReport& r = std::get<MouseReport>(input);
        // Indexed by the value of the enumerator, so the names must stay in the order of
        // MouseReport::Button, and a new button needs a name here.
        static const char* const names[] = {"left", "middle", "right", "none", "wheelUp", "wheelDown", "other"};
        s += std::string("<") + names[static_cast<int>(r.button)] + (r.release ? " up" : " down") +
             " " + std::to_string(r.column) + "," + std::to_string(r.row) +
             (r.modifiers ? " mod" + std::to_string(r.modifiers) : "") + (r.motion ? " motion" : "") + ">";
    }
    return s;
}

std::vector<Input> decodeInput(const std::vector<std::string>& reads) {
    KeyByteDecoder d;
    std::vector<DecodedInput> out;
    Time t = t0;
    for (const std::string& r : reads) {
        d.feed(r, t, out);
        t += 1ms;
    }
    d.expire(t + 1s, out);
    return out;
}

struct MouseCase {
    std::string name;
    std::string bytes;
    std::vector<Input> inputs;
};

std::vector<MouseCase> mouseCases() {
    // Coordinates above this limit are cut down to it, so a number with twenty digits neither
    // overflows nor loses the report. 1000 and 2000 still pass unchanged.
    const int limit = kMouseCoordinateLimit;
    // In SGR button codes 4, 8 and 16 are modifiers, 32 is motion and 64 the wheel: 12 is the left
    // button with modifiers 12. X10 adds 32 to each value, so "*" (42) and "%" (37) are column 10
    // and row 5, "#" (35) is 3, a release of no named button, and FF is 223. Coordinate 0 is
    // accepted in SGR but gives nothing in X10.
    return {
        // SGR (1006).
        {"SGR left press", "\x1b[<0;10;5M", {mouse(Button::left, 10, 5)}},
        {"SGR left release", "\x1b[<0;10;5m", {up(Button::left, 10, 5)}},
        {"SGR middle press", "\x1b[<1;3;4M", {mouse(Button::middle, 3, 4)}},
        {"SGR right press and release", "\x1b[<2;80;25M\x1b[<2;80;25m",
         {mouse(Button::right, 80, 25), up(Button::right, 80, 25)}},
        {"SGR wheel up", "\x1b[<64;10;5M", {mouse(Button::wheelUp, 10, 5)}},
        {"SGR wheel down", "\x1b[<65;10;5M", {mouse(Button::wheelDown, 10, 5)}},
        {"SGR wheel sideways", "\x1b[<66;1;1M\x1b[<67;1;1M", {mouse(Button::other, 1, 1), mouse(Button::other, 1, 1)}},
        {"SGR button 8", "\x1b[<128;2;2M", {mouse(Button::other, 2, 2)}},
        {"SGR drag", "\x1b[<32;11;5M", {mouse(Button::left, 11, 5, false, 0, true)}},
        {"SGR Ctrl+press", "\x1b[<16;10;5M", {mouse(Button::left, 10, 5, false, 16)}},
        {"SGR Shift+Meta+release", "\x1b[<12;10;5m", {mouse(Button::left, 10, 5, true, 12)}},
        {"SGR far off the screen", "\x1b[<0;1000;2000M", {mouse(Button::left, 1000, 2000)}},
        {"SGR huge coordinates", "\x1b[<0;99999999999999999999;5M", {mouse(Button::left, limit, 5)}},
        {"SGR coordinates 0", "\x1b[<0;0;0m", {up(Button::left, 0, 0)}},
        {"SGR leading zeros", "\x1b[<000;007;0012M", {mouse(Button::left, 7, 12)}},
        // SGR reports of other shapes: nothing.
        {"SGR two numbers", "\x1b[<0;10M", {}},
        {"SGR four numbers", "\x1b[<0;10;5;1M", {}},
        {"SGR trailing separator", "\x1b[<0;10;5;M", {}},
        {"SGR no button", "\x1b[<;10;5M", {}},
        {"SGR empty coordinate", "\x1b[<0;;5M", {}},
        {"SGR no numbers", "\x1b[<M", {}},
        {"SGR colon", "\x1b[<0:1;10;5M", {}},
        {"SGR negative", "\x1b[<0;-1;5M", {}},
        {"SGR second marker", "\x1b[<<0;10;5M", {}},
        {"SGR button code too large", "\x1b[<256;1;1M", {}},
        {"SGR other final", "\x1b[<0;10;5H", {}},
        {"SGR overlong", "\x1b[<0;" + std::string(60, '9') + ";5M", {}},
        // X10: button, column and row plus 32.
        {"X10 left press", "\x1b[M !!", {mouse(Button::left, 1, 1)}},
        {"X10 release", "\x1b[M#*%", {up(Button::none, 10, 5)}},
        {"X10 right press", "\x1b[M\"*%", {mouse(Button::right, 10, 5)}},
        {"X10 wheel up", "\x1b[M`*%", {mouse(Button::wheelUp, 10, 5)}},
        {"X10 wheel down", "\x1b[Ma*%", {mouse(Button::wheelDown, 10, 5)}},
        {"X10 Ctrl+press", "\x1b[M0*%", {mouse(Button::left, 10, 5, false, 16)}},
        {"X10 far right", "\x1b[M \xff\xff", {mouse(Button::left, 223, 223)}},
        {"X10 coordinate 0", "\x1b[M   ", {}},
        {"X10 control byte", "\x1b[M\xff\xc3\x1b", {}},
        {"X10 DEL and a control byte", "\x1b[M \x7f\x01", {}},
        // Among keys, in order.
        {"keys around a click", "1\x1b[<0;10;5M\x1b[<0;10;5mj",
         {Key("1"), mouse(Button::left, 10, 5), up(Button::left, 10, 5), Key("j")}},
        {"a cut report broken off by the next", "\x1b[<0;1\x1b[<0;10;5M\x1b[A",
         {mouse(Button::left, 10, 5), keys::up}},
    };
}

TEST(KeyBytesMouse, EachReportGivesItsEvent) {
    for (const MouseCase& c : mouseCases())
        EXPECT_EQ(showInput(decodeInput({c.bytes})), showInput(c.inputs)) << c.name;
}

TEST(KeyBytesMouse, ReportsSplitAtEveryByteGiveTheSameEvents) {
    for (const MouseCase& c : mouseCases()) {
        for (std::size_t at = 1; at < c.bytes.size(); ++at)
            EXPECT_EQ(showInput(decodeInput({c.bytes.substr(0, at), c.bytes.substr(at)})),
                      showInput(c.inputs))
                << c.name << ", split after byte " << at;
        // One read for each byte, which goes further than two parts: the decoder must keep its
        // place through every state of the report.
        std::vector<std::string> bytes;
        for (char b : c.bytes) bytes.emplace_back(1, b);
        EXPECT_EQ(showInput(decodeInput(bytes)), showInput(c.inputs)) << c.name << ", byte by byte";
    }
}

TEST(KeyBytesMouse, ReportsNeverBecomeKeys) {
    // Whatever the report, and however it arrives, the keys around it are
    // all the keys there are.
    for (const MouseCase& c : mouseCases()) {
        // Only the keys of the case are expected, because decode collects plain keys and has no
        // place for a report. A byte of a report that slipped through would show up as an extra
        // key.
        std::vector<Key> expected;
        for (const Input& input : c.inputs)
            if (const Key* key = std::get_if<Key>(&input)) expected.push_back(*key);
        EXPECT_EQ(show(decode({c.bytes})), show(expected)) << c.name;
        EXPECT_EQ(show(decode({"2", c.bytes, "j"})), show([&] {
                      std::vector<Key> around = {"2"};
                      around.insert(around.end(), expected.begin(), expected.end());
                      around.push_back("j");
                      return around;
                  }()))
            << c.name << ", between keys";
    }
}

TEST(KeyBytesMouse, ACutReportIsSwallowedAndWhatFollowsDecodes) {
    // Cut anywhere and left alone past the escape delay: the part read
    // gives nothing, and the next report and key are themselves.
    const std::string whole = "\x1b[<0;10;5M";
    // (Cut after the ESC it is the Escape key, which nothing can tell apart.)
    for (std::size_t at = 2; at < whole.size(); ++at) {
        KeyByteDecoder d;
        std::vector<DecodedInput> out;
        d.feed(whole.substr(0, at), t0, out);
        d.expire(t0 + KeyByteDecoder::kEscapeDelay, out);
        d.feed("\x1b[<0;3;4m" "1", t0 + 1s, out);
        d.expire(t0 + 2s, out);
        EXPECT_EQ(showInput(out), showInput({up(Button::left, 3, 4), Key("1")})) << at << " bytes";
    }
}

TEST(KeyBytesMouse, OnlyPlainLeftPressesAndReleasesCount) {
    struct Count {
        MouseReport report;
        bool press, release;
    };
    // A press counts only for the left button without modifiers or motion. A release has the same
    // conditions, except that one with no button also counts, since X10 does not say which button
    // was let go. Modifiers rule out a left release too.
    const Count counts[] = {
        {mouse(Button::left, 1, 1), true, false},
        {up(Button::left, 1, 1), false, true},
        {up(Button::none, 1, 1), false, true},  // X10's release
        {mouse(Button::none, 1, 1), false, false},
        {mouse(Button::right, 1, 1), false, false},
        {up(Button::right, 1, 1), false, false},
        {mouse(Button::middle, 1, 1), false, false},
        {mouse(Button::wheelUp, 1, 1), false, false},
        {mouse(Button::wheelDown, 1, 1), false, false},
        {mouse(Button::other, 1, 1), false, false},
        {mouse(Button::left, 1, 1, false, 16), false, false},
        {mouse(Button::left, 1, 1, true, 4), false, false},
        {mouse(Button::left, 1, 1, false, 0, true), false, false},
    };
    for (const Count& c : counts) {
        EXPECT_EQ(c.report.leftPress(), c.press) << showInput({c.report});
        EXPECT_EQ(c.report.leftRelease(), c.release) << showInput({c.report});
    }
}

TEST(KeyBytesMouse, TheKeyOnlyFeedDropsReportsButKeepsKeysInOrder) {
    KeyByteDecoder d;
    std::vector<Key> out;
    d.feed("a\x1b[<0;1;1Mb\x1b[M !!c", t0, out);
    d.expire(t0 + 1s, out);
    EXPECT_EQ(show(out), show({"a", "b", "c"}));
}

}  // namespace
}  // namespace mk
