#!/usr/bin/env bash
# Pastes from programs that hold the clipboard and never hand their text over, with real
# keys: one that never answers (on CLIPBOARD and PRIMARY), one that never answers and floods
# the program's message window with stray events (answers to other requests, property
# changes of no length, client messages) for 0.1 s and for 0.5 s, one that announces its
# text in parts and then hands over 16 bytes every 2.5 s, never the end, one that writes its
# parts of 16 bytes one after another without waiting for each to be taken, and two that
# write their last part and the end at once, or every part at once. Each time Ctrl+V
# into an idea pane gives up within the bound, a box says that nothing was pasted and
# takes the Return typed right after Ctrl+V; the pane holds what it held and the program
# runs on. How long the paste held the window is printed and checked.
# Usage: test_paste_silent_owner.sh <path-to-sennic> <artifact-dir>   (DISPLAY must be set)
set -u
source "$(dirname "$0")/lib.sh"
e2e_setup paste-silent-owner "$@"

IDEA="the words already here"

# A paste waits 2.5 s at most on the other program and holds the window no more than 3 s,
# by the program's own clock (its events "paste" and "paste refused"). From the key to the
# box going, the key's way to the program and this scenario's own polling add to that.
BOUND=3.000

# paste_given_up MODE [OPTIONS...]: the owner in that mode, then Ctrl+V into the first idea
# and Return at once. The program takes the Return after the paste gave up: it goes to the
# box that says so and closes it.
paste_given_up() {
    e2e_owner_start "$@" || return 1
    sennic_click_pane TextEditor1 24 48 216 136 || return 1

    event_mark
    local from=$E2E_MARK start=$EPOCHREALTIME
    xdotool key ctrl+v Return
    expect_event '^paste TextEditor1$' 10 "$1: Ctrl+V started no paste" || return 1
    expect_event '^paste refused$' 10 "$1: the paste was not refused" || return 1
    expect_event "^window gone $(e2e_literal "Paste not taken")\$" 10 "$1: the box did not take the Return" || return 1
    local held answered
    held=$(event_seconds '^paste TextEditor1$' '^paste refused$' "$from")
    answered=$(e2e_seconds_since "$start")
    echo "paste-silent-owner: $*: the paste held the window $held s; the box took the Return $answered s after Ctrl+V"
    [ "$(e2e_us "$held")" -le "$(e2e_us "$BOUND")" ] || fail "$1: Ctrl+V held the window $held s"

    sennic_running || { fail "$1: the program ended"; return 1; }
    kill -0 "$E2E_OWNER_PID" 2>/dev/null || fail "$1: the owner ended before it was stopped"
    e2e_owner_stop

    local text
    text=$(sennic_copy_pane TextEditor1 24 48 216 136)
    [ "$text" = "$IDEA" ] || fail "$1: the pane holds '$text' instead of '$IDEA'"
}

sennic_start_ready || e2e_finish
sennic_click_pane TextEditor1 24 48 216 136 || e2e_finish
sennic_type "$IDEA"

paste_given_up silent
paste_given_up noise --noise 100
paste_given_up noise --noise 500
paste_given_up drip
paste_given_up drip --chunk 16 --interval 0
paste_given_up incr-hasty-end --chunk 2
paste_given_up incr-at-once --chunk 2

e2e_finish
