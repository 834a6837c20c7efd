#!/usr/bin/env bash
# The keyboard goes back where the writer was after a box or chooser is answered: with
# the focus in idea pane 3, About (chosen in the Help menu), the Export report, the
# Open and Save As choosers and the question at Close are each answered, and the next
# key typed lands in pane 3 again, not in pane 1. Bare and under openbox.
# Usage: test_focus_after_box.sh <path-to-sennic> <artifact-dir>   (DISPLAY must be set)
set -u
source "$(dirname "$0")/lib.sh"
e2e_setup focus-after-box "$@"

PANE3="24 336 216 136"

# open_box WHAT: opens a box or chooser over the document; sets TITLE (empty for About).
open_box() {
    TITLE=
    case $1 in
        about)
            sennic_about || { fail "About did not show"; return 1; } ;;
        export)
            TITLE="Nothing to export!"
            sennic_menu 0 || return 1
            sennic_menu_keys Up Up Return || return 1
            sennic_expect_dialog "$TITLE" ;;
        open)
            TITLE=$SENNIC_OPEN_TITLE
            sennic_command ctrl+o "Open..." || return 1
            sennic_expect_dialog "$TITLE" ;;
        save-as)
            TITLE=$SENNIC_SAVE_TITLE
            sennic_command ctrl+shift+s "Save As..." || return 1
            sennic_expect_dialog "$TITLE" ;;
        close)
            TITLE="Closing document..."
            sennic_command ctrl+w "Close" || return 1
            sennic_expect_dialog "$TITLE" ;;
    esac
}

# answer_box WHAT: answers it as a writer would (Escape; Return for the report).
answer_box() {
    event_mark
    case $1 in
        about)   xdotool key Escape
                 expect_event '^about gone key escape$' 10 "About did not take Escape" ;;
        export)  sennic_answer "$TITLE" Return ;;
        *)       sennic_answer "$TITLE" Escape ;;
    esac
}

# pane_text: the whole text of idea pane 3 (the click on it moves the focus there).
pane_text() {
    sennic_copy_pane TextEditor3 $PANE3
}

part() {
    local mode=$1 what letter=B typed=""
    e2e_fresh_home "$mode"
    sennic_start_ready || return 1

    for what in about export open save-as close; do
        # (the click may come as the second of a double click after the copy below,
        # selecting a word: the caret goes to the end of the text)
        sennic_click_pane TextEditor3 $PANE3 || return 1
        xdotool key ctrl+End
        sennic_type " $what"
        typed="$typed $what"
        open_box "$what" || return 1
        answer_box "$what" || return 1

        # The focus comes back to pane 3, and a key typed now lands there.
        if ! e2e_wait_until 10 sennic_focus_is TextEditor3; then
            fail "$mode: after $what the focus went to '$(last_event '^focus ')', not back to TextEditor3"
            e2e_report "$mode: focus after $what"
        fi
        sennic_type "$letter"
        typed="$typed$letter"
        local now
        now=$(pane_text)
        check "$mode: after $what, pane 3 holds '$now', not '$typed'" [ "$now" = "$typed" ]
        typed=$now
    done
    sennic_stop
}

e2e_bare_and_under_wm part
e2e_finish
