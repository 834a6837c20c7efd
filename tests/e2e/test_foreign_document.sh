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

same_bytes() {
    cmp -s "$1" "$2"
}

round() {
    local name=$1 folder="$HOME/$1 docs"
    local notes="$folder/garbage.sennic" kept="$ARTIFACTS/$1-garbage.sennic"
    mkdir -p "$folder"
    printf 'My precious notes\nline two\n' >"$notes"
    cp "$notes" "$kept"

    sennic_start_ready || return 1

    # File > Open: the box comes before the document shows.
    sennic_command ctrl+o "Open..." || return 1
    sennic_choose_file "$SENNIC_OPEN_TITLE" "$notes" || { fail "$name: no open chooser took $notes"; return 1; }
    if sennic_expect_dialog "$BOX_TITLE" 20; then
        sennic_shot "$name-box"
        check "$name: the document showed before the box" eval '! seen_event "^document opened"'
        sennic_answer "$BOX_TITLE" Return
    fi
    expect_event "^document opened $(e2e_literal "$notes")\$" 20 "$name: the notes did not open" || return 1

    # A change, then Ctrl+S: the chooser; the notes chosen in it bring the overwrite warning.
    sennic_click_pane TextEditor2 24 192 216 136 || return 1
    sennic_type "x"
    sennic_command ctrl+s Save
    sennic_choose_file "$SENNIC_SAVE_TITLE" "$notes" || fail "$name: Ctrl+S showed no chooser that took $notes"
    if sennic_expect_dialog "$SENNIC_OVERWRITE_TITLE" 20; then
        sennic_shot "$name-overwrite-warning"
        sennic_answer "$SENNIC_OVERWRITE_TITLE" Escape
    fi
    [ -z "$(sennic_window_named "$SENNIC_SAVE_TITLE")" ] || sennic_answer "$SENNIC_SAVE_TITLE" Escape
    check "$name: Ctrl+S wrote over the notes" same_bytes "$notes" "$kept"

    # Yes to the close question asks for a file too; cancelled, nothing is written.
    sennic_command ctrl+w Close
    if sennic_expect_dialog "Closing document..." 20; then
        sennic_answer "Closing document..." y
        sennic_expect_dialog "$SENNIC_SAVE_TITLE" 20 && sennic_answer "$SENNIC_SAVE_TITLE" Escape
    fi
    check "$name: Yes to the close question wrote over the notes" same_bytes "$notes" "$kept"
    check "$name: a document was saved" eval '! seen_event "^document saved"'

    sennic_stop
}

e2e_bare_and_under_wm round
e2e_finish
