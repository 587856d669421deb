// A match kept through a restart of the program (the page, across a
// reload): the game's state as the main menu was about to be drawn, and
// every answer the console gave the game from then on: each key read, an
// empty read too, in the order the game asked, and the time of day.
//
// The game is one procedure over its state, its keys and the clock: given
// the same state and the same answers it draws the same screens, draws the
// same random numbers and comes to the same point. Its screens never ask
// the clock's ticks (a pause only passes time), so answering the reads from
// the record, with the pauses, the screen and the sound skipped, brings the
// match back to the read where the record ends; from there it goes on live.
//
// The record goes into the page's storage as text: a stamp of the program
// that made it and a checksum, so that a record of another build, or a
// damaged one, is known and dropped.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.hpp"
#include "game/game_state.hpp"

namespace mk::web {

// One answer of the console, `count` times in a row.
struct JournalEntry {
    bool isTime = false;  // the time of day, else a key read
    Key key;              // the key read (empty: nothing was waiting)
    double seconds = 0;   // the time of day
    std::uint32_t count = 1;
    bool operator==(const JournalEntry&) const = default;
};

struct MatchRecord {
    // The state as the main menu was about to be drawn.
    GameState start;
    std::vector<JournalEntry> entries;
};

// Every field of the game's state alike.
bool sameState(const GameState& a, const GameState& b);

// The record as one line of ASCII text and a second of its answers,
// stamped with `stamp` (the program's version and the make of its game;
// ASCII without blanks). A text of another stamp, damaged, cut short or
// not a record gives nothing.
std::string encodeRecord(const MatchRecord& record, std::string_view stamp);
std::optional<MatchRecord> decodeRecord(std::string_view text, std::string_view stamp);

// The answers as they are given: recorded while the game runs live, or
// replayed from a record until it is used up.
class MatchJournal {
public:
    // A fresh record from `start`, nothing read yet; recording from now on.
    void begin(const GameState& start);
    // Nothing is recorded from now on, and the record is empty.
    void end();
    bool recording() const { return recording_; }

    // Reads are answered from `record` until it is used up, and recorded
    // as they were; the record then grows with the live answers.
    void replay(MatchRecord record);
    bool replaying() const { return replaying_; }
    // While replaying, the next recorded key; nothing once the record is
    // used up, or where it holds a time of day instead: from then on the
    // journal is live, and the record is what was replayed.
    std::optional<Key> replayKey();
    std::optional<double> replayTimeOfDay();

    void recordKey(const Key& key);
    void recordTimeOfDay(double seconds);

    const MatchRecord& record() const { return record_; }
    // The answers recorded (or replayed) so far.
    std::size_t answers() const { return answers_; }
    // Whether anything but an empty read was recorded since the last call.
    bool takeChanged();

private:
    // The next recorded answer while replaying, when it is of the kind
    // asked for; otherwise the replay ends there.
    const JournalEntry* nextReplayed(bool time);
    void add(JournalEntry entry);

    MatchRecord record_;
    bool recording_ = false;
    bool replaying_ = false;
    std::size_t entry_ = 0;      // the replay's place: the entry
    std::uint32_t repeat_ = 0;   // and the answers of it given
    std::size_t answers_ = 0;
    bool changed_ = false;
};

}  // namespace mk::web
