#!/usr/bin/env bash
# A large paste from another program into an idea pane, with real keys: xclip holds a
# 5 MB lyric text on the clipboard (it hands such a text over in parts), Ctrl+V pastes
# it, and its last word, selected and copied back, shows that all of it arrived. Then
# xclip holds 9 MB, more than an idea pane holds: Ctrl+V brings a box that says why
# nothing was pasted. The time the 5 MB paste took is printed, not checked.
# Usage: test_large_paste.sh <path-to-sennic> <artifact-dir>   (DISPLAY must be set)
set -u
source "$(dirname "$0")/lib.sh"
e2e_setup large-paste "$@"

marker=endmarkerqzxvw

e2e_make_lines "$HOME/five.txt" 5000000 5 "$marker"
e2e_make_lines "$HOME/nine.txt" 9000000 5 "$marker"

sennic_start_ready || e2e_finish

# 5 MB: taken whole
e2e_clipboard_hold "$HOME/five.txt"
sennic_click_design 24 48 216 136
start=$(date +%s%N)
xdotool key ctrl+v ctrl+End ctrl+shift+Left ctrl+c
if e2e_wait_until 120 e2e_clipboard_is "$marker"; then
    echo "large-paste: 5 MB pasted and its last word copied back in $(( ($(date +%s%N) - start) / 1000000 )) ms"
else
    fail "the 5 MB paste did not arrive whole (copied back: '$(sennic_clipboard | head -c 80)')"
fi
sennic_shot five-mb-pasted
e2e_clipboard_release

# 9 MB: refused with a box
sennic_stop
sennic_start_ready || e2e_finish
e2e_clipboard_hold "$HOME/nine.txt"
sennic_click_design 24 48 216 136
xdotool key ctrl+v
if sennic_expect_dialog "Paste not taken" 60; then
    sennic_shot nine-mb-refused
    sennic_dialog_key Return
fi
e2e_clipboard_release

e2e_finish
