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

# write_stored FILE IDEA: a stored document holding one idea.
write_stored() {
    python3 - "$1" "$SENNIC_PREFIX" "$2" <<'EOF'
import base64, sys
path, prefix, idea = sys.argv[1:4]
text = ('<?xml version="1.0" encoding="UTF-8"?>\n<sennic>\n'
        '  <text id="1" data="%s"></text>\n  <text id="2" data=""></text>\n  <text id="3" data=""></text>\n'
        '  <rule id="0" data="4 4 4 4"></rule>\n  <editor data=""></editor>\n</sennic>\n') % idea
payload = base64.urlsafe_b64encode(text.encode('utf-8')).decode('ascii').rstrip('=')
open(path, 'wb').write((prefix + payload).encode('ascii'))
EOF
}

# wait_gone TITLE [SECONDS]: true once no visible window has that title.
wait_gone() {
    local limit=${2:-10} start=$SECONDS
    while [ -n "$(sennic_window_named "$1")" ]; do
        [ $((SECONDS - start)) -lt "$limit" ] || return 1
        sleep 0.2
    done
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
            # A late first Escape may have taken it meanwhile: another would go to
            # whatever is under it.
            [ -n "$(sennic_window_named "$1")" ] || return 0
        fi
        sennic_dialog_key Escape
        wait_gone "$1" 10 && return 0
    done
    fail "'$1' stayed after Escape"
    return 1
}

# choose_in_chooser TITLE PATH: sennic_choose_file, failing with a screenshot when no
# chooser showed.
choose_in_chooser() {
    sennic_choose_file "$1" "$2" && return 0
    fail "no window '$1' after 10 s"
    sennic_shot "no-chooser-$(date +%s)"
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
    write_stored "$song" "a saved song of mine"
    printf 'first verse line\nsecond line\n\nnext verse\n' >"$notes"
    cp "$song" "$kept"

    sennic_start_ready || return 1

    # File > Open notes.txt: imported as a new document.
    sennic_key ctrl+o
    choose_in_chooser "$SENNIC_OPEN_TITLE" "$notes" || return 1
    check "$name: the open chooser stayed" wait_gone "$SENNIC_OPEN_TITLE" 5
    sennic_shot "$name-imported"
    echo -n "" | xclip -selection clipboard
    local idea
    idea=$(sennic_copy_pane 24 48 216 136)
    check "$name: the first idea reads '$idea' after the import" \
        [ "$idea" = "$(printf 'first verse line\nsecond line\nnext verse')" ]

    # Ctrl+S asks for a file; cancelling leaves the song as it was.
    sennic_key ctrl+s
    if sennic_expect_dialog "$SENNIC_SAVE_TITLE" 10; then
        sennic_shot "$name-save-asks"
        check "$name: Ctrl+S changed notes.sennic before any answer" same_bytes "$song" "$kept"
        dismiss "$SENNIC_SAVE_TITLE"
    fi
    check "$name: Ctrl+S overwrote notes.sennic" same_bytes "$song" "$kept"

    # A change, then Close: Yes to the question asks for a file too.
    sennic_click_design 24 192 216 136
    sennic_type "a change"
    sennic_key ctrl+w
    if sennic_expect_dialog "Closing document..." 10; then
        sennic_shot "$name-close-question"
        sennic_dialog_key y
        if sennic_expect_dialog "$SENNIC_SAVE_TITLE" 10; then
            sennic_shot "$name-close-asks"
            dismiss "$SENNIC_SAVE_TITLE"
        fi
    fi
    check "$name: Yes to the close question overwrote notes.sennic" same_bytes "$song" "$kept"

    # Choosing notes.sennic in the chooser brings the overwrite warning; Cancel keeps it.
    sennic_key ctrl+s
    choose_in_chooser "$SENNIC_SAVE_TITLE" "$song"
    if sennic_expect_dialog "$SENNIC_OVERWRITE_TITLE" 10; then
        sennic_shot "$name-overwrite-warning"
        dismiss "$SENNIC_OVERWRITE_TITLE"
    fi
    check "$name: the overwrite warning's Cancel let notes.sennic be written" same_bytes "$song" "$kept"
    # The chooser is still up unless a late Escape took it too: either way nothing is written.
    sennic_find_dialog "$SENNIC_SAVE_TITLE" 5 && dismiss "$SENNIC_SAVE_TITLE"
    check "$name: cancelling the chooser let notes.sennic be written" same_bytes "$song" "$kept"

    # A .sennic opened with File > Open is saved in place, without a chooser.
    sennic_key ctrl+o
    choose_in_chooser "$SENNIC_OPEN_TITLE" "$song" || return 1
    wait_gone "$SENNIC_OPEN_TITLE" 5
    sennic_click_design 24 192 216 136
    sennic_type "more words"
    sennic_key ctrl+s
    sleep 1
    check "$name: Ctrl+S on an opened .sennic showed the chooser" [ -z "$(sennic_window_named "$SENNIC_SAVE_TITLE")" ]
    dismiss "$SENNIC_SAVE_TITLE"
    e2e_wait_until 5 changed_bytes "$song" "$kept"
    check "$name: Ctrl+S did not save the opened .sennic in place" changed_bytes "$song" "$kept"
    sennic_shot "$name-saved-in-place"

    sennic_stop
}

#------------------------------------------------------------------------------
e2e_bare_and_under_wm round
e2e_finish
