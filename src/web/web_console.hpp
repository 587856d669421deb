// The console in a web page: the display memory drawn on the page's canvas
// by the VGA renderer, keys from the page's keydown events into the PC's
// type-ahead buffer, the PC clock from the page's clock, tones through
// WebAudio once a key press has allowed sound.
//
// The game runs as one procedure; its waits are yields to the browser
// (ASYNCIFY): a wait sleeps until its end, a key, or the next moment the
// screen or the sound needs the program (a blink, more sound), whichever
// comes first, and with nothing due and no key it sleeps without any timer.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

#include "console/console.hpp"
#include "console/waiting_console.hpp"
#include "console/type_ahead.hpp"
#include "sound/tone_synth.hpp"
#include "web/audio_feed.hpp"
#include "web/key_table.hpp"
#include "web/page_screen.hpp"

namespace mk::web {

// Whether the page was opened with ?mono: the monochrome display.
bool pageAsksForMonochrome();

class WebConsole : public WaitingConsole {
public:
    // Takes the page's canvas and keyboard. One per page.
    explicit WebConsole(bool monochrome);
    WebConsole(const WebConsole&) = delete;
    WebConsole& operator=(const WebConsole&) = delete;

    Key readKey() override;
    double timeOfDay() const override;
    void endOfProgram() override;

    // The game has ended: the page shows how to start it again and gives
    // the keys back to the browser.
    void finish();

    // A keydown on the page; true when the page keeps it from the browser.
    bool keyDown(const BrowserKey& event);

    // What the page's test hook reads: the screen as last drawn.
    struct Readback {
        std::int32_t width = 80;
        std::int32_t monochrome = 0;
        std::int32_t cursorVisible = 0;
        std::int32_t cursorRow = 1;
        std::int32_t cursorColumn = 1;
        std::int32_t ended = 0;
        std::uint8_t cells[2 * kCells] = {};
    };

protected:
    void queueTone(double hz, double ticks) override;

private:
    std::chrono::nanoseconds sinceStart() const override;
    void refresh() override { present(); }
    double seconds() const { return std::chrono::duration<double>(sinceStart()).count(); }
    // Draws what changed; the page shows it in its next animation frame.
    void present();
    // Hands WebAudio the sound due now.
    void pumpAudio();
    // Yields to the browser until `deadline` (since the start; none: for as
    // long as nothing happens), waking earlier for a key, a blink or sound.
    void sleepUntil(std::optional<std::chrono::nanoseconds> deadline) override;

    double origin_;  // the page's clock at the start, in ms
    PageScreen screen_;
    TypeAhead typeAhead_;
    ToneSchedule schedule_;          // the 32-tone queue on the clock
    std::optional<AudioFeed> feed_;  // once sound is allowed
    Readback readback_;
    bool ended_ = false;
};

}  // namespace mk::web
