#include "window/window_console.hpp"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/extensions/XInput2.h>
#endif
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <system_error>
#include <thread>
#include <utility>

#include "console/error_text.hpp"
#include "posix/hidden_stderr.hpp"
#include "posix/time_of_day.hpp"
#include "posix/signals.hpp"
#include "sound/sdl_tone_player.hpp"
#include "vga/blink_clock.hpp"
#include "window/surface_presenter.hpp"
#include "window/window_icon.hpp"
#include "window/window_keys.hpp"

namespace mk {

namespace window {

// Turns a signal into an SDL event, so that the event wait wakes at once:
// a thread of its own sleeps on the signal relay's pipe (it never polls)
// and pushes an event when the pipe fills. The signal itself is handled on
// the game's thread, which acts on it when it wakes.
class SignalWatcher {
public:
    // `toneFd` (or -1) is the tone player's: it wakes the wait too.
    SignalWatcher(int wakeFd, int toneFd, Uint32 eventType)
        : wakeFd_(wakeFd), toneFd_(toneFd), eventType_(eventType) {
        if (pipe2(stop_, O_CLOEXEC | O_NONBLOCK) != 0) throw WindowUnavailable("geen pijp voor signalen");
        // The thread starts with the outside signals blocked, so their
        // handlers run on the game's thread.
        sigset_t set, saved;
        sigfillset(&set);
        for (int fault : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS}) sigdelset(&set, fault);
        pthread_sigmask(SIG_BLOCK, &set, &saved);
        try {
            thread_ = std::thread([this] { run(); });
        } catch (const std::system_error& e) {
            pthread_sigmask(SIG_SETMASK, &saved, nullptr);
            ::close(stop_[0]);
            ::close(stop_[1]);
            throw WindowUnavailable("kan geen venster openen: " + systemErrorText(e.code().value()));
        }
        pthread_sigmask(SIG_SETMASK, &saved, nullptr);
    }
    ~SignalWatcher() {
        const char byte = 1;
        [[maybe_unused]] ssize_t n = write(stop_[1], &byte, 1);
        thread_.join();
        ::close(stop_[0]);
        ::close(stop_[1]);
    }
    SignalWatcher(const SignalWatcher&) = delete;
    SignalWatcher& operator=(const SignalWatcher&) = delete;

private:
    void run() {
        for (;;) {
            struct pollfd fds[3] = {{wakeFd_, POLLIN, 0}, {stop_[0], POLLIN, 0}, {toneFd_, POLLIN, 0}};
            if (poll(fds, 3, -1) < 0) continue;
            if (fds[1].revents) return;
            bool woken = false;
            // Both pipes are emptied here: the game's thread acts on the
            // flags behind them (service(), the tone player's tend()).
            for (int i : {0, 2}) {
                if (!(fds[i].revents & POLLIN)) continue;
                char buffer[64];
                while (read(fds[i].fd, buffer, sizeof buffer) > 0) {
                }
                woken = true;
            }
            if (woken) {
                SDL_Event event{};
                event.type = eventType_;
                SDL_PushEvent(&event);
            }
        }
    }

    int wakeFd_;
    int toneFd_;
    Uint32 eventType_;
    int stop_[2] = {-1, -1};
    std::thread thread_;
};

}  // namespace window

namespace {

// Gives the window manager the program's icon (_NET_WM_ICON on X11).
void setIcon(SDL_Window* window) {
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<std::uint8_t*>(window::kIconRgba.data()), window::kIconSize, window::kIconSize, 32,
        window::kIconSize * 4, SDL_PIXELFORMAT_RGBA32);
    if (!icon) return;  // the window works without one
    SDL_SetWindowIcon(window, icon);
    SDL_FreeSurface(icon);
}

bool showsNothing(const char* driver) {
    return driver && (SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0);
}

// The X display behind `window`, or null when it is not on X11.
void* xDisplayOf(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11) return info.info.x11.display;
#endif
    (void)window;
    return nullptr;
}

// Whether Xlib (or XCB beneath it) holds events already read from the
// connection, along with the reply to a request, say, which a wait on the
// connection would not see; or the connection has some unread. At most one
// read that finds nothing, where SDL's pump does many.
bool xEventsQueued(void* display) {
#if defined(SDL_VIDEO_DRIVER_X11)
    return display && XEventsQueued(static_cast<Display*>(display), QueuedAfterReading) > 0;
#else
    (void)display;
    return false;
#endif
}

// The descriptor of the X server connection of `display`, or -1 without one.
int displayConnection(void* display) {
#if defined(SDL_VIDEO_DRIVER_X11)
    if (display) return XConnectionNumber(static_cast<Display*>(display));
#endif
    (void)display;
    return -1;
}

// Asks the X server to send the window no pointer motion, core or XInput 2
// (SDL asks for both), and leaves the rest of SDL's requests as they are:
// moving the mouse over the window then does not wake the game. SDL's
// button events then carry a stale place, so the buttons' places are read
// from the X events themselves (buttonPlace).
void stopPointerMotion(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
    Display* display = info.info.x11.display;
    const ::Window xwindow = info.info.x11.window;
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display, xwindow, &attributes))
        XSelectInput(display, xwindow,
                     attributes.your_event_mask &
                         ~(PointerMotionMask | PointerMotionHintMask | ButtonMotionMask | Button1MotionMask |
                           Button2MotionMask | Button3MotionMask | Button4MotionMask | Button5MotionMask));
    int opcode = 0, firstEvent = 0, firstError = 0;
    if (XQueryExtension(display, "XInputExtension", &opcode, &firstEvent, &firstError)) {
        int count = 0;
        if (XIEventMask* masks = XIGetSelectedEvents(display, xwindow, &count)) {
            for (int i = 0; i < count; ++i)
                if (masks[i].mask_len > XI_Motion / 8) XIClearMask(masks[i].mask, XI_Motion);
            XISelectEvents(display, xwindow, masks, count);
            XFree(masks);
        }
    }
    XFlush(display);
#else
    (void)window;
#endif
}

#if defined(SDL_VIDEO_DRIVER_X11)
// When the X server's connection breaks, Xlib calls the IO error handler,
// whose default prints an English line, and then the display's exit
// handler, whose default ends the process without any clean-up. Here the
// first says nothing and the second only notes the loss, so Xlib returns
// to the program (libX11 1.7 and later), whose next wait or drawing ends
// it in order. SDL's own Xlib calls on the lost display then do nothing.
int quietIOError(Display*) { return 0; }
void noteDisplayLost(Display*, void* lost) { *static_cast<bool*>(lost) = true; }
XIOErrorHandler gSavedIOErrorHandler = nullptr;

// Takes over what Xlib does when the connection of `window` breaks.
void watchForDisplayLoss(SDL_Window* window, bool* lost, std::string* name) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
    gSavedIOErrorHandler = XSetIOErrorHandler(&quietIOError);
    XSetIOErrorExitHandler(info.info.x11.display, &noteDisplayLost, lost);
    if (const char* shown = DisplayString(info.info.x11.display)) *name = shown;
}

void restoreIOErrorHandler() {
    if (gSavedIOErrorHandler) XSetIOErrorHandler(gSavedIOErrorHandler);
    gSavedIOErrorHandler = nullptr;
}

// Whether the X server still answers on `display` (connection `fd`): one
// round trip. A connection that has broken since the last wait (the server
// ended as the program does) shows here, through the handlers above, before
// SDL asks it about the window's end and waits for ever.
bool displayAnswers(void* display, int fd, const bool& lost) {
    if (!display || lost) return !lost;
    struct pollfd p = {fd, 0, 0};
    if (fd >= 0 && poll(&p, 1, 0) > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL))) return false;
    XSync(static_cast<Display*>(display), False);
    return !lost;
}

// Another client may destroy the game's window (a window manager gone
// wrong, a tool). The requests that still name it then fail with BadWindow
// or BadDrawable, which Xlib's default handler (called by SDL's) prints and
// ends the process on. An error about the window only notes that it is
// gone; the rest go to the handler that was there. Xlib has one handler
// for the process, hence the file's own.
XErrorHandler gSavedErrorHandler = nullptr;
::Window gWatchedWindow = 0;
bool* gWindowGone = nullptr;

int noteWindowGone(Display* display, XErrorEvent* error) {
    if (gWindowGone && gWatchedWindow != 0 && error->resourceid == gWatchedWindow) {
        *gWindowGone = true;
        return 0;
    }
    return gSavedErrorHandler ? gSavedErrorHandler(display, error) : 0;
}

void watchForWindowLoss(SDL_Window* window, bool* gone) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
    gWatchedWindow = info.info.x11.window;
    gWindowGone = gone;
    gSavedErrorHandler = XSetErrorHandler(&noteWindowGone);
}

void stopWatchingWindow() {
    if (!gWindowGone) return;
    XSetErrorHandler(gSavedErrorHandler);
    gSavedErrorHandler = nullptr;
    gWatchedWindow = 0;
    gWindowGone = nullptr;
}

// Whether `event` tells that the watched window was destroyed.
bool destroysWatchedWindow(const XEvent& event) {
    return event.type == DestroyNotify && gWatchedWindow != 0 && event.xdestroywindow.window == gWatchedWindow;
}
#else
void watchForDisplayLoss(SDL_Window*, bool*, std::string*) {}
void restoreIOErrorHandler() {}
bool displayAnswers(void*, int, const bool& lost) { return !lost; }
void watchForWindowLoss(SDL_Window*, bool*) {}
void stopWatchingWindow() {}
#endif

}  // namespace

namespace window {

// A write to a broken connection reports an error (EPIPE, which Xlib
// handles as above) instead of ending the process with SIGPIPE.
class BrokenPipeIgnored {
public:
    BrokenPipeIgnored() {
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        sigaction(SIGPIPE, &ignore, &saved_);
    }
    ~BrokenPipeIgnored() { sigaction(SIGPIPE, &saved_, nullptr); }
    BrokenPipeIgnored(const BrokenPipeIgnored&) = delete;
    BrokenPipeIgnored& operator=(const BrokenPipeIgnored&) = delete;

private:
    struct sigaction saved_ {};
};

}  // namespace window

WindowConsole::WindowConsole(bool monochrome, const std::string& className)
    : HostConsole(monochrome) {
    signals_ = std::make_unique<SignalRelay>();

    // The window class (X11) is the program's name, the desktop entry's
    // StartupWMClass; the application id (Wayland; SDL_APP_ID for the SDL
    // under SDL2's compatibility layer) is the desktop entry's id, unless
    // the user set them.
    setenv("SDL_VIDEO_X11_WMCLASS", className.c_str(), 0);
    setenv("SDL_VIDEO_WAYLAND_WMCLASS", "nl.molvelder.molvelderskampioentje", 0);
    setenv("SDL_APP_ID", "nl.molvelder.molvelderskampioentje", 0);
    SDL_SetHint(SDL_HINT_APP_NAME, "Molvelderskampioentje");
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // A window surface drawn by the processor: without this SDL draws it
    // through OpenGL, with many threads and much memory more.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    // A touch comes as a touch only: no mouse events made from it (they
    // would count it twice), no touches made from the mouse.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // No grab of the pointer while a button is held, which would bring the
    // motion back for as long; the X server's own grab of a press still
    // brings its release, wherever it is.
    SDL_SetHint(SDL_HINT_MOUSE_AUTO_CAPTURE, "0");
    // A click on the window while another has the focus counts too: a
    // player who clicks "1." expects the game to start, not only to come
    // to the front.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");

    brokenPipe_ = std::make_unique<window::BrokenPipeIgnored>();
    {
        // The display libraries SDL tries report on standard error (Wayland
        // without XDG_RUNTIME_DIR, say); the game says in one line itself.
        HiddenStandardError quiet;
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
            throw WindowUnavailable(std::string("kan geen venster openen: ") + SDL_GetError());
    }
    videoInitialised_ = true;
    if (showsNothing(SDL_GetCurrentVideoDriver())) {
        const std::string driver = SDL_GetCurrentVideoDriver();
        close();
        throw WindowUnavailable("er is geen beeldscherm: het videostuurprogramma \"" + driver +
                                "\" toont niets");
    }

    window::WindowSize size{vga::kScreenWidth * 2, vga::kScreenHeight * 2};
    SDL_Rect usable;
    const bool knowsUsable = SDL_GetDisplayUsableBounds(0, &usable) == 0;
    if (knowsUsable) size = window::openingSize(usable.w, usable.h);
    window_ = SDL_CreateWindow("MOLVELDERSKAMPIOENTJE", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               size.width, size.height, SDL_WINDOW_RESIZABLE);
    if (!window_) {
        const std::string why = SDL_GetError();
        close();
        throw WindowUnavailable("kan geen venster openen: " + why);
    }
    // With the window manager's frame around it, the window must still fit
    // (a small display, a netbook's): made smaller if need be.
    int top = 0, left = 0, bottom = 0, right = 0;
    if (knowsUsable && SDL_GetWindowBordersSize(window_, &top, &left, &bottom, &right) == 0) {
        const window::WindowSize framed = window::openingSize(usable.w - left - right, usable.h - top - bottom);
        if (framed != size) {
            SDL_SetWindowSize(window_, framed.width, framed.height);
            SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
        }
    }
    // Smaller than the screen it is shown smaller, whole: a quarter is the
    // least a window manager is asked to allow.
    SDL_SetWindowMinimumSize(window_, vga::kScreenWidth / 4, vga::kScreenHeight / 4);
    setIcon(window_);
    watchForDisplayLoss(window_, &displayLost_, &displayName_);
    watchForWindowLoss(window_, &windowGone_);

    // Only keys, text, the buttons and touches, the window's own events and
    // the wake-up matter; motion, the wheel and the rest are not queued.
    for (Uint32 type : {SDL_MOUSEMOTION, SDL_MOUSEWHEEL, SDL_FINGERMOTION, SDL_MULTIGESTURE,
                        SDL_DOLLARGESTURE, SDL_DOLLARRECORD, SDL_KEYUP, SDL_TEXTEDITING, SDL_AUDIODEVICEADDED,
                        SDL_AUDIODEVICEREMOVED, SDL_KEYMAPCHANGED, SDL_SYSWMEVENT, SDL_DROPFILE, SDL_DROPTEXT,
                        SDL_DROPBEGIN, SDL_DROPCOMPLETE, SDL_CLIPBOARDUPDATE})
        SDL_EventState(type, SDL_IGNORE);
    SDL_StartTextInput();

    presenter_ = std::make_unique<window::SurfacePresenter>();
    // The tone player sets up SDL's audio here, on the game's thread; its
    // own thread only opens and closes the device.
    tones_ = makeSdlTonePlayer();
    // On X11 the wait watches the display's connection and the signal pipe
    // at once. Elsewhere SDL's own wait is used, and a thread turns a
    // signal into an event that wakes it.
    xDisplay_ = xDisplayOf(window_);
    displayFd_ = displayConnection(xDisplay_);
    if (displayFd_ >= 0) {
        stopPointerMotion(window_);
        // The X events come along too, for the buttons' places.
        SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    } else {
        const Uint32 wakeEvent = SDL_RegisterEvents(1);
        try {
            watcher_ = std::make_unique<window::SignalWatcher>(
                signals_->wakeFd(), tones_->wakeFd(),
                wakeEvent == static_cast<Uint32>(-1) ? static_cast<Uint32>(SDL_USEREVENT) : wakeEvent);
        } catch (...) {
            close();  // no thread or no memory: the window goes as it came
            throw;
        }
    }
}

WindowConsole::~WindowConsole() { close(); }

void WindowConsole::close() {
    watcher_.reset();  // it watches the tone player's descriptor
    if (tones_) tones_->stop();
    tones_.reset();
    presenter_.reset();
    surface_ = nullptr;
    // SDL's video on a lost display is left as it is, the program ending:
    // Xlib on a broken connection waits for ever for the events of a
    // window's end, and closing SDL's video would ask the server on SDL's
    // second connection, which Xlib answers by ending the process.
    // A window destroyed by another client is left so too: SDL would ask
    // the server about it, and the program is ending.
    if (window_ && !displayLost_ && !windowGone_ && !displayAnswers(xDisplay_, displayFd_, displayLost_))
        displayLost_ = true;
    const bool leftAsItIs = displayLost_ || windowGone_;
    if (window_ && !leftAsItIs) SDL_DestroyWindow(window_);
    window_ = nullptr;
    if (!leftAsItIs) stopWatchingWindow();
    if (videoInitialised_ && !leftAsItIs) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
        SDL_TLSCleanup();
        restoreIOErrorHandler();
    }
    videoInitialised_ = false;
    brokenPipe_.reset();
    signals_.reset();
}

double WindowConsole::timeOfDay() const { return secondsSinceLocalMidnight(); }

void WindowConsole::service() {
    if (!signals_) return;
    if (const int sig = signals_->stopSignal()) throw ProgramTerminated{128 + sig};
    if (displayLost_)
        throw DisplayLost("de verbinding met het beeldscherm" + (displayName_.empty() ? "" : " " + displayName_) +
                          " is verbroken");
    if (windowGone_) throw DisplayLost("het venster is door een ander programma weggehaald");
    if (closeRequested_) throw ProgramTerminated{0};
    if (signals_->takeSuspendRequest()) signals_->suspendProcess();
    signals_->takeResized();
    if (signals_->takeContinued()) needRepaint_ = true;
}

SDL_Surface* WindowConsole::currentSurface() {
    if (!surface_ && window_) {
        surface_ = SDL_GetWindowSurface(window_);
        if (surface_) needRepaint_ = true;
    }
    return surface_;
}

void WindowConsole::present() {
    if (displayLost_ || windowGone_ || !currentSurface()) return;
    const auto t = sinceStart();
    vga::ScreenState state;
    state.width = width();
    state.monochrome = monochrome();
    state.blinkOn = vga::attributeBlinkOn(t);
    state.cursor = {cursorVisible(), cursorRow(), cursorColumn(), vga::cursorBlinkOn(t)};
    std::vector<SDL_Rect> rects = presenter_->present(memory(), state, surface_);
    if (needRepaint_) {
        rects = presenter_->repaint(surface_);
        needRepaint_ = false;
    }
    if (!rects.empty()) SDL_UpdateWindowSurfaceRects(window_, rects.data(), static_cast<int>(rects.size()));
}

void WindowConsole::toggleFullscreen() {
    const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    surface_ = nullptr;
}

void WindowConsole::pointer(Pointer which, bool down, double x, double y, double extentX, double extentY) {
    // The cell under the pointer on the surface as it is drawn: its pixels
    // may be more than the window's coordinates.
    const SDL_Surface* surface = currentSurface();
    if (!surface) return;
    // A press or release on the black around the screen is on no zone.
    const std::optional<TextCell> cell =
        window::cellAtPixel(surface->w, surface->h, width(), window::surfacePixel(x, extentX, surface->w),
                            window::surfacePixel(y, extentY, surface->h));
    if (down)
        pointerDown(cell, which);
    else
        pointerUp(cell, which);
}

void WindowConsole::handle(const SDL_Event& event) {
    switch (event.type) {
    case SDL_QUIT: closeRequested_ = true; break;
    case SDL_WINDOWEVENT:
        switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE: closeRequested_ = true; break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESIZED: surface_ = nullptr; break;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESTORED: needRepaint_ = true; break;
        default: break;
        }
        break;
    case SDL_KEYDOWN: {
        const window::KeyDown down = window::keyForKeyDown(event.key.keysym.sym, event.key.keysym.mod);
        if (down.toggleFullscreen)
            toggleFullscreen();
        else if (!down.key.empty())
            keyArrived(down.key);
        break;
    }
    case SDL_TEXTINPUT:
        for (const Key key : window::keysForText(event.text.text)) keyArrived(key);
        break;
    case SDL_SYSWMEVENT:
#if defined(SDL_VIDEO_DRIVER_X11)
        // On X11 the place of a button comes from its X event, which SDL
        // hands over just before its own button event.
        if (event.syswm.msg && event.syswm.msg->subsystem == SDL_SYSWM_X11) {
            const XEvent& x = event.syswm.msg->msg.x11.event;
            if (x.type == ButtonPress || x.type == ButtonRelease) {
                buttonPlace_ = {x.xbutton.x, x.xbutton.y};
                buttonModified_ = (x.xbutton.state & (ShiftMask | ControlMask | Mod1Mask | Mod4Mask)) != 0;
            }
            if (destroysWatchedWindow(x)) windowGone_ = true;
        }
#endif
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        const std::optional<std::pair<int, int>> place = std::exchange(buttonPlace_, std::nullopt);
        // With Shift, Ctrl, Alt or the Super key held a click does nothing,
        // as in the terminal: such a press or release is on no zone. The X
        // event says which were held at the click; elsewhere SDL's idea of
        // the keyboard.
        const bool modified = place ? buttonModified_
                                    : (SDL_GetModState() & (KMOD_SHIFT | KMOD_CTRL | KMOD_ALT | KMOD_GUI)) != 0;
        // The left button only; a touch's own mouse events are left out
        // should the platform make them all the same.
        if (event.button.button == SDL_BUTTON_LEFT && event.button.which != SDL_TOUCH_MOUSEID) {
            int w = 0, h = 0;
            SDL_GetWindowSize(window_, &w, &h);
            const bool down = event.type == SDL_MOUSEBUTTONDOWN;
            if (modified)
                pointer(Pointer::mouse, down, -1, -1, w, h);
            else
                pointer(Pointer::mouse, down, place ? place->first : event.button.x,
                        place ? place->second : event.button.y, w, h);
        }
        break;
    }
    case SDL_FINGERDOWN:
        // One finger at a time: the first down is the one that counts (or
        // the only one down, should the lift of the last have been lost).
        if (event.tfinger.touchId != SDL_MOUSE_TOUCHID &&
            (!finger_ || SDL_GetNumTouchFingers(event.tfinger.touchId) <= 1)) {
            finger_ = event.tfinger.fingerId;
            pointer(Pointer::touch, true, event.tfinger.x, event.tfinger.y, 1, 1);
        }
        break;
    case SDL_FINGERUP:
        if (event.tfinger.touchId != SDL_MOUSE_TOUCHID && finger_ == event.tfinger.fingerId) {
            finger_.reset();
            pointer(Pointer::touch, false, event.tfinger.x, event.tfinger.y, 1, 1);
        }
        break;
    default: break;  // the signal watcher's wake-up: service() acts on it
    }
}

void WindowConsole::handlePending(bool pump) {
    // One pump reads what the display has sent; taking the events without
    // pumping again spares a read of the display's connection per event.
    // Right after a wait that read the connection (or found nothing on it),
    // there is nothing new to read.
    if (pump && !displayRead_) SDL_PumpEvents();
    displayRead_ = false;
    SDL_Event event;
    while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0)
        handle(event);
}

void WindowConsole::refresh() {
    service();
    present();
}

std::optional<std::chrono::nanoseconds> WindowConsole::pictureChange(std::chrono::nanoseconds now) const {
    if (!presenter_) return std::nullopt;
    return vga::nextPictureChange(now, presenter_->renderer().hasBlinkingCells(), cursorVisible());
}

void WindowConsole::sleep(std::optional<std::chrono::nanoseconds> wake) {
    const int timeout = timeoutFor(wake);
    if (displayFd_ >= 0) {
        if (displayLost_) return;
        // What SDL or Xlib already holds is taken first; only with nothing
        // queued does the wait begin, and the connection is read once,
        // when the server has sent something.
        if (SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT) || xEventsQueued(xDisplay_)) {
            SDL_PumpEvents();
        } else {
            struct pollfd fds[3] = {
                {displayFd_, POLLIN, 0}, {signals_->wakeFd(), POLLIN, 0}, {tones_->wakeFd(), POLLIN, 0}};
            if (poll(fds, 3, timeout) > 0) {
                if (fds[1].revents & POLLIN) signals_->clearWake();
                if (fds[2].revents & POLLIN) tones_->tend();
                // The server has closed the connection: Xlib is not asked
                // to read it.
                if (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) displayLost_ = true;
            }
            if (displayLost_) return;
            if (fds[0].revents & POLLIN) SDL_PumpEvents();
        }
        handlePending(false);
        displayRead_ = true;
        return;
    }
    SDL_Event event;
    const int got = timeout < 0 ? SDL_WaitEvent(&event) : SDL_WaitEventTimeout(&event, timeout);
    if (got) handle(event);
    handlePending(false);  // the wait has pumped
    tones_->tend();        // the watcher has emptied its pipe
}

void WindowConsole::catchUp() {
    handlePending();
    service();
}

}  // namespace mk
