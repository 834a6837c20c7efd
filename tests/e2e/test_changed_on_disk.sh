#!/usr/bin/env bash
# One file open in two documents, and a file rewritten by another program: Ctrl+S never
# replaces what someone else wrote since the document read or wrote the file without the
# question "File changed on disk", answered here with its keys: Escape cancels (the file
# stays byte for byte), S saves under another name through the real file chooser (the
# file stays, the other one holds the document), O overwrites.
# Runs under a window manager (openbox), or on the bare X server where none can start.
# Usage: test_changed_on_disk.sh <path-to-sennic> <artifact-dir>   (DISPLAY must be set)
set -u
source "$(dirname "$0")/lib.sh"
e2e_setup changed-on-disk "$@"

QUESTION="File changed on disk"
IDEA3="idea three"

# third_idea FILE: the third idea stored in FILE.
third_idea() {
    sennic_decode_stored "$1" | sed -n 's/^  <text id="3" data="\(.*\)"><\/text>$/\1/p'
}

has_idea() {
    [ "$(third_idea "$1")" = "$2" ]
}

same_bytes() {
    cmp -s "$1" "$2"
}

# open_song PATH: File > Open of PATH, as a new document in front.
open_song() {
    sennic_command ctrl+o "Open..." || return 1
    sennic_choose_file "$SENNIC_OPEN_TITLE" "$1" || { fail "no open chooser that took $1"; return 1; }
    expect_event "^document opened $(e2e_literal "$1")\$" 20 "$1 was not opened"
}

# type_into_idea3 TEXT: TEXT at the end of the third idea of the document in front.
type_into_idea3() {
    sennic_click_pane TextEditor3 24 336 216 136 || return 1
    xdotool key ctrl+End
    sennic_type "$1"
}

# save_asks: Ctrl+S, and the question shows.
save_asks() {
    sennic_command ctrl+s Save || return 1
    sennic_expect_dialog "$QUESTION" 20
}

#------------------------------------------------------------------------------
round() {
    local name=$1 folder="$HOME/$1 songs"
    local song="$folder/song.sennic" other="$folder/other.sennic" kept="$ARTIFACTS/$1-song-with-BBB.sennic"
    mkdir -p "$folder"
    sennic_write_stored "$song" "the river runs" "" "$IDEA3"

    sennic_start_ready || return 1

    # The same file twice: two documents "song".
    open_song "$song" || return 1
    open_song "$song" || return 1

    # The second one saves: nobody else wrote the file since it was read, so no question.
    type_into_idea3 " BBB" || return 1
    event_mark
    sennic_command ctrl+s Save || return 1
    expect_event "^document saved $(e2e_literal "$song")\$" 20 "$name: the second document was not saved" || return 1
    check "$name: the first save of the file asked something" eval '! seen_event "^window shown"'
    check "$name: the second document's save did not write BBB" has_idea "$song" "$IDEA3 BBB"
    cp "$song" "$kept"

    # Closed (saved, so without a question): the first document, read before that save, is in front.
    sennic_command ctrl+w Close || return 1
    expect_event "^document closed song\$" 20 "$name: the second document did not close" || return 1
    sennic_locate_document || return 1
    type_into_idea3 " AAA" || return 1

    # Escape: nothing is written.
    save_asks || return 1
    sennic_shot "$name-question"
    check "$name: the file changed before the question was answered" same_bytes "$song" "$kept"
    sennic_answer "$QUESTION" Escape || return 1
    check "$name: Cancel wrote the file" same_bytes "$song" "$kept"
    check "$name: Cancel saved a document" eval '! seen_event "^document saved"'

    # S: the chooser, and the document goes to another file; the song keeps BBB.
    save_asks || return 1
    sennic_answer "$QUESTION" s || return 1
    sennic_choose_file "$SENNIC_SAVE_TITLE" "$other" || { fail "$name: no save chooser that took $other"; return 1; }
    expect_event "^document saved $(e2e_literal "$other")\$" 20 "$name: Save As did not write $other" || return 1
    check "$name: Save As changed the song" same_bytes "$song" "$kept"
    check "$name: $other does not hold the first document" has_idea "$other" "$IDEA3 AAA"

    # Another program rewrites that file; O writes over it.
    sennic_write_stored "$other" "the river runs" "" "written by another program"
    cp "$other" "$ARTIFACTS/$name-other-rewritten.sennic"
    type_into_idea3 " CCC" || return 1
    save_asks || return 1
    check "$name: the file changed before the question was answered" has_idea "$other" "written by another program"
    sennic_answer "$QUESTION" o || return 1
    expect_event "^document saved $(e2e_literal "$other")\$" 20 "$name: Overwrite did not save" || return 1
    check "$name: Overwrite did not write the document" has_idea "$other" "$IDEA3 AAA CCC"
    check "$name: Overwrite changed the song" same_bytes "$song" "$kept"

    # The file it wrote itself is saved again without a question.
    type_into_idea3 "!" || return 1
    event_mark
    sennic_command ctrl+s Save || return 1
    expect_event "^document saved $(e2e_literal "$other")\$" 20 "$name: the next save did not happen" || return 1
    check "$name: the next save of its own file asked something" eval '! seen_event "^window shown"'
    check "$name: the next save did not write the document" has_idea "$other" "$IDEA3 AAA CCC!"
    sennic_shot "$name-done"

    sennic_stop
}

#------------------------------------------------------------------------------
if e2e_wm_start; then
    round openbox
else
    round bare
fi
sennic_stop
e2e_wm_stop
e2e_finish
