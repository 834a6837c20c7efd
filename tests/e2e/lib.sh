#!/usr/bin/env bash
# Shared helpers for the end-to-end scenarios: the real sennic under the X server of
# scripts/with-xvfb.sh, driven with real keys and clicks (xdotool) as a user would.
#
# The scenarios never guess the program's state from one look at the screen, and never
# sleep a fixed time for it. The program writes what it does to an event log (the file
# SENNIC_EVENT_LOG names: $E2E_EVENTS, events.log in the artifact folder; app/outside/EventLog.h
# lists the events), and every wait is for an event, a window or a file, with a bound.
# Each click or key is confirmed by its effect; it is repeated only where the effect is
# absent and a second one cannot do harm. A failure prints the last events and leaves a
# screenshot in the artifact folder.
#
#   source "$(dirname "$0")/lib.sh"
#   e2e_setup NAME "$@"              # <path-to-sennic> <artifact-dir>; temporary HOME, event log
#   sennic_start_ready [ARGS]        # started, window found, start-up picture gone, document located
#   sennic_start [ARGS]; sennic_wait_window [S]; sennic_wait_splash_gone [S]; sennic_locate_document
#   sennic_quit [S]                  # Ctrl+Q ("command Exit") and the end; $SENNIC_STATUS holds the code
#   sennic_stop; sennic_wait_exit [S]; e2e_finish
#   e2e_bare_and_under_wm FUNCTION   # "FUNCTION bare" on the bare server, then "FUNCTION openbox"
#   e2e_fresh_home NAME              # a home folder of its own for the next start
#   e2e_owner_start MODE [OPTIONS]   # a faulty clipboard owner (tools/selection_owner.c); e2e_owner_stop
#
# Events: lines "<seconds> <pid> <event> [detail]" of the program started last ($E2E_PID).
# A PATTERN is an extended regular expression on "<event> [detail]"; e2e_literal TEXT makes
# one that matches TEXT exactly.
#   event_mark                       # later waits look only at events from here on
#   wait_event PATTERN [S]           # true once such an event came; $E2E_EVENT holds it, the
#                                    # mark moves past it (so waits in a row follow the order)
#   expect_event PATTERN [S] [WHAT]  # wait_event, failing with a report when none comes
#   seen_event PATTERN               # such an event came since the mark (no wait)
#   count_events PATTERN             # how many came since the mark
#   last_event PATTERN               # the last such event of the program, wherever it is
#   wait_event_since_start PATTERN [S]   # wait_event from the program's start, not the mark
#   event_seconds PATTERN_A PATTERN_B [FROM]  # seconds between two events, by the program's clock
#
# Screen:
#   pixel X Y [X Y ...]              # "#RRGGBB" of screen points, read one point each
#   sennic_pixel X Y                 # a point of the main window ($WIN_X, $WIN_Y)
#   wait_window TITLE [S]            # a visible window with that exact title; $DIALOG
#   wait_window_gone TITLE [S]
#   sennic_shot NAME                 # a screenshot for the artifacts, never used for a decision
#   e2e_report WHAT                  # the last events and a screenshot, after a failure
#
# Input (design bounds X Y W H are those of the 825 x 500 document design):
#   sennic_command KEYS NAME         # a command's key to the main window; waits for "command NAME"
#   sennic_click_pane NAME X Y W H   # clicks a pane; waits until it has the keyboard focus
#   sennic_copy_pane NAME X Y W H    # a pane's whole text, through the clipboard
#   sennic_copy_focused              # the focused editor's whole text, through the clipboard
#   e2e_clipboard_set TEXT           # xclip holds TEXT on the clipboard (waits until it answers)
#   e2e_clipboard_hold FILE [TARGET] # the same for a file's bytes, any size; e2e_clipboard_release
#   sennic_click_design X Y W H [BUTTON]; sennic_click X Y [BUTTON]
#   sennic_key KEYS...; sennic_type TEXT   # keys to the main window (X keeps them in order
#                                          # with the clicks before and after them)
#   sennic_menu INDEX                # opens File (0), Options (1) or Help (2); waits for the menu
#   sennic_menu_keys KEYS...         # keys to the open menu; waits for it to close
#   sennic_menu_click X Y            # a click on an item of the open menu (window point)
#   sennic_about                     # Help > About Sennic with the mouse; waits for About
#
# Boxes and file choosers, by their titles:
#   sennic_expect_dialog TITLE [S]   # the program shows it and X maps it; $DIALOG
#   sennic_find_dialog TITLE [S]     # the same without a failure when none comes
#   sennic_dialog_key KEYS...        # keys to the box in $DIALOG
#   sennic_answer TITLE KEYS...      # keys to the box until it goes ("window gone TITLE")
#   sennic_choose_file TITLE PATH    # a full path typed into JUCE's chooser, confirmed
#
# Each scenario runs in mount and network namespaces of its own where the machine lets
# it (as root, or where user namespaces are allowed): a private /var/tmp and runtime
# folder hold its single-instance lock, a private network its hand-over socket. So a
# user's own running Sennic or a parallel scenario neither stalls nor disturbs it. The X
# server of with-xvfb.sh is still reached through its socket file in /tmp/.X11-unix.
# Where no namespace can be made, scenarios take turns (/tmp/sennic-e2e.lock) and wait
# for any other running sennic to end (SENNIC_E2E_SHARED=1 asks for that mode anyway).

E2E_FAILURES=0
SENNIC_PID=
SENNIC_STATUS=
WINDOW=
E2E_EVENTS=
E2E_MARK=0
E2E_EVENT=
E2E_PID=
SENNIC_START_MARK=0
E2E_REPORTS=0
E2E_DOC_SEEN=
E2E_HOME=

#------------------------------------------------------------------------------
# e2e_setup NAME SENNIC [ARTIFACT_DIR]
e2e_setup() {
    E2E_NAME=$1
    SENNIC=$(readlink -f "$2")
    ARTIFACTS=${3:-.}/$E2E_NAME
    mkdir -p "$ARTIFACTS"
    ARTIFACTS=$(readlink -f "$ARTIFACTS")

    [ -x "$SENNIC" ] || { echo "FAIL: no program at '$2'" >&2; exit 1; }
    [ -n "${DISPLAY:-}" ] || { echo "FAIL: DISPLAY is not set (run under scripts/with-xvfb.sh)" >&2; exit 1; }

    e2e_isolate "${@:2}"

    if [ -n "${SENNIC_E2E_ISOLATED:-}" ]; then
        E2E_ISOLATED=1
        unset SENNIC_E2E_ISOLATED
        export XDG_RUNTIME_DIR=$(mktemp -d /var/tmp/sennic-e2e-run.XXXXXX)
    else
        E2E_ISOLATED=
        echo "$E2E_NAME: no private namespaces here (needs root or user namespaces);" \
             "taking turns with other scenarios and waiting for any running sennic to end" >&2
        exec 9>/tmp/sennic-e2e.lock
        flock -w 900 9 || { echo "FAIL: another scenario kept the e2e lock" >&2; exit 1; }

        # A program started some other way holds the lock too: wait for it to end.
        local waited=0
        while pgrep -x sennic >/dev/null 2>&1; do
            [ $waited -lt 300 ] || { echo "FAIL: another sennic keeps running (pid $(pgrep -x sennic | head -1))" >&2; exit 1; }
            [ $((waited % 30)) -eq 0 ] && echo "$E2E_NAME: waiting for the running sennic (pid $(pgrep -x sennic | head -1)) to end" >&2
            sleep 1
            waited=$((waited + 1))
        done
    fi

    E2E_EVENTS=$ARTIFACTS/events.log
    : >"$E2E_EVENTS"
    export SENNIC_EVENT_LOG=$E2E_EVENTS
    E2E_PIXEL=${SENNIC_E2E_PIXEL:-$(dirname "$SENNIC")/tests/e2e/pixel}
    [ -x "$E2E_PIXEL" ] || E2E_PIXEL=

    E2E_REAL_HOME=${HOME:-}
    export HOME=$(mktemp -d /tmp/sennic-e2e-home.XXXXXX)
    E2E_HOME=$HOME
    unset XDG_CONFIG_HOME XDG_DOCUMENTS_DIR
    trap e2e_cleanup EXIT
}

# e2e_namespace_flags: the unshare options that make private mount and network
# namespaces here (a user namespace as well when not root); fails when none can be made.
e2e_namespace_flags() {
    local flags="-m -n --propagation private"
    [ "$(id -u)" = 0 ] || flags="-r $flags"
    command -v unshare >/dev/null 2>&1 || return 1
    unshare $flags sh -c 'mount -t tmpfs tmpfs /var/tmp' >/dev/null 2>&1 || return 1
    echo "$flags"
}

# e2e_isolate SENNIC [ARTIFACT_DIR]: runs the scenario again (same process) inside its own
# mount and network namespaces, with a fresh /var/tmp and the loopback interface up.
# Returns when that is not possible or already done.
e2e_isolate() {
    [ -z "${SENNIC_E2E_ISOLATED:-}" ] || return 0
    [ -z "${SENNIC_E2E_SHARED:-}" ] || return 0
    local flags
    flags=$(e2e_namespace_flags) || return 0
    SENNIC_E2E_ISOLATED=1 exec unshare $flags bash -c '
        mount -t tmpfs -o mode=1777 tmpfs /var/tmp || exit 1
        if command -v ip >/dev/null 2>&1; then
            ip link set lo up || exit 1
        fi
        script=$1
        shift
        exec bash "$script" "$@"' isolate "$0" "$@"
}

# e2e_loopback_up: true when 127.0.0.1 can be used (always outside a private network).
e2e_loopback_up() {
    [ -z "$E2E_ISOLATED" ] || ip -o link show lo 2>/dev/null | grep -q 'UP'
}

e2e_cleanup() {
    if [ -n "$SENNIC_PID" ] && kill -0 "$SENNIC_PID" 2>/dev/null; then
        kill "$SENNIC_PID" 2>/dev/null
        wait "$SENNIC_PID" 2>/dev/null
    fi
    e2e_wm_stop
    e2e_owner_stop
    e2e_clipboard_release
    [ -n "${E2E_HOME:-}" ] && [ "${E2E_HOME#/tmp/sennic-e2e-home.}" != "$E2E_HOME" ] && rm -rf "$E2E_HOME"
}

# e2e_fresh_home NAME: a home folder of its own for the next start (NAME inside the
# scenario's home, which e2e_cleanup removes with it).
e2e_fresh_home() {
    export HOME=$E2E_HOME/$1
    mkdir -p "$HOME"
}

fail() {
    echo "FAIL: $*" >&2
    E2E_FAILURES=$((E2E_FAILURES + 1))
}

# check DESCRIPTION COMMAND...: fails with the description when the command fails.
check() {
    local what=$1
    shift
    "$@" || fail "$what"
}

e2e_finish() {
    if [ "$E2E_FAILURES" -gt 0 ]; then
        echo "$E2E_NAME: $E2E_FAILURES failure(s); screenshots and log in $ARTIFACTS" >&2
        exit 1
    fi
    echo "$E2E_NAME: passed; screenshots in $ARTIFACTS"
    exit 0
}

# e2e_wait_until SECONDS COMMAND...: polls the command until it succeeds; false when it
# still fails after SECONDS (a fraction of a second too).
e2e_wait_until() {
    local limit_us start=${EPOCHREALTIME/[.,]/}
    limit_us=$(e2e_us "$1")
    shift
    until "$@"; do
        [ $(( ${EPOCHREALTIME/[.,]/} - start )) -lt "$limit_us" ] || return 1
        sleep 0.05
    done
}

# e2e_us SECONDS: the microseconds in a number of seconds such as 3 or 1.5.
e2e_us() {
    local whole=${1%%.*} fraction=
    [[ $1 == *.* ]] && fraction=${1#*.}
    fraction=${fraction}000000
    echo $(( 10#${whole:-0} * 1000000 + 10#${fraction:0:6} ))
}

# e2e_seconds_since START: the seconds since START (a value of $EPOCHREALTIME), as 1.234.
e2e_seconds_since() {
    local us=$(( ${EPOCHREALTIME/[.,]/} - ${1/[.,]/} ))
    printf '%d.%03d' $((us / 1000000)) $((us % 1000000 / 1000))
}

#------------------------------------------------------------------------------
# The program's events (app/outside/EventLog.h).

# e2e_literal TEXT: an extended regular expression that matches TEXT exactly.
e2e_literal() {
    printf '%s' "$1" | sed 's/[][\.^$*+?(){}|/]/\\&/g'
}

# e2e_find_event FROM PATTERN [LAST]: "NUMBER<tab>EVENT" of the first event after line FROM
# (of the program $E2E_PID, when set) that matches PATTERN; with LAST, of the last one.
e2e_find_event() {
    [ -n "$E2E_EVENTS" ] && [ -f "$E2E_EVENTS" ] || return 0
    FROM=$1 PAT=$2 PID=$E2E_PID LAST=${3:-} awk '
        NR > ENVIRON["FROM"] && (ENVIRON["PID"] == "" || $2 == ENVIRON["PID"]) {
            text = $0
            sub (/^[^ ]* [^ ]* /, "", text)
            if (text ~ ENVIRON["PAT"]) {
                found = NR "\t" text
                if (ENVIRON["LAST"] == "") { print found; exit }
            }
        }
        END { if (ENVIRON["LAST"] != "" && found != "") print found }' "$E2E_EVENTS"
}

# count_events PATTERN: how many events after the mark match.
count_events() {
    [ -f "$E2E_EVENTS" ] || { echo 0; return; }
    FROM=$E2E_MARK PAT=$1 PID=$E2E_PID awk '
        NR > ENVIRON["FROM"] && (ENVIRON["PID"] == "" || $2 == ENVIRON["PID"]) {
            text = $0
            sub (/^[^ ]* [^ ]* /, "", text)
            if (text ~ ENVIRON["PAT"]) n++
        }
        END { print n + 0 }' "$E2E_EVENTS"
}

# event_mark: later waits look only at events written from now on.
event_mark() {
    E2E_MARK=$(wc -l <"$E2E_EVENTS" 2>/dev/null || echo 0)
}

# wait_event PATTERN [SECONDS]: waits (20 s unless told) for an event after the mark; sets
# $E2E_EVENT and moves the mark past it. False when none comes in time, or when the
# program has ended without writing one.
wait_event() {
    local pattern=$1 limit_us found start=${EPOCHREALTIME/[.,]/}
    limit_us=$(e2e_us "${2:-20}")
    while true; do
        found=$(e2e_find_event "$E2E_MARK" "$pattern")
        if [ -n "$found" ]; then
            E2E_MARK=${found%%$'\t'*}
            E2E_EVENT=${found#*$'\t'}
            return 0
        fi
        if [ -n "$SENNIC_PID" ] && ! sennic_running; then
            found=$(e2e_find_event "$E2E_MARK" "$pattern")
            [ -n "$found" ] && continue
            return 1
        fi
        [ $(( ${EPOCHREALTIME/[.,]/} - start )) -lt "$limit_us" ] || return 1
        sleep 0.05
    done
}

# expect_event PATTERN [SECONDS] [WHAT]: wait_event, failing with a report when none comes.
expect_event() {
    wait_event "$1" "${2:-20}" && return 0
    local why="within ${2:-20} s"
    [ -n "$SENNIC_PID" ] && ! sennic_running && why="before the program ended"
    fail "${3:-no event}: no event '$1' $why"
    e2e_report "${3:-no event '$1'}"
    return 1
}

# seen_event PATTERN: such an event came after the mark (no wait, the mark stays).
seen_event() {
    [ -n "$(e2e_find_event "$E2E_MARK" "$1")" ]
}

# last_event PATTERN: the text of the program's last event that matches, if any.
last_event() {
    local found
    found=$(e2e_find_event 0 "$1" last)
    [ -n "$found" ] && printf '%s\n' "${found#*$'\t'}"
}

# event_seconds PATTERN_A PATTERN_B [FROM]: the seconds between the program's first event
# that matches A since its start (or since line FROM of the log, such as a mark) and its
# first one after that which matches B, by the program's own clock.
event_seconds() {
    FROM=${3:-$SENNIC_START_MARK} PID=$E2E_PID A=$1 B=$2 awk '
        NR > ENVIRON["FROM"] && (ENVIRON["PID"] == "" || $2 == ENVIRON["PID"]) {
            text = $0
            sub (/^[^ ]* [^ ]* /, "", text)
            if (a == "" && text ~ ENVIRON["A"]) a = $1
            else if (a != "" && text ~ ENVIRON["B"]) { printf "%.3f\n", $1 - a; exit }
        }' "$E2E_EVENTS"
}

# wait_event_since_start PATTERN [SECONDS]: wait_event from the program's start rather than
# from the mark (for what may have happened before the mark); the mark only moves forward.
wait_event_since_start() {
    local kept=$E2E_MARK
    E2E_MARK=$SENNIC_START_MARK
    if wait_event "$@"; then
        [ "$E2E_MARK" -ge "$kept" ] || E2E_MARK=$kept
        return 0
    fi
    E2E_MARK=$kept
    return 1
}

# e2e_report WHAT: after a failure, the program's last events and a screenshot.
e2e_report() {
    E2E_REPORTS=$((E2E_REPORTS + 1))
    local shot="failure-$E2E_REPORTS"
    sennic_shot "$shot"
    {
        echo "$E2E_NAME: $1; the screen is in $ARTIFACTS/$shot.png; the last events were:"
        tail -n 12 "$E2E_EVENTS" 2>/dev/null | sed 's/^/    /'
    } >&2
}

#------------------------------------------------------------------------------
# The screen. Points are read one at a time (tests/e2e/tools/pixel.c), never by copying
# the whole screen.

# pixel X Y [X Y ...]: "#RRGGBB" for each screen point.
pixel() {
    if [ -n "$E2E_PIXEL" ]; then
        "$E2E_PIXEL" "$@"
        return
    fi
    while [ $# -ge 2 ]; do
        import -window root -crop "1x1+$1+$2" txt:- 2>/dev/null | tail -1 | grep -o '#[0-9A-Fa-f]\{6\}' | head -1
        shift 2
    done
}

# sennic_pixel X Y [X Y ...]: the colour at points of the main window.
sennic_pixel() {
    local points=()
    while [ $# -ge 2 ]; do
        points+=("$((WIN_X + $1))" "$((WIN_Y + $2))")
        shift 2
    done
    pixel "${points[@]}"
}

# sennic_shot NAME: a screenshot of the whole screen as NAME.png in the artifact folder.
sennic_shot() {
    import -window root "$ARTIFACTS/$1.png" 2>/dev/null
}

# sennic_window_named TITLE: the id of a visible window with that exact title, if any.
sennic_window_named() {
    xdotool search --onlyvisible --name "^$(e2e_literal "$1")\$" 2>/dev/null | head -1
}

# wait_window TITLE [SECONDS]: waits for a visible window with that exact title; $DIALOG.
wait_window() {
    e2e_wait_until "${2:-20}" e2e_window_there "$1"
}

e2e_window_there() {
    DIALOG=$(sennic_window_named "$1")
    [ -n "$DIALOG" ]
}

# wait_window_gone TITLE [SECONDS]: waits until no visible window has that title.
wait_window_gone() {
    e2e_wait_until "${2:-20}" e2e_window_not_there "$1"
}

e2e_window_not_there() {
    [ -z "$(sennic_window_named "$1")" ]
}

#------------------------------------------------------------------------------
# A window manager on the private X server. Scenarios about focus and closing run twice:
# on the bare server, where the program sets the keyboard focus itself, and under openbox,
# which places the windows, hands the focus around and takes keys such as Alt+F4.
E2E_WM_PID=

# e2e_wm_start: openbox on this display; true once it manages the screen.
e2e_wm_start() {
    command -v openbox >/dev/null 2>&1 || { fail "openbox is not installed (scripts/install-deps.sh)"; return 1; }
    openbox --sm-disable >>"$ARTIFACTS/openbox.log" 2>&1 &
    E2E_WM_PID=$!
    e2e_wait_until 10 e2e_wm_running && return 0
    fail "openbox did not take the screen"
    return 1
}

# e2e_wm_running: a window manager names itself on the root window.
e2e_wm_running() {
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'
}

# e2e_wm_stop: ends the window manager of e2e_wm_start, if one runs.
e2e_wm_stop() {
    if [ -n "$E2E_WM_PID" ]; then
        kill "$E2E_WM_PID" 2>/dev/null
        wait "$E2E_WM_PID" 2>/dev/null
        E2E_WM_PID=
    fi
}

# e2e_bare_and_under_wm FUNCTION: the scenario's FUNCTION twice, as "FUNCTION bare" on the
# bare X server, then as "FUNCTION openbox" under openbox; a program either run left
# running is ended after it.
e2e_bare_and_under_wm() {
    "$1" bare
    sennic_stop
    if e2e_wm_start; then
        "$1" openbox
        sennic_stop
    fi
    e2e_wm_stop
}

#------------------------------------------------------------------------------
# The program.

# sennic_start [ARGS...]: the program in the background, its output in sennic.log; its
# events are the ones looked at from now on.
sennic_start() {
    event_mark
    SENNIC_START_MARK=$E2E_MARK
    SENNIC_STARTED_AT=$EPOCHREALTIME
    "$SENNIC" "$@" >>"$ARTIFACTS/sennic.log" 2>&1 &
    SENNIC_PID=$!
    E2E_PID=$SENNIC_PID
    SENNIC_STATUS=
    WINDOW=
    unset DOC_SX
}

sennic_running() {
    [ -n "$SENNIC_PID" ] && kill -0 "$SENNIC_PID" 2>/dev/null
}

# sennic_stop: ends the program if it still runs (a part that failed may have left it),
# so the next start is a program of its own.
sennic_stop() {
    sennic_running && kill "$SENNIC_PID" 2>/dev/null
    [ -z "$SENNIC_PID" ] || sennic_wait_exit 10
}

# sennic_wait_exit [SECONDS]: waits for the program to end; $SENNIC_STATUS its code.
sennic_wait_exit() {
    e2e_wait_until "${1:-10}" e2e_not_running || { fail "the program did not end within ${1:-10} s"; return 1; }
    wait "$SENNIC_PID" 2>/dev/null
    SENNIC_STATUS=$?
    SENNIC_PID=
}

e2e_not_running() {
    ! sennic_running
}

# sennic_wait_window [SECONDS]: waits for the program's main window "Sennic" to be shown
# and mapped; sets $WINDOW and its place and size ($WIN_X $WIN_Y $WIN_W $WIN_H).
sennic_wait_window() {
    local limit=${1:-20}
    if ! wait_event_since_start '^window shown Sennic$' "$limit"; then
        if ! sennic_running && [ -n "$SENNIC_PID" ]; then
            wait "$SENNIC_PID" 2>/dev/null
            fail "the program ended (code $?) before its window appeared; a code of 0 means another sennic held the single-instance lock"
            SENNIC_PID=
        else
            fail "no main window after $limit s"
            e2e_report "no main window"
        fi
        return 1
    fi
    e2e_wait_until "$limit" e2e_find_main_window || { fail "the main window was shown but never mapped"; e2e_report "no main window"; return 1; }
    sennic_geometry
}

e2e_find_main_window() {
    WINDOW=$(xdotool search --onlyvisible --pid "$SENNIC_PID" --name '^Sennic$' 2>/dev/null | head -1)
    [ -n "$WINDOW" ]
}

# sennic_geometry: $WIN_X $WIN_Y $WIN_W $WIN_H of the main window.
sennic_geometry() {
    eval "$(xdotool getwindowgeometry --shell "$WINDOW" 2>/dev/null | sed 's/^X=/WIN_X=/;s/^Y=/WIN_Y=/;s/^WIDTH=/WIN_W=/;s/^HEIGHT=/WIN_H=/' | grep '^WIN_')"
}

# sennic_wait_splash_gone [SECONDS]: waits for the start-up picture of this start to be
# shown and to go (by its timer after 3 s, or by a key or click).
sennic_wait_splash_gone() {
    local limit=${1:-25}
    wait_event_since_start '^splash gone' "$limit" && return 0
    fail "the start-up picture did not go within $limit s of the start"
    e2e_report "the start-up picture stayed"
    return 1
}

# sennic_start_ready [ARGS...]: sennic_start, then waits for the window and for the
# start-up picture to go and locates the document; false without a window or document.
sennic_start_ready() {
    sennic_start "$@"
    sennic_wait_window 20 || return 1
    sennic_wait_splash_gone 25 || return 1
    sennic_locate_document
}

# sennic_quit [SECONDS]: Ctrl+Q ("command Exit") and the end of the program.
sennic_quit() {
    sennic_command ctrl+q Exit || return 1
    sennic_wait_exit "${1:-10}"
}

# sennic_locate_document: finds the active document's design frame on screen from the
# outlines of its three groups (colour #991B1E), which span design x 8 to 816 and y 8
# to 488 (drawn about 2 pixels in, the top line through the group titles). Sets
# $DOC_X $DOC_Y (screen position of design 0,0) and $DOC_SX $DOC_SY (scale). The screen
# may still show what was there before the document was drawn: "splash gone" says the
# program dismissed the start-up picture, and the picture (whose word boxes have the
# same colour) can stay on the screen for a moment after it, longer on a busy machine;
# a box or menu may not have been painted over yet either. So the screen is looked at
# again until it shows the frame (inside the main window, as wide as the window less its
# borders and most of its height) twice in a row at the same place, for up to 30 s (one
# look took 2 to 4 s with a load of 65 on 8 cores: 15 s left room for a single retry).
sennic_locate_document() {
    E2E_DOC_SEEN=
    e2e_wait_until 30 e2e_document_found && return 0
    fail "no document to be seen${E2E_DOC_SEEN:+ (last seen in #991B1E: $E2E_DOC_SEEN)}"
    e2e_report "no document to be seen"
    return 1
}

# e2e_document_found: true when the screen shows the document's frame at the place it
# showed it the last time it was looked at ($E2E_DOC_SEEN, "WxH+X+Y"); sets the $DOC_*.
e2e_document_found() {
    local shot="$ARTIFACTS/.locate.png" box ow oh ox oy
    import -window root "$shot" 2>/dev/null || return 1
    box=$(convert "$shot" -fill black +opaque "#991B1E" -format '%@' info: 2>/dev/null)
    rm -f "$shot"
    read -r ow oh ox oy < <(echo "$box" | sed 's/[x+]/ /g')
    [ -n "$oy" ] || return 1
    local previous=$E2E_DOC_SEEN
    E2E_DOC_SEEN=$box
    sennic_geometry
    [ -n "${WIN_W:-}" ] || return 1
    # The frame lies in the main window, spans at least 9/10 of its width (the groups run
    # from design x 8 to 816 of 825) and half its height (below the menu bar and tabs).
    [ "$ox" -ge "$WIN_X" ] && [ "$oy" -ge "$WIN_Y" ]         && [ $((ox + ow)) -le $((WIN_X + WIN_W)) ] && [ $((oy + oh)) -le $((WIN_Y + WIN_H)) ]         && [ $((ow * 10)) -ge $((WIN_W * 9)) ] && [ $((oh * 2)) -ge "$WIN_H" ] || return 1
    [ "$box" = "$previous" ] || return 1
    DOC_SX=$(echo "($ow + 4) / 808" | bc -l)
    DOC_SY=$(echo "($oh + 9) / 480" | bc -l)
    DOC_X=$(echo "$ox - 2 - 8 * $DOC_SX" | bc -l)
    DOC_Y=$(echo "$oy - 7 - 8 * $DOC_SY" | bc -l)
}

#------------------------------------------------------------------------------
# Input. Keys go to the main window, which takes the keyboard focus first. X hands
# keys and clicks to the program in the order they were made, so a click after keys
# meets the state those keys left; only what the program does on its own (a box, a
# menu, the focus) is waited for.
#
# e2e_focus_window WINDOW: gives that window the keyboard focus, through the window
# manager when one runs (e2e_wm_start).
e2e_focus_window() {
    if [ -n "$E2E_WM_PID" ]; then
        timeout 5 xdotool windowactivate --sync "$1" 2>/dev/null || xdotool windowfocus "$1" 2>/dev/null
    else
        timeout 5 xdotool windowfocus --sync "$1" 2>/dev/null || xdotool windowfocus "$1" 2>/dev/null
    fi
}

# sennic_focus: the main window takes the keyboard focus.
sennic_focus() {
    e2e_focus_window "$WINDOW"
}

# sennic_key KEYS...: keys to the main window.
sennic_key() {
    sennic_focus
    xdotool key --delay 40 "$@"
}

# sennic_type TEXT: typed into whatever has the keyboard focus.
sennic_type() {
    xdotool type --delay 5 "$1"
}

# sennic_command KEYS NAME [SECONDS]: a command's key to the main window; true once the
# program ran the command NAME (as the menu names it). Not repeated: a late key would
# run the command twice.
sennic_command() {
    event_mark
    sennic_key "$1"
    expect_event "^command $(e2e_literal "$2")\$" "${3:-15}" "$1 did not run '$2'"
}

# sennic_click X Y [BUTTON]: a click at a point of the window.
sennic_click() {
    xdotool mousemove "$((WIN_X + $1))" "$((WIN_Y + $2))" click "${3:-1}"
}

# sennic_click_design X Y W H [BUTTON]: clicks the centre of a control given by its
# design bounds on the 825 x 500 document design (sennic_locate_document first).
sennic_click_design() {
    [ -n "${DOC_SX:-}" ] || sennic_locate_document || return 1
    local x y
    x=$(echo "$DOC_X + ($1 + $3 / 2) * $DOC_SX" | bc -l)
    y=$(echo "$DOC_Y + ($2 + $4 / 2) * $DOC_SY" | bc -l)
    xdotool mousemove "${x%.*}" "${y%.*}" click "${5:-1}"
}

# sennic_focus_is NAME: the keyboard focus is on the component NAME (its last "focus" event).
sennic_focus_is() {
    [ "$(last_event '^focus ')" = "focus $1" ]
}

# sennic_click_pane NAME X Y W H: clicks the pane named NAME (TextEditor1 to 3 for the
# ideas, LyricsTextEditor for the cut-up, rulecombobox for the rule) at its design
# bounds and waits until it has the keyboard focus. A second click on a pane only moves
# its caret: it is clicked again when the focus did not come.
sennic_click_pane() {
    local name=$1 attempt
    shift
    for attempt in 1 2 3; do
        sennic_click_design "$@"
        e2e_wait_until 8 sennic_focus_is "$name" && return 0
        echo "$E2E_NAME: the click on $name did not give it the focus (attempt $attempt)" >&2
    done
    fail "$name never got the keyboard focus"
    e2e_report "no focus on $name"
    return 1
}

# sennic_copy_pane NAME X Y W H: the whole text of a pane through the clipboard (empty
# when the pane is).
sennic_copy_pane() {
    sennic_click_pane "$@" || return 1
    sennic_copy_focused
}

# sennic_copy_focused: the whole text of the editor that has the keyboard focus, through
# the clipboard (Ctrl+A Ctrl+C); nothing, and false, when no copy came.
sennic_copy_focused() {
    local marker="sennic-e2e-clipboard-$RANDOM$RANDOM"
    e2e_clipboard_set "$marker" || return 1
    xdotool key ctrl+a ctrl+c
    e2e_wait_until 10 e2e_clipboard_is_not "$marker" && sennic_clipboard
}

# sennic_copy_opened_text FILE: starts the program on a text file (imported into the first
# idea pane), copies that pane with Ctrl+A Ctrl+C and waits until the program holds the
# clipboard; false, with a failure, when any step does not come.
sennic_copy_opened_text() {
    sennic_start "$1"
    sennic_wait_window 30 || return 1
    wait_event_since_start "^document opened $(e2e_literal "$1")\$" 60 || { fail "the text was not opened"; return 1; }
    sennic_wait_splash_gone 30
    sennic_locate_document || return 1
    sennic_click_pane TextEditor1 24 48 216 136 || return 1
    xdotool key ctrl+a ctrl+c
    e2e_wait_until 30 e2e_clipboard_has_owner || { fail "Ctrl+A Ctrl+C did not take the clipboard"; return 1; }
}

# e2e_clipboard_has_owner: some program owns the clipboard and answers (bounded).
e2e_clipboard_has_owner() {
    timeout 5 xclip -o -selection clipboard -t TARGETS >/dev/null 2>&1
}

# e2e_clipboard_set TEXT: xclip takes the clipboard with TEXT; true once it answers with
# it (30 s at most: with a load of 70 on 8 cores, 10 s were once too few). xclip asks for
# the clipboard from a child that sends the request only when it first runs: on a loaded
# machine that came after a copy made meanwhile and took the clipboard back from it.
e2e_clipboard_set() {
    printf '%s' "$1" | xclip -selection clipboard >/dev/null 2>&1
    e2e_wait_until 30 e2e_clipboard_is "$1" && return 0
    fail "xclip did not take the clipboard within 30 s (it answers '$(sennic_clipboard | head -c 80)')"
    return 1
}

# e2e_clipboard_hold FILE [TARGET]: xclip holds the bytes of FILE on the clipboard (as
# TARGET only, when given), in the foreground, until e2e_clipboard_release (or the
# scenario's end); true once the clipboard answers with as many bytes and the same
# checksum (bounded: 60 s in all). A large text takes seconds to read back: it is read
# only while some program owns the clipboard, normally once.
E2E_XCLIP_PID=
e2e_clipboard_hold() {
    local want
    want=$(cksum <"$1")
    e2e_clipboard_release
    xclip -quiet -selection clipboard ${2:+-t "$2"} -i "$1" >/dev/null 2>&1 &
    E2E_XCLIP_PID=$!
    E2E_HOLD_UNTIL=$(( ${EPOCHREALTIME/[.,]/} + 60000000 ))
    e2e_wait_until 60 e2e_clipboard_sum_is "$want" && return 0
    fail "xclip did not take the clipboard with $1"
    return 1
}

# e2e_clipboard_sum_is "CKSUM SIZE": the clipboard's text has that cksum (read within the
# time e2e_clipboard_hold has left).
e2e_clipboard_sum_is() {
    local left=$(( (E2E_HOLD_UNTIL - ${EPOCHREALTIME/[.,]/}) / 1000000 + 1 ))
    e2e_clipboard_has_owner &&
        [ "$(timeout "$left" xclip -o -selection clipboard 2>/dev/null | cksum)" = "$1" ]
}

# e2e_clipboard_release: ends the xclip of e2e_clipboard_hold, if it runs.
e2e_clipboard_release() {
    if [ -n "$E2E_XCLIP_PID" ]; then
        kill "$E2E_XCLIP_PID" 2>/dev/null
        wait "$E2E_XCLIP_PID" 2>/dev/null
        E2E_XCLIP_PID=
    fi
}

e2e_clipboard_is() {
    [ "$(sennic_clipboard)" = "$1" ]
}

e2e_clipboard_is_not() {
    [ "$(sennic_clipboard)" != "$1" ]
}

sennic_clipboard() {
    timeout 5 xclip -o -selection clipboard 2>/dev/null
}

# sennic_menu INDEX: opens a menu of the menu bar (0 File, 1 Options, 2 Help) with a
# click; true once it shows. The click is made again only while no menu showed at all
# (a second click on an open menu would close it).
sennic_menu() {
    local x=(27 90 140) attempt
    for attempt in 1 2 3; do
        event_mark
        sennic_geometry
        sennic_click "${x[$1]}" 40
        if wait_event '^window shown menu$' 10; then
            E2E_MENU_SHOWN_AT=$EPOCHREALTIME
            return 0
        fi
        seen_event '^window gone menu$' && echo "$E2E_NAME: the menu came and went at once" >&2
        echo "$E2E_NAME: no menu after the click on the menu bar (attempt $attempt)" >&2
    done
    fail "menu $1 did not open"
    e2e_report "menu $1 did not open"
    return 1
}

# sennic_menu_click X Y: a click on an item of the open menu at a point of the window.
# A JUCE menu takes a click on an item only once it has been open for 250 ms (a click
# sooner is the end of the click that opened it): the click waits for that time to
# have passed since the menu was seen.
sennic_menu_click() {
    local wait_us=$(( 350000 - (${EPOCHREALTIME/[.,]/} - ${E2E_MENU_SHOWN_AT/[.,]/}) ))
    [ "$wait_us" -le 0 ] || sleep "$(printf '0.%06d' "$wait_us")"
    xdotool mousemove "$((WIN_X + $1))" "$((WIN_Y + $2))" mousedown 1 mouseup 1
}

# sennic_about: Help > About Sennic with two clicks, as a writer chooses it; true once
# About shows. While the menu stays open without it, the click was not taken and is made
# again; a menu gone without it is opened again.
sennic_about() {
    local attempt
    sennic_menu 2 || return 1
    for attempt in 1 2 3; do
        event_mark
        sennic_menu_click 160 129
        wait_event '^about shown$' 10 && return 0
        if seen_event '^window gone menu$'; then
            echo "$E2E_NAME: the menu went without the About box (attempt $attempt); opened again" >&2
            sennic_menu 2 || return 1
        else
            echo "$E2E_NAME: the menu did not take the click on About (attempt $attempt)" >&2
        fi
    done
    e2e_report "About did not show"
    return 1
}

# sennic_menu_keys KEYS...: keys to the open menu; true once it has closed.
# The mark stays before the keys: what the chosen item did may come before or after.
sennic_menu_keys() {
    event_mark
    local kept=$E2E_MARK
    xdotool key --delay 60 "$@"
    expect_event '^window gone menu$' 10 "the menu did not close after $*"
    local status=$?
    E2E_MARK=$kept
    return $status
}

#------------------------------------------------------------------------------
# Boxes and choosers over the window, found by their titles.
SENNIC_OPEN_TITLE="Please choose a file to open..."
SENNIC_SAVE_TITLE="Choose a sennic file to save as..."
SENNIC_OVERWRITE_TITLE="File already exists"
DIALOG=

# sennic_find_dialog TITLE [SECONDS]: waits for the program to show a window with that
# title since the mark and for X to show it; $DIALOG holds its id. False (no failure)
# when none comes in time.
sennic_find_dialog() {
    wait_event "^window shown $(e2e_literal "$1")\$" "${2:-20}" || return 1
    wait_window "$1" "${2:-20}"
}

# sennic_expect_dialog TITLE [SECONDS]: sennic_find_dialog, failing when no window shows.
sennic_expect_dialog() {
    sennic_find_dialog "$@" && return 0
    fail "no window '$1' after ${2:-20} s"
    e2e_report "no window '$1'"
    return 1
}

# sennic_dialog_showing: true while the window in $DIALOG is visible.
sennic_dialog_showing() {
    xdotool search --onlyvisible --name . 2>/dev/null | grep -qx "$DIALOG"
}

# sennic_dialog_key KEYS...: keys to the window in $DIALOG.
sennic_dialog_key() {
    e2e_focus_window "$DIALOG"
    xdotool key --delay 40 "$@"
}

# sennic_dialog_click_title: a click on the title of the box in $DIALOG, which gives it
# the keyboard however the focus went (a window manager may hand it elsewhere after
# another box closed).
sennic_dialog_click_title() {
    local DLG_X DLG_Y DLG_WIDTH DLG_HEIGHT
    eval "$(xdotool getwindowgeometry --shell "$DIALOG" 2>/dev/null | sed -n 's/^\(X\|Y\|WIDTH\|HEIGHT\)=/DLG_\1=/p')"
    [ -n "${DLG_X:-}" ] || return 1
    xdotool mousemove $((DLG_X + DLG_WIDTH / 2)) $((DLG_Y + 8)) click 1
}

# sennic_answer TITLE KEYS...: keys to the box with that title; true once it has gone
# ("window gone TITLE"); the mark is left before the keys. When it is still there after 10 s, its title is clicked (for
# the keyboard focus) and the keys are given once more; the box being still there
# means the first ones went elsewhere.
sennic_answer() {
    local title=$1 pattern attempt
    shift
    pattern="^window gone $(e2e_literal "$title")\$"
    for attempt in 1 2; do
        event_mark
        DIALOG=$(sennic_window_named "$title")
        if [ -z "$DIALOG" ]; then
            fail "no box '$title' to give $* to"
            e2e_report "no box '$title'"
            return 1
        fi
        [ "$attempt" = 1 ] || sennic_dialog_click_title
        local kept=$E2E_MARK
        sennic_dialog_key "$@"
        if wait_event "$pattern" 10; then
            E2E_MARK=$kept      # what the answer did may come before or after the box goes
            return 0
        fi
        sennic_running || { fail "the program ended while '$title' was answered with $*"; return 1; }
        echo "$E2E_NAME: '$title' stayed after $* (attempt $attempt)" >&2
    done
    expect_event "$pattern" 10 "'$title' did not take $*"
}

# JUCE's own file chooser takes a full path typed into its file name box (along its
# bottom, above the buttons): the first Return goes to the typed folder and leaves the
# file's name alone in the box, a second one confirms it. Saving over a file then asks
# in a box titled $SENNIC_OVERWRITE_TITLE.
#
# sennic_chooser_type PATH: replaces the name in the chooser in $DIALOG by PATH.
sennic_chooser_type() {
    local DLG_X DLG_Y DLG_WIDTH DLG_HEIGHT
    eval "$(xdotool getwindowgeometry --shell "$DIALOG" | sed -n 's/^\(X\|Y\|WIDTH\|HEIGHT\)=/DLG_\1=/p')"
    e2e_focus_window "$DIALOG"
    xdotool mousemove $((DLG_X + DLG_WIDTH * 6 / 10)) $((DLG_Y + DLG_HEIGHT - 62)) click 1
    xdotool key ctrl+a
    xdotool type --delay 5 "$1"
}

# sennic_chooser_name_is NAME: the chooser's name box holds NAME (read through the clipboard).
sennic_chooser_name_is() {
    local marker="sennic-e2e-clipboard-$RANDOM$RANDOM"
    e2e_clipboard_set "$marker" || return 1
    xdotool key ctrl+a ctrl+c
    e2e_wait_until 2 e2e_clipboard_is_not "$marker"
    [ "$(sennic_clipboard)" = "$1" ]
}

# sennic_choose_file TITLE PATH: waits for the chooser with that title (since the mark),
# chooses PATH in it and waits for it to go (or for the overwrite warning over it); the
# mark is left before the last Return. False (no failure) when no chooser showed;
# a failure when it would not take the path.
sennic_choose_file() {
    local title=$1 path=$2
    sennic_find_dialog "$title" 20 || return 1
    sennic_chooser_type "$path"
    # The first Return is confirmed by the name box holding the file's name alone.
    xdotool key Return
    if ! e2e_wait_until 10 sennic_chooser_name_is "$(basename "$path")"; then
        fail "the chooser '$title' did not go to the folder of $path"
        e2e_report "chooser did not take $path"
        return 1
    fi
    # The second is confirmed by the chooser going, or by JUCE's overwrite warning over it.
    local taken
    taken="^window (gone $(e2e_literal "$title")|shown $(e2e_literal "$SENNIC_OVERWRITE_TITLE"))\$"
    event_mark
    local kept=$E2E_MARK
    xdotool key Return
    if ! wait_event "$taken" 10; then
        # Still there: the Return went elsewhere (a window manager's focus); given again.
        if [ -n "$(sennic_window_named "$title")" ] && ! seen_event "$taken"; then
            echo "$E2E_NAME: the chooser stayed after Return; once more" >&2
            DIALOG=$(sennic_window_named "$title")
            sennic_dialog_key Return
        fi
        expect_event "$taken" 10 "the chooser '$title' did not take $path" || return 1
    fi
    E2E_MARK=$kept      # what the choice did may come before or after the chooser goes
}

#------------------------------------------------------------------------------
# A program holding the clipboard that answers the way a faulty one might
# (tests/e2e/tools/selection_owner.c lists its modes). It ends itself after 60 s in any case.
E2E_OWNER_PID=

# e2e_owner_start MODE [OPTIONS...]: starts it; true once it holds its selections.
e2e_owner_start() {
    e2e_owner_stop
    local tool=${SENNIC_E2E_SELECTION_OWNER:-$(dirname "$SENNIC")/tests/e2e/selection_owner}
    [ -x "$tool" ] || { fail "no selection_owner at '$tool'"; return 1; }
    E2E_OWNER_OUT=$ARTIFACTS/selection-owner.out
    : >"$E2E_OWNER_OUT"
    "$tool" "$@" --seconds 60 >"$E2E_OWNER_OUT" 2>&1 &
    E2E_OWNER_PID=$!
    e2e_wait_until 30 grep -qx owning "$E2E_OWNER_OUT" && return 0
    fail "selection_owner $* did not take the clipboard"
    return 1
}

# e2e_owner_stop: ends the program of e2e_owner_start, if one runs.
e2e_owner_stop() {
    if [ -n "$E2E_OWNER_PID" ]; then
        kill "$E2E_OWNER_PID" 2>/dev/null
        wait "$E2E_OWNER_PID" 2>/dev/null
        E2E_OWNER_PID=
    fi
}

#------------------------------------------------------------------------------
# The start of every stored document; a base64url line of its XML follows.
SENNIC_PREFIX="http://sennic.example/?snc2"

# sennic_decode_stored FILE: the document text of a stored file (prefix removed, base64url
# decoded); fails unless the rest is one unpadded base64url line.
sennic_decode_stored() {
    python3 - "$1" "$SENNIC_PREFIX" <<'PY'
import base64, sys
data = open(sys.argv[1], 'rb').read()
prefix = sys.argv[2].encode()
if not data.startswith(prefix):
    sys.exit("no prefix")
payload = data[len(prefix):].decode('ascii')
if any(c not in "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_" for c in payload):
    sys.exit("payload is not one unpadded base64url line")
sys.stdout.write(base64.urlsafe_b64decode(payload + "=" * (-len(payload) % 4)).decode('utf-8'))
PY
}

# sennic_write_stored FILE IDEA1 IDEA2 IDEA3: a stored document with those three ideas,
# the rule "4 4 4 4" and an empty cut-up, as the program writes one.
sennic_write_stored() {
    python3 - "$SENNIC_PREFIX" "$@" <<'PY'
import base64, sys
from xml.sax.saxutils import quoteattr
prefix, path, ideas = sys.argv[1], sys.argv[2], sys.argv[3:6]
text = ('<?xml version="1.0" encoding="UTF-8"?>\n<sennic>\n'
        + ''.join ('  <text id="%d" data=%s></text>\n' % (i + 1, quoteattr (idea, {'"': '&quot;'})) for i, idea in enumerate (ideas))
        + '  <rule id="0" data="4 4 4 4"></rule>\n  <editor data=""></editor>\n</sennic>\n')
payload = base64.urlsafe_b64encode (text.encode ('utf-8')).decode ('ascii').rstrip ('=')
open (path, 'wb').write ((prefix + payload).encode ('ascii'))
PY
}

# The preferences file the program writes at exit.
sennic_prefs_file() {
    echo "$HOME/.config/Sennic/sennic.dat"
}

#------------------------------------------------------------------------------
# e2e_make_lines FILE BYTES SEED [LAST]: at least BYTES bytes of short lines of common words
# without blank lines (an import keeps every byte of them), then LAST, when given, after
# the last line feed (the same text for the same seed).
e2e_make_lines() {
    python3 - "$1" "$2" "$3" "${4:-}" <<'PY'
import random, sys
words = ("rain falls on the town tonight and I remember how we danced under golden "
         "lights again my heart sings along the moonlit road").split()
rng = random.Random (int (sys.argv[3]))
out, size = [], 0
while size < int (sys.argv[2]):
    text = " ".join (rng.choice (words) for _ in range (rng.randint (4, 9)))
    out.append (text)
    size += len (text) + 1
open (sys.argv[1], "w").write ("\n".join (out) + "\n" + sys.argv[4])
PY
}

#------------------------------------------------------------------------------
# e2e_make_lyrics FILE KB SEED: a lyric-like text of about KB kilobytes: short lines of
# common words, a blank line between verses (the same text for the same seed).
e2e_make_lyrics() {
    python3 - "$1" "$2" "$3" <<'PY'
import random, sys
words = ("rain falls on the town tonight and I remember how we danced under golden "
         "lights again my heart sings along the moonlit road").split()
rng = random.Random (int (sys.argv[3]))
out, size, line = [], 0, 0
while size < int (sys.argv[2]) * 1000:
    text = " ".join (rng.choice (words) for _ in range (rng.randint (4, 9)))
    line += 1
    if line % 8 == 0:
        text += "\n"
    out.append (text)
    size += len (text) + 1
open (sys.argv[1], "w").write ("\n".join (out) + "\n")
PY
}
