#!/usr/bin/env bash
# One run of tests/web/orca_test.sh: a private X server, home, D-Bus
# session and AT-SPI bus; Orca; one browser showing the page; the keys; and
# the checks on what Orca said. Ends everything it started.
#
#   tests/web/orca_session.sh BROWSER PAGE.html
#
# BROWSER is chromium or firefox-esr. MK_ORCA_KEEP=DIR copies the logs there.
set -euo pipefail

if [[ ${1:-} == --in-session ]]; then
    in_session=1
    shift
else
    in_session=0
fi
browser=$1
page=$2

# Waits until the command succeeds, looking again every tenth of a second,
# for at most $1 seconds.
wait_until() {
    local seconds=$1
    shift
    local deadline=$((SECONDS + seconds))
    until "$@"; do
        ((SECONDS < deadline)) || return 1
        sleep 0.1
    done
}

if ((!in_session)); then
    work=$(mktemp -d "${TMPDIR:-/tmp}/mk-orca-test.XXXXXX")
    xvfb_pid=
    session_pid=
    # Each of the two process groups (the X server; the D-Bus session with
    # everything started in it) is asked to end, then made to.
    cleanup() {
        local pids=() pid
        for pid in $session_pid $xvfb_pid; do
            kill -TERM -- "-$pid" 2> /dev/null && pids+=("$pid")
        done
        for pid in "${pids[@]}"; do
            wait_until 5 eval "! kill -0 -- -$pid 2> /dev/null" || kill -KILL -- "-$pid" 2> /dev/null || true
        done
        if [[ -n ${MK_ORCA_KEEP:-} ]]; then
            mkdir -p "$MK_ORCA_KEEP/$browser"
            cp "$work"/*.log "$work"/orca.debug "$MK_ORCA_KEEP/$browser/" 2> /dev/null || true
        fi
        rm -rf "$work"
    }
    trap cleanup EXIT
    trap 'exit 143' TERM
    trap 'exit 130' INT

    # Nothing of the machine's or the user's settings comes in, nothing of
    # theirs is changed: a home, configuration, data, cache and runtime
    # directory of the run's own, and GSettings in memory (Orca turns the
    # desktop's accessibility setting on when it starts).
    mkdir -p "$work"/{home,config,data,cache,runtime}
    chmod 700 "$work/runtime"
    export HOME=$work/home XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data
    export XDG_CACHE_HOME=$work/cache XDG_RUNTIME_DIR=$work/runtime
    export GSETTINGS_BACKEND=memory LANG=C.UTF-8 LANGUAGE=
    unset LC_ALL DBUS_SESSION_BUS_ADDRESS AT_SPI_BUS_ADDRESS WAYLAND_DISPLAY

    # The X server tells its display number when it is ready to take clients.
    exec {displayfd}> "$work/display"
    setsid Xvfb -displayfd "$displayfd" -screen 0 1280x1024x24 -nolisten tcp > "$work/xvfb.log" 2>&1 &
    xvfb_pid=$!
    exec {displayfd}>&-
    if ! wait_until 20 test -s "$work/display"; then
        echo "orca_session: Xvfb did not start:" >&2
        cat "$work/xvfb.log" >&2
        exit 1
    fi
    DISPLAY=:$(< "$work/display")
    export DISPLAY

    # The session bus's own complaints go to its log; the run's own
    # messages keep the standard error (as descriptor 3 inside).
    setsid dbus-run-session -- "$0" --in-session "$browser" "$page" "$work" 3>&2 2> "$work/dbus.log" &
    session_pid=$!
    status=0
    wait "$session_pid" || status=$?
    exit "$status"
fi

# ---- inside the D-Bus session ----
work=$3
log=$work/orca.debug
exec 2>&3 3>&-

# The accessibility bus, as a desktop session would start it.
/usr/libexec/at-spi-bus-launcher --launch-immediately > "$work/at-spi.log" 2>&1 &

# Orca with its defaults, except: no speech synthesizer (no speech server
# factory; Orca then logs each utterance and sends it nowhere, so it never
# waits for speech-dispatcher or an audio device) and no braille display
# (nothing to connect to). Its settings directory is new, so this is its
# first start: Orca 43 writes its default settings there and asks nothing.
# Orca writes its debug file through a buffer of several kilobytes; the
# customizations, loaded once the file is open, make it write each line as
# it comes, so that the log can be watched.
prefs=$work/orca
mkdir -p "$prefs"
cat > "$prefs/orca-customizations.py" << 'EOF'
import orca.debug
import orca.settings
if orca.debug.debugFile:
    orca.debug.debugFile.reconfigure(line_buffering=True)
orca.settings.speechServerFactory = None
orca.settings.speechFactoryModules = []
orca.settings.enableBraille = False
EOF
orca --user-prefs "$prefs" --debug-file "$log" > "$work/orca.log" 2>&1 &
orca_pid=$!
started() { grep -q 'ORCA: Starting ATSPI registry' "$log" 2> /dev/null; }
if ! wait_until 30 started; then
    echo "orca_session: Orca did not start:" >&2
    cat "$work/orca.log" >&2
    exit 1
fi

url="file://$page"
case $browser in
    chromium)
        # shellcheck disable=SC2054 # the commas are the options' own
        flags=(--user-data-dir="$work/browser" --no-first-run --no-default-browser-check
               --disable-sync --disable-background-networking
               --disable-component-update --password-store=basic --disable-gpu
               --force-renderer-accessibility --window-position=0,0 --window-size=1024,768)
        [[ $(id -u) == 0 ]] && flags+=(--no-sandbox)
        # A Dutch page in an English browser brings the "Translate this
        # page?" bar, an alert that Orca reads out; translation is off.
        mkdir -p "$work/browser/Default"
        echo '{"translate": {"enabled": false}}' > "$work/browser/Default/Preferences"
        chromium "${flags[@]}" "$url" > "$work/browser.log" 2>&1 &
        window_class=chromium
        ;;
    firefox-esr)
        profile=$work/browser
        mkdir -p "$profile"
        # The accessibility service on whatever the toolkit says, and no
        # first-run pages, default-browser question, updates or reports.
        cat > "$profile/user.js" << 'EOF'
user_pref("accessibility.force_disabled", -1);
user_pref("browser.shell.checkDefaultBrowser", false);
user_pref("browser.startup.homepage_override.mstone", "ignore");
user_pref("browser.aboutwelcome.enabled", false);
user_pref("startup.homepage_welcome_url", "");
user_pref("startup.homepage_welcome_url.additional", "");
user_pref("datareporting.policy.dataSubmissionEnabled", false);
user_pref("datareporting.healthreport.uploadEnabled", false);
user_pref("toolkit.telemetry.reportingpolicy.firstRun", false);
user_pref("app.update.enabled", false);
user_pref("browser.translations.enable", false);
user_pref("browser.translations.automaticallyPopup", false);
user_pref("browser.sessionstore.resume_from_crash", false);
user_pref("extensions.autoDisableScopes", 15);
EOF
        GNOME_ACCESSIBILITY=1 MOZ_CRASHREPORTER_DISABLE=1 \
            firefox-esr --profile "$profile" --no-remote --new-instance --width 1024 --height 768 "$url" \
            > "$work/browser.log" 2>&1 &
        window_class=firefox
        ;;
    *)
        echo "orca_session: unknown browser $browser" >&2
        exit 2
        ;;
esac

# The keys go to the browser's window: without a window manager, the X
# server's input focus is set on it directly.
window=
find_window() {
    window=$(xdotool search --onlyvisible --class "$window_class" 2> /dev/null | tail -n 1)
    [[ -n $window ]]
}
if ! wait_until 30 find_window; then
    echo "orca_session: no $browser window:" >&2
    tail -n 20 "$work/browser.log" >&2
    exit 1
fi
xdotool windowfocus --sync "$window"

spoken() { grep -a 'SPEECH OUTPUT:' "$log" | sed -e 's/^[0-9:.]* - SPEECH OUTPUT: //' -e "s/'{.*}$/'/" -e "s/' {.*}$/'/"; }
spoken_after() { spoken | tail -n "+$(($1 + 1))"; }
says() { spoken_after "$1" | grep -q -- "$2"; }
# Orca has said nothing new for a second.
quiet() {
    local now
    now=$(spoken | wc -l)
    if [[ $now != "${quiet_count:-}" ]]; then
        quiet_count=$now
        quiet_since=$(date +%s.%N)
        return 1
    fi
    awk -v a="$quiet_since" -v b="$(date +%s.%N)" 'BEGIN { exit !(b - a >= 1.0) }'
}

failed=0
check() {
    local what=$1
    shift
    if "$@"; then
        echo "ok - $browser: $what"
    else
        echo "not ok - $browser: $what"
        failed=1
    fi
}

# After loading: the main menu, once.
menu_spoken() { says 0 'Kies een mogelijkheid' && says 0 'Molvelderskampioentje spelen'; }
loaded=0
wait_until 40 menu_spoken && loaded=1
check "the main menu is spoken after the page has loaded" test "$loaded" = 1
wait_until 10 quiet || true
before_key=$(spoken | wc -l)
times=$(spoken | grep -c -- 'Kies een mogelijkheid' || true)
check "the main menu is spoken once (spoken $times times)" test "$times" = 1
echo "# $browser: Orca said, up to the first key:"
spoken | sed 's/^/#   /'

# "1", without first switching Orca to focus mode: the page's application
# element has to do that. Then the question, once.
xdotool key 1
question() { spoken_after "$before_key" | grep -q -- 'Speler 1.*computer'; }
asked=0
wait_until 15 question && asked=1
wait_until 10 quiet || true
check 'after "1" the question "Speler 1: computer?" is spoken' test "$asked" = 1
times=$(spoken_after "$before_key" | grep -c -- 'Speler 1' || true)
check "the question is spoken once (spoken $times times)" test "$times" = 1
echo "# $browser: Orca said, after the key:"
spoken_after "$before_key" | sed 's/^/#   /'
# On to the board, by keys alone, waiting each time for what comes next to
# be spoken, as a blind player would: Speler 1 a person named Anna, Speler 2
# the computer, "Beginners", one round. Anna (X) moves first; the frame's
# cell is spoken, and where it goes when it moves; after her move the
# computer's answer is spoken with her next turn.
if [[ ${MK_ORCA_GAME:-1} == 1 ]]; then
before_board=$(spoken | wc -l)
# Sends the keys (xdotool key names), then waits for Orca to say the pattern.
key_then_hear() {
    local what=$1 pattern=$2 mark heard=0
    shift 2
    wait_until 10 quiet || true
    mark=$(spoken | wc -l)
    xdotool key "$@"
    hear() { spoken_after "$mark" | grep -q -- "$pattern"; }
    wait_until 15 hear && heard=1
    check "$what" test "$heard" = 1
}
key_then_hear 'after "n" the name is asked for' 'Speler 1: Wat is Uw naam?' n
key_then_hear 'the name typed is echoed' 'a' shift+a n n a x
# The name field is an edit box to Orca: after BackSpace it says the
# character that went, after Left the one at the cursor (and the game's own
# read-back is not said on top).
key_then_hear 'after BackSpace the edit box says what went' "^'x'$" BackSpace
key_then_hear 'after Left the edit box says the character at the cursor' "^'a'$" Left
key_then_hear 'after the name and Enter Speler 2 is asked' 'Speler 2: computer? J of N.' End Return
read_twice=$(spoken_after "$before_board" | grep -c -- ', cursor ' || true)
check "the edit box is read, the game's read-back not said on top ($read_twice times)" test "$read_twice" = 0
key_then_hear 'after "j" the level menu is spoken' 'Kies het spelniveau: 1. Beginners' j
key_then_hear 'after "1" the round-count menu is spoken' 'Kies het aantal spelronden' 1
key_then_hear "after \"1\" whose move it is and the frame's cell are spoken" \
    'Anna (X): Geef Uw zet. rij 1, kolom 1, leeg' 1
key_then_hear "after Right the frame's new cell is spoken" 'rij 1, kolom 2, leeg' Right
key_then_hear "after Enter the computer's move is spoken with Anna's next turn" \
    'COMPUTER (O) zette op rij [123], kolom [123]. Anna (X): Geef Uw zet.' Return
key_then_hear 'B reads the whole board' 'rij 1: .*rij 2: .*rij 3: .*Ronde 1 van 1' b
# Out of the match, and the instructions with their key bar.
key_then_hear 'Escape asks whether to abandon the match' 'Spel afbreken? J of N.' Escape
key_then_hear 'J goes back to the main menu' 'Kies een mogelijkheid' j
key_then_hear "the instructions' first page is spoken with its key bar" \
    'Escape: hoofdmenu. Page Up: vorige pagina. Page Down: volgende pagina.' 2
wait_until 10 quiet || true
echo "# $browser: Orca said, on the board:"
spoken_after "$before_board" | sed 's/^/#   /'
fi

echo "# $browser: why Orca was in focus or browse mode:"
grep -a -o -e 'WEB: Using focus mode because.*' -e 'WEB: Not using focus mode for.*' \
    -e 'WEB: .* has name and action and no useful children' -e 'WEB: Doing SayAll' "$log" |
    cut -c1-160 | uniq -c | sed 's/^/#   /' || true

kill -TERM "$orca_pid" 2> /dev/null || true
exit "$failed"
