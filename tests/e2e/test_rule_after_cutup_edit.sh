#!/usr/bin/env bash
# A rule typed into the rule box right after the cut-up pane was edited: a word added to
# the cut-up, then one click into the rule box, "2 2 2 2" and Return. The pane is read
# back as the focus leaves it (its new shape becomes the rule shown), and the click still
# opens the rule box's editing: the typed rule is the one applied, and the cut-up takes
# its shape. Bare and under openbox.
# Usage: test_rule_after_cutup_edit.sh <path-to-sennic> <artifact-dir>   (DISPLAY must be set)
set -u
source "$(dirname "$0")/lib.sh"
e2e_setup rule-after-cutup-edit "$@"

CUTUP="448 24 352 176"
RULE_BOX="280 210 490 24"

# shape TEXT: the number of words of each of its lines, as a rule is written.
shape() {
    printf '%s\n' "$1" | awk 'NF { printf "%s%d", (n++ ? " " : ""), NF }'
}

part() {
    local mode=$1
    e2e_fresh_home "$mode"
    sennic_start_ready || return 1

    sennic_click_pane TextEditor1 24 48 216 136 || return 1
    sennic_type "the river runs cold beneath a silver moon I walk alone through streets of broken glass my heart"
    event_mark
    sennic_click_design 272 80 160 32           # Create Cut-Up
    expect_event '^cutup ' 15 "$mode: Create Cut-Up made no cut-up" || return 1
    local made
    made=$(printf '%b' "${E2E_EVENT#cutup }")

    # A word added at the end of the cut-up changes its shape (the pane's text, copied
    # where it is, says which shape it has now).
    sennic_click_pane LyricsTextEditor $CUTUP || return 1
    xdotool key ctrl+End
    sennic_type " again"
    local edited edited_shape
    edited=$(sennic_copy_focused) || { fail "$mode: the edited cut-up could not be copied"; return 1; }
    xdotool key ctrl+End
    edited_shape=$(shape "$edited")
    check "$mode: the added word left the cut-up's shape as it was" [ "$edited_shape" != "$(shape "$made")" ]

    # One click into the rule box: the pane is read back (its shape is the rule shown)...
    event_mark
    sennic_click_design $RULE_BOX
    expect_event "^rule $(e2e_literal "$edited_shape")\$" 10 "$mode: the edited cut-up was not read back" || return 1
    # ...and the rule box keeps the focus the click gave it, for the editing it opened.
    if ! e2e_wait_until 10 sennic_focus_is rulecombobox; then
        fail "$mode: the click into the rule box left the focus on '$(last_event '^focus ')'"
        e2e_report "$mode: focus after the click into the rule box"
    fi

    event_mark
    sennic_type "2 2 2 2"
    xdotool key Return
    expect_event '^rule 2 2 2 2$' 10 "$mode: the typed rule was not applied"
    sennic_shot "$mode-applied"

    local box pane
    sennic_click_pane rulecombobox $RULE_BOX
    box=$(sennic_copy_focused)
    check "$mode: the rule box shows '$box', not the typed '2 2 2 2'" [ "$box" = "2 2 2 2" ]
    check "$mode: a rule other than the typed one came after it" \
        [ "$(last_event '^rule ')" = "rule 2 2 2 2" ]
    pane=$(sennic_copy_pane LyricsTextEditor $CUTUP)
    check "$mode: the cut-up '$pane' does not have the typed rule's shape" [ "$(shape "$pane")" = "2 2 2 2" ]
    sennic_stop
}

e2e_bare_and_under_wm part
e2e_finish
