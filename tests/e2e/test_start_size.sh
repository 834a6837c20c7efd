#!/usr/bin/env bash
# The main window's start size under a window manager that answers late (tools/late_wm.c):
# the program shows its window at JUCE's first 128 x 128 and gives it 835 x 585 at once;
# the manager maps the window, tells it the size it has and grants the new size only once
# the window has been drawn, as openbox does on a busy machine. Each start must end with
# the window at 835 x 585, centred, its document laid out in it, and the minimum size
# 417 x 390 (the corner dragged far up and left stops there). The start-up picture stays its
# three seconds: the manager's late word of the window's sizes is no resize by the writer.
# Usage: test_start_size.sh <path-to-sennic> <artifact-dir>   (DISPLAY must be set)
set -u
source "$(dirname "$0")/lib.sh"
e2e_setup start_size "$@"

late_wm=${SENNIC_E2E_LATE_WM:-$(dirname "$SENNIC")/tests/e2e/late_wm}
[ -x "$late_wm" ] || { fail "no late_wm at '$late_wm'"; e2e_finish; }
"$late_wm" >"$ARTIFACTS/late_wm.out" 2>&1 &
E2E_WM_PID=$!   # (ended with the scenario, as openbox is)
e2e_wait_until 10 grep -qx ready "$ARTIFACTS/late_wm.out" || { fail "late_wm did not take the screen"; e2e_finish; }

read -r screen_w screen_h < <(xdpyinfo | awk '/dimensions:/ { split ($2, d, "x"); print d[1], d[2] }')

window_has_its_size() {
    sennic_geometry
    [ "$WIN_W" = 835 ] && [ "$WIN_H" = 585 ]
}

window_is_smallest() {
    sennic_geometry
    [ "$WIN_W" = 417 ] && [ "$WIN_H" = 390 ]
}

# A start seldom goes wrong by itself: each of a few starts gets the late answer.
for round in 1 2 3; do
    sennic_start
    sennic_wait_window 20 || break
    e2e_wait_until 20 window_has_its_size
    sennic_wait_splash_gone 25
    check "start $round: the start-up picture went by '${E2E_EVENT#splash gone }', not by its time" \
        [ "$E2E_EVENT" = "splash gone timer" ]
    sennic_geometry
    check "start $round: the window is $WIN_W x $WIN_H, not 835 x 585" window_has_its_size
    check "start $round: the window at $WIN_X,$WIN_Y is not centred" \
        [ $((WIN_X - (screen_w - 835) / 2)) -ge -1 ] && [ $((WIN_X - (screen_w - 835) / 2)) -le 1 ] \
        && [ $((WIN_Y - (screen_h - 585) / 2)) -ge -1 ] && [ $((WIN_Y - (screen_h - 585) / 2)) -le 1 ]
    check "start $round: no document laid out in the window" sennic_locate_document
    [ "$E2E_FAILURES" = 0 ] || { sennic_shot "start-$round"; break; }
    sennic_stop
done

# The minimum size is the one of the start size: the window's own resizing corner,
# dragged far beyond it, stops at 417 x 390.
if [ "$E2E_FAILURES" = 0 ]; then
    sennic_start_ready || e2e_finish
    xdotool mousemove $((WIN_X + WIN_W - 2)) $((WIN_Y + WIN_H - 2)) mousedown 1 \
        mousemove $((WIN_X + 100)) $((WIN_Y + 100)) mousemove $((WIN_X + 60)) $((WIN_Y + 60)) mouseup 1
    e2e_wait_until 10 window_is_smallest
    check "the window dragged small is $WIN_W x $WIN_H, not the minimum 417 x 390" window_is_smallest
    sennic_stop
fi

e2e_finish
