# A private desktop with a screen reader, for the tests that hear what Orca
# says: an X server, a home, a D-Bus session and accessibility bus of the
# run's own, and Orca without a speech server (what it would say is read
# from its debug log's "SPEECH OUTPUT:" lines). Sourced by
# tests/web/orca_session.sh and tests/e2e/orca_terminal.sh.
#
# A script that sources this calls `orca_desktop_run NAME KEEP ARGS...`
# from the outside: it makes the desktop and starts the script again inside
# its D-Bus session as `SCRIPT --in-session ARGS... WORK`; then, inside,
# `orca_start NAME` starts Orca and sets `log` to its debug file.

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

# Runs "$0" --in-session ARGS... WORK in the desktop and exits with its
# status. NAME names the run in messages and its work directory; KEEP is
# where MK_ORCA_KEEP's copy of the logs goes, below MK_ORCA_KEEP.
orca_desktop_run() {
    local name=$1 keep=$2
    shift 2
    work=$(mktemp -d "${TMPDIR:-/tmp}/mk-$name.XXXXXX")
    keep_dir=${MK_ORCA_KEEP:+$MK_ORCA_KEEP/$keep}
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
        if [[ -n $keep_dir ]]; then
            mkdir -p "$keep_dir"
            cp "$work"/*.log "$work"/orca.debug "$keep_dir/" 2> /dev/null || true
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
    unset LC_ALL DBUS_SESSION_BUS_ADDRESS AT_SPI_BUS_ADDRESS WAYLAND_DISPLAY \
        MOLVELDERSKAMPIOENTJE_READING

    # The X server tells its display number when it is ready to take clients.
    exec {displayfd}> "$work/display"
    setsid Xvfb -displayfd "$displayfd" -screen 0 1280x1024x24 -nolisten tcp > "$work/xvfb.log" 2>&1 &
    xvfb_pid=$!
    exec {displayfd}>&-
    if ! wait_until 20 test -s "$work/display"; then
        echo "$name: Xvfb did not start:" >&2
        cat "$work/xvfb.log" >&2
        exit 1
    fi
    DISPLAY=:$(< "$work/display")
    export DISPLAY

    # The session bus's own complaints go to its log; the run's own
    # messages keep the standard error (as descriptor 3 inside).
    setsid dbus-run-session -- "$0" --in-session "$@" "$work" 3>&2 2> "$work/dbus.log" &
    session_pid=$!
    local status=0
    wait "$session_pid" || status=$?
    exit "$status"
}

# Inside the session: the accessibility bus, as a desktop session would
# start it, and Orca with its defaults, except: no speech synthesizer (no
# speech server factory; Orca then logs each utterance and sends it
# nowhere, so it never waits for speech-dispatcher or an audio device) and
# no braille display (nothing to connect to). Its settings directory is
# new, so this is its first start: Orca 43 writes its default settings
# there and asks nothing. Orca writes its debug file through a buffer of
# several kilobytes; the customizations, loaded once the file is open, make
# it write each line as it comes, so that the log can be watched.
orca_start() {
    local name=$1
    log=$work/orca.debug
    exec 2>&3 3>&-
    /usr/libexec/at-spi-bus-launcher --launch-immediately > "$work/at-spi.log" 2>&1 &
    local prefs=$work/orca
    mkdir -p "$prefs"
    cat > "$prefs/orca-customizations.py" << 'PY'
import orca.debug
import orca.settings
if orca.debug.debugFile:
    orca.debug.debugFile.reconfigure(line_buffering=True)
orca.settings.speechServerFactory = None
orca.settings.speechFactoryModules = []
orca.settings.enableBraille = False
PY
    orca --user-prefs "$prefs" --debug-file "$log" > "$work/orca.log" 2>&1 &
    orca_pid=$!
    orca_started() { grep -q 'ORCA: Starting ATSPI registry' "$log" 2> /dev/null; }
    if ! wait_until 30 orca_started; then
        echo "$name: Orca did not start:" >&2
        cat "$work/orca.log" >&2
        exit 1
    fi
}

# Orca has said nothing new for a second (`spoken` is the script's own:
# what Orca said, one utterance a line).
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

# One check: "ok - LABEL: WHAT" or "not ok - ..." (and `failed` set), with
# LABEL from `check_label`.
failed=0
check() {
    local what=$1
    shift
    if "$@"; then
        echo "ok - $check_label: $what"
    else
        echo "not ok - $check_label: $what"
        failed=1
    fi
}
