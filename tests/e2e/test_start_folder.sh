#!/usr/bin/env bash
# Starts in folders whose names are not UTF-8 (CAF\xC9 in Latin-1, and \xF0, a sequence
# cut short): the program shows its window; a file named without its folder opens nothing
# and the box "File not opened" says why, once; a whole path opens. A second start in such
# a folder hands its names over: the running program shows the same box for a name
# without its folder, and opens one given whole.
# Usage: test_start_folder.sh <path-to-sennic> <artifact-dir>   (DISPLAY must be set)
set -u
source "$(dirname "$0")/lib.sh"
e2e_setup start-folder "$@"

mkdir -p "$HOME/texts"
printf 'words from elsewhere\n' >"$HOME/texts/whole.txt"

# expect_since_start PATTERN WHAT: an event of this start, before its window showed or after.
expect_since_start() {
    wait_event_since_start "$1" 20 && return 0
    fail "$2: no event '$1'"
    e2e_report "$2"
    return 1
}

start_in_folder() {
    local how=$1 name folder
    for name in 'CAF\xC9' '\xF0'; do
        folder="$HOME/$how-$(printf "$name")"
        mkdir -p "$folder"
        printf 'rain falls\n' >"$folder/song.txt"

        # The start itself, with a name without its folder.
        pushd "$folder" >/dev/null || { fail "no folder $name"; continue; }
        sennic_start song.txt
        popd >/dev/null
        sennic_wait_window 20 || { sennic_stop; continue; }
        expect_since_start '^window shown File not opened$' "$how $name: no box for song.txt at the start" \
            && sennic_answer "File not opened" Return
        check "$how $name: a document was opened at the start" [ "$(E2E_MARK=$SENNIC_START_MARK count_events '^document opened ')" = 0 ]

        # Second starts in the same folder hand over: a name without its folder, then a whole path.
        event_mark
        (cd "$folder" && timeout 20 "$SENNIC" song.txt >>"$ARTIFACTS/second-start.log" 2>&1)
        check "$how $name: the second start with song.txt ended with $?, not 0" [ $? = 0 ]
        expect_event '^window shown File not opened$' 20 "$how $name: no box for a handed-over song.txt" \
            && sennic_answer "File not opened" Return
        check "$how $name: a handed-over song.txt opened a document" [ "$(count_events '^document opened ')" = 0 ]

        event_mark
        (cd "$folder" && timeout 20 "$SENNIC" "$HOME/texts/whole.txt" >>"$ARTIFACTS/second-start.log" 2>&1)
        check "$how $name: the second start with a whole path ended with $?, not 0" [ $? = 0 ]
        expect_event "^document opened $(e2e_literal "$HOME/texts/whole.txt")\$" 20 "$how $name: the whole path handed over did not open"

        sennic_stop
    done

    # And a whole path at the start, from such a folder.
    folder="$HOME/$how-$(printf 'CAF\xC9')"
    pushd "$folder" >/dev/null
    sennic_start "$HOME/texts/whole.txt"
    popd >/dev/null
    sennic_wait_window 20 || return
    expect_since_start "^document opened $(e2e_literal "$HOME/texts/whole.txt")\$" "$how: the whole path at the start did not open"
    check "$how: a box at a start with a whole path" [ "$(E2E_MARK=$SENNIC_START_MARK count_events '^window shown File not opened$')" = 0 ]
    sennic_stop
}

e2e_bare_and_under_wm start_in_folder
e2e_finish
