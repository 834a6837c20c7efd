#!/usr/bin/env bash
# One instance per user, and a hand-over that no one else can take or stall: another
# user who holds JUCE's machine-wide lock and listens on the program's hand-over
# names neither stops the program from starting nor gets a path from it; a second
# start that finds only a stranger listening shows its own window; a program of the
# same user that trickles bytes into the hand-over does not hold Ctrl+Q up.
# Usage: test_instance.sh <path-to-sennic> <artifact-dir>   (DISPLAY must be set)
set -u
source "$(dirname "$0")/lib.sh"
e2e_setup instance "$@"

mkdir -p "$HOME/texts"
printf 'rain on the window\n' >"$HOME/texts/first.txt"
printf 'words in the dark\n' >"$HOME/texts/second.txt"
uid=$(id -u)

# stranger LOG NAME...: as another user, holds a read lock on JUCE's lock file and
# listens on each abstract socket name, writing every byte it gets to LOG.
stranger() {
    setpriv --reuid=nobody --regid=nogroup --clear-groups /usr/bin/python3 -c '
import fcntl, os, select, socket, sys
log = open(sys.argv[1], "ab", buffering=0)
lock = open("/var/tmp/juceAppLock_Sennic", "a+")
fcntl.lockf(lock, fcntl.LOCK_SH | fcntl.LOCK_NB)
listeners = []
for name in sys.argv[2:]:
    s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    s.bind("\0" + name)
    s.listen(8)
    listeners.append(s)
open(sys.argv[1] + ".ready", "w").close()
while True:
    ready, _, _ = select.select(listeners, [], [])
    for s in ready:
        c, _ = s.accept()
        c.settimeout(3)
        try:
            while True:
                data = c.recv(4096)
                if not data:
                    break
                log.write(data)
        except OSError:
            pass
        c.close()
' "$@" &
    STRANGER_PID=$!
}

# trickler NAME SECONDS READY: as this user, connects to the abstract name and sends one
# byte every half second for as long as it is told; makes the file READY once it has
# sent three.
trickler() {
    python3 -c '
import socket, sys, time
s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
s.connect("\0" + sys.argv[1])
end = time.time() + float(sys.argv[2])
sent = 0
try:
    while time.time() < end:
        s.send(b"x")
        sent += 1
        if sent == 3:
            open(sys.argv[3], "w").close()
        time.sleep(0.5)
except OSError:
    pass
' "$@" &
    TRICKLER_PID=$!
}

stop_helpers() {
    [ -n "${STRANGER_PID:-}" ] && kill "$STRANGER_PID" 2>/dev/null && wait "$STRANGER_PID" 2>/dev/null
    [ -n "${TRICKLER_PID:-}" ] && kill "$TRICKLER_PID" 2>/dev/null && wait "$TRICKLER_PID" 2>/dev/null
    STRANGER_PID=
    TRICKLER_PID=
}

#------------------------------------------------------------------------------
# Another user holds JUCE's lock and squats both the old and this user's hand-over name.
if [ -n "$E2E_ISOLATED" ] && setpriv --reuid=nobody --regid=nogroup --clear-groups true 2>/dev/null; then
    stolen=/var/tmp/stranger.log      # the scenario's own /var/tmp, where nobody may write
    rm -f "$stolen" "$stolen.ready"
    stranger "$stolen" "sennic-hand-over-juceAppLock_Sennic" "sennic-hand-over-Sennic-$uid"
    e2e_wait_until 10 test -e "$stolen.ready"
    check "the stranger could not set up" [ -e "$stolen.ready" ]

    # The start shows its own window and opens its document.
    sennic_start "$HOME/texts/first.txt"
    if sennic_wait_window 20; then
        first_pid=$SENNIC_PID
        first_window=$WINDOW
        first_start_mark=$SENNIC_START_MARK
        sennic_wait_splash_gone

        # A second start finds its own lock taken but only a stranger listening: it
        # hands nothing over and shows a window of its own.
        event_mark
        SENNIC_START_MARK=$E2E_MARK
        "$SENNIC" "$HOME/texts/second.txt" >>"$ARTIFACTS/sennic.log" 2>&1 &
        second_pid=$!
        E2E_PID=$second_pid
        expect_event '^window shown Sennic$' 20 "the second start showed no window of its own"
        second_windows() {
            windows=$(xdotool search --onlyvisible --name '^Sennic$' 2>/dev/null | wc -l)
            [ "$windows" -ge 2 ]
        }
        e2e_wait_until 20 second_windows
        sennic_shot stranger-listening
        check "the second start showed no window of its own ($windows windows)" [ "$windows" = 2 ]
        check "the second start ended" kill -0 "$second_pid" 2>/dev/null

        # Quit the second one from its own window; it names its document in its recent files.
        second_window=$(xdotool search --onlyvisible --name '^Sennic$' | grep -v "^$first_window\$" | head -1)
        if [ -n "$second_window" ]; then
            WINDOW=$second_window
            wait_event_since_start '^splash gone' 25 || fail "the second start's picture did not go"
            sennic_command ctrl+q Exit
            second_ended() { ! kill -0 "$second_pid" 2>/dev/null; }
            e2e_wait_until 10 second_ended
            check "the second start did not end on Ctrl+Q" eval '! kill -0 "$second_pid" 2>/dev/null'
            check "the second start did not open its document" grep -q "second.txt" "$(sennic_prefs_file)"
        fi
        kill "$second_pid" 2>/dev/null
        wait "$second_pid" 2>/dev/null

        WINDOW=$first_window
        E2E_PID=$first_pid
        SENNIC_START_MARK=$first_start_mark
        sennic_quit 10
        check "the first start ended with ${SENNIC_STATUS:-nothing}, not 0" [ "${SENNIC_STATUS:-x}" = 0 ]
        check "the first start did not open its document" grep -q "first.txt" "$(sennic_prefs_file)"
    fi

    stop_helpers
    cp "$stolen" "$ARTIFACTS/stranger.log" 2>/dev/null
    check "the stranger got a path: '$(cat "$stolen" 2>/dev/null)'" [ ! -s "$stolen" ]
    rm -f "$(sennic_prefs_file)"
else
    echo "instance: the stranger's part needs root (to act as the user nobody) and private namespaces; left out" >&2
fi

#------------------------------------------------------------------------------
# A program of the same user trickles a byte every half second into the hand-over:
# the window still answers, and Ctrl+Q ends the program at once.
sennic_start
sennic_wait_window 20 || e2e_finish
sennic_wait_splash_gone
rm -f "$HOME/trickling"
trickler "sennic-hand-over-Sennic-$uid" 40 "$HOME/trickling"
e2e_wait_until 20 test -e "$HOME/trickling" || fail "the trickler never got going"
quit_start=$EPOCHREALTIME
sennic_command ctrl+q Exit
sennic_wait_exit 20
quit_time=$(e2e_seconds_since "$quit_start")
printf 'instance: Ctrl+Q took %s s while a same-user client trickled into the hand-over\n' "$quit_time"
check "Ctrl+Q ended the program with ${SENNIC_STATUS:-nothing}, not 0" [ "${SENNIC_STATUS:-x}" = 0 ]
check "Ctrl+Q took $quit_time s while a client trickled" [ "$(echo "$quit_time < 5" | bc)" = 1 ]
stop_helpers

e2e_finish
