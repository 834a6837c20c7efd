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

sennic_start_ready || e2e_finish
sennic_shot start

#------------------------------------------------------------------------------
# Ideas in the first two panes, then the rule "3 3" typed into the rule box.
sennic_click_pane TextEditor1 24 48 216 136 || e2e_finish
sennic_type "the rain falls softly on the silver sea tonight"
sennic_click_pane TextEditor2 24 192 216 136 || e2e_finish
sennic_type "my heart sings along the moonlit road again"

sennic_click_pane rulecombobox 280 210 490 24 || e2e_finish
event_mark
xdotool key ctrl+a
sennic_type "3 3"
xdotool key Return
expect_event '^rule 3 3$' 10 "the typed rule was not taken"

# Create Cut-Up: two lines of three words go to the pane and to the clipboard.
event_mark
sennic_click_design 272 80 160 32
expect_event '^cutup ' 10 "Create Cut-Up made no cut-up"
sennic_shot cutup
cutup=$(sennic_clipboard)
printf '%s\n' "$cutup" >"$ARTIFACTS/cutup.txt"
check "the clipboard holds not the cut-up the program made: '$cutup', '${E2E_EVENT#cutup }'" \
    [ "cutup $(sennic_clipboard | sed -z 's/\n/\\n/g')" = "$E2E_EVENT" ]
check "cut-up has $(printf '%s\n' "$cutup" | grep -c .) lines, not 2: '$cutup'" [ "$(printf '%s\n' "$cutup" | grep -c .)" = 2 ]
check "first line of '$cutup'" line_is "$cutup" 1 3 ","
check "second line of '$cutup'" line_is "$cutup" 2 3 "."
check "cut-up words" from_ideas "$cutup"

#------------------------------------------------------------------------------
# Add it as a section, then File > Export (the sixth item): the section and one CR LF.
event_mark
sennic_click_design 456 291 56 24
expect_event '^section added ' 10 "Add made no section"
e2e_clipboard_set "something else"
sennic_menu 0
sennic_menu_keys Down Down Down Down Down Down Return
expect_event '^command Export\.\.\.$' 10 "the sixth item of File was not Export..."
if sennic_expect_dialog 'Exported Sections!' 20; then
    sennic_shot exported
    exported=$(sennic_clipboard | od -An -c | tr -s ' ' | tr -d '\n')
    expected=$(printf '%s\n\r\n' "$cutup" | od -An -c | tr -s ' ' | tr -d '\n')
    check "exported sections '$exported', expected '$expected'" [ "$exported" = "$expected" ]
    sennic_answer 'Exported Sections!' Return
fi

#------------------------------------------------------------------------------
# Lock the first word from the cut-up pane's popup menu (its first item, "Lock Word"),
# then make a new cut-up: the locked word keeps its place, shown in bold.
locked=$(printf '%s' "$cutup" | awk 'NR == 1 { print $1 }')
wx=$(echo "$DOC_X + (448 + 8) * $DOC_SX" | bc -l)
wy=$(echo "$DOC_Y + 24 * $DOC_SY + 10" | bc -l)
event_mark
xdotool mousemove "${wx%.*}" "${wy%.*}" click 3
expect_event '^window shown menu$' 10 "no popup menu on the cut-up pane"
sennic_shot lock-menu
sennic_menu_keys Down Return
expect_event "^word locked $(e2e_literal "$(printf '%s' "$locked" | tr -d ',.')")" 10 "'$locked' was not locked"
event_mark
sennic_click_design 272 80 160 32
expect_event '^cutup ' 10 "Create Cut-Up made no second cut-up"
sennic_shot locked
again=$(sennic_clipboard)
printf '%s\n' "$again" >"$ARTIFACTS/cutup-locked.txt"
check "locked word '$locked' did not keep its place: '$again'" \
    [ "$(printf '%s' "$again" | awk 'NR == 1 { print $1 }')" = "$locked" ]
check "second cut-up words" from_ideas "$again"

e2e_finish
