// The console in a window of its own: the display memory as a VGA text
// screen (the PC's 8 x 16 font, the 16 colours, hardware-style blinking and
// the underline cursor), enlarged by a whole number and centred on black.
// On the host core: keys typed in the window go into the PC's type-ahead
// buffer, and a press of the left mouse button or a finger goes to the core
// as the text cell under it; the clock is the monotonic clock counted in PC
// ticks, tones go to the tone player.
//
// Waiting sleeps until the next thing that is due: the
// tick a pause ends on, a blink phase of a blinking cell, the cursor's blink
// when it shows. At a menu with nothing blinking the program does not wake
// at all. Closing the window ends the program as quitting from the main menu
// does (status 0); Ctrl+C, SIGTERM and SIGHUP end it as on the terminal; the
// X server going away, or the window destroyed by another client, ends it
// through DisplayLost (one line, status 1).
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

#include "console/console.hpp"
#include "host/host_console.hpp"
#include "host/steady_clock.hpp"

struct SDL_Window;
struct SDL_Surface;
union SDL_Event;

namespace mk {

class TonePlayer;
class SignalRelay;

// No window can be opened: no display, or only a video driver that shows
// nothing. The message says why, in one Dutch line.
struct WindowUnavailable : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The display went away under the window (the X server ended): the
// message says so in one Dutch line. Thrown by the window's waits and
// drawing, it ends the program past its clean-up, as a failure to start does.
struct DisplayLost : std::runtime_error {
    using std::runtime_error::runtime_error;
};

namespace window {
class SurfacePresenter;
class SignalWatcher;
class BrokenPipeIgnored;
}  // namespace window

class WindowConsole : public HostConsole {
public:
    // Opens the window. `monochrome` selects the monochrome display;
    // `className` is the window class (the program's name). Only one may
    // exist at a time. Throws WindowUnavailable.
    WindowConsole(bool monochrome, const std::string& className);
    ~WindowConsole() override;
    WindowConsole(const WindowConsole&) = delete;
    WindowConsole& operator=(const WindowConsole&) = delete;

    double timeOfDay() const override;

    // Closes the window (also done by the destructor).
    void close();

private:
    std::chrono::nanoseconds sinceStart() const override { return clock_.sinceStart(); }
    void refresh() override;
    // Handles the events SDL holds, then acts on them.
    void catchUp() override;
    // The VGA's blink and cursor phases.
    std::optional<std::chrono::nanoseconds> pictureChange(std::chrono::nanoseconds now) const override;
    // Wakes also for an event of the window or a signal; handles the events.
    void sleep(std::optional<std::chrono::nanoseconds> wake) override;
    TonePlayer* speaker() override { return tones_.get(); }
    // Acts on signals and on a closed window: throws ProgramTerminated;
    // on a lost display: throws DisplayLost.
    void service();
    // Shows what changed in the display memory.
    void present();
    void handle(const SDL_Event& event);
    void handlePending(bool pump = true);
    void toggleFullscreen();
    // The window's surface, got again after a resize.
    SDL_Surface* currentSurface();
    // A press or release of the left button or of a finger at (x, y) out of
    // (extentX, extentY): the window's size for the mouse, 1 x 1 for a
    // touch, to the core as the text cell under it.
    void pointer(Pointer which, bool down, double x, double y, double extentX, double extentY);

    std::unique_ptr<SignalRelay> signals_;
    SDL_Window* window_ = nullptr;
    SDL_Surface* surface_ = nullptr;  // the window's; invalid after a resize
    bool needRepaint_ = true;
    bool closeRequested_ = false;
    bool videoInitialised_ = false;
    std::unique_ptr<window::SurfacePresenter> presenter_;
    int displayFd_ = -1;  // the X server's connection, when the window is on X11
    void* xDisplay_ = nullptr;  // its Xlib display
    // The last wait read the connection or found nothing on it: the next
    // look at the events needs no read of its own.
    bool displayRead_ = false;
    std::string displayName_;
    bool displayLost_ = false;  // the X server's connection has gone
    bool windowGone_ = false;   // another client destroyed the window (X11)
    std::unique_ptr<window::SignalWatcher> watcher_;
    std::unique_ptr<window::BrokenPipeIgnored> brokenPipe_;
    std::unique_ptr<TonePlayer> tones_;
    std::optional<std::int64_t> finger_;  // the finger whose touch counts, while it is down
    // Where the X server says the button last pressed or released was, in
    // the window's coordinates (X11 only).
    std::optional<std::pair<int, int>> buttonPlace_;
    bool buttonModified_ = false;  // Shift, Ctrl, Alt or Super held at it
    SteadyClock clock_;
};

}  // namespace mk
