#!/usr/bin/env bash
# One instance per user and runtime folder, and a hand-over that no one else can take
# or stall: two sessions of the user (each with a runtime folder of its own) run a
# program each, and a start in either hands its file to the program whose lock
# it found; another user who holds JUCE's machine-wide lock and listens on the
# program's hand-over name neither stops the program from starting nor gets a path
# from it; a second start that finds only a stranger listening shows its own window; a
# program of the same user that trickles bytes into the hand-over does not hold Ctrl+Q up.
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

# trickler ADDRESS SECONDS READY: as this user, connects to a hand-over address (a
# socket file, or "@" and an abstract name, as the program's "hand-over listening"
# event gives it) and sends one byte every half second for as long as it is told;
# makes the file READY once it has sent three.
trickler() {
    python3 -c '
import socket, sys, time
s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
address = sys.argv[1]
s.connect("\0" + address[1:] if address.startswith("@") else address)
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

# abstract_hand_over_name FOLDER: the abstract name a program whose lock is in FOLDER
# listens on when the folder's path is too long for a socket file there: 64-bit FNV-1a
# of the folder's path, then of its device and inode numbers (app/outside/InstanceHandOver.cpp).
abstract_hand_over_name() {
    python3 -c '
import os, struct, sys
folder = sys.argv[1]
h = 14695981039346656037
info = os.stat(folder)
for b in folder.encode() + struct.pack("<QQ", info.st_dev, info.st_ino):
    h = ((h ^ b) * 1099511628211) % (1 << 64)
print("sennic-hand-over-Sennic-%d-%016x" % (os.geteuid(), h))
' "$1"
}

# seen_event_of PID PATTERN: the program PID wrote an event that matches PATTERN.
seen_event_of() {
    local kept=$E2E_PID found
    E2E_PID=$1
    found=$(e2e_find_event 0 "$2")
    E2E_PID=$kept
    [ -n "$found" ]
}

stop_helpers() {
    [ -n "${STRANGER_PID:-}" ] && kill "$STRANGER_PID" 2>/dev/null && wait "$STRANGER_PID" 2>/dev/null
    [ -n "${TRICKLER_PID:-}" ] && kill "$TRICKLER_PID" 2>/dev/null && wait "$TRICKLER_PID" 2>/dev/null
    [ -n "${SESSION_B_PID:-}" ] && kill "$SESSION_B_PID" 2>/dev/null && wait "$SESSION_B_PID" 2>/dev/null
    STRANGER_PID=
    TRICKLER_PID=
    SESSION_B_PID=
}
trap 'stop_helpers; e2e_cleanup' EXIT

#------------------------------------------------------------------------------
# Two sessions of this user in one network namespace, each with a runtime folder of
# its own (on one display here: a second X server inside the scenario's network
# namespace would take the first one's socket file in /tmp); session B's folder is so
# deep that its hand-over cannot be a socket file (an abstract name then). Each program
# listens beside its own lock, and a start hands its file to the program whose lock it
# found, never to the other.
two_sessions() {
    local run_a run_b_parent run_b a_pid b_pid start_pid status
    run_a=$(mktemp -d /var/tmp/sennic-e2e-session-a.XXXXXX)
    run_b_parent=$(mktemp -d /var/tmp/sennic-e2e-session-b.XXXXXX)
    run_b=$run_b_parent/$(printf 'deep-%.0s' $(seq 20))
    mkdir -m 700 "$run_b"
    printf 'rain on the window\n' >"$HOME/texts/for-a.txt"
    printf 'words in the dark\n' >"$HOME/texts/for-b.txt"

    # A with folder A.
    XDG_RUNTIME_DIR=$run_a sennic_start
    sennic_wait_window 20 || return 1
    a_pid=$SENNIC_PID
    check "A does not listen beside its lock ($(last_event '^hand-over'))" \
        seen_event_of "$a_pid" "^hand-over listening $(e2e_literal "$run_a/Sennic.hand-over")\$"

    # B with folder B: it takes its own lock and listens too.
    XDG_RUNTIME_DIR=$run_b "$SENNIC" >>"$ARTIFACTS/sennic-b.log" 2>&1 &
    b_pid=$!
    SESSION_B_PID=$b_pid
    e2e_wait_until 20 seen_event_of "$b_pid" '^window shown Sennic$' || { fail "B showed no window"; e2e_report "B showed no window"; return 1; }
    check "B does not listen on its own abstract name ($(E2E_PID=$b_pid last_event '^hand-over'))" \
        seen_event_of "$b_pid" "^hand-over listening @$(abstract_hand_over_name "$run_b")\$"

    # A start in each session, B's first: each file opens in its session's program.
    for session in b a; do
        if [ $session = b ]; then
            XDG_RUNTIME_DIR=$run_b "$SENNIC" "$HOME/texts/for-b.txt" >>"$ARTIFACTS/second-start.log" 2>&1 &
        else
            XDG_RUNTIME_DIR=$run_a "$SENNIC" "$HOME/texts/for-a.txt" >>"$ARTIFACTS/second-start.log" 2>&1 &
        fi
        start_pid=$!
        e2e_wait_until 20 eval '! kill -0 "$start_pid" 2>/dev/null' || kill "$start_pid" 2>/dev/null
        wait "$start_pid"
        status=$?
        check "the start in session $session ended with $status, not 0" [ "$status" = 0 ]
        check "the start in session $session handed nothing over" seen_event_of "$start_pid" '^handed-over '
        check "the start in session $session showed a window" eval '! seen_event_of "$start_pid" "^window shown"'
    done

    e2e_wait_until 20 seen_event_of "$b_pid" "^document opened $(e2e_literal "$HOME/texts/for-b.txt")\$"
    e2e_wait_until 20 seen_event_of "$a_pid" "^document opened $(e2e_literal "$HOME/texts/for-a.txt")\$"
    check "B did not open the file of a start in its session" \
        seen_event_of "$b_pid" "^document opened $(e2e_literal "$HOME/texts/for-b.txt")\$"
    check "A did not open the file of a start in its session" \
        seen_event_of "$a_pid" "^document opened $(e2e_literal "$HOME/texts/for-a.txt")\$"
    check "A opened the file of a start in session B" eval '! seen_event_of "$a_pid" "^document opened .*for-b"'
    check "B opened the file of a start in session A" eval '! seen_event_of "$b_pid" "^document opened .*for-a"'
    sennic_shot two-sessions

    # B ends by a signal; A quits with Ctrl+Q and removes its socket file.
    kill "$b_pid" 2>/dev/null
    wait "$b_pid" 2>/dev/null
    SESSION_B_PID=
    # (a key while A's start-up picture shows would only dismiss the picture)
    sennic_wait_splash_gone
    sennic_quit 10
    check "A left its socket file behind" [ ! -e "$run_a/Sennic.hand-over" ]
    stop_helpers
    rm -rf "$run_a" "$run_b_parent"
    rm -f "$(sennic_prefs_file)"
}

E2E_RUNTIME_DIR=${XDG_RUNTIME_DIR:-}
two_sessions
sennic_stop

#------------------------------------------------------------------------------
# Another user holds JUCE's lock and squats the hand-over's abstract name, which the
# program takes when its runtime folder is too deep for a socket file there (a socket
# file in the private folder no one else can take).
if [ -n "$E2E_ISOLATED" ] && setpriv --reuid=nobody --regid=nogroup --clear-groups true 2>/dev/null; then
    stolen=/var/tmp/stranger.log      # the scenario's own /var/tmp, where nobody may write
    rm -f "$stolen" "$stolen.ready"
    deep_run=$(mktemp -d /var/tmp/sennic-e2e-deep.XXXXXX)/$(printf 'deep-%.0s' $(seq 20))
    mkdir -m 700 "$deep_run"
    export XDG_RUNTIME_DIR=$deep_run
    squatted=$(abstract_hand_over_name "$deep_run")
    stranger "$stolen" "sennic-hand-over-juceAppLock_Sennic" "sennic-hand-over-Sennic-$uid" "$squatted"
    e2e_wait_until 10 test -e "$stolen.ready"
    check "the stranger could not set up" [ -e "$stolen.ready" ]

    # The start shows its own window and opens its document; it says it cannot listen.
    sennic_start "$HOME/texts/first.txt"
    if sennic_wait_window 20; then
        check "the first start did not note that its hand-over's name was taken ($(last_event '^hand-over'))" \
            seen_event_of "$SENNIC_PID" "^hand-over off $(e2e_literal "@$squatted: ")"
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
    rm -rf "$(dirname "$deep_run")"
    export XDG_RUNTIME_DIR=$E2E_RUNTIME_DIR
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
listening=$(last_event '^hand-over listening ')
check "the program does not listen for later starts ($(last_event '^hand-over'))" [ -n "$listening" ]
trickler "${listening#hand-over listening }" 40 "$HOME/trickling"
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
