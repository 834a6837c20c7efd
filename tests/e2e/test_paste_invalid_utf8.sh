#!/usr/bin/env bash
# Pastes of bytes that are not UTF-8 from another program, with real keys: xclip offers
# Latin-1 bytes as UTF8_STRING, and a faulty owner offers "abc" and a lead byte cut off
# at the end. Ctrl+V into an idea pane takes the text as a text file of these bytes is
# read, each byte that starts no UTF-8 sequence its Windows-1252 character, and nothing
# else: the pane's text, copied back to the clipboard, shows exactly that.
# Usage: test_paste_invalid_utf8.sh <path-to-sennic> <artifact-dir>   (DISPLAY must be set)
set -u
source "$(dirname "$0")/lib.sh"
e2e_setup paste-invalid-utf8 "$@"

clipboard_is() {
    [ "$(timeout 5 xclip -o -selection clipboard 2>/dev/null | od -An -tx1 | tr -d ' \n')" = "$1" ]
}

# paste_and_copy_back PANE X Y W H EXPECTED: Ctrl+V into the pane, then its whole text
# copied (the keys reach the program in this order); true once the clipboard holds
# EXPECTED, the pane's text.
paste_and_copy_back() {
    local pane=$1 expected=$6
    sennic_click_pane "$pane" "$2" "$3" "$4" "$5" || return 1
    xdotool key ctrl+v ctrl+a ctrl+c
    local want
    want=$(printf '%s' "$expected" | od -An -tx1 | tr -d ' \n')
    if ! e2e_wait_until 20 clipboard_is "$want"; then
        fail "$pane holds '$(timeout 5 xclip -o -selection clipboard 2>/dev/null | od -c | head -3)' instead of the text read as a file is"
        e2e_report "wrong text in $pane"
        return 1
    fi
}

sennic_start_ready || e2e_finish

# Latin-1 bytes offered as UTF-8
printf 'caf\xe9 au lait, na\xefve fianc\xe9e' >"$HOME/latin1.txt"
e2e_clipboard_hold "$HOME/latin1.txt" UTF8_STRING
paste_and_copy_back TextEditor1 24 48 216 136 $'caf\xc3\xa9 au lait, na\xc3\xafve fianc\xc3\xa9e'
sennic_shot latin1-pasted
e2e_clipboard_release

# A lead byte cut off at the end
e2e_owner_start data --data 616263f0
paste_and_copy_back TextEditor2 24 192 216 136 $'abc\xc3\xb0'
e2e_owner_stop

sennic_running || fail "the program ended"
e2e_finish
