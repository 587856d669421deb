/*
 * Ties the console's journal of answers to the browser's storage. At start-up `resume` reads the
 * stored text and, if it decodes and fits this screen, hands it to the journal to replay. After
 * that the main loop's calls move `kept_`: a match's beginning sets it, and a main menu clears it
 * and starts a new record, unless that menu opens a replay. `store` writes nothing while `kept_`
 * is false or a replay runs.
 */
#include "web/match_keeper.hpp"

#include <emscripten.h>

#include <string>

#include "web/saved_match.hpp"

#ifndef MK_MATCH_STAMP
#error "MK_MATCH_STAMP: the program's version and the make of its game"
#endif

// The storage, in saved_match.js (the page object `mkSavedMatch`).
EM_JS(int, mk_saved_match_length, (), { return mkSavedMatch.load(); });
EM_JS(void, mk_saved_match_copy, (char* text, int size), { mkSavedMatch.copy(text, size); });
EM_JS(void, mk_saved_match_store, (const char* text), { mkSavedMatch.store(UTF8ToString(text)); });
EM_JS(void, mk_saved_match_drop, (), { mkSavedMatch.drop(); });
EM_JS(void, mk_saved_match_keeper, (void* keeper), { mkSavedMatch.setKeeper(keeper); });

namespace mk::web {

namespace {

constexpr const char* kStamp = MK_MATCH_STAMP;

}  // namespace

MatchKeeper::MatchKeeper(Game& game, WebConsole& console) : game_(game), console_(console) {
    // (Asked here first: until a match is kept, the page's start need not
    // compile what stores one.)
    console_.onSleep([this] { if (kept_) store(false); });
    mk_saved_match_keeper(this);
}

bool MatchKeeper::resume() {
    const int length = mk_saved_match_length();
    if (length < 0) return false;
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    mk_saved_match_copy(text.data(), length + 1);
    text.resize(static_cast<std::size_t>(length));
    std::optional<MatchRecord> record = decodeRecord(text, kStamp);
    // The start state replaces the whole game state, so its video segment and level names must be
    // those this run has already set up.
    if (!record || record->start.videoSegment != game_.state.videoSegment ||
        record->start.levelName != game_.state.levelName) {
        mk_saved_match_drop();
        return false;
    }
    game_.state = record->start;
    console_.journal().replay(std::move(*record));
    return true;
}

MainLoopWatch MatchKeeper::watch() {
    return MainLoopWatch{[this] { atMainMenu(); }, [this] { matchBegins(); }};
}

void MatchKeeper::atMainMenu() {
    MatchJournal& journal = console_.journal();
    // The main menu a replay begins with.
    if (journal.replaying() && journal.answers() == 0) return;
    kept_ = false;
    mk_saved_match_drop();
    journal.begin(game_.state);
}

void MatchKeeper::matchBegins() {
    kept_ = true;
    store(true);
}

void MatchKeeper::programEnded() {
    kept_ = false;
    console_.journal().end();
    mk_saved_match_drop();
}

void MatchKeeper::store(bool always) {
    MatchJournal& journal = console_.journal();
    // During a replay the storage still holds the full record, so it is left alone.
    if (!kept_ || journal.replaying()) return;
    // `takeChanged` is asked first, so a forced store clears the flag too and the next wait does
    // not write the same record again.
    if (!journal.takeChanged() && !always) return;
    mk_saved_match_store(encodeRecord(journal.record(), kStamp).c_str());
}

}  // namespace mk::web

extern "C" EMSCRIPTEN_KEEPALIVE void mk_saved_match_flush(mk::web::MatchKeeper* keeper) {
    keeper->store(true);
}
