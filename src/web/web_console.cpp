#include "web/web_console.hpp"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstring>


// The page's side of the console, in page.js (the page object `mkPage`).
// A sleep is an ASYNCIFY import: the game's stack is put aside while the
// browser runs, and taken up again when mkPage calls wakeUp.
EM_JS(void, mk_page_sleep, (double ms), {
    Asyncify.handleSleep(function(wakeUp) { mkPage.sleep(ms, wakeUp); });
});
EM_JS(void, mk_page_wake, (), { mkPage.wake(); });
EM_JS(void, mk_page_damage, (const void* rgba, int x, int y, int w, int h),
      { mkPage.damage(rgba, x, y, w, h); });
EM_JS(int, mk_page_monochrome, (), { return mkPage.monochrome() ? 1 : 0; });
EM_JS(void, mk_page_readback, (const void* readback), { mkPage.setReadback(readback); });
EM_JS(void, mk_page_ended, (), { mkPage.ended(); });
EM_JS(double, mk_page_time_of_day, (), {
    var d = new Date();
    return d.getHours() * 3600 + d.getMinutes() * 60 + d.getSeconds() + d.getMilliseconds() / 1000;
});
EM_JS(int, mk_audio_start, (), { return mkPage.audioStart(); });
EM_JS(double, mk_audio_time, (), { return mkPage.audioTime(); });
EM_JS(void, mk_audio_play, (const float* samples, int count, double at),
      { mkPage.audioPlay(samples, count, at); });
EM_JS(void, mk_audio_silence, (), { mkPage.audioSilence(); });

namespace mk::web {
namespace {

EM_BOOL onKeyDown(int, const EmscriptenKeyboardEvent* event, void* console) {
    const BrowserKey key{event->key, event->shiftKey != 0, event->ctrlKey != 0, event->altKey != 0,
                         event->metaKey != 0};
    return static_cast<WebConsole*>(console)->keyDown(key) ? EM_TRUE : EM_FALSE;
}

}  // namespace

bool pageAsksForMonochrome() { return mk_page_monochrome() != 0; }

WebConsole::WebConsole(bool monochrome) : WaitingConsole(monochrome), origin_(emscripten_get_now()) {
    mk_page_readback(&readback_);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, onKeyDown);
}

std::chrono::nanoseconds WebConsole::sinceStart() const {
    const double ms = std::max(0.0, emscripten_get_now() - origin_);
    return std::chrono::nanoseconds(static_cast<long long>(ms * 1e6));
}

double WebConsole::timeOfDay() const { return mk_page_time_of_day(); }

bool WebConsole::keyDown(const BrowserKey& event) {
    if (ended_) return false;
    // The browser allows sound from the first key press on.
    const int rate = mk_audio_start();
    if (rate > 0 && !feed_) feed_.emplace(rate);
    const std::optional<Key> key = pcKeyFor(event);
    if (!key) return false;
    // A key that finds the buffer full is lost, as on the PC.
    typeAhead_.push(*key);
    mk_page_wake();
    return true;
}

void WebConsole::present() {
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

void WebConsole::sleepUntil(std::optional<std::chrono::nanoseconds> deadline) {
    const std::chrono::nanoseconds start = sinceStart();
    std::optional<std::chrono::nanoseconds> wake = deadline;
    auto earliest = [&](std::optional<std::chrono::nanoseconds> t) {
        if (t && (!wake || *t < *wake)) wake = t;
    };
    earliest(screen_.nextChange(start));
    if (feed_) {
        if (const auto pump = feed_->nextPump()) {
            const double ahead = std::max(0.0, *pump - mk_audio_time());
            earliest(start + std::chrono::nanoseconds(static_cast<long long>(ahead * 1e9)));
        }
    }
    double ms = -1;  // no timer: only a key wakes the page
    if (wake) ms = std::ceil(std::max<long long>(0, (*wake - start).count()) / 1e6);
    mk_page_sleep(ms);
    pumpAudio();
}

Key WebConsole::readKey() {
    present();
    pumpAudio();
    return typeAhead_.pop();
}

void WebConsole::queueTone(double hz, double ticks) {
    // A full queue waits for room; the sound itself may run a little ahead
    // of the clock, the pace of the game follows the clock.
    while (schedule_.full(seconds())) {
        sleepUntil(std::chrono::nanoseconds(static_cast<long long>(schedule_.roomAt() * 1e9)));
        present();
    }
    schedule_.add(seconds(), ticks / kTicksPerSecond);
    if (feed_) {
        feed_->push(hz, ticks);
        pumpAudio();
    }
}

void WebConsole::endOfProgram() {
    schedule_.clear();
    if (feed_) {
        feed_->clear();
        mk_audio_silence();
    }
}

void WebConsole::finish() {
    present();
    ended_ = true;
    readback_.ended = 1;
    mk_page_ended();
}

}  // namespace mk::web
