#!/usr/bin/env bash
# A paste refused because the clipboard's text is too large leaves the program that holds
# it answering others: xclip holds 20 MB; Ctrl+V in the rule box and then in an idea pane
# each bring the box "Paste not taken" (the text is larger than the 16 MB read), and each
# time another reader (xclip -o) gets the whole 20 MB from the same xclip right after.
# Then Ctrl+V in the rule box from an owner that writes its parts without waiting for each
# to be taken brings the box as well, as does Ctrl+V in an idea pane from one that offers its
# text only as COMPOUND_TEXT; one that offers only TEXT is pasted. An owner that refuses the
# first request only 4.5 s after it came holds that paste 2.5 s (the box), and its late
# refusal is not taken for the next paste's answer: that paste gets the text. How long each
# paste held the window is printed, by the program's clock.
# Usage: test_paste_refused_owner.sh <path-to-sennic> <artifact-dir>   (DISPLAY must be set)
set -u
source "$(dirname "$0")/lib.sh"
e2e_setup paste-refused-owner "$@"

SIZE=$((20 * 1024 * 1024))
IDEA="the words already here"

click_rule_box()  { sennic_click_pane rulecombobox 280 210 490 24; }
click_idea()      { sennic_click_pane TextEditor1 24 48 216 136; }

# refused_paste WHERE PANE_PATTERN: Ctrl+V where the focus is, then the box, closed with
# Return; prints how long the paste held the window.
refused_paste() {
    event_mark
    local from=$E2E_MARK
    xdotool key ctrl+v
    expect_event "^paste $2\$" 10 "$1: Ctrl+V started no paste" || return 1
    expect_event '^paste refused$' 10 "$1: the paste was not refused" || return 1
    sennic_expect_dialog "Paste not taken" 10 || return 1
    echo "paste-refused-owner: $1: the paste held the window $(event_seconds "^paste $2\$" '^paste refused$' "$from") s"
    sennic_dialog_key Return
    wait_window_gone "Paste not taken" 20 || fail "$1: the box did not go"
}

# owner_answers WHERE: xclip answers others again within 30 s (it drops every request that
# comes while the program still takes the parts of the transfer it gave up, and answers
# no one ever when left waiting for a part), and another reader then gets the whole text
# from it within 20 s.
owner_answers() {
    local start=$EPOCHREALTIME got
    e2e_wait_until 30 e2e_clipboard_has_owner || { fail "$1: xclip answers no one after the refused paste"; return 1; }
    got=$(timeout 20 xclip -o -selection clipboard | wc -c)
    echo "paste-refused-owner: $1: xclip -o got $got bytes in $(e2e_seconds_since "$start") s"
    [ "$got" -eq "$SIZE" ] || fail "$1: xclip -o got $got bytes of $SIZE from the owner"
}

head -c "$SIZE" /dev/zero | tr '\0' '4' >"$HOME/rule.txt"

sennic_start_ready || e2e_finish
click_idea || e2e_finish
sennic_type "$IDEA"

e2e_clipboard_hold "$HOME/rule.txt" || e2e_finish

click_rule_box || e2e_finish
refused_paste "20 MB into the rule box" "rule box"
owner_answers "after the rule box"

click_idea || e2e_finish
refused_paste "20 MB into an idea pane" TextEditor1
owner_answers "after the idea pane"
e2e_clipboard_release

e2e_owner_start drip --chunk 16 --interval 0 || e2e_finish
click_rule_box || e2e_finish
refused_paste "parts written without waiting, into the rule box" "rule box"
e2e_owner_stop

e2e_owner_start data --targets TEXT,COMPOUND_TEXT --type COMPOUND_TEXT || e2e_finish
click_idea || e2e_finish
refused_paste "offered only as COMPOUND_TEXT, into an idea pane" TextEditor1
e2e_owner_stop

LATE="late text"
e2e_owner_start late-refusal --interval 4500 --selections clipboard --data "$(printf '%s' "$LATE" | od -An -tx1 | tr -d ' \n')" \
    || e2e_finish
sennic_click_pane TextEditor2 24 192 216 136 || e2e_finish
refused_paste "the first request refused late, into an idea pane" TextEditor2
sennic_click_pane TextEditor2 24 192 216 136 || e2e_finish
event_mark
xdotool key ctrl+v
expect_event '^paste TextEditor2$' 10 "late refusal: Ctrl+V started no paste"
expect_event "^paste taken ${#LATE}\$" 10 "late refusal: the next paste did not take the text"
e2e_owner_stop
text=$(sennic_copy_pane TextEditor2 24 192 216 136)
[ "$text" = "$LATE" ] || fail "the second idea pane holds '$text' instead of '$LATE'"

e2e_owner_start data --targets TEXT --type UTF8_STRING --data "$(printf ' offered as TEXT' | od -An -tx1 | tr -d ' \n')" \
    || e2e_finish
click_idea || e2e_finish
xdotool key ctrl+End ctrl+v
expect_event '^paste TextEditor1$' 10 "TEXT: Ctrl+V started no paste"
expect_event '^paste taken 16$' 10 "TEXT: the text was not taken"
e2e_owner_stop

text=$(sennic_copy_pane TextEditor1 24 48 216 136)
[ "$text" = "$IDEA offered as TEXT" ] || fail "the idea pane holds '$text' instead of '$IDEA offered as TEXT'"

check "the program ended" sennic_running
e2e_finish
