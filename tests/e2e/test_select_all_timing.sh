#!/usr/bin/env bash
# How long the program stays busy after Ctrl+A in an idea pane that holds a large
# text, in the real window. A lyric text is imported from the command line (it lands in
# the first idea pane); Ctrl+A is pressed in that pane, and the program's CPU time is
# read until it has stopped growing. The time from the key to its last growth is
# printed for each size, not checked: the machine decides it. What is checked is that
# the whole text was selected (Ctrl+C copies it).
# Usage: test_select_all_timing.sh <path-to-sennic> <artifact-dir>   (DISPLAY must be set)
set -u
source "$(dirname "$0")/lib.sh"
e2e_setup select-all-timing "$@"

sizes_kb=${SENNIC_SELECT_ALL_KB:-20 1000}

# cpu_ticks: the program's user and system time so far, in clock ticks.
cpu_ticks() {
    awk '{ print $14 + $15 }' "/proc/$SENNIC_PID/stat" 2>/dev/null || echo 0
}

# busy_ms_after START_NS: waits until the program's CPU time has not grown for 0.5 s
# (60 s at most) and prints the milliseconds from START_NS to its last growth.
busy_ms_after() {
    local start=$1 last_ticks last_change quiet_since now ticks
    last_ticks=$(cpu_ticks)
    last_change=$(date +%s%N)
    quiet_since=$last_change
    while :; do
        sleep 0.05
        now=$(date +%s%N)
        ticks=$(cpu_ticks)
        if [ "$ticks" != "$last_ticks" ]; then
            last_ticks=$ticks
            last_change=$now
        fi
        if [ $(( (now - last_change) / 1000000 )) -ge 500 ] || [ $(( (now - start) / 1000000000 )) -ge 60 ]; then
            break
        fi
    done
    echo $(( (last_change - start) / 1000000 ))
}

copied_words_are() {
    [ "$(sennic_clipboard | wc -w)" -eq "$1" ]
}

report=""
for kb in $sizes_kb; do
    e2e_make_lyrics "$HOME/lyrics-$kb.txt" "$kb" 11
    expected_words=$(wc -w <"$HOME/lyrics-$kb.txt")

    sennic_start "$HOME/lyrics-$kb.txt"
    sennic_wait_window 30 || e2e_finish
    wait_event_since_start "^document opened $(e2e_literal "$HOME/lyrics-$kb.txt")\$" 60 ||
        { fail "${kb} KB: the text was not opened"; e2e_finish; }
    sennic_wait_splash_gone 30
    sennic_locate_document || e2e_finish

    sennic_click_pane TextEditor1 24 48 216 136 || e2e_finish
    busy_ms_after "$(date +%s%N)" >/dev/null        # the import's and the click's work done first

    start=$(date +%s%N)
    xdotool key ctrl+a
    busy_ms=$(busy_ms_after "$start")

    # (the import drops the blank lines between verses: words are compared)
    e2e_clipboard_set "none"
    xdotool key ctrl+c
    e2e_wait_until 60 copied_words_are "$expected_words"
    copied=$(sennic_clipboard | wc -w)
    [ "$copied" -eq "$expected_words" ] || fail "${kb} KB: Ctrl+A then Ctrl+C copied $copied words of $expected_words"
    sennic_shot "select-all-$kb"

    report="$report ${kb} KB ${busy_ms} ms;"
    echo "$kb $busy_ms" >>"$ARTIFACTS/busy-ms.txt"

    sennic_stop
done

echo "select-all-timing: busy after Ctrl+A in an idea pane:$report"
e2e_finish
