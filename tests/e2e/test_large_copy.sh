#!/usr/bin/env bash
# A large copy from an idea pane to another program, with real keys: a lyric text of
# about 1 MB (past the 1,000,000 bytes that JUCE's clipboard served at most) is imported
# from the command line into the first idea pane; Ctrl+A and Ctrl+C in that pane copy
# it, and `xclip -o` must read it back byte for byte. The time xclip took to read it is
# printed, not checked. SENNIC_LARGE_COPY_BYTES lists other sizes (up to 8388608).
# Usage: test_large_copy.sh <path-to-sennic> <artifact-dir>   (DISPLAY must be set)
set -u
source "$(dirname "$0")/lib.sh"
e2e_setup large-copy "$@"

sizes=${SENNIC_LARGE_COPY_BYTES:-1001040}

marker="sennic-e2e-old-$RANDOM$RANDOM"

# (bounded: a stalled owner must not stall the scenario)
clipboard_changed() {
    [ "$(timeout 5 xclip -o -selection clipboard 2>/dev/null | head -c 100)" != "$marker" ]
}

# read_back_whole FILE: xclip -o reads the file's text whole; the time the read took
# goes to $read_ms.
read_back_whole() {
    local read_start=$(date +%s%N)
    timeout 20 xclip -o -selection clipboard >"$HOME/copied.txt" 2>/dev/null || return 1
    read_ms=$(( ($(date +%s%N) - read_start) / 1000000 ))
    cmp -s "$HOME/copied.txt" "$1"
}

report=""
for bytes in $sizes; do
    lyrics="$HOME/lyrics-$bytes.txt"
    e2e_make_lines "$lyrics" "$bytes" 3

    sennic_start "$lyrics"
    sennic_wait_window 30 || e2e_finish
    wait_event_since_start "^document opened $(e2e_literal "$lyrics")\$" 60 ||
        { fail "$bytes bytes: the text was not opened"; e2e_finish; }
    sennic_wait_splash_gone 30
    sennic_locate_document || e2e_finish
    sennic_click_pane TextEditor1 24 48 216 136 || e2e_finish

    e2e_clipboard_set "$marker" || e2e_finish
    start=$(date +%s%N)
    xdotool key ctrl+a ctrl+c

    read_ms=
    if e2e_wait_until 60 clipboard_changed && e2e_wait_until 60 read_back_whole "$lyrics"; then
        report="$report $(wc -c <"$lyrics") bytes: read back whole ${read_ms} ms after $(( ($(date +%s%N) - start) / 1000000 - read_ms )) ms;"
    else
        fail "$bytes bytes: the copy did not arrive whole: $(wc -c <"$HOME/copied.txt" 2>/dev/null || echo 0) bytes read back of $(wc -c <"$lyrics")"
    fi
    sennic_shot "large-copy-$bytes"
    sennic_stop
done

echo "large-copy: Ctrl+A Ctrl+C in an idea pane, then xclip -o:$report"
e2e_finish
