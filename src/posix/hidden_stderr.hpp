// Standard error sent to /dev/null while an object of this kind lives, and
// given back afterwards. The sound libraries print diagnostics there (ALSA
// several lines when there is no card), and on the terminal they would land
// in the middle of the game's screen. Nested uses are fine: each gives back
// what it found.
#pragma once

namespace mk {

class HiddenStandardError {
public:
    // With `onlyTerminal`, a standard error that is not a terminal (a log
    // file, say) is left alone.
    explicit HiddenStandardError(bool onlyTerminal = false);
    ~HiddenStandardError();
    HiddenStandardError(const HiddenStandardError&) = delete;
    HiddenStandardError& operator=(const HiddenStandardError&) = delete;

    // The descriptor of the standard error found on entry, while it is
    // hidden; -1 when nothing was hidden.
    int saved() const { return saved_; }

private:
    int saved_ = -1;
};

}  // namespace mk
