#include "web/web_console.hpp"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "console/cp437.hpp"
#include "web/pointer_cell.hpp"


// The page's side of the console, in page.js (the page object `mkPage`).
// A sleep is an ASYNCIFY import: the game's stack is put aside while the
// browser runs, and taken up again when mkPage calls wakeUp, at the
// program's moment or for a key; at the picture's moments before that the
// page shows the picture through mk_show_picture, the stack left aside.
EM_JS(void, mk_page_sleep, (double programMs, double pictureMs), {
    Asyncify.handleSleep(function(wakeUp) { mkPage.sleep(programMs, pictureMs, wakeUp); });
});
EM_JS(void, mk_page_wake, (), { mkPage.wake(); });
EM_JS(void, mk_page_damage, (const void* rgba, int x, int y, int w, int h),
      { mkPage.damage(rgba, x, y, w, h); });
EM_JS(int, mk_page_monochrome, (), { return mkPage.monochrome() ? 1 : 0; });
EM_JS(void, mk_page_readback, (const void* readback), { mkPage.setReadback(readback); });
EM_JS(void, mk_page_ended, (), { mkPage.ended(); });
EM_JS(void, mk_page_restarted, (), { mkPage.restarted(); });
EM_JS(double, mk_page_time_of_day, (), {
    var d = new Date();
    return d.getHours() * 3600 + d.getMinutes() * 60 + d.getSeconds() + d.getMilliseconds() / 1000;
});
// The declaration of press zones, zone by zone, and the screen's rows.
EM_JS(void, mk_page_declare_begin,
      (unsigned generation, const char* spoken, const char* overview, const char* fieldText, int fieldCaret,
       int escapeActs),
      {
          mkPage.declareBegin(generation, UTF8ToString(spoken), UTF8ToString(overview), UTF8ToString(fieldText),
                              fieldCaret, escapeActs !== 0);
      });
EM_JS(void, mk_page_declare_zone,
      (int index, const char* label, int softKey, int typing, int placed, const char* role), {
          mkPage.declareZone(index, UTF8ToString(label), softKey !== 0, typing !== 0, placed !== 0,
                             UTF8ToString(role));
      });
// The screen's summary, asked for by its key.
EM_JS(void, mk_page_speak, (const char* text), { mkPage.speak(UTF8ToString(text)); });
EM_JS(void, mk_page_declare_end, (), { mkPage.declareEnd(); });
// The page hands this console back with every press it reports.
EM_JS(void, mk_page_console, (void* console), { mkPage.setConsole(console); });
EM_JS(void, mk_page_row, (int row, const char* text), { mkPage.row(row, UTF8ToString(text)); });
EM_JS(int, mk_page_key_elsewhere, (const char* key), { return mkPage.keyElsewhere(UTF8ToString(key)) ? 1 : 0; });
EM_JS(int, mk_audio_start, (), { return mkPage.audioStart(); });
EM_JS(double, mk_audio_time, (), { return mkPage.audioTime(); });
EM_JS(void, mk_audio_play, (const float* samples, int count, double at),
      { mkPage.audioPlay(samples, count, at); });
EM_JS(void, mk_audio_silence, (), { mkPage.audioSilence(); });

namespace mk::web {
namespace {

// The one key a zone stands for, where the page needs to know it: the
// arrows, laid out as on a keyboard, and Escape, which needs no soft key
// of the page's own then.
const char* roleOf(const PressZone& zone) {
    if (zone.keys.size() != 1) return "";
    const Key& key = zone.keys[0];
    if (key == keys::up) return "up";
    if (key == keys::down) return "down";
    if (key == keys::left) return "left";
    if (key == keys::right) return "right";
    if (key == keys::escape) return "escape";
    return "";
}

// The key that reads the screen's summary (B for "bord"), with no Ctrl,
// Alt or system key.
bool asksForOverview(const BrowserKey& event) {
    return (event.key == "b" || event.key == "B") && !event.ctrl && !event.alt && !event.meta;
}

EM_BOOL onKeyDown(int, const EmscriptenKeyboardEvent* event, void* console) {
    const BrowserKey key{event->key, event->shiftKey != 0, event->ctrlKey != 0, event->altKey != 0,
                         event->metaKey != 0};
    return static_cast<WebConsole*>(console)->keyDown(key) ? EM_TRUE : EM_FALSE;
}

}  // namespace

bool pageAsksForMonochrome() { return mk_page_monochrome() != 0; }

WebConsole::WebConsole(bool monochrome) : HostConsole(monochrome), origin_(emscripten_get_now()) {
    mk_page_console(this);
    mk_page_readback(&readback_);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, onKeyDown);
}

std::chrono::nanoseconds WebConsole::sinceStart() const {
    const double ms = std::max(0.0, emscripten_get_now() - origin_);
    return std::chrono::nanoseconds(static_cast<long long>(ms * 1e6));
}

double WebConsole::timeOfDay() const {
    if (journal_.replaying())
        if (const auto seconds = journal_.replayTimeOfDay()) return *seconds;
    const double seconds = mk_page_time_of_day();
    journal_.recordTimeOfDay(seconds);
    return seconds;
}

void WebConsole::startSound() {
    // The browser allows sound from the first key press or tap on.
    const int rate = mk_audio_start();
    if (rate > 0 && !feed_) feed_.emplace(rate);
}

bool WebConsole::keyDown(const BrowserKey& event) {
    if (ended_) return false;
    startSound();
    if (mk_page_key_elsewhere(std::string(event.key).c_str()) != 0) return false;
    // Where the waiting screen has a summary, its key reads it out and the
    // game never sees that key.
    if (asksForOverview(event) && !pressZones().overview.empty()) {
        mk_page_speak(pressZones().overview.c_str());
        return true;
    }
    const std::optional<Key> key = pcKeyFor(event);
    if (!key) return false;
    // A key that finds the buffer full is lost, as on the PC.
    keyArrived(*key);
    mk_page_wake();
    return true;
}

bool WebConsole::typedKey(const BrowserKey& event) {
    if (ended_) return false;
    startSound();
    const std::optional<Key> key = pcKeyFor(event);
    if (!key) return false;
    keyArrived(*key);
    mk_page_wake();
    return true;
}

void WebConsole::typedText(std::string_view utf8) {
    if (ended_) return;
    startSound();
    const std::vector<Key> typed = keysForTypedText(utf8);
    for (const Key& key : typed) keyArrived(key);
    if (!typed.empty()) mk_page_wake();
}

WebConsole::Press WebConsole::pressed(const PressZone* zone, bool pushed) {
    if (!zone) return Press::none;
    if (pushed) mk_page_wake();
    // A press on the text field asks for a keyboard even where it stands
    // for no key (on the cursor's own cell).
    if (zone->typing) return Press::typing;
    return pushed ? Press::pushed : Press::none;
}

void WebConsole::pointerDown(double x, double y, double boxWidth, double boxHeight) {
    if (ended_) return;
    HostConsole::pointerDown(cellAtPoint(x, y, boxWidth, boxHeight, width()));
}

WebConsole::Press WebConsole::pointerUp(double x, double y, double boxWidth, double boxHeight) {
    if (ended_) return Press::none;
    startSound();
    const Click click = HostConsole::pointerUp(cellAtPoint(x, y, boxWidth, boxHeight, width()));
    return pressed(click.zone, click.pushed);
}

void WebConsole::pointerCancel() { cancelPointers(); }

WebConsole::Press WebConsole::softKey(int index, unsigned generation) {
    if (ended_) return Press::none;
    startSound();
    const std::vector<PressZone>& zones = pressZones().zones;
    if (generation != pressZonesGeneration() || index < 0 || index >= static_cast<int>(zones.size()) ||
        !zones[static_cast<std::size_t>(index)].softKey)
        return Press::none;
    const PressZone& zone = zones[static_cast<std::size_t>(index)];
    return pressed(&zone, zonePressed(zone));
}

void WebConsole::softEscape() {
    if (ended_ || !pressZones().escapeActs) return;
    startSound();
    keyArrived(keys::escape);
    mk_page_wake();
}

const char* WebConsole::typeable(std::string_view utf8) {
    std::string code;
    for (const Key key : keysForTypedText(utf8)) code += key[0];
    typeable_ = cp437ToUtf8(code);
    return typeable_.c_str();
}

void WebConsole::publishPresses(bool force) {
    const unsigned generation = pressZonesGeneration();
    if (!force && generation == publishedGeneration_) return;
    publishedGeneration_ = generation;
    const PressZones& declared = pressZones();
    mk_page_declare_begin(generation, declared.spoken.c_str(), declared.overview.c_str(),
                          declared.fieldText.c_str(), declared.fieldCaret, declared.escapeActs);
    for (std::size_t i = 0; i < declared.zones.size(); ++i) {
        const PressZone& zone = declared.zones[i];
        mk_page_declare_zone(static_cast<int>(i), zone.label.c_str(), zone.softKey, zone.typing,
                             zone.width > 0, roleOf(zone));
    }
    // A screen that waits for a press has settled: its rows are read now,
    // not while it is being drawn, nor at each blink.
    if (!declared.zones.empty() || force) {
        const ReadableRows rows = readableRows(memory(), width());
        for (int r = 0; r < kRows; ++r) {
            const auto i = static_cast<std::size_t>(r);
            if (rows[i] == publishedRows_[i]) continue;
            publishedRows_[i] = rows[i];
            mk_page_row(r, rows[i].c_str());
        }
    }
    mk_page_declare_end();
}

void WebConsole::present() {
    if (journal_.replaying()) return;
    const auto rect = screen_.present(*this, sinceStart());
    if (!rect) return;
    const vga::ScreenState& state = screen_.shownState();
    readback_.width = state.width;
    readback_.monochrome = state.monochrome;
    readback_.cursorVisible = state.cursor.visible;
    readback_.cursorRow = state.cursor.row;
    readback_.cursorColumn = state.cursor.column;
    std::memcpy(readback_.cells, screen_.shownMemory().data(), sizeof readback_.cells);
    mk_page_damage(screen_.rgba(), rect->x, rect->y, rect->w, rect->h);
}

void WebConsole::pumpAudio() {
    if (!feed_) return;
    feed_->pump(mk_audio_time(), [](const float* samples, std::size_t count, double at) {
        mk_audio_play(samples, static_cast<int>(count), at);
    });
}

std::optional<std::chrono::nanoseconds> WebConsole::frontEndDeadline() const {
    if (!feed_) return std::nullopt;
    const auto pump = feed_->nextPump();
    if (!pump) return std::nullopt;
    const double ahead = std::max(0.0, *pump - mk_audio_time());
    return sinceStart() + std::chrono::nanoseconds(static_cast<long long>(ahead * 1e9));
}

void WebConsole::sleep(std::optional<std::chrono::nanoseconds> wake) { sleepApart({wake, std::nullopt}); }

void WebConsole::sleepApart(const SleepMoments& moments) {
    // The browser shows nothing while the program runs: what the screen
    // holds is drawn once, as the program yields (at the page's start only
    // the main menu, not every screen drawn on the way to it).
    present();
    // What has just been drawn may blink (a prompt, the cursor): its next
    // phase is due too, also when it was drawn in its dark phase. The page
    // shows the phases before the program's own moment by itself.
    WakeSources due;
    due.deadline = moments.program;
    due.picture = pictureChange(sinceStart());
    const SleepMoments wake = sleepMoments(due);
    if (onSleep_) onSleep_();
    publishPresses();
    // -1: no timer; with neither, only a key wakes the page.
    mk_page_sleep(timeoutFor(wake.program), timeoutFor(wake.picture));
    pumpAudio();
}

int WebConsole::showPicture() {
    present();
    return timeoutFor(pictureChange(sinceStart()));
}

Key WebConsole::readKey() {
    // The reads of a poll are one answer, the key it returns.
    if (polling_) return HostConsole::readKey();
    if (journal_.replaying())
        if (auto key = journal_.replayKey()) return *key;
    Key key = HostConsole::readKey();
    journal_.recordKey(key);
    return key;
}

Key WebConsole::pollKey() {
    if (journal_.replaying())
        if (auto key = journal_.replayKey()) return *key;
    struct Polling {
        bool& flag;
        explicit Polling(bool& f) : flag(f) { flag = true; }
        ~Polling() { flag = false; }
    } polling(polling_);
    Key key = HostConsole::pollKey();
    journal_.recordKey(key);
    return key;
}

void WebConsole::waitTicks(long ticks) {
    if (journal_.replaying()) return;
    HostConsole::waitTicks(ticks);
}

void WebConsole::queueTone(double hz, double ticks) {
    if (journal_.replaying()) return;
    HostConsole::queueTone(hz, ticks);
}

double WebConsole::Speaker::secondsNow() const {
    return std::chrono::duration<double>(console_.sinceStart()).count();
}

bool WebConsole::Speaker::tryPlay(double hz, double ticks) {
    if (!PacedTonePlayer::tryPlay(hz, ticks)) return false;
    if (console_.feed_) {
        console_.feed_->push(hz, ticks);
        console_.pumpAudio();
    }
    return true;
}

void WebConsole::Speaker::stop() {
    PacedTonePlayer::stop();
    if (console_.feed_) {
        console_.feed_->clear();
        mk_audio_silence();
    }
}

void WebConsole::finish() {
    present();
    declarePressZones({});
    publishPresses(true);
    ended_ = true;
    readback_.ended = 1;
    restartAsked_ = false;
    mk_page_ended();
}

void WebConsole::waitForRestart() {
    while (!restartAsked_) mk_page_sleep(-1, -1);
    ended_ = false;
    readback_.ended = 0;
    restartAsked_ = false;
    clearKeys();
    cancelPointers();
    mk_page_restarted();
}

void WebConsole::askRestart() {
    if (!ended_ || restartAsked_) return;
    startSound();
    restartAsked_ = true;
    mk_page_wake();
}

}  // namespace mk::web

// The page's entry points (page.js calls them while the game sleeps), each
// with the console the page was given.
extern "C" {

using mk::web::WebConsole;

EMSCRIPTEN_KEEPALIVE void mk_pointer_down(WebConsole* page, double x, double y, double boxWidth,
                                          double boxHeight) {
    page->pointerDown(x, y, boxWidth, boxHeight);
}
EMSCRIPTEN_KEEPALIVE int mk_pointer_up(WebConsole* page, double x, double y, double boxWidth,
                                       double boxHeight) {
    return static_cast<int>(page->pointerUp(x, y, boxWidth, boxHeight));
}
EMSCRIPTEN_KEEPALIVE void mk_pointer_cancel(WebConsole* page) { page->pointerCancel(); }
EMSCRIPTEN_KEEPALIVE int mk_soft_key(WebConsole* page, int index, unsigned generation) {
    return static_cast<int>(page->softKey(index, generation));
}
EMSCRIPTEN_KEEPALIVE int mk_show_picture(WebConsole* page) { return page->showPicture(); }
EMSCRIPTEN_KEEPALIVE void mk_soft_escape(WebConsole* page) { page->softEscape(); }
EMSCRIPTEN_KEEPALIVE void mk_restart(WebConsole* page) { page->askRestart(); }
EMSCRIPTEN_KEEPALIVE const std::uint8_t* mk_reduced(WebConsole* page, int width, int height) {
    return page->reducedScreen(width, height);
}
EMSCRIPTEN_KEEPALIVE const char* mk_typeable(WebConsole* page, const char* utf8) { return page->typeable(utf8); }
EMSCRIPTEN_KEEPALIVE void mk_typed_text(WebConsole* page, const char* utf8) { page->typedText(utf8); }
EMSCRIPTEN_KEEPALIVE int mk_typed_key(WebConsole* page, const char* key, int shift, int ctrl, int alt,
                                      int meta) {
    const mk::web::BrowserKey event{key, shift != 0, ctrl != 0, alt != 0, meta != 0};
    return page->typedKey(event) ? 1 : 0;
}

}  // extern "C"
