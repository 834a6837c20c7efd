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
#------------------------------------------------------------------------------
# start_with_idea NAME TEXT: the program with a home folder of its own, TEXT typed into
# the first idea of its document.
start_with_idea() {
    e2e_fresh_home "$1"
    sennic_start_ready || return 1
    sennic_click_pane TextEditor1 24 48 216 136 || return 1
    sennic_type "$2"
}

# answer TITLE KEY: the key ("y", "n", Escape or Return) to the box with that title,
# until it goes. The mouse moves onto the box first: after Alt+F4, which openbox takes,
# the program never sees Alt go up; the pointer's move tells it the keys really down.
answer() {
    local ANS_X ANS_Y ANS_WIDTH ANS_HEIGHT
    DIALOG=$(sennic_window_named "$1")
    if [ -n "$DIALOG" ]; then
        eval "$(xdotool getwindowgeometry --shell "$DIALOG" | sed -n 's/^\(X\|Y\|WIDTH\|HEIGHT\)=/ANS_\1=/p')"
        xdotool mousemove $((ANS_X + ANS_WIDTH / 2)) $((ANS_Y + 10)) mousemove $((ANS_X + ANS_WIDTH / 2 + 5)) $((ANS_Y + 12))
    fi
    sennic_answer "$1" "$2"
}

# close_window HOW: the window's own close button (its title bar is drawn by the program,
# the button at its top right), or the window manager's close (Alt+F4, which openbox
# turns into a close request to the program); true once the save question is up.
# A close is made again only when no question came at all (a second close while the
# question is up changes nothing).
close_window() {
    local attempt
    for attempt in 1 2 3; do
        event_mark
        sennic_geometry
        if [ "$1" = button ]; then
            xdotool mousemove $((WIN_X + WIN_W - 21)) $((WIN_Y + 16)) mousedown 1 mouseup 1
        else
            sennic_focus
            xdotool key alt+F4
        fi
        sennic_find_dialog "Closing document..." 10 && return 0
        echo "$E2E_NAME: no save question after the close ($1, attempt $attempt)" >&2
    done
    e2e_report "no save question after the close ($1)"
    return 1
}

# about_over_selected_idea: selects the whole first idea, then chooses Help > About Sennic
# with two clicks, as a writer does: the click on the item hands the keyboard to the menu
# for a moment, and the window takes it back after the menu has gone, which is what once
# let keys through to the idea. While the menu stays open without the About box, the
# click was not taken and is made again; a menu gone without it is opened again.
about_over_selected_idea() {
    sennic_click_pane TextEditor1 24 48 216 136 || return 1
    xdotool key ctrl+a
    sennic_about
}

# idea_pane_shot NAME: the first line of the first idea pane of the document in front
# (inside its outline, which shows the focus, and left of where a question box may reach).
idea_pane_shot() {
    local x y w h
    x=$(echo "$DOC_X + 28 * $DOC_SX" | bc -l); y=$(echo "$DOC_Y + 51 * $DOC_SY" | bc -l)
    w=$(echo "120 * $DOC_SX" | bc -l); h=$(echo "18 * $DOC_SY" | bc -l)
    import -window root -crop "${w%.*}x${h%.*}+${x%.*}+${y%.*}" +repage "$ARTIFACTS/$1.png"
}

# shows_document SHOT A B: a fresh shot of the idea pane, saved as SHOT, is more like A's than B's.
shows_document() {
    local to_a to_b
    idea_pane_shot "$1"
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

# pane_shows_typed NAME: a fresh shot of the idea pane, saved as NAME, differs from the empty one.
pane_shows_typed() {
    idea_pane_shot "$1"
    differ "$1" "$2"
}

#------------------------------------------------------------------------------
# The start-up picture: Ctrl+Q takes it away and nothing else. The key goes as soon as
# the program says the picture is shown: from then on it holds every key. Only when the
# picture's own time ran out before the key reached it (a stalled machine) does the
# event log leave the question open; the part starts again then.
startup_picture() {
    local mode=$1 try gone
    for try in 1 2 3; do
        e2e_fresh_home "$mode-startup-$try"
        sennic_start
        sennic_wait_window 20 || return 1
        # (the mark stays just past "splash shown": on a busy machine the picture's time may
        # run out before the key goes, and its "splash gone timer" must still be seen)
        wait_event_since_start '^splash shown$' 20 || { fail "$mode: no start-up picture"; e2e_report "no start-up picture"; return 1; }
        sennic_key ctrl+q
        expect_event '^splash gone' 20 "$mode: the start-up picture did not go after Ctrl+Q" || return 1
        gone=$E2E_EVENT
        sennic_shot "$mode-1-startup-after-ctrl-q"
        [ "$gone" = "splash gone timer" ] || break
        echo "$mode: the picture's time ran out before Ctrl+Q reached it (try $try); starting again" >&2
        sennic_stop
    done

    check "$mode: the start-up picture went by '${gone#splash gone }', not by the key Ctrl+Q" \
        [ "$gone" = "splash gone key ctrl + Q" ]

    # Nothing was typed anywhere: Ctrl+Q now quits at once. Its "command Exit" is the only
    # one: the first key's would have come before it.
    sennic_command ctrl+q Exit
    sennic_wait_exit 10
    check "$mode: Ctrl+Q after the picture ended with '${SENNIC_STATUS:-still running}', not 0" [ "${SENNIC_STATUS:-x}" = 0 ]
    E2E_MARK=$SENNIC_START_MARK
    check "$mode: Ctrl+Q on the start-up picture reached the Exit command ($(count_events '^command Exit$') Exit commands)" \
        [ "$(count_events '^command Exit$')" = 1 ]
    check "$mode: Ctrl+Q on the start-up picture asked about unsaved changes" \
        [ "$(count_events '^window shown You have unsaved changes\.$')" = 0 ]
}

#------------------------------------------------------------------------------
# The About box over a selected idea, then the close button on that changed document.
about_box_then_close() {
    local mode=$1 how=$2 key step=3 copied part_mark
    start_with_idea "$mode-about" "$IDEA" || return 1
    part_mark=$E2E_MARK

    for key in BackSpace ctrl+q x; do
        about_over_selected_idea || { fail "$mode: About did not show"; return 1; }
        sennic_shot "$mode-$step-about-before-$key"
        event_mark
        sennic_key "$key"
        if expect_event '^about gone' 20 "$mode: $key did not take the About box away"; then
            check "$mode: the About box went by '${E2E_EVENT#about gone }', not by the key $key" \
                [ "${E2E_EVENT#about gone key}" != "$E2E_EVENT" ]
        fi
        sennic_shot "$mode-$((step + 1))-about-after-$key"
        step=$((step + 2))
    done

    # The idea is as it was typed.
    copied=$(sennic_copy_pane TextEditor1 24 48 216 136)
    check "$mode: the idea behind the About box became '$copied'" [ "$copied" = "$IDEA" ]

    # Ctrl+Q with the unsaved idea refuses with a warning; it is the first Exit command
    # and the first warning since the idea was typed: no key on the About box ran it.
    event_mark
    sennic_command ctrl+q Exit
    if sennic_expect_dialog "You have unsaved changes." 20; then
        sennic_shot "$mode-$step-quit-refused"
        answer "You have unsaved changes." Return
    fi
    check "$mode: Ctrl+Q with unsaved changes ended the program" sennic_running
    E2E_MARK=$part_mark
    check "$mode: a key on the About box reached the Exit command ($(count_events '^command Exit$') Exit commands)" \
        [ "$(count_events '^command Exit$')" = 1 ]

    # Close, Cancel: the program and the document stay.
    if close_window "$how"; then
        sennic_shot "$mode-$((step + 1))-close-question"
        answer "Closing document..." Escape
    else
        fail "$mode: no save question after the close ($how)"
    fi

    # Close, No: the changes are discarded and the program quits. The program is still
    # there to ask: Cancel neither quit nor warned.
    if close_window "$how"; then
        check "$mode: Cancel on the save question led to the warning" \
            [ "$(count_events '^window shown You have unsaved changes\.$')" = 0 ]
        answer "Closing document..." n
    else
        fail "$mode: no save question after the second close ($how)"
    fi
    expect_event '^quit$' 20 "$mode: the program did not quit after No on the save question"
    sennic_wait_exit 10
    sennic_shot "$mode-$((step + 2))-after-no"
    if sennic_running; then
        fail "$mode: the program kept running after No on the save question"
        sennic_stop
    else
        check "$mode: the program ended with $SENNIC_STATUS after No, not 0" [ "$SENNIC_STATUS" = 0 ]
    fi
}

#------------------------------------------------------------------------------
# Two "Untitled" documents, each asked about in front: Yes saves the first, No quits.
two_untitled() {
    local mode=$1 how=$2 target text
    e2e_fresh_home "$mode-two"
    sennic_start_ready || return 1
    idea_pane_shot "$mode-pane-empty"
    sennic_click_pane TextEditor1 24 48 216 136 || return 1
    sennic_type "first words"
    e2e_wait_until 10 pane_shows_typed "$mode-pane-first" "$mode-pane-empty"

    sennic_command ctrl+n New || return 1
    expect_event '^document new Untitled$' 10 "$mode: Ctrl+N made no document" || return 1
    idea_pane_shot "$mode-pane-empty-2"
    sennic_click_pane TextEditor1 24 48 216 136 || return 1
    sennic_type "second words"
    e2e_wait_until 10 pane_shows_typed "$mode-pane-second" "$mode-pane-first"
    check "$mode: the two documents look alike" differ "$mode-pane-first" "$mode-pane-second"

    if ! close_window "$how"; then
        fail "$mode: no save question for two documents ($how)"
        return 1
    fi
    sennic_shot "$mode-two-1-first-question"
    e2e_wait_until 10 shows_document "$mode-pane-at-first-question" "$mode-pane-first" "$mode-pane-second"
    check "$mode: the first question did not bring the first document to the front" \
        shows_document "$mode-pane-at-first-question" "$mode-pane-first" "$mode-pane-second"

    # Yes: the chooser asks where; a full path typed into its name box, then Return.
    target="$HOME/songs/first.sennic"
    mkdir -p "$HOME/songs"
    answer "Closing document..." y
    if ! sennic_choose_file "$SENNIC_SAVE_TITLE" "$target"; then
        fail "$mode: Yes on an Untitled document showed no chooser"
    fi
    expect_event "^document saved $(e2e_literal "$target")\$" 20 "$mode: the first document was not saved"

    if sennic_expect_dialog "Closing document..." 20; then
        sennic_shot "$mode-two-2-second-question"
        e2e_wait_until 10 shows_document "$mode-pane-at-second-question" "$mode-pane-second" "$mode-pane-first"
        check "$mode: the second question did not bring the second document to the front" \
            shows_document "$mode-pane-at-second-question" "$mode-pane-second" "$mode-pane-first"
        answer "Closing document..." n
    else
        fail "$mode: no save question for the second document"
    fi

    expect_event '^quit$' 20 "$mode: the program did not quit after Yes and No"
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

e2e_finish
