#!/usr/bin/env bash
# Runs a command under a private Xvfb server of its own and stops the server afterwards.
# Usage: with-xvfb.sh COMMAND [ARG ...]   (the command's exit code is returned)
# SENNIC_XVFB_ARGS adds arguments for the server (a scenario that needs a small request
# limit is given "-maxbigreqsize 1" so).
set -u

fifo_dir=$(mktemp -d)
trap 'rm -rf "$fifo_dir"' EXIT
mkfifo "$fifo_dir/display"

# The server repeats no key (-r): xdotool presses and releases each key in two requests,
# and on a busy machine it can be held up between them for longer than the server's
# repeat delay. The key would then repeat as if a writer held it down: Alt+F4 held under
# openbox closes the window, then the question box that came up, as Cancel.
# shellcheck disable=SC2086  # (the added arguments are split into words on purpose)
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset -r ${SENNIC_XVFB_ARGS:-} 3>"$fifo_dir/display" 2>"$fifo_dir/xvfb.log" &
xvfb_pid=$!

display_number=""
read -r -t 20 display_number <"$fifo_dir/display" || true
if [ -z "$display_number" ]; then
    echo "with-xvfb.sh: Xvfb did not start" >&2
    cat "$fifo_dir/xvfb.log" >&2
    kill "$xvfb_pid" 2>/dev/null
    exit 1
fi

export DISPLAY=":$display_number"
"$@"
status=$?

kill "$xvfb_pid" 2>/dev/null
wait "$xvfb_pid" 2>/dev/null
exit $status
