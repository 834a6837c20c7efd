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
sennic_click_design 24 48 216 136
sennic_type "$IDEA1"
sennic_click_design 24 192 216 136
sennic_type "$IDEA2"

# Create Cut-Up, then Add it as a section.
sennic_click_design 272 80 160 32
sleep 0.5
cutup=$(sennic_clipboard)
printf '%s\n' "$cutup" >"$ARTIFACTS/cutup.txt"
check "no cut-up on the clipboard" [ -n "$cutup" ]
sennic_click_design 456 291 56 24
sleep 0.3
sennic_shot written

#------------------------------------------------------------------------------
# Save (Ctrl+S): a document without a file of its own asks for one in the chooser.
sennic_key ctrl+s
sennic_expect_dialog "$SENNIC_SAVE_TITLE" 10 || { sennic_shot no-chooser; e2e_finish; }
sleep 0.5
sennic_shot save-chooser
target="$HOME/my songs/first song.sennic"
mkdir -p "$HOME/my songs"
# A full path in place of the proposed name.
sennic_chooser_type "$target"
sennic_shot save-chooser-filled
sennic_chooser_confirm
e2e_wait_until 5 test -f "$target"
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
sennic_key ctrl+w
sleep 0.7
sennic_shot closed
check "the document is still shown after closing" [ "$(sennic_pixel 420 300)" != "#FCEFEF" ]

# Reopen from File > Recent Files (its first entry is the file just saved).
sennic_menu 0
sleep 0.4
sennic_shot file-menu
xdotool key Down Down Down
sleep 0.2
xdotool key Right
sleep 0.4
sennic_shot recent-files
xdotool key Return
sleep 1
sennic_shot reopened

unset DOC_SX
sennic_locate_document || e2e_finish

# Read back each pane through the clipboard: select all, copy.
echo -n "" | xclip -selection clipboard
got1=$(sennic_copy_pane 24 48 216 136)
got2=$(sennic_copy_pane 24 192 216 136)
check "first idea came back as '$got1'" [ "$got1" = "$IDEA1" ]
check "second idea came back as '$got2'" [ "$got2" = "$IDEA2" ]

# The cut-up pane shows the cut-up again (words, in order).
gotcut=$(sennic_copy_pane 448 24 352 176)
check "cut-up came back as '$gotcut', not '$cutup'" \
    [ "$(printf '%s' "$gotcut" | tr -s ' \n' ' ' | sed 's/ $//')" = "$(printf '%s' "$cutup" | tr -s ' \n' ' ' | sed 's/ $//')" ]

# The section is back: empty the cut-up pane, select the section's row and Edit takes
# the section into the pane (no question while the pane is empty).
sennic_click_design 448 24 352 176
xdotool key ctrl+a Delete
sleep 0.2
sennic_click_design 312 328 488 16
sennic_click_design 592 291 56 24
sleep 0.5
gotsection=$(sennic_copy_pane 448 24 352 176)
check "section came back as '$gotsection'" \
    [ "$(printf '%s' "$gotsection" | tr -s ' \n' ' ' | sed 's/ $//')" = "$(printf '%s' "$cutup" | tr -s ' \n' ' ' | sed 's/ $//')" ]
sennic_shot found-back

e2e_finish
