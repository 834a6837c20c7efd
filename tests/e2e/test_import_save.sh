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

# dismiss TITLE: Escape to the box or chooser with that title until it goes.
dismiss() {
    sennic_answer "$1" Escape
}

# choose_in_chooser TITLE PATH: sennic_choose_file, failing when no chooser showed.
choose_in_chooser() {
    sennic_choose_file "$1" "$2" && return 0
    fail "no window '$1' that took $2"
    e2e_report "no chooser '$1'"
    return 1
}

same_bytes() {
    cmp -s "$1" "$2"
}

changed_bytes() {
    ! cmp -s "$1" "$2"
}

#------------------------------------------------------------------------------
# round NAME: the whole scenario once, with its own folder and program.
round() {
    local name=$1 folder="$HOME/$1 songs"
    local song="$folder/notes.sennic" notes="$folder/notes.txt" kept="$ARTIFACTS/$1-notes.sennic"
    mkdir -p "$folder"
    sennic_write_stored "$song" "a saved song of mine" "" ""
    printf 'first verse line\nsecond line\n\nnext verse\n' >"$notes"
    cp "$song" "$kept"

    sennic_start_ready || return 1

    # File > Open notes.txt: imported as a new document.
    sennic_command ctrl+o "Open..." || return 1
    choose_in_chooser "$SENNIC_OPEN_TITLE" "$notes" || return 1
    expect_event "^document opened $(e2e_literal "$notes")\$" 20 "$name: notes.txt was not opened" || return 1
    sennic_shot "$name-imported"
    local idea
    idea=$(sennic_copy_pane TextEditor1 24 48 216 136)
    check "$name: the first idea reads '$idea' after the import" \
        [ "$idea" = "$(printf 'first verse line\nsecond line\nnext verse')" ]

    # Ctrl+S asks for a file; cancelling leaves the song as it was.
    sennic_command ctrl+s Save
    if sennic_expect_dialog "$SENNIC_SAVE_TITLE" 20; then
        sennic_shot "$name-save-asks"
        check "$name: Ctrl+S changed notes.sennic before any answer" same_bytes "$song" "$kept"
        dismiss "$SENNIC_SAVE_TITLE"
    fi
    check "$name: Ctrl+S overwrote notes.sennic" same_bytes "$song" "$kept"

    # A change, then Close: Yes to the question asks for a file too.
    sennic_click_pane TextEditor2 24 192 216 136
    sennic_type "a change"
    sennic_command ctrl+w Close
    if sennic_expect_dialog "Closing document..." 20; then
        sennic_shot "$name-close-question"
        sennic_answer "Closing document..." y
        if sennic_expect_dialog "$SENNIC_SAVE_TITLE" 20; then
            sennic_shot "$name-close-asks"
            dismiss "$SENNIC_SAVE_TITLE"
        fi
    fi
    check "$name: Yes to the close question overwrote notes.sennic" same_bytes "$song" "$kept"

    # Choosing notes.sennic in the chooser brings the overwrite warning; Cancel keeps it.
    sennic_command ctrl+s Save
    choose_in_chooser "$SENNIC_SAVE_TITLE" "$song"
    if sennic_expect_dialog "$SENNIC_OVERWRITE_TITLE" 20; then
        sennic_shot "$name-overwrite-warning"
        dismiss "$SENNIC_OVERWRITE_TITLE"
    fi
    check "$name: the overwrite warning's Cancel let notes.sennic be written" same_bytes "$song" "$kept"
    # The chooser stays up behind the warning; cancelled, nothing is written.
    if [ -n "$(sennic_window_named "$SENNIC_SAVE_TITLE")" ]; then
        dismiss "$SENNIC_SAVE_TITLE"
    fi
    check "$name: cancelling the chooser let notes.sennic be written" same_bytes "$song" "$kept"
    check "$name: a document was saved" eval '! seen_event "^document saved"'

    # A .sennic opened with File > Open is saved in place, without a chooser.
    sennic_command ctrl+o "Open..." || return 1
    choose_in_chooser "$SENNIC_OPEN_TITLE" "$song" || return 1
    expect_event "^document opened $(e2e_literal "$song")\$" 20 "$name: notes.sennic was not opened" || return 1
    sennic_click_pane TextEditor2 24 192 216 136
    sennic_type "more words"
    sennic_command ctrl+s Save
    expect_event "^document saved $(e2e_literal "$song")\$" 20 "$name: Ctrl+S did not save the opened .sennic in place"
    check "$name: Ctrl+S on an opened .sennic showed a box or chooser" eval '! seen_event "^window shown"'
    check "$name: Ctrl+S did not save the opened .sennic in place" changed_bytes "$song" "$kept"
    sennic_shot "$name-saved-in-place"

    sennic_stop
}

#------------------------------------------------------------------------------
e2e_bare_and_under_wm round
e2e_finish
