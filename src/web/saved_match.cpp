/*
 * Turns a match record into text and back, and runs the journal that records the game's answers or
 * replays them. The text is a head with stamp and checksum, a line for the start state and the run
 * of answers; decoding gives a whole record or nothing. The journal is idle, recording or
 * replaying. A replay hands out answers in order until they run out or the game asks for the other
 * kind, and then turns into recording at that very place.
 */
#include "web/saved_match.hpp"

#include <cstdlib>
#include <cstring>
#include <utility>

namespace mk::web {

namespace {

constexpr std::string_view kMagic = "MKMATCH";

// The 64-bit FNV-1a hash of both texts. The newline between them marks where the first ends, so
// "ab" with "c" does not feed in the same bytes as "a" with "bc". It finds accidental damage; it
// is no signature.
std::uint64_t fnv1a(std::string_view a, std::string_view b) {
    std::uint64_t h = 14695981039346656037ull;
    auto mix = [&h](std::string_view text) {
        for (char c : text) {
            h ^= static_cast<unsigned char>(c);
            h *= 1099511628211ull;
        }
    };
    mix(a);
    mix("\n");
    mix(b);
    return h;
}

const char kHex[] = "0123456789abcdef";

void putHexByte(std::string& out, unsigned char c) {
    out += kHex[c >> 4];
    out += kHex[c & 15];
}

// Takes lower case only, as `kHex` writes it; -1 stands for anything else, and the callers refuse
// the text on it.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// ---- the state: one line of blank-separated fields ----

void putNumber(std::string& out, long value) {
    out += std::to_string(value);
    out += ' ';
}

// A text as hex (code page 437 bytes), "-" when empty.
void putText(std::string& out, const std::string& text) {
    // The dash is needed because an empty field would leave two blanks in a row, which the reader
    // refuses.
    if (text.empty()) out += '-';
    for (char c : text) putHexByte(out, static_cast<unsigned char>(c));
    out += ' ';
}

// A number as the hex of its bits: exact, whatever it is.
template <class Real, class Bits>
void putBits(std::string& out, Real value) {
    Bits bits;
    static_assert(sizeof bits == sizeof value);
    std::memcpy(&bits, &value, sizeof bits);
    // The highest four bits go first, so the float 1.0 (bits 0x3F800000) becomes "3f800000" on a
    // machine of either byte order.
    for (int shift = 8 * static_cast<int>(sizeof bits) - 4; shift >= 0; shift -= 4)
        out += kHex[(bits >> shift) & 15];
}

template <class Real, class Bits>
bool readBits(std::string_view text, Real& out) {
    // The exact length, 8 digits for a float and 16 for a double, keeps the shifts below from
    // pushing digits out at the top.
    if (text.size() != 2 * sizeof(Bits)) return false;
    Bits bits = 0;
    for (char c : text) {
        const int d = hexDigit(c);
        if (d < 0) return false;
        bits = static_cast<Bits>(bits << 4 | static_cast<Bits>(d));
    }
    // Reached only when every digit was good, so a refused text leaves `out` as it was.
    std::memcpy(&out, &bits, sizeof out);
    return true;
}

// The fields carry no names: their order here is the format, and `readState` must read them in the
// same order. `sameState` compares these lines too, so a field left out here is neither saved nor
// compared.
std::string stateLine(const GameState& s) {
    std::string out;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) putNumber(out, s.board[r][c]);
    for (const std::string& name : s.playerName) putText(out, name);
    for (const std::string& symbol : s.playerSymbol) putText(out, symbol);
    for (float score : s.score) {
        putBits<float, std::uint32_t>(out, score);
        out += ' ';
    }
    for (const std::string& name : s.levelName) putText(out, name);
    for (long v : {long{s.level}, long{s.roundsPerMatch}, long{s.roundNumber}, long{s.turnNumber},
                   long{s.currentPlayer}, long{s.moveColumn}, long{s.moveRow}, long{s.roundWinner},
                   long{s.videoSegment}, long{s.menuChoice}, long{s.quitRequested}})
        putNumber(out, v);
    out.pop_back();
    return out;
}

// Reads the fields of a line one by one; any field that is not what it
// should be spoils the whole.
class FieldReader {
public:
    explicit FieldReader(std::string_view line) : line_(line) {}
    bool ok() const { return ok_; }
    // Fields left over at the end spoil the line just as missing ones do.
    bool done() const { return ok_ && place_ >= line_.size(); }

    template <class Int>
    void number(Int& out, long low, long high) {
        const std::string field = next();
        if (!ok_) return;
        char* end = nullptr;
        const long v = std::strtol(field.c_str(), &end, 10);
        // `end` must have reached the end of the field, so "12x" is refused, and the range is
        // checked before the cast, so narrowing can't change the value.
        if (field.empty() || *end != '\0' || v < low || v > high) {
            ok_ = false;
            return;
        }
        out = static_cast<Int>(v);
    }
    void text(std::string& out) {
        const std::string field = next();
        if (!ok_) return;
        out.clear();
        if (field == "-") return;
        if (field.empty() || field.size() % 2 != 0) {
            ok_ = false;
            return;
        }
        for (std::size_t i = 0; i < field.size(); i += 2) {
            const int hi = hexDigit(field[i]), lo = hexDigit(field[i + 1]);
            if (hi < 0 || lo < 0) {
                ok_ = false;
                return;
            }
            out += static_cast<char>(hi * 16 + lo);
        }
    }
    void real(float& out) {
        const std::string field = next();
        if (!ok_) return;
        // Written as a negated "within range" so that a NaN, for which both comparisons are false,
        // is refused as well.
        if (!readBits<float, std::uint32_t>(field, out) || !(out >= 0 && out <= 1000)) ok_ = false;
    }

private:
    // Fields are parted by exactly one blank; a second blank gives an empty field, which the
    // callers refuse. After one failure each later call fails too and leaves its target untouched,
    // so a caller can read a whole line and ask once at the end.
    std::string next() {
        if (!ok_ || place_ >= line_.size()) {
            ok_ = false;
            return {};
        }
        const std::size_t blank = line_.find(' ', place_);
        const std::size_t end = blank == std::string_view::npos ? line_.size() : blank;
        std::string field(line_.substr(place_, end - place_));
        place_ = end == line_.size() ? end : end + 1;
        return field;
    }

    std::string_view line_;
    std::size_t place_ = 0;
    bool ok_ = true;
};

std::optional<GameState> readState(std::string_view line) {
    GameState s;
    FieldReader in(line);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) in.number(s.board[r][c], 0, 2);
    for (std::string& name : s.playerName) in.text(name);
    for (std::string& symbol : s.playerSymbol) in.text(symbol);
    for (float& score : s.score) in.real(score);
    for (std::string& name : s.levelName) in.text(name);
    in.number(s.level, 0, 3);
    in.number(s.roundsPerMatch, 0, 100);
    in.number(s.roundNumber, 0, 101);
    in.number(s.turnNumber, 0, 10);
    in.number(s.currentPlayer, 0, 2);
    in.number(s.moveColumn, 0, 3);
    in.number(s.moveRow, 0, 3);
    in.number(s.roundWinner, 0, 2);
    in.number(s.videoSegment, 0, 0xFFFF);
    in.number(s.menuChoice, 0, 9);
    in.number(s.quitRequested, 0, 1);
    if (!in.done()) return std::nullopt;
    return s;
}

// ---- the answers: one character a key where it can be ----
//
//   .      a read that found nothing
//   c      a key of one printable character (not one of . @ % * $ , ~)
//   %hh    a key of one other character, byte hh
//   @hh    an extended key, scan code hh
//   ~hh..,  any other key, its bytes
//   $t,    the time of day: t the hex of the double's bits (seconds)
//   *n,    the answer before given n times in a row (n >= 2)

bool plainCharacter(unsigned char c) {
    // The marks that open or close an entry are left out, so the first character tells what an
    // entry is. A typed full stop is written "%2e", since a bare one means a read that found
    // nothing. The range test comes first because `strchr` would also find the terminating zero.
    return c > 0x20 && c < 0x7F && !std::strchr(".@%*$,~", c);
}

// Examples: the key "a" read three times gives "a*3,", and the extended key with scan code 0x48
// gives "@48". The hex forms with a fixed length need no comma; those of varying length end in
// one.
void putEntry(std::string& out, const JournalEntry& e) {
    if (e.isTime) {
        out += '$';
        putBits<double, std::uint64_t>(out, e.seconds);
        out += ',';
    } else if (e.key.empty()) {
        out += '.';
    } else if (e.key.size() == 1 && plainCharacter(static_cast<unsigned char>(e.key[0]))) {
        out += e.key[0];
    } else if (e.key.size() == 1) {
        out += '%';
        putHexByte(out, static_cast<unsigned char>(e.key[0]));
    } else if (e.key.size() == 2 && e.key[0] == '\0') {
        out += '@';
        putHexByte(out, static_cast<unsigned char>(e.key[1]));
    } else {
        // A pick, written as the three characters the game reads it as.
        out += '~';
        // A pick of place 5 has the bytes 0, 0, 5 and becomes "~000005,".
        for (std::size_t k = 0; k < e.key.size(); ++k) putHexByte(out, static_cast<unsigned char>(e.key[k]));
        out += ',';
    }
    if (e.count > 1) {
        out += '*';
        out += std::to_string(e.count);
        out += ',';
    }
}

// Reads what `putEntry` writes. A single entry that is not understood refuses the whole text,
// since answers after a gap would reach the wrong questions.
std::optional<std::vector<JournalEntry>> readEntries(std::string_view text) {
    std::vector<JournalEntry> entries;
    std::size_t i = 0;
    auto byte = [&](int& out) {
        // Both digits must still be in the text; `i` moves on only when the byte is good.
        if (i + 2 > text.size()) return false;
        const int hi = hexDigit(text[i]), lo = hexDigit(text[i + 1]);
        if (hi < 0 || lo < 0) return false;
        out = hi * 16 + lo;
        i += 2;
        return true;
    };
    // The text up to the next comma, which is passed.
    auto field = [&](std::string_view& out) {
        const std::size_t comma = text.find(',', i);
        // An entry cut off before its comma is refused, and so is an empty field.
        if (comma == std::string_view::npos || comma == i) return false;
        out = text.substr(i, comma - i);
        i = comma + 1;
        return true;
    };
    while (i < text.size()) {
        const char c = text[i++];
        JournalEntry e;
        int b = 0;
        std::string_view f;
        if (c == '.') {
        } else if (plainCharacter(static_cast<unsigned char>(c))) {
            e.key = Key::character(c);
        } else if (c == '%') {
            if (!byte(b)) return std::nullopt;
            e.key = Key::character(static_cast<char>(b));
        } else if (c == '@') {
            if (!byte(b)) return std::nullopt;
            e.key = keys::extended(static_cast<std::uint8_t>(b));
        } else if (c == '~') {
            // A pick: 0, 0 and its place.
            if (!field(f) || f.size() != 6 || f.substr(0, 4) != "0000") return std::nullopt;
            const int hi = hexDigit(f[4]), lo = hexDigit(f[5]);
            if (hi < 0 || lo < 0 || hi * 16 + lo == 0) return std::nullopt;
            e.key = keys::pick(static_cast<std::uint8_t>(hi * 16 + lo));
        } else if (c == '$') {
            if (!field(f) || !readBits<double, std::uint64_t>(f, e.seconds) ||
                !(e.seconds >= 0 && e.seconds <= 86400))
                return std::nullopt;
            e.isTime = true;
        } else if (c == '*') {
            // A repeat needs an entry before it that has none yet, so "a*3,*2," is refused. Ten
            // digits are enough for the largest count, 4294967295.
            if (entries.empty() || entries.back().count != 1 || !field(f) || f.size() > 10)
                return std::nullopt;
            const std::string number(f);
            char* end = nullptr;
            const unsigned long long n = std::strtoull(number.c_str(), &end, 10);
            // The minus sign is tested by hand because `strtoull` accepts one and returns the
            // negated value.
            if (*end != '\0' || number[0] == '-' || n < 2 || n > 0xFFFFFFFFull) return std::nullopt;
            entries.back().count = static_cast<std::uint32_t>(n);
            // A repeat changes the entry before it and adds none of its own.
            continue;
        } else {
            return std::nullopt;
        }
        entries.push_back(std::move(e));
    }
    return entries;
}

}  // namespace

// Equal means both would be stored as the same line. Scores are compared by their bits, so 0 and
// -0 count as different.
bool sameState(const GameState& a, const GameState& b) {
    return stateLine(a) == stateLine(b);
}

// The body is made first because the checksum in the head covers it, together with the stamp.
std::string encodeRecord(const MatchRecord& record, std::string_view stamp) {
    std::string body = stateLine(record.start);
    body += '\n';
    for (const JournalEntry& e : record.entries) putEntry(body, e);
    std::string out(kMagic);
    out += ' ';
    out += stamp;
    out += ' ';
    const std::uint64_t sum = fnv1a(stamp, body);
    for (int shift = 60; shift >= 0; shift -= 4) out += kHex[(sum >> shift) & 15];
    out += '\n';
    out += body;
    return out;
}

std::optional<MatchRecord> decodeRecord(std::string_view text, std::string_view stamp) {
    // MKMATCH <stamp> <checksum>\n<state>\n<answers>
    const std::size_t headEnd = text.find('\n');
    if (headEnd == std::string_view::npos) return std::nullopt;
    const std::string_view head = text.substr(0, headEnd);
    const std::string_view body = text.substr(headEnd + 1);
    // The length is tested first, which keeps the indexes after it within the head. The stamp is
    // found by its known length, not by searching for a blank, so it may contain blanks itself.
    if (head.size() != kMagic.size() + 1 + stamp.size() + 1 + 16 ||
        head.substr(0, kMagic.size()) != kMagic || head[kMagic.size()] != ' ' ||
        head.substr(kMagic.size() + 1, stamp.size()) != stamp || head[kMagic.size() + 1 + stamp.size()] != ' ')
        return std::nullopt;
    std::uint64_t sum = 0;
    for (char c : head.substr(head.size() - 16)) {
        const int d = hexDigit(c);
        if (d < 0) return std::nullopt;
        sum = sum * 16 + static_cast<std::uint64_t>(d);
    }
    // Checked before anything in the body is read, so a damaged or shortened record is dropped
    // here.
    if (sum != fnv1a(stamp, body)) return std::nullopt;
    const std::size_t lineEnd = body.find('\n');
    if (lineEnd == std::string_view::npos) return std::nullopt;
    std::optional<GameState> start = readState(body.substr(0, lineEnd));
    if (!start) return std::nullopt;
    std::optional<std::vector<JournalEntry>> entries = readEntries(body.substr(lineEnd + 1));
    if (!entries) return std::nullopt;
    return MatchRecord{std::move(*start), std::move(*entries)};
}

// ---------------------------------------------------------------- journal

void MatchJournal::begin(const GameState& start) {
    record_ = MatchRecord{start, {}};
    recording_ = true;
    replaying_ = false;
    entry_ = 0;
    repeat_ = 0;
    answers_ = 0;
    changed_ = true;
}

void MatchJournal::end() {
    record_ = MatchRecord{};
    recording_ = false;
    replaying_ = false;
    answers_ = 0;
    changed_ = false;
}

void MatchJournal::replay(MatchRecord record) {
    record_ = std::move(record);
    // Recording is on during a replay as well, but `add` holds back until `replaying_` falls; from
    // then on new answers follow the replayed ones.
    recording_ = true;
    replaying_ = true;
    entry_ = 0;
    repeat_ = 0;
    answers_ = 0;
    changed_ = false;
}

// Gives the next answer if it is of the kind asked for. An entry with count 3 is given three
// times, `repeat_` going 1, 2, then back to 0 as `entry_` moves on. The pointer leads into the
// record, so it holds only until the entries change; the callers copy from it at once.
const JournalEntry* MatchJournal::nextReplayed(bool time) {
    if (!replaying_) return nullptr;
    if (entry_ < record_.entries.size() && record_.entries[entry_].isTime == time) {
        const JournalEntry* e = &record_.entries[entry_];
        if (++repeat_ == e->count) {
            ++entry_;
            repeat_ = 0;
        }
        ++answers_;
        return e;
    }
    // Used up, or the game asks what the record does not hold there: the
    // record is what was replayed, and the game goes on live.
    if (repeat_ > 0) {
        // If two of an entry's five repeats were given, its count becomes 2 and the entry stays;
        // entries not reached are cut off below.
        record_.entries[entry_].count = repeat_;
        ++entry_;
    }
    record_.entries.resize(entry_);
    replaying_ = false;
    return nullptr;
}

std::optional<Key> MatchJournal::replayKey() {
    if (const JournalEntry* e = nextReplayed(false)) return e->key;
    return std::nullopt;
}

std::optional<double> MatchJournal::replayTimeOfDay() {
    if (const JournalEntry* e = nextReplayed(true)) return e->seconds;
    return std::nullopt;
}

// Equal answers in a row become one entry with a higher count, which keeps long stretches of empty
// reads short. A full count starts a new entry. Replayed answers are turned away here because the
// record already holds them.
void MatchJournal::add(JournalEntry entry) {
    if (!recording_ || replaying_) return;
    ++answers_;
    if (!record_.entries.empty()) {
        JournalEntry& last = record_.entries.back();
        if (last.isTime == entry.isTime && last.key == entry.key && last.seconds == entry.seconds &&
            last.count < 0xFFFFFFFFu) {
            ++last.count;
            return;
        }
    }
    record_.entries.push_back(std::move(entry));
}

void MatchJournal::recordKey(const Key& key) {
    // A read that found nothing is recorded but doesn't mark a change, so a game that merely polls
    // the keyboard causes no store at each wait.
    if (!key.empty() && recording_ && !replaying_) changed_ = true;
    add(JournalEntry{false, key, 0, 1});
}

void MatchJournal::recordTimeOfDay(double seconds) {
    // A time of day counts as a change whatever its value, unlike an empty key.
    if (recording_ && !replaying_) changed_ = true;
    add(JournalEntry{true, {}, seconds, 1});
}

// Asking clears the flag, so a caller that gets true has to do the storing; a second call gives
// false until something new is recorded.
bool MatchJournal::takeChanged() { return std::exchange(changed_, false); }

}  // namespace mk::web
