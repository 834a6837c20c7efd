#!/usr/bin/env bash
# Document files in the real window: write ideas, create a cut-up, add it as a
# section, save through the file chooser, close, reopen from Recent Files and find
# everything back; the stored file is checked byte by byte against its layout.
# Usage: test_files.sh <path-to-sennic> <artifact-dir>   (DISPLAY must be set)
set -u
source "$(dirname "$0")/lib.sh"
e2e_setup files "$@"

IDEA1="the rain falls softly on the silver sea tonight"
IDEA2="my heart sings \"along\" the moonlit road & again"

#------------------------------------------------------------------------------
sennic_start_ready || e2e_finish

# Ideas.
sennic_click_pane TextEditor1 24 48 216 136 || e2e_finish
sennic_type "$IDEA1"
sennic_click_pane TextEditor2 24 192 216 136 || e2e_finish
sennic_type "$IDEA2"

# Create Cut-Up, then Add it as a section.
event_mark
sennic_click_design 272 80 160 32
expect_event '^cutup ' 10 "Create Cut-Up made no cut-up"
cutup=$(sennic_clipboard)
printf '%s\n' "$cutup" >"$ARTIFACTS/cutup.txt"
check "no cut-up on the clipboard" [ -n "$cutup" ]
event_mark
sennic_click_design 456 291 56 24
expect_event '^section added ' 10 "Add made no section"
sennic_shot written

#------------------------------------------------------------------------------
# Save (Ctrl+S): a document without a file of its own asks for one in the chooser, which
# takes a full path in place of the proposed name.
target="$HOME/my songs/first song.sennic"
mkdir -p "$HOME/my songs"
sennic_command ctrl+s Save || e2e_finish
sennic_choose_file "$SENNIC_SAVE_TITLE" "$target" || { fail "no save chooser that took $target"; e2e_finish; }
expect_event "^document saved $(e2e_literal "$target")\$" 20 "the chosen file was not written"
sennic_shot saved

check "the chosen file was not written" [ -f "$target" ]
if [ -f "$target" ]; then
    cp "$target" "$ARTIFACTS/first song.sennic"
    check "the stored file does not start with the prefix" [ "$(head -c ${#SENNIC_PREFIX} "$target")" = "$SENNIC_PREFIX" ]
    check "the stored file ends with a line break" [ "$(tail -c 1 "$target" | od -An -c | tr -d ' ')" != '\n' ]
    text=$(sennic_decode_stored "$target") || fail "stored file does not decode"
    printf '%s' "$text" >"$ARTIFACTS/document.xml"
    check "declaration line" [ "$(printf '%s\n' "$text" | sed -n 1p)" = '<?xml version="1.0" encoding="UTF-8"?>' ]
    check "first idea line" grep -qxF "  <text id=\"1\" data=\"$IDEA1\"></text>" <<<"$text"
    check "second idea line (escaped)" \
        grep -qxF '  <text id="2" data="my heart sings &quot;along&quot; the moonlit road &amp; again"></text>' <<<"$text"
    check "third idea line" grep -qxF '  <text id="3" data=""></text>' <<<"$text"
    check "no section line" grep -q '^  <history id="0" data="' <<<"$text"
    check "rule lines" grep -qxF '  <rule id="0" data="4 4 4 4"></rule>' <<<"$text"
    check "cut-up line" grep -q '^  <editor data="' <<<"$text"
fi

#------------------------------------------------------------------------------
# Close (Ctrl+W): saved, so it closes without asking.
sennic_command ctrl+w Close
expect_event '^document closed first song$' 10 "the saved document did not close"
check "closing a saved document asked a question" eval '! seen_event "^window shown"'
sennic_shot closed

# Reopen from File > Recent Files (its first entry is the file just saved). A JUCE menu
# closes itself when the program loses the keyboard; when it went before its list
# showed, nothing was chosen and it is opened again.
reopen_recent() {
    local attempt
    for attempt in 1 2 3; do
        sennic_focus
        sennic_menu 0 || return 1
        sennic_shot file-menu
        event_mark
        xdotool key --delay 60 Down Down Down Right
        if wait_event '^window (shown|gone) menu$' 10 && [ "$E2E_EVENT" = "window shown menu" ]; then
            sennic_shot recent-files
            sennic_menu_keys Return
            return 0
        fi
        echo "$E2E_NAME: the File menu went before Recent Files showed its list (attempt $attempt)" >&2
        e2e_wait_until 10 eval '! seen_event "^window shown menu$" || seen_event "^window gone menu$"'
    done
    fail "Recent Files showed no list"
    e2e_report "Recent Files showed no list"
    return 1
}
reopen_recent || e2e_finish
expect_event "^document opened $(e2e_literal "$target")\$" 20 "the recent file was not opened" || e2e_finish
sennic_shot reopened

unset DOC_SX
sennic_locate_document || e2e_finish

# Read back each pane through the clipboard: select all, copy.
got1=$(sennic_copy_pane TextEditor1 24 48 216 136)
got2=$(sennic_copy_pane TextEditor2 24 192 216 136)
check "first idea came back as '$got1'" [ "$got1" = "$IDEA1" ]
check "second idea came back as '$got2'" [ "$got2" = "$IDEA2" ]

# The cut-up pane shows the cut-up again (words, in order).
gotcut=$(sennic_copy_pane LyricsTextEditor 448 24 352 176)
check "cut-up came back as '$gotcut', not '$cutup'" \
    [ "$(printf '%s' "$gotcut" | tr -s ' \n' ' ' | sed 's/ $//')" = "$(printf '%s' "$cutup" | tr -s ' \n' ' ' | sed 's/ $//')" ]

# The section is back: empty the cut-up pane, select the section's row and Edit takes
# the section into the pane (no question while the pane is empty).
sennic_click_pane LyricsTextEditor 448 24 352 176
xdotool key ctrl+a Delete
sennic_click_design 312 328 488 16
event_mark
sennic_click_design 592 291 56 24
edit_mark=$E2E_MARK
gotsection=$(sennic_copy_pane LyricsTextEditor 448 24 352 176)
E2E_MARK=$edit_mark
check "Edit asked a question with the cut-up pane empty" eval '! seen_event "^window shown This will overwrite"'
check "section came back as '$gotsection'" \
    [ "$(printf '%s' "$gotsection" | tr -s ' \n' ' ' | sed 's/ $//')" = "$(printf '%s' "$cutup" | tr -s ' \n' ' ' | sed 's/ $//')" ]
sennic_shot found-back

e2e_finish
