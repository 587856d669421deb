// The console in a web page: the display memory drawn on the page's canvas
// by the VGA renderer, keys from the page's keydown events into the PC's
// type-ahead buffer, the PC clock from the page's clock, tones through
// WebAudio once a key press or a tap has allowed sound.
//
// Presses (a mouse click, a tap on the canvas, a soft key) go through the
// waiting screen's press zones into the same buffer; text typed into the
// page's text field (a phone's keyboard) comes as characters. Whenever the
// declaration of press zones changes, the page is told: its soft keys,
// what a screen reader hears, and the screen's rows as text once a screen
// waits (so a blink never touches the page's document).
//
// The game runs as one procedure; its waits are yields to the browser
// (ASYNCIFY): a wait sleeps until its end, a key, or the next moment the
// sound needs the program (more sound), whichever comes first, and with
// nothing due and no key it sleeps without any timer. A blink phase before
// that is shown by the page while the program sleeps on.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "console/console.hpp"
#include "host/host_console.hpp"
#include "sound/tone_player.hpp"
#include "web/audio_feed.hpp"
#include "web/key_table.hpp"
#include "web/page_screen.hpp"
#include "web/readable_rows.hpp"
#include "web/saved_match.hpp"

namespace mk::web {

// Whether the page was opened with ?mono: the monochrome display.
bool pageAsksForMonochrome();

class WebConsole : public HostConsole {
public:
    // Takes the page's canvas and keyboard. One per page.
    explicit WebConsole(bool monochrome);
    WebConsole(const WebConsole&) = delete;
    WebConsole& operator=(const WebConsole&) = delete;

    Key readKey() override;
    Key pollKey() override;
    void waitTicks(long ticks) override;
    double timeOfDay() const override;

    // Every answer the game is given (each key read, an empty read too,
    // and the time of day) goes through the journal: recorded once it has
    // begun, or answered from a record while it replays one, with the
    // pauses, the screen and the sound passed at once (match_keeper.hpp).
    MatchJournal& journal() { return journal_; }
    // Called before every wait that yields to the browser.
    void onSleep(std::function<void()> hook) { onSleep_ = std::move(hook); }

    // The game has ended: the page shows how to start it again and gives
    // the keys back to the browser.
    void finish();
    // Sleeps, after finish, until the page asks for the program again
    // ("Opnieuw spelen"); then the keys are the game's once more.
    void waitForRestart();
    // The page's "Opnieuw spelen", Enter or a tap after the end.
    void askRestart();

    // A keydown on the page; true when the page keeps it from the browser.
    // Keys that the page's own element has focus for (the text field, a
    // soft key's Enter) are left to it. Where the waiting screen has a
    // summary (the board), B reads it out instead of reaching the game.
    bool keyDown(const BrowserKey& event);

    // What a press did: nothing (no zone, or not a click), pushed a zone's
    // keys, or pushed the keys of a zone of a text field, which asks for a
    // keyboard to type with.
    enum class Press { none = 0, pushed = 1, typing = 2 };
    // A pointer went down or up at (x, y) CSS pixels in the canvas's box of
    // `width` x `height`; a press and a release on the same zone click it.
    void pointerDown(double x, double y, double boxWidth, double boxHeight);
    Press pointerUp(double x, double y, double boxWidth, double boxHeight);
    void pointerCancel();
    // The soft key of the zone `index` of the declaration `generation`;
    // dropped when that declaration is gone.
    Press softKey(int index, unsigned generation);
    // The soft key Escape, where the waiting screen says Escape acts.
    void softEscape();
    // Text committed in the page's text field.
    void typedText(std::string_view utf8);
    // The screen as last drawn, reduced to `width` x `height` pixels
    // keeping every line (RGBA), for a canvas shown smaller than 720 x 400
    // device pixels.
    const std::uint8_t* reducedScreen(int width, int height) { return screen_.reduced(width, height); }
    // The part of `utf8` that typing it gives the game (code page 437, no
    // control characters), as UTF-8: the page compares its text box with
    // the name field in these terms. Valid until the next call.
    const char* typeable(std::string_view utf8);
    // A named key (Enter, Backspace, an arrow, ...) in the page's text
    // field; true when it is one of the game's keys.
    bool typedKey(const BrowserKey& event);

    // Shows the picture as it is now, while the program sleeps (a blink
    // phase at the page's timer); the milliseconds to its next change by
    // itself, -1 for none. The program's own state is left as it is.
    int showPicture();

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
    // Nothing to act on; the screen is drawn as the program next yields
    // to the browser (sleep), which shows nothing before.
    void refresh() override {}
    // Hands WebAudio the sound due now.
    void catchUp() override { pumpAudio(); }
    std::optional<std::chrono::nanoseconds> pictureChange(std::chrono::nanoseconds now) const override {
        return screen_.nextChange(now);
    }
    // When WebAudio needs its next block of sound.
    std::optional<std::chrono::nanoseconds> frontEndDeadline() const override;
    // Yields to the browser until `wake` (none: for as long as nothing
    // happens), waking earlier for a key or a press.
    void sleep(std::optional<std::chrono::nanoseconds> wake) override;
    // The same, the picture's changes before the program's moment shown
    // by the page without waking the program (showPicture).
    void sleepApart(const SleepMoments& moments) override;
    TonePlayer* speaker() override { return &speaker_; }
    // Draws what changed; the page shows it in its next animation frame.
    void present();
    // Hands WebAudio the sound due now.
    void pumpAudio();

    // Sound can start only in a key press or a tap: each calls this.
    void startSound();
    // What a press did (`pushed`: its keys went into the buffer), the game
    // woken when keys came.
    Press pressed(const PressZone* zone, bool pushed);
    // Tells the page the declaration of press zones when it has changed
    // (always when `force`), and the screen's rows once a screen waits.
    void publishPresses(bool force = false);

    double origin_;  // the page's clock at the start, in ms
    PageScreen screen_;
    // The speaker: the 32-tone queue kept on the clock (the game's pace)
    // and, once sound is allowed, the same tones to WebAudio, which may run
    // a little ahead of the clock.
    class Speaker final : public PacedTonePlayer {
    public:
        explicit Speaker(WebConsole& console) : console_(console) {}
        bool tryPlay(double hz, double ticks) override;
        void stop() override;

    private:
        double secondsNow() const override;
        WebConsole& console_;
    };
    Speaker speaker_{*this};
    std::optional<AudioFeed> feed_;  // once sound is allowed
    Readback readback_;
    bool ended_ = false;
    bool restartAsked_ = false;
    unsigned publishedGeneration_ = 0;
    ReadableRows publishedRows_;
    std::string typeable_;
    mutable MatchJournal journal_;  // the time of day is an answer too
    std::function<void()> onSleep_;
    bool polling_ = false;  // inside pollKey: its reads are not answers of their own
};

}  // namespace mk::web
