#!/usr/bin/env bash
# A large copy from an idea pane to another program, with real keys: a lyric text of
# about 1 MB (past the 1,000,000 bytes that JUCE's clipboard served at most) is imported
# from the command line into the first idea pane; Ctrl+A and Ctrl+C in that pane copy
# it, and `xclip -o` must read it back byte for byte. The time from the keys to the
# whole text read back is printed, not checked.
# Usage: test_large_copy.sh <path-to-sennic> <artifact-dir>   (DISPLAY must be set)
set -u
source "$(dirname "$0")/lib.sh"
e2e_setup large-copy "$@"

# Short lines of common words without blank lines, so that the import keeps every byte.
python3 - "$HOME/lyrics.txt" 1001040 <<'PY'
import random, sys
words = ("rain falls on the town tonight and I remember how we danced under golden "
         "lights again my heart sings along the moonlit road").split()
rng = random.Random (3)
out, size = [], 0
while size < int (sys.argv[2]):
    text = " ".join (rng.choice (words) for _ in range (rng.randint (4, 9)))
    out.append (text)
    size += len (text) + 1
open (sys.argv[1], "w").write ("\n".join (out) + "\n")
PY

marker="sennic-e2e-old-$RANDOM$RANDOM"

# (bounded: a stalled owner must not stall the scenario)
clipboard_changed() {
    [ "$(timeout 5 xclip -o -selection clipboard 2>/dev/null | head -c 100)" != "$marker" ]
}

read_back_whole() {
    timeout 20 xclip -o -selection clipboard >"$HOME/copied.txt" 2>/dev/null &&
        cmp -s "$HOME/copied.txt" "$HOME/lyrics.txt"
}

sennic_start "$HOME/lyrics.txt"
sennic_wait_window 30 || e2e_finish
wait_event_since_start "^document opened $(e2e_literal "$HOME/lyrics.txt")\$" 60 ||
    { fail "the text was not opened"; e2e_finish; }
sennic_wait_splash_gone 30
sennic_locate_document || e2e_finish
sennic_click_pane TextEditor1 24 48 216 136 || e2e_finish

printf '%s' "$marker" | xclip -selection clipboard >/dev/null 2>&1
start=$(date +%s%N)
xdotool key ctrl+a ctrl+c

if e2e_wait_until 60 clipboard_changed && e2e_wait_until 60 read_back_whole; then
    echo "large-copy: $(wc -c <"$HOME/lyrics.txt") bytes copied and read back whole in $(( ($(date +%s%N) - start) / 1000000 )) ms"
else
    fail "the copy did not arrive whole: $(wc -c <"$HOME/copied.txt" 2>/dev/null || echo 0) bytes read back of $(wc -c <"$HOME/lyrics.txt")"
fi
sennic_shot large-copy

e2e_finish
