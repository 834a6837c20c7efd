#!/usr/bin/env bash
# Shared helpers for the end-to-end scenarios: the real sennic under the X server of
# scripts/with-xvfb.sh, driven with xdotool as a user would.
#
#   source "$(dirname "$0")/lib.sh"
#   e2e_setup startup "$@"          # <path-to-sennic> <artifact-dir>; temporary HOME
#   sennic_start [args]             # the program in the background ($SENNIC_PID)
#   sennic_wait_window              # $WINDOW, $WIN_X, $WIN_Y, $WIN_W, $WIN_H
#   sennic_wait_splash_gone
#   sennic_key ctrl+n; sennic_type "words"; sennic_click_design 24 48 216 136
#   sennic_clipboard; sennic_shot main-window
#   sennic_quit                     # Ctrl+Q; $SENNIC_STATUS holds the exit code
#   e2e_finish
#
#   sennic_start_ready              # started, window found, splash gone, document located
#   sennic_expect_dialog "$SENNIC_SAVE_TITLE"; sennic_dialog_key Escape
#   sennic_choose_file "$SENNIC_OPEN_TITLE" "$HOME/notes.txt"
#   e2e_bare_and_under_wm part      # part bare; part openbox (under a window manager)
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

    E2E_REAL_HOME=${HOME:-}
    export HOME=$(mktemp -d /tmp/sennic-e2e-home.XXXXXX)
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
    [ -n "${HOME:-}" ] && [ "${HOME#/tmp/sennic-e2e-home.}" != "$HOME" ] && rm -rf "$HOME"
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
    local limit=$1 start
    shift
    start=$(date +%s.%N)
    until "$@"; do
        [ "$(echo "$(date +%s.%N) - $start < $limit" | bc)" = 1 ] || return 1
        sleep 0.1
    done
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
# sennic_start [ARGS...]: the program in the background, its output in sennic.log.
sennic_start() {
    SENNIC_STARTED_AT=$(date +%s.%N)
    "$SENNIC" "$@" >>"$ARTIFACTS/sennic.log" 2>&1 &
    SENNIC_PID=$!
    SENNIC_STATUS=
}

sennic_running() {
    [ -n "$SENNIC_PID" ] && kill -0 "$SENNIC_PID" 2>/dev/null
}

# sennic_stop: ends the program if it still runs (a part that failed may have left it),
# so the next start is a program of its own.
sennic_stop() {
    sennic_running && kill "$SENNIC_PID" 2>/dev/null
    [ -z "$SENNIC_PID" ] || sennic_wait_exit 5
}

# sennic_wait_window [SECONDS]: waits for the visible main window "Sennic".
sennic_wait_window() {
    local limit=${1:-20} start=$SECONDS
    WINDOW=
    while [ $((SECONDS - start)) -lt "$limit" ]; do
        WINDOW=$(xdotool search --onlyvisible --name '^Sennic$' 2>/dev/null | head -1)
        [ -n "$WINDOW" ] && break
        if ! sennic_running; then
            wait "$SENNIC_PID" 2>/dev/null
            fail "the program ended (code $?) before its window appeared; a code of 0 means another sennic held the single-instance lock"
            SENNIC_PID=
            return 1
        fi
        sleep 0.1
    done
    [ -n "$WINDOW" ] || { fail "no main window after $limit s"; return 1; }
    sennic_geometry
}

# sennic_geometry: $WIN_X $WIN_Y $WIN_W $WIN_H of the main window.
sennic_geometry() {
    eval "$(xdotool getwindowgeometry --shell "$WINDOW" | sed 's/^X=/WIN_X=/;s/^Y=/WIN_Y=/;s/^WIDTH=/WIN_W=/;s/^HEIGHT=/WIN_H=/' | grep '^WIN_')"
}

# sennic_pixel X Y: the colour ("#RRGGBB") at a point of the window.
sennic_pixel() {
    import -window root -crop "1x1+$((WIN_X + $1))+$((WIN_Y + $2))" txt:- 2>/dev/null \
        | tail -1 | grep -o '#[0-9A-Fa-f]\{6\}' | head -1
}

# sennic_splash_showing: true while the splash (or the About box, which looks the same)
# covers the content: black at the top of the content and red near its bottom. Black
# alone is not enough: a window not painted yet is black too. The window's place is read
# afresh: a window manager may have moved it, and the screen around it is black as well.
sennic_splash_showing() {
    sennic_geometry 2>/dev/null
    [ "$(sennic_pixel 20 80)" = "#000000" ] || return 1
    local r g b
    read -r r g b < <(import -window root -crop "1x1+$((WIN_X + 20))+$((WIN_Y + WIN_H - 30))" \
                          -format '%[fx:int(255*r)] %[fx:int(255*g)] %[fx:int(255*b)]' info:- 2>/dev/null)
    [ "${r:-0}" -gt 150 ] && [ "${g:-255}" -lt 60 ] && [ "${b:-255}" -lt 60 ]
}

# sennic_wait_splash_gone [SECONDS]: the start-up splash stays 3 s and goes at the next tick.
# The splash comes on a timer after the window shows, later on a loaded machine: it is
# first awaited for a few seconds, so that a key meant for the window never meets it.
# The limit only bounds a wait: ten seconds more leave room for a loaded machine.
sennic_wait_splash_gone() {
    local limit=$(( ${1:-10} + 10 )) start=$SECONDS
    for _ in $(seq 50); do
        sennic_splash_showing && break
        sleep 0.1
    done
    while sennic_splash_showing; do
        [ $((SECONDS - start)) -lt "$limit" ] || { fail "the splash did not go within $limit s"; return 1; }
        sleep 0.2
    done
}

# sennic_start_ready [ARGS...]: sennic_start, then waits for the window and for the
# start-up splash to go and locates the document; false without a window or document.
sennic_start_ready() {
    sennic_start "$@"
    sennic_wait_window 15 || return 1
    sennic_wait_splash_gone 10
    unset DOC_SX
    sennic_locate_document
}

#------------------------------------------------------------------------------
# Input. Keys go to the main window, which takes the keyboard focus first.
sennic_focus() {
    xdotool windowfocus --sync "$WINDOW" 2>/dev/null || xdotool windowfocus "$WINDOW"
}

sennic_key() {
    sennic_focus
    xdotool key --delay 40 "$@"
    sleep 0.3
}

sennic_type() {
    xdotool type --delay 5 "$1"
    sleep 0.2
}

# sennic_click X Y [BUTTON]: a click at a point of the window.
sennic_click() {
    xdotool mousemove "$((WIN_X + $1))" "$((WIN_Y + $2))" click "${3:-1}"
    sleep 0.3
}

# sennic_locate_document: finds the active document's design frame on screen from the
# outlines of its three groups (colour #991B1E), which span design x 8 to 816 and y 8
# to 488 (drawn about 2 pixels in, the top line through the group titles). Sets
# $DOC_X $DOC_Y (screen position of design 0,0) and $DOC_SX $DOC_SY (scale).
sennic_locate_document() {
    local shot="$ARTIFACTS/.locate.png" ow oh ox oy
    import -window root "$shot"
    read -r ow oh ox oy < <(convert "$shot" -fill black +opaque "#991B1E" -format '%@' info: | sed 's/[x+]/ /g')
    rm -f "$shot"
    [ -n "$ow" ] && [ "$ow" -gt 100 ] || { fail "no document to be seen"; return 1; }
    DOC_SX=$(echo "($ow + 4) / 808" | bc -l)
    DOC_SY=$(echo "($oh + 9) / 480" | bc -l)
    DOC_X=$(echo "$ox - 2 - 8 * $DOC_SX" | bc -l)
    DOC_Y=$(echo "$oy - 7 - 8 * $DOC_SY" | bc -l)
}

# sennic_click_design X Y W H [BUTTON]: clicks the centre of a control given by its
# design bounds on the 825 x 500 document design (sennic_locate_document first).
sennic_click_design() {
    [ -n "${DOC_SX:-}" ] || sennic_locate_document || return 1
    local x y
    x=$(echo "$DOC_X + ($1 + $3 / 2) * $DOC_SX" | bc -l)
    y=$(echo "$DOC_Y + ($2 + $4 / 2) * $DOC_SY" | bc -l)
    xdotool mousemove "${x%.*}" "${y%.*}" click "${5:-1}"
    sleep 0.4
}

# sennic_menu INDEX: opens a menu of the menu bar (0 File, 1 Options, 2 Help).
sennic_menu() {
    local x=(27 90 140)
    sennic_click "${x[$1]}" 40
}

# sennic_copy_pane X Y W H: the text of the pane at those design bounds, through the clipboard.
sennic_copy_pane() {
    sennic_click_design "$@"
    xdotool key ctrl+a ctrl+c
    sleep 0.3
    sennic_clipboard
}

#------------------------------------------------------------------------------
# Boxes and choosers over the window, found by their titles.
SENNIC_OPEN_TITLE="Please choose a file to open..."
SENNIC_SAVE_TITLE="Choose a sennic file to save as..."
SENNIC_OVERWRITE_TITLE="File already exists"
DIALOG=

# sennic_find_dialog TITLE [SECONDS]: waits for a visible window with that title and sets
# $DIALOG to its id; false (no failure) when none shows in time or the program ended.
sennic_find_dialog() {
    local limit=${2:-10} start=$SECONDS
    while true; do
        DIALOG=$(sennic_window_named "$1")
        [ -n "$DIALOG" ] && return 0
        sennic_running || return 1
        [ $((SECONDS - start)) -lt "$limit" ] || return 1
        sleep 0.1
    done
}

# sennic_expect_dialog TITLE [SECONDS]: sennic_find_dialog, failing when no window shows.
sennic_expect_dialog() {
    sennic_find_dialog "$@" && return 0
    fail "no window '$1' after ${2:-10} s"
    return 1
}

# sennic_dialog_showing: true while the window in $DIALOG is visible.
sennic_dialog_showing() {
    xdotool search --onlyvisible --name . 2>/dev/null | grep -qx "$DIALOG"
}

# sennic_dialog_key KEYS...: keys to the window in $DIALOG, activated through the window
# manager when one runs (e2e_wm_start), else given the keyboard focus directly.
sennic_dialog_key() {
    if [ -n "$E2E_WM_PID" ]; then
        timeout 3 xdotool windowactivate --sync "$DIALOG" 2>/dev/null || xdotool windowfocus "$DIALOG" 2>/dev/null
    else
        xdotool windowfocus --sync "$DIALOG" 2>/dev/null || xdotool windowfocus "$DIALOG" 2>/dev/null
    fi
    xdotool key --delay 40 "$@"
    sleep 0.4
}

# JUCE's own file chooser takes a full path typed into its file name box (along its
# bottom, above the buttons): the first Return goes to the typed folder and keeps the
# name, a second one confirms it. Saving over a file then asks in a box titled
# $SENNIC_OVERWRITE_TITLE.
#
# sennic_chooser_type PATH: replaces the name in the chooser in $DIALOG by PATH.
sennic_chooser_type() {
    local DLG_X DLG_Y DLG_WIDTH DLG_HEIGHT
    eval "$(xdotool getwindowgeometry --shell "$DIALOG" | sed -n 's/^\(X\|Y\|WIDTH\|HEIGHT\)=/DLG_\1=/p')"
    xdotool mousemove $((DLG_X + DLG_WIDTH * 6 / 10)) $((DLG_Y + DLG_HEIGHT - 62)) click 1
    sleep 0.3
    xdotool key ctrl+a
    xdotool type --delay 5 "$1"
    sleep 0.3
}

# sennic_chooser_confirm: Return to the chooser in $DIALOG, and again while it stays.
sennic_chooser_confirm() {
    xdotool key Return
    sleep 0.6
    sennic_dialog_showing && xdotool key Return
    sleep 0.8
}

# sennic_choose_file TITLE PATH: waits for the chooser with that title and chooses PATH in
# it; false (no failure) when no chooser showed.
sennic_choose_file() {
    sennic_find_dialog "$1" 10 || return 1
    sleep 0.5
    sennic_chooser_type "$2"
    sennic_chooser_confirm
}

#------------------------------------------------------------------------------
sennic_clipboard() {
    xclip -o -selection clipboard 2>/dev/null
}

# sennic_shot NAME: a screenshot of the whole screen as NAME.png in the artifact folder.
sennic_shot() {
    import -window root "$ARTIFACTS/$1.png"
}

# sennic_window_named TITLE: the id of a visible window with that exact title, if any.
sennic_window_named() {
    xdotool search --onlyvisible --name "^$(printf '%s' "$1" | sed 's/[].[^$*\\]/\\&/g')\$" 2>/dev/null | head -1
}

# sennic_wait_exit [SECONDS]: waits for the program to end; $SENNIC_STATUS its code.
sennic_wait_exit() {
    local limit=${1:-10} start=$SECONDS
    while sennic_running; do
        [ $((SECONDS - start)) -lt "$limit" ] || { fail "the program did not end within $limit s"; return 1; }
        sleep 0.1
    done
    wait "$SENNIC_PID" 2>/dev/null
    SENNIC_STATUS=$?
    SENNIC_PID=
}

# sennic_quit: Ctrl+Q and wait for the end.
sennic_quit() {
    sennic_key ctrl+q
    sennic_wait_exit "${1:-10}"
}

# The start of every stored document; a base64url line of its XML follows.
SENNIC_PREFIX="http://sennic.example/?snc2"

# sennic_decode_stored FILE: the document text of a stored file (prefix removed, base64url
# decoded); fails unless the rest is one unpadded base64url line.
sennic_decode_stored() {
    python3 - "$1" "$SENNIC_PREFIX" <<'EOF'
import base64, sys
data = open(sys.argv[1], 'rb').read()
prefix = sys.argv[2].encode()
if not data.startswith(prefix):
    sys.exit("no prefix")
payload = data[len(prefix):].decode('ascii')
if any(c not in "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_" for c in payload):
    sys.exit("payload is not one unpadded base64url line")
sys.stdout.write(base64.urlsafe_b64decode(payload + "=" * (-len(payload) % 4)).decode('utf-8'))
EOF
}

# The preferences file the program writes at exit.
sennic_prefs_file() {
    echo "$HOME/.config/Sennic/sennic.dat"
}
