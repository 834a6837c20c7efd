#!/usr/bin/env bash
# Save As, several times in a row on one document, each time a new name typed into the
# chooser as soon as it shows and Return, without a click into the chooser: every
# document is saved under the typed name, never under the proposed one. The chooser's
# name box must have the keyboard focus each time, whenever the window manager hands the
# chooser's window the focus. Bare and under openbox.
# Usage: test_save_as_typed_name.sh <path-to-sennic> <artifact-dir>   (DISPLAY must be set)
set -u
source "$(dirname "$0")/lib.sh"
e2e_setup save-as-typed-name "$@"

ROUNDS=${SENNIC_E2E_SAVE_ROUNDS:-4}
NAME_BOX_FOCUS="focus $SENNIC_SAVE_TITLE > file"

# save_as_typed MODE NAME: Ctrl+Shift+S, then NAME typed and Return once the chooser
# has the keyboard; true when the document was saved as NAME.sennic in its folder.
save_as_typed() {
    local mode=$1 name=$2 folder=$HOME/Documents
    sennic_command ctrl+shift+s "Save As..." || return 1
    sennic_expect_dialog "$SENNIC_SAVE_TITLE" 20 || return 1

    # The chooser's window has the keyboard once the focus is anywhere in it; where in
    # it is what this scenario is about.
    expect_event "^focus $(e2e_literal "$SENNIC_SAVE_TITLE")" 20 "$mode: the chooser never got the keyboard" || return 1
    check "$mode: the focus went to '${E2E_EVENT#focus }' in the chooser, not its name box" \
        [ "$E2E_EVENT" = "$NAME_BOX_FOCUS" ]

    event_mark
    sennic_type "$name"
    xdotool key Return
    if ! expect_event "^document saved " 20 "$mode: Return in the chooser saved nothing"; then
        [ -z "$(sennic_window_named "$SENNIC_SAVE_TITLE")" ] || sennic_answer "$SENNIC_SAVE_TITLE" Escape
        return 1
    fi
    local saved=${E2E_EVENT#document saved }
    check "$mode: saved as '$saved', not under the typed name $name" [ "$(basename "$saved")" = "$name.sennic" ]
    check "$mode: no file $name.sennic" [ -f "$(dirname "$saved")/$name.sennic" ]
}

part() {
    local mode=$1 round
    e2e_fresh_home "$mode"
    sennic_start_ready || return 1
    sennic_click_pane TextEditor2 24 192 216 136 || return 1
    sennic_type "a song to keep"

    for round in $(seq 1 "$ROUNDS"); do
        save_as_typed "$mode" "take$round" || return 1
    done
    sennic_stop
}

e2e_bare_and_under_wm part
e2e_finish
