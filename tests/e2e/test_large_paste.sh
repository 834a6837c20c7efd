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
XCLIP_PID=


xclip_owns() {
    timeout 5 xclip -o -selection clipboard -t TARGETS 2>/dev/null | grep -q UTF8_STRING
}

# xclip_hold FILE: xclip holds the file's text on the clipboard, in the foreground.
xclip_hold() {
    xclip_release
    xclip -quiet -selection clipboard -i "$1" >/dev/null 2>&1 &
    XCLIP_PID=$!
    e2e_wait_until 20 xclip_owns || fail "xclip did not take the clipboard"
}

xclip_release() {
    if [ -n "$XCLIP_PID" ]; then
        kill "$XCLIP_PID" 2>/dev/null
        wait "$XCLIP_PID" 2>/dev/null
        XCLIP_PID=
    fi
}

# (bounded: an owner stuck in a transfer that its requestor dropped answers no one else)
copied_marker() {
    [ "$(timeout 5 xclip -o -selection clipboard 2>/dev/null)" = "$marker" ]
}

e2e_make_lines "$HOME/five.txt" 5000000 5 "$marker"
e2e_make_lines "$HOME/nine.txt" 9000000 5 "$marker"

sennic_start_ready || e2e_finish

# 5 MB: taken whole
xclip_hold "$HOME/five.txt"
sennic_click_design 24 48 216 136
start=$(date +%s%N)
xdotool key ctrl+v ctrl+End ctrl+shift+Left ctrl+c
if e2e_wait_until 120 copied_marker; then
    echo "large-paste: 5 MB pasted and its last word copied back in $(( ($(date +%s%N) - start) / 1000000 )) ms"
else
    fail "the 5 MB paste did not arrive whole (copied back: '$(timeout 5 xclip -o -selection clipboard 2>/dev/null | head -c 80)')"
fi
sennic_shot five-mb-pasted
xclip_release

# 9 MB: refused with a box
sennic_stop
sennic_start_ready || e2e_finish
xclip_hold "$HOME/nine.txt"
sennic_click_design 24 48 216 136
xdotool key ctrl+v
if sennic_expect_dialog "Paste not taken" 60; then
    sennic_shot nine-mb-refused
    sennic_dialog_key Return
fi
xclip_release

e2e_finish
