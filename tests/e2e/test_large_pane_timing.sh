#!/usr/bin/env bash
# How long a typed key takes in an idea pane that holds a large text, in the real
# window: a text of about 1 MB is imported from the command line (it lands in the first
# idea pane), keys are typed at its end and at its start, and the time until the last
# of them has reached the pane is printed per key, beside the same keys typed into an
# empty pane. The figures are printed, not checked: the machine decides them. What is
# checked is that every key arrived.
# Usage: test_large_pane_timing.sh <path-to-sennic> <artifact-dir>   (DISPLAY must be set)
set -u
source "$(dirname "$0")/lib.sh"
e2e_setup large-pane-timing "$@"

text_kb=${SENNIC_TIMING_KB:-1000}
marker=qzxvwqzxvwqzxvwqzxvw

e2e_make_lyrics "$HOME/collection.txt" "$text_kb" 7

# time_keys: types the marker, selects what was typed (Shift+Home) and copies it; the
# copy reaches the clipboard only after every key before it has been handled. Leaves
# the milliseconds per key in $KEY_MS (0 when the keys did not all arrive).
time_keys() {
    local start end
    KEY_MS=0
    e2e_clipboard_set "none" || return 1
    start=$(date +%s%N)
    xdotool type --delay 0 "$marker"
    xdotool key --delay 0 shift+Home ctrl+c
    e2e_wait_until 60 e2e_clipboard_is "$marker"
    end=$(date +%s%N)
    if [ "$(sennic_clipboard)" != "$marker" ]; then
        fail "the typed keys did not all arrive (clipboard: '$(sennic_clipboard | head -c 80)')"
        return 1
    fi
    KEY_MS=$(( (end - start) / 1000000 / ${#marker} ))
}

sennic_start "$HOME/collection.txt"
sennic_wait_window 30 || e2e_finish
wait_event_since_start "^document opened $(e2e_literal "$HOME/collection.txt")\$" 30 || { fail "the text was not opened"; e2e_finish; }
sennic_wait_splash_gone 30
sennic_locate_document || e2e_finish

# An empty pane first: what xdotool, X and a small editor cost.
sennic_click_pane TextEditor2 24 192 216 136 || e2e_finish
time_keys
empty_ms=$KEY_MS

sennic_click_pane TextEditor1 24 48 216 136 || e2e_finish
xdotool key ctrl+End
time_keys
end_ms=$KEY_MS
xdotool key ctrl+Home
time_keys
start_ms=$KEY_MS
sennic_shot large-pane

echo "large-pane-timing: per key: empty pane ${empty_ms} ms, ${text_kb} KB pane at its end ${end_ms} ms, at its start ${start_ms} ms"
printf 'empty %s\nend %s\nstart %s\n' "$empty_ms" "$end_ms" "$start_ms" >"$ARTIFACTS/per-key-ms.txt"

# The typed keys made the document changed: leave without saving.
kill "$SENNIC_PID" 2>/dev/null
wait "$SENNIC_PID" 2>/dev/null
SENNIC_PID=
e2e_finish
