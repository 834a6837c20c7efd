#!/usr/bin/env bash
# A text opened with File > Open is imported, and the stored name it proposes beside it
# (notes.txt proposes notes.sennic) may already be a saved song. Saving the import, with
# Ctrl+S or by answering Yes to the close question, must ask for a file in the chooser and
# warn before overwriting; the song beside it stays byte for byte. A .sennic opened the
# same way is saved in place without a chooser.
# Runs once on the bare X server and once more under a window manager (openbox).
# Usage: test_import_save.sh <path-to-sennic> <artifact-dir>   (DISPLAY must be set)
set -u
source "$(dirname "$0")/lib.sh"
e2e_setup import-save "$@"

PREFIX="http://sennic.example/?snc2"
OPEN_TITLE="Please choose a file to open..."
SAVE_TITLE="Choose a sennic file to save as..."
WM_PID=

# write_stored FILE IDEA: a stored document holding one idea.
write_stored() {
    python3 - "$1" "$PREFIX" "$2" <<'EOF'
import base64, sys
path, prefix, idea = sys.argv[1:4]
text = ('<?xml version="1.0" encoding="UTF-8"?>\n<sennic>\n'
        '  <text id="1" data="%s"></text>\n  <text id="2" data=""></text>\n  <text id="3" data=""></text>\n'
        '  <rule id="0" data="4 4 4 4"></rule>\n  <editor data=""></editor>\n</sennic>\n') % idea
payload = base64.urlsafe_b64encode(text.encode('utf-8')).decode('ascii').rstrip('=')
open(path, 'wb').write((prefix + payload).encode('ascii'))
EOF
}

# wait_window TITLE [SECONDS]: $DIALOG becomes the id of the visible window with that title.
wait_window() {
    local limit=${2:-10} start=$SECONDS
    DIALOG=
    while [ $((SECONDS - start)) -lt "$limit" ]; do
        DIALOG=$(sennic_window_named "$1")
        [ -n "$DIALOG" ] && return 0
        sleep 0.2
    done
    fail "no window '$1' after $limit s"
    return 1
}

# wait_gone TITLE [SECONDS]: true once no visible window has that title.
wait_gone() {
    local limit=${2:-10} start=$SECONDS
    while [ -n "$(sennic_window_named "$1")" ]; do
        [ $((SECONDS - start)) -lt "$limit" ] || return 1
        sleep 0.2
    done
}

# dialog_key KEYS...: keys to the dialog in $DIALOG, activated through the window
# manager when one runs, else given the focus directly.
dialog_key() {
    if [ -n "$WM_PID" ]; then
        timeout 3 xdotool windowactivate --sync "$DIALOG" 2>/dev/null || xdotool windowfocus "$DIALOG" 2>/dev/null
    else
        xdotool windowfocus --sync "$DIALOG" 2>/dev/null || xdotool windowfocus "$DIALOG" 2>/dev/null
    fi
    xdotool key --delay 40 "$@"
    sleep 0.4
}

# dismiss TITLE: Escape to the window with that title until it goes (a window manager
# may hand the focus back to it only a moment after a box over it closed).
dismiss() {
    local attempt
    for attempt in 1 2 3; do
        DIALOG=$(sennic_window_named "$1")
        [ -n "$DIALOG" ] || return 0
        if [ "$attempt" -gt 1 ]; then
            # A click on the box's title gives it the keyboard focus however the focus went.
            echo "$E2E_NAME: '$1' stayed after Escape; clicking its title first" >&2
            eval "$(xdotool getwindowgeometry --shell "$DIALOG" | sed 's/^/DLG_/')"
            xdotool mousemove $((DLG_X + DLG_WIDTH / 2)) $((DLG_Y + 8)) click 1
            sleep 0.3
        fi
        dialog_key Escape
        wait_gone "$1" 2 && return 0
    done
    fail "'$1' stayed after Escape"
    return 1
}

# choose_in_chooser TITLE PATH: types a full path into the chooser's file name box (along
# its bottom, above the buttons) and confirms; the first Return goes to the folder and
# keeps the name, the second confirms it.
choose_in_chooser() {
    wait_window "$1" 10 || { sennic_shot "no-chooser-$(date +%s)"; return 1; }
    sleep 0.5
    eval "$(xdotool getwindowgeometry --shell "$DIALOG" | sed 's/^/DLG_/')"
    xdotool mousemove $((DLG_X + DLG_WIDTH * 6 / 10)) $((DLG_Y + DLG_HEIGHT - 62)) click 1
    sleep 0.3
    xdotool key ctrl+a
    xdotool type --delay 5 "$2"
    sleep 0.3
    xdotool key Return
    sleep 0.6
    [ -n "$(sennic_window_named "$1")" ] && xdotool key Return
    sleep 0.8
}

# copy_pane X Y W H: the text of the pane at those design bounds, through the clipboard.
copy_pane() {
    sennic_click_design "$@"
    xdotool key ctrl+a ctrl+c
    sleep 0.3
    sennic_clipboard
}

same_bytes() {
    cmp -s "$1" "$2"
}

changed_bytes() {
    ! cmp -s "$1" "$2"
}

# start_window_manager: openbox on this display; waits until it manages the screen.
start_window_manager() {
    command -v openbox >/dev/null 2>&1 || { fail "openbox is not installed (scripts/install-deps.sh)"; return 1; }
    openbox >>"$ARTIFACTS/openbox.log" 2>&1 &
    WM_PID=$!
    local start=$SECONDS
    until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; do
        [ $((SECONDS - start)) -lt 10 ] || { fail "openbox did not take the screen"; return 1; }
        sleep 0.2
    done
}

stop_window_manager() {
    if [ -n "$WM_PID" ]; then
        kill "$WM_PID" 2>/dev/null
        wait "$WM_PID" 2>/dev/null
        WM_PID=
    fi
}

stop_sennic() {
    if sennic_running; then
        kill "$SENNIC_PID" 2>/dev/null
        wait "$SENNIC_PID" 2>/dev/null
    fi
    SENNIC_PID=
}

#------------------------------------------------------------------------------
# round NAME: the whole scenario once, with its own folder and program.
round() {
    local name=$1 folder="$HOME/$1 songs"
    local song="$folder/notes.sennic" notes="$folder/notes.txt" kept="$ARTIFACTS/$1-notes.sennic"
    mkdir -p "$folder"
    write_stored "$song" "a saved song of mine"
    printf 'first verse line\nsecond line\n\nnext verse\n' >"$notes"
    cp "$song" "$kept"

    sennic_start
    sennic_wait_window 15 || return 1
    sennic_wait_splash_gone 10
    unset DOC_SX
    sennic_locate_document || return 1

    # File > Open notes.txt: imported as a new document.
    sennic_key ctrl+o
    choose_in_chooser "$OPEN_TITLE" "$notes" || return 1
    check "$name: the open chooser stayed" wait_gone "$OPEN_TITLE" 5
    sennic_shot "$name-imported"
    echo -n "" | xclip -selection clipboard
    local idea
    idea=$(copy_pane 24 48 216 136)
    check "$name: the first idea reads '$idea' after the import" \
        [ "$idea" = "$(printf 'first verse line\nsecond line\nnext verse')" ]

    # Ctrl+S asks for a file; cancelling leaves the song as it was.
    sennic_key ctrl+s
    if wait_window "$SAVE_TITLE" 10; then
        sennic_shot "$name-save-asks"
        check "$name: Ctrl+S changed notes.sennic before any answer" same_bytes "$song" "$kept"
        dismiss "$SAVE_TITLE"
    fi
    check "$name: Ctrl+S overwrote notes.sennic" same_bytes "$song" "$kept"

    # A change, then Close: Yes to the question asks for a file too.
    sennic_click_design 24 192 216 136
    sennic_type "a change"
    sennic_key ctrl+w
    if wait_window "Closing document..." 10; then
        sennic_shot "$name-close-question"
        dialog_key y
        if wait_window "$SAVE_TITLE" 10; then
            sennic_shot "$name-close-asks"
            dismiss "$SAVE_TITLE"
        fi
    fi
    check "$name: Yes to the close question overwrote notes.sennic" same_bytes "$song" "$kept"

    # Choosing notes.sennic in the chooser brings the overwrite warning; Cancel keeps it.
    sennic_key ctrl+s
    choose_in_chooser "$SAVE_TITLE" "$song"
    if wait_window "File already exists" 10; then
        sennic_shot "$name-overwrite-warning"
        dismiss "File already exists"
    fi
    check "$name: the overwrite warning's Cancel let notes.sennic be written" same_bytes "$song" "$kept"
    wait_window "$SAVE_TITLE" 5 && dismiss "$SAVE_TITLE"
    check "$name: cancelling the chooser let notes.sennic be written" same_bytes "$song" "$kept"

    # A .sennic opened with File > Open is saved in place, without a chooser.
    sennic_key ctrl+o
    choose_in_chooser "$OPEN_TITLE" "$song" || return 1
    wait_gone "$OPEN_TITLE" 5
    sennic_click_design 24 192 216 136
    sennic_type "more words"
    sennic_key ctrl+s
    sleep 1
    check "$name: Ctrl+S on an opened .sennic showed the chooser" [ -z "$(sennic_window_named "$SAVE_TITLE")" ]
    dismiss "$SAVE_TITLE"
    local start=$SECONDS
    while same_bytes "$song" "$kept" && [ $((SECONDS - start)) -lt 5 ]; do sleep 0.2; done
    check "$name: Ctrl+S did not save the opened .sennic in place" changed_bytes "$song" "$kept"
    sennic_shot "$name-saved-in-place"

    stop_sennic
}

#------------------------------------------------------------------------------
round bare
stop_sennic

if start_window_manager; then
    round openbox
    stop_sennic
fi
stop_window_manager

e2e_finish
