#!/usr/bin/env bash
# Many programs asking at once for a large copy as STRING (Latin-1), with real keys and
# clicks. On an X server that takes at most 4 MB in one request (Xvfb started with
# -maxbigreqsize 1: tests/e2e/CMakeLists.txt gives scripts/with-xvfb.sh SENNIC_XVFB_ARGS
# for this scenario), a text of about 5 MB whose every character fits Latin-1 (and
# some lie beyond ASCII) goes to other programs in parts. After Ctrl+A Ctrl+C in an idea
# pane, another program (tools/selection_requestor.c) asks for it as STRING 300 times at
# once and takes no part: 300 transfers are held at once. A click on the File menu and
# Escape, made right after the requests, must be answered within 3 s each, and the
# program's memory may grow by less than 64 MB at its peak: the Latin-1 form of the copy
# is made once and shared (each request made its own: 11.9 s, 1.4 GB). Then a program
# still takes the whole text as STRING, byte for byte in Latin-1. The times and the
# growth are printed.
# Usage: test_copy_many_requestors.sh <path-to-sennic> <artifact-dir>   (DISPLAY must be set,
# to a server with a small request limit: SENNIC_XVFB_ARGS="-maxbigreqsize 1" scripts/with-xvfb.sh ...)
set -u
source "$(dirname "$0")/lib.sh"
e2e_setup copy-many-requestors "$@"

REQUESTOR=${SENNIC_E2E_SELECTION_REQUESTOR:-$(dirname "$SENNIC")/tests/e2e/selection_requestor}
[ -x "$REQUESTOR" ] || { fail "no selection_requestor at '$REQUESTOR'"; e2e_finish; }

REQUESTS=300
ANSWER_LIMIT=3
GROWTH_LIMIT_KB=$((64 * 1024))

# short lines of common words without blank lines (the import keeps every byte), some of
# them beyond ASCII and all within Latin-1
lyrics=$HOME/lyrics.txt
e2e_make_lines "$HOME/plain.txt" 5000000 7
sed 's/danced/danc\xc3\xa9d/g; s/golden/g\xc3\xb6lden/g' "$HOME/plain.txt" >"$lyrics"
iconv -f UTF-8 -t ISO-8859-1 "$lyrics" >"$HOME/latin1.txt" || { fail "the text does not fit Latin-1"; e2e_finish; }

# memory_kb FIELD: a field of the program's /proc status (VmRSS, VmHWM), in kB.
memory_kb() {
    awk -v field="$1:" '$1 == field { print $2 }' "/proc/$SENNIC_PID/status"
}

requestor_said() {
    grep -q "$1" "$HOME/held.txt"
}

sennic_copy_opened_text "$lyrics" || e2e_finish

# The peak of the program's memory counts from here (writing 5 to clear_refs starts it
# again at what the program holds now).
echo 5 >"/proc/$SENNIC_PID/clear_refs" || { fail "the peak of the program's memory cannot be reset"; e2e_finish; }
before_kb=$(memory_kb VmHWM)

"$REQUESTOR" own --target STRING --requests "$REQUESTS" --seconds 120 >"$HOME/held.txt" 2>&1 &
requestor_pid=$!
e2e_wait_until 20 requestor_said '^asked' || { fail "selection_requestor did not ask: $(cat "$HOME/held.txt")"; e2e_finish; }

# The click and the key come after the requests: the program takes them in that order.
event_mark
start=$EPOCHREALTIME
sennic_geometry
sennic_click 27 40
if wait_event '^window shown menu$' 60; then
    click_s=$(e2e_seconds_since "$start")
    start=$EPOCHREALTIME
    sennic_menu_keys Escape
    key_s=$(e2e_seconds_since "$start")
    echo "copy-many-requestors: $REQUESTS STRING requests at once; a click answered ${click_s} s after it was made, a key ${key_s} s"
    [ "$(e2e_us "$click_s")" -le "$(e2e_us "$ANSWER_LIMIT")" ] || fail "the click was answered after ${click_s} s (more than $ANSWER_LIMIT s)"
    [ "$(e2e_us "$key_s")" -le "$(e2e_us "$ANSWER_LIMIT")" ] || fail "the key was answered after ${key_s} s (more than $ANSWER_LIMIT s)"
else
    fail "a click on the File menu made after $REQUESTS requests showed no menu within 60 s"
fi

e2e_wait_until 120 requestor_said '^refused' || fail "selection_requestor did not end: $(cat "$HOME/held.txt")"
wait "$requestor_pid"
answers=$(grep '^refused' "$HOME/held.txt")
[ "$answers" = "refused 0 whole 0 parts $REQUESTS" ] || fail "$REQUESTS requests for STRING were answered '$answers'"

peak_kb=$(memory_kb VmHWM)
growth_kb=$((peak_kb - before_kb))
echo "copy-many-requestors: the program's memory $((before_kb / 1024)) MB before the requests, at most $((peak_kb / 1024)) MB during them (+$((growth_kb / 1024)) MB)"
[ "$growth_kb" -lt "$GROWTH_LIMIT_KB" ] || fail "the requests made the program's memory grow by $((growth_kb / 1024)) MB"

# One more program takes the whole text as STRING, in Latin-1.
answer=$(SELECTION_REQUESTOR_OUT=$HOME/taken.txt "$REQUESTOR" own --target STRING --seconds 30)
[ "$answer" = "parts $(wc -c <"$HOME/latin1.txt")" ] || fail "a requestor of STRING got '$answer' for $(wc -c <"$HOME/latin1.txt") bytes"
cmp -s "$HOME/taken.txt" "$HOME/latin1.txt" || fail "a requestor of STRING did not get the text in Latin-1 byte for byte"

sennic_command ctrl+q Exit
sennic_shot copy-many-requestors
sennic_stop
e2e_finish
