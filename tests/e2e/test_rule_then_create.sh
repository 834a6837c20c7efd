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

sennic_start_ready || e2e_finish

sennic_click_pane TextEditor1 24 48 216 136 || e2e_finish
sennic_type "the river runs cold beneath a silver moon I walk alone through streets of broken glass my heart beats slow"

# The rule typed, and seen in the box's editor, but neither Return nor a focus change.
sennic_click_pane rulecombobox 280 210 490 24 || e2e_finish
xdotool key ctrl+a
sennic_type "2 2"
rule_typed() {
    [ "$(sennic_copy_focused)" = "2 2" ]
}
check "the rule box does not hold the typed '2 2'" rule_typed
check "the typed rule was taken before Create" eval '! seen_event "^rule 2 2$"'

event_mark
sennic_click_design 272 80 160 32           # Create Cut-Up, no Return before it
expect_event '^cutup ' 15 "Create Cut-Up made no cut-up" || e2e_finish
sennic_shot created
made=$(printf '%b' "${E2E_EVENT#cutup }")

copied=$(sennic_clipboard)
check "the cut-up made is no 2 x 2 cut-up: '$made'" two_by_two "$made"
check "the clipboard '$copied' is not the cut-up made '$made'" [ "$copied" = "$made" ]

pane=$(sennic_copy_pane LyricsTextEditor 448 24 352 176)
check "the pane '$pane' is not the cut-up made '$made'" [ "$pane" = "$made" ]

sennic_stop
e2e_finish
