#!/usr/bin/env bash
# The writing loop in the real window: type ideas, pick a rule, create a cut-up, keep
# it as a section, export the sections, lock a word from the cut-up pane's popup menu
# and make a new cut-up around it, reading the clipboard back at each step.
# Usage: test_writing.sh <path-to-sennic> <artifact-dir>   (DISPLAY must be set)
set -u
source "$(dirname "$0")/lib.sh"
e2e_setup writing "$@"

ideas="the rain falls softly on the silver sea tonight my heart sings along the moonlit road again"

# from_ideas TEXT: every word of the text (commas and full stops aside) is a word of the ideas.
from_ideas() {
    local w
    for w in $(printf '%s' "$1" | tr -d ',.'); do
        grep -qiw -- "$w" <<<"$ideas" || { echo "'$w' is not a word of the ideas" >&2; return 1; }
    done
}

# line_is TEXT N WORDS END: line N of the text has WORDS words and ends in END.
line_is() {
    local line
    line=$(printf '%s\n' "$1" | sed -n "${2}p")
    [ "$(echo "$line" | wc -w)" = "$3" ] && [ "${line: -1}" = "$4" ]
}

sennic_start
sennic_wait_window 15 || e2e_finish
sennic_wait_splash_gone 8
sennic_locate_document || e2e_finish
sennic_shot start

#------------------------------------------------------------------------------
# Ideas in the first two panes, then the rule "3 3" typed into the rule box.
sennic_click_design 24 48 216 136
sennic_type "the rain falls softly on the silver sea tonight"
sennic_click_design 24 192 216 136
sennic_type "my heart sings along the moonlit road again"

sennic_click_design 280 210 490 24
xdotool key ctrl+a
sennic_type "3 3"
xdotool key Return
sleep 0.5

# Create Cut-Up: two lines of three words go to the pane and to the clipboard.
sennic_click_design 272 80 160 32
sleep 0.5
sennic_shot cutup
cutup=$(sennic_clipboard)
printf '%s\n' "$cutup" >"$ARTIFACTS/cutup.txt"
check "cut-up has $(printf '%s\n' "$cutup" | grep -c .) lines, not 2: '$cutup'" [ "$(printf '%s\n' "$cutup" | grep -c .)" = 2 ]
check "first line of '$cutup'" line_is "$cutup" 1 3 ","
check "second line of '$cutup'" line_is "$cutup" 2 3 "."
check "cut-up words" from_ideas "$cutup"

#------------------------------------------------------------------------------
# Add it as a section, then File > Export (the sixth item): the section and one CR LF.
sennic_click_design 456 291 56 24
echo -n "something else" | xclip -selection clipboard
sennic_menu 0
for _ in 1 2 3 4 5 6; do xdotool key Down; sleep 0.05; done
xdotool key Return
sleep 1
sennic_shot exported
exported=$(sennic_clipboard | od -An -c | tr -s ' ' | tr -d '\n')
expected=$(printf '%s\n\r\n' "$cutup" | od -An -c | tr -s ' ' | tr -d '\n')
check "exported sections '$exported', expected '$expected'" [ "$exported" = "$expected" ]
check "no report box 'Exported Sections!'" [ -n "$(sennic_window_named 'Exported Sections!')" ]
xdotool key Return      # closes the report box
sleep 0.3

#------------------------------------------------------------------------------
# Lock the first word from the cut-up pane's popup menu (its first item, "Lock Word"),
# then make a new cut-up: the locked word keeps its place, shown in bold.
locked=$(printf '%s' "$cutup" | awk 'NR == 1 { print $1 }')
wx=$(echo "$DOC_X + (448 + 8) * $DOC_SX" | bc -l)
wy=$(echo "$DOC_Y + 24 * $DOC_SY + 10" | bc -l)
xdotool mousemove "${wx%.*}" "${wy%.*}" click 3
sleep 0.5
sennic_shot lock-menu
xdotool key Down Return
sleep 0.5
sennic_click_design 272 80 160 32
sleep 0.5
sennic_shot locked
again=$(sennic_clipboard)
printf '%s\n' "$again" >"$ARTIFACTS/cutup-locked.txt"
check "locked word '$locked' did not keep its place: '$again'" \
    [ "$(printf '%s' "$again" | awk 'NR == 1 { print $1 }')" = "$locked" ]
check "second cut-up words" from_ideas "$again"

e2e_finish
