#!/usr/bin/env bash
# Keys while a picture covers the document, and the window's close button with unsaved
# documents, in the real program; every part runs twice: on the bare X server (the
# program sets the keyboard focus itself) and under the openbox window manager.
#
# - The start-up picture takes the first key (Ctrl+Q included) and goes; the program
#   keeps running.
# - The About box, chosen with the mouse over a selected idea, takes Backspace and
#   Ctrl+Q and goes; the idea is kept and nothing quits.
# - The close button (and openbox's Alt+F4) asks about each unsaved document with that
#   document in front: Cancel keeps the program, "No" discards and quits, "Yes" saves the
#   right one of two "Untitled" documents. Ctrl+Q with unsaved changes still refuses.
# Usage: test_keys_and_close.sh <path-to-sennic> <artifact-dir>   (DISPLAY must be set)
set -u
source "$(dirname "$0")/lib.sh"
e2e_setup keys_and_close "$@"

IDEA="the rain falls softly on the silver sea"
BASE_HOME=$HOME
trap 'HOME=$BASE_HOME; e2e_cleanup' EXIT

#------------------------------------------------------------------------------
# fresh_home NAME: a home folder of its own for the next start.
fresh_home() {
    export HOME=$BASE_HOME/$1
    mkdir -p "$HOME"
}

# start_with_idea NAME TEXT: the program with a home folder of its own, TEXT typed into
# the first idea of its document.
start_with_idea() {
    fresh_home "$1"
    sennic_start_ready || return 1
    sennic_click_design 24 48 216 136
    sennic_type "$2"
}

# splash_gone: neither the start-up picture nor the About box covers the document.
splash_gone() {
    ! sennic_splash_showing
}

# answer KEY: focuses the question box ($DIALOG), moves the mouse onto it and presses the
# key ("y", "n", Escape or Return). After Alt+F4, which openbox takes, the program never
# sees Alt go up; the pointer's move tells it the keys that are really down.
answer() {
    local ANS_X ANS_Y ANS_WIDTH ANS_HEIGHT
    xdotool windowfocus --sync "$DIALOG" 2>/dev/null || xdotool windowfocus "$DIALOG" 2>/dev/null
    eval "$(xdotool getwindowgeometry --shell "$DIALOG" | sed -n 's/^\(X\|Y\|WIDTH\|HEIGHT\)=/ANS_\1=/p')"
    xdotool mousemove $((ANS_X + ANS_WIDTH / 2)) $((ANS_Y + 10)) sleep 0.1 mousemove $((ANS_X + ANS_WIDTH / 2 + 5)) $((ANS_Y + 12))
    sleep 0.1
    xdotool key "$1"
    e2e_wait_until 8 box_gone || fail "the box '$(xdotool getwindowname "$DIALOG" 2>/dev/null)' did not take '$1'"
    sleep 0.2
}

box_gone() {
    ! sennic_dialog_showing
}

no_warning_box() {
    [ -z "$(sennic_window_named "You have unsaved changes.")" ]
}

# close_window HOW: the window's own close button (its title bar is drawn by the program,
# the button at its top right), or the window manager's close (Alt+F4, which openbox
# turns into a close request to the program); true once the save question is up.
# Like the menu, the button now and then misses xdotool's click; it is clicked again then
# (a second close while the question is up changes nothing).
close_window() {
    local attempt
    for attempt in 1 2 3; do
        sennic_geometry
        if [ "$1" = button ]; then
            xdotool mousemove $((WIN_X + WIN_W - 21)) $((WIN_Y + 16)) sleep 0.2 mousedown 1 sleep 0.1 mouseup 1
        else
            sennic_focus
            xdotool key alt+F4
        fi
        sennic_find_dialog "Closing document..." 5 && return 0
        echo "$E2E_NAME: no save question after the close ($1, attempt $attempt)" >&2
    done
    return 1
}

# about_over_selected_idea: selects the whole first idea, then chooses Help > About Sennic
# with two clicks, as a writer does: the click on the item hands the keyboard to the menu
# for a moment, and the window takes it back after the menu has gone, which is what once
# let keys through to the idea. Now and then the open menu lets xdotool's click pass
# unseen, the same before and after the program's own changes: Escape then closes the
# menu and the writer tries again.
about_over_selected_idea() {
    local attempt
    for attempt in 1 2 3 4 5; do
        sennic_click_design 24 48 216 136
        xdotool key ctrl+a
        sennic_geometry
        sennic_menu 2
        sleep 0.3
        xdotool mousemove $((WIN_X + 160)) $((WIN_Y + 129)) sleep 0.3 mousedown 1 sleep 0.15 mouseup 1
        e2e_wait_until 5 sennic_splash_showing && return 0
        echo "$E2E_NAME: the menu did not take the choice of About (attempt $attempt)" >&2
        xdotool key Escape
        sleep 0.5
    done
    return 1
}

# idea_pane_shot NAME: the first line of the first idea pane of the document in front
# (inside its outline, which shows the focus, and left of where a question box may reach).
idea_pane_shot() {
    local x y w h
    x=$(echo "$DOC_X + 28 * $DOC_SX" | bc -l); y=$(echo "$DOC_Y + 51 * $DOC_SY" | bc -l)
    w=$(echo "120 * $DOC_SX" | bc -l); h=$(echo "18 * $DOC_SY" | bc -l)
    import -window root -crop "${w%.*}x${h%.*}+${x%.*}+${y%.*}" +repage "$ARTIFACTS/$1.png"
}

# shows_document SHOT A B: the idea pane in SHOT is more like A's than B's.
shows_document() {
    local to_a to_b
    to_a=$(compare -metric AE -fuzz 10% "$ARTIFACTS/$1.png" "$ARTIFACTS/$2.png" null: 2>&1 | cut -d' ' -f1)
    to_b=$(compare -metric AE -fuzz 10% "$ARTIFACTS/$1.png" "$ARTIFACTS/$3.png" null: 2>&1 | cut -d' ' -f1)
    echo "$1: $to_a pixels from $2, $to_b from $3" >>"$ARTIFACTS/compare.log"
    [ "${to_a%.*}" -lt "${to_b%.*}" ] 2>/dev/null
}

# differ A B: the two shots differ in more than a few pixels.
differ() {
    local n
    n=$(compare -metric AE -fuzz 10% "$ARTIFACTS/$1.png" "$ARTIFACTS/$2.png" null: 2>&1 | cut -d' ' -f1)
    [ "${n%.*}" -gt 50 ] 2>/dev/null
}

#------------------------------------------------------------------------------
# The start-up picture: Ctrl+Q takes it away and nothing else.
startup_picture() {
    local mode=$1 gone_after
    fresh_home "$mode-startup"
    sennic_start
    sennic_wait_window 15 || return 1
    e2e_wait_until 5 sennic_splash_showing || { fail "$mode: no start-up picture"; return 1; }
    sennic_shot "$mode-1-startup-picture"

    sennic_key ctrl+q
    e2e_wait_until 1.5 splash_gone
    gone_after=$(echo "$(date +%s.%N) - $SENNIC_STARTED_AT" | bc -l)
    sennic_shot "$mode-2-startup-after-ctrl-q"
    check "$mode: Ctrl+Q on the start-up picture ended the program" sennic_running
    check "$mode: the start-up picture stayed after Ctrl+Q" splash_gone
    # It lasts 3 s at least on its own: gone before that, the key took it away.
    if [ "$(echo "$gone_after >= 3" | bc)" = 1 ]; then
        echo "$mode: note: the picture was gone only ${gone_after} s after start, too late to tell the key from the timer" >&2
    fi
    check "$mode: Ctrl+Q on the start-up picture asked about unsaved changes" no_warning_box

    # Nothing was typed anywhere: Ctrl+Q now quits at once.
    sennic_quit 10
    check "$mode: Ctrl+Q after the picture ended with '${SENNIC_STATUS:-still running}', not 0" [ "${SENNIC_STATUS:-x}" = 0 ]
}

#------------------------------------------------------------------------------
# The About box over a selected idea, then the close button on that changed document.
about_box_then_close() {
    local mode=$1 how=$2 key step=3 copied
    start_with_idea "$mode-about" "$IDEA" || return 1

    for key in BackSpace ctrl+q x; do
        about_over_selected_idea || { fail "$mode: About did not show"; sennic_shot "$mode-no-about"; return 1; }
        sennic_shot "$mode-$step-about-before-$key"
        sennic_key "$key"
        e2e_wait_until 5 splash_gone
        sennic_shot "$mode-$((step + 1))-about-after-$key"
        check "$mode: $key did not take the About box away" splash_gone
        check "$mode: $key on the About box ended the program" sennic_running
        check "$mode: $key on the About box reached the Exit command" no_warning_box
        sennic_find_dialog "You have unsaved changes." 0 && answer Return
        step=$((step + 2))
    done

    # The idea is as it was typed.
    copied=$(sennic_copy_pane 24 48 216 136)
    check "$mode: the idea behind the About box became '$copied'" [ "$copied" = "$IDEA" ]

    # Ctrl+Q with the unsaved idea still refuses.
    sennic_key ctrl+q
    if sennic_find_dialog "You have unsaved changes." 5; then
        sennic_shot "$mode-$step-quit-refused"
        answer Return
    else
        fail "$mode: Ctrl+Q with unsaved changes showed no warning"
    fi
    check "$mode: Ctrl+Q with unsaved changes ended the program" sennic_running

    # Close, Cancel: the program and the document stay.
    if close_window "$how"; then
        sennic_shot "$mode-$((step + 1))-close-question"
        answer Escape
    else
        fail "$mode: no save question after the close ($how)"
    fi
    sleep 0.3
    check "$mode: Cancel on the save question ended the program" sennic_running
    check "$mode: Cancel on the save question led to the warning" no_warning_box

    # Close, No: the changes are discarded and the program quits.
    if close_window "$how"; then
        answer n
    else
        fail "$mode: no save question after the second close ($how)"
    fi
    sennic_wait_exit 10
    sennic_shot "$mode-$((step + 2))-after-no"
    if sennic_running; then
        fail "$mode: the program kept running after No on the save question"
        sennic_find_dialog "You have unsaved changes." 0 && answer Return
        sennic_stop
    else
        check "$mode: the program ended with $SENNIC_STATUS after No, not 0" [ "$SENNIC_STATUS" = 0 ]
    fi
}

#------------------------------------------------------------------------------
# Two "Untitled" documents, each asked about in front: Yes saves the first, No quits.
two_untitled() {
    local mode=$1 how=$2 target text
    start_with_idea "$mode-two" "first words" || return 1
    idea_pane_shot "$mode-pane-first"

    sennic_key ctrl+n
    sleep 0.5
    sennic_click_design 24 48 216 136
    sennic_type "second words"
    idea_pane_shot "$mode-pane-second"
    check "$mode: the two documents look alike" differ "$mode-pane-first" "$mode-pane-second"

    if ! close_window "$how"; then
        fail "$mode: no save question for two documents ($how)"
        return 1
    fi
    sennic_shot "$mode-two-1-first-question"
    idea_pane_shot "$mode-pane-at-first-question"
    check "$mode: the first question did not bring the first document to the front" \
        shows_document "$mode-pane-at-first-question" "$mode-pane-first" "$mode-pane-second"

    # Yes: the chooser asks where; a full path typed into its name box, then Return.
    answer y
    target="$HOME/songs/first.sennic"
    mkdir -p "$HOME/songs"
    if ! sennic_choose_file "$SENNIC_SAVE_TITLE" "$target"; then
        fail "$mode: Yes on an Untitled document showed no chooser"
    fi

    if sennic_find_dialog "Closing document..." 5; then
        sennic_shot "$mode-two-2-second-question"
        idea_pane_shot "$mode-pane-at-second-question"
        check "$mode: the second question did not bring the second document to the front" \
            shows_document "$mode-pane-at-second-question" "$mode-pane-second" "$mode-pane-first"
        answer n
    else
        fail "$mode: no save question for the second document"
    fi

    sennic_wait_exit 10
    if sennic_running; then
        sennic_shot "$mode-two-3-still-running"
        fail "$mode: the program kept running after Yes and No"
        sennic_stop
    else
        check "$mode: the program ended with $SENNIC_STATUS, not 0" [ "$SENNIC_STATUS" = 0 ]
    fi

    check "$mode: the first document was not saved to $target" [ -f "$target" ]
    if [ -f "$target" ]; then
        text=$(sennic_decode_stored "$target") || fail "$mode: the saved file does not decode"
        printf '%s' "$text" >"$ARTIFACTS/$mode-first.xml"
        check "$mode: the saved file holds not the first document" grep -qF 'data="first words"' <<<"$text"
        check "$mode: the saved file holds the second document" eval '! grep -qF "second words" <<<"$text"'
    fi
}

#------------------------------------------------------------------------------
# all_parts MODE: each part once; under openbox the first close is the window manager's.
all_parts() {
    local mode=$1 closes=(button button)
    [ "$mode" = openbox ] && closes=(wm button)

    startup_picture "$mode"
    sennic_stop
    about_box_then_close "$mode" "${closes[0]}"
    sennic_stop
    two_untitled "$mode" "${closes[1]}"
}

e2e_bare_and_under_wm all_parts

HOME=$BASE_HOME
e2e_finish
