#!/usr/bin/env bash
# A rule typed into the rule box, then a click on "Create Cut-Up --->" without Return:
# the cut-up is made under the typed rule, and the pane and the clipboard agree.
# Usage: test_rule_then_create.sh <path-to-sennic> <artifact-dir>   (DISPLAY must be set)
set -u
source "$(dirname "$0")/lib.sh"
e2e_setup rule-then-create "$@"

# two_by_two TEXT: true when the text has two lines of two words.
two_by_two() {
    [ "$(printf '%s\n' "$1" | awk 'NF { n++; if (NF != 2) bad = 1 } END { print (n == 2 && ! bad) ? "yes" : "no" }')" = yes ]
}

sennic_start_ready || { e2e_finish; exit; }

sennic_click_design 24 48 216 136
sennic_type "the river runs cold beneath a silver moon I walk alone through streets of broken glass my heart beats slow"

echo -n "" | xclip -selection clipboard
sennic_click_design 280 210 521 24          # the rule box
xdotool key ctrl+a
sennic_type "2 2"
clipboard_two_by_two() {
    two_by_two "$(sennic_clipboard)"
}

sennic_click_design 272 80 160 32           # Create Cut-Up, no Return before it
e2e_wait_until 5 clipboard_two_by_two
sennic_shot created

copied=$(sennic_clipboard)
check "the clipboard holds no 2 x 2 cut-up: '$copied'" two_by_two "$copied"

pane=$(sennic_copy_pane 448 24 352 176)
check "the pane holds no 2 x 2 cut-up: '$pane'" two_by_two "$pane"
check "the pane '$pane' and the clipboard '$copied' differ" [ "$pane" = "$copied" ]

sennic_stop
e2e_finish
