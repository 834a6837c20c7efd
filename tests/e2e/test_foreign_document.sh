#!/usr/bin/env bash
# A .sennic file that holds no whole Sennic document (here someone's plain notes) opens
# with what could be read, after a box that says so. Ctrl+S then asks for a file, and
# choosing the notes themselves brings the overwrite warning; Yes to the close question
# asks as well. The notes stay byte for byte throughout.
# Runs once on the bare X server and once more under a window manager (openbox).
# Usage: test_foreign_document.sh <path-to-sennic> <artifact-dir>   (DISPLAY must be set)
set -u
source "$(dirname "$0")/lib.sh"
e2e_setup foreign-document "$@"

BOX_TITLE="Not a whole Sennic document"

gone() {
    [ -z "$(sennic_window_named "$1")" ]
}

# close_box TITLE: Escape to the box with that title until it goes. (Under openbox the
# chooser may get the keyboard back after the overwrite warning only once clicked.)
close_box() {
    local attempt DLG_X DLG_Y DLG_WIDTH
    for attempt in 1 2 3; do
        sennic_find_dialog "$1" 2 || return 0
        if [ "$attempt" -gt 1 ]; then
            eval "$(xdotool getwindowgeometry --shell "$DIALOG" | sed -n 's/^\(X\|Y\|WIDTH\)=/DLG_\1=/p')"
            xdotool mousemove $((DLG_X + DLG_WIDTH / 2)) $((DLG_Y + 8)) click 1
            sleep 0.3
            gone "$1" && return 0
        fi
        sennic_dialog_key Escape
        e2e_wait_until 5 gone "$1" && return 0
    done
    fail "'$1' stayed after Escape"
}

round() {
    local name=$1 folder="$HOME/$1 docs"
    local notes="$folder/garbage.sennic" kept="$ARTIFACTS/$1-garbage.sennic"
    mkdir -p "$folder"
    printf 'My precious notes\nline two\n' >"$notes"
    cp "$notes" "$kept"

    sennic_start_ready || return 1

    sennic_key ctrl+o
    sennic_choose_file "$SENNIC_OPEN_TITLE" "$notes" || { fail "$name: no open chooser"; return 1; }
    if sennic_expect_dialog "$BOX_TITLE" 10; then
        sennic_shot "$name-box"
        sennic_dialog_key Return
        check "$name: the box stayed after Return" e2e_wait_until 5 gone "$BOX_TITLE"
    fi

    # A change, then Ctrl+S: the chooser; the notes chosen in it bring the overwrite warning.
    sennic_click_design 24 192 216 136
    sennic_type "x"
    sennic_key ctrl+s
    sennic_choose_file "$SENNIC_SAVE_TITLE" "$notes" || fail "$name: Ctrl+S showed no chooser"
    if sennic_expect_dialog "$SENNIC_OVERWRITE_TITLE" 10; then
        sennic_shot "$name-overwrite-warning"
        close_box "$SENNIC_OVERWRITE_TITLE"
    fi
    close_box "$SENNIC_SAVE_TITLE"
    check "$name: Ctrl+S wrote over the notes" cmp -s "$notes" "$kept"

    # Yes to the close question asks for a file too.
    sennic_key ctrl+w
    if sennic_expect_dialog "Closing document..." 10; then
        sennic_dialog_key y
        sennic_expect_dialog "$SENNIC_SAVE_TITLE" 10 && close_box "$SENNIC_SAVE_TITLE"
    fi
    check "$name: Yes to the close question wrote over the notes" cmp -s "$notes" "$kept"

    sennic_stop
}

e2e_bare_and_under_wm round
e2e_finish
