#!/usr/bin/env bash
# The start-up version check never holds the window, whatever the network does: a name
# server that never answers, a web server that takes the request and stays silent, one
# that trickles its answer. Each start measures how long the window takes to answer a
# click (the start-up picture goes) and that typed text reaches an idea pane while the
# check still hangs; a second start quits while it hangs.
# Runs in the scenario's own network, with its own resolv.conf and hosts file: it needs
# no real network and leaves the machine's alone.
# Usage: test_startup_network.sh <path-to-sennic> <artifact-dir>   (DISPLAY must be set)
set -u
source "$(dirname "$0")/lib.sh"
e2e_setup startup_network "$@"

if [ -z "$E2E_ISOLATED" ] || ! e2e_loopback_up; then
    echo "startup_network: needs a private network namespace with its loopback up; left out" >&2
    e2e_finish
fi

net=$(mktemp -d /var/tmp/sennic-e2e-net.XXXXXX)
chmod 755 "$net"

# serve KIND: a server on 127.0.0.1 in the background ($SERVER_PID); every request it
# takes is noted in $net/requests. dns: UDP port 53, never answers. silent: HTTP port 80,
# reads the request and never answers. trickle: HTTP port 80, answers 20 bytes every 0.1 s.
serve() {
    : >"$net/requests"
    python3 -c '
import socket, sys, time
kind, log = sys.argv[1], sys.argv[2]
def note(what):
    with open(log, "a") as f:
        f.write(what + "\n")
if kind == "dns":
    s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    s.bind(("127.0.0.1", 53))
    open(log + ".ready", "w").close()
    while True:
        s.recvfrom(4096)
        note("query")
s = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
s.bind(("127.0.0.1", 80))
s.listen(8)
open(log + ".ready", "w").close()
held = []
while True:
    c, _ = s.accept()
    held.append(c)
    c.settimeout(5)
    request = b""
    try:
        while b"\r\n\r\n" not in request:
            part = c.recv(4096)
            if not part:
                break
            request += part
    except OSError:
        pass
    note("request")
    if kind == "trickle":
        try:
            c.sendall(b"HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: 65536\r\n\r\n1.1.8")
            while True:
                c.sendall(b"x" * 20)
                time.sleep(0.1)
        except OSError:
            pass
' "$1" "$net/requests" >>"$ARTIFACTS/servers.log" 2>&1 &
    SERVER_PID=$!
    e2e_wait_until 10 test -e "$net/requests.ready" || fail "the $1 server did not start"
    rm -f "$net/requests.ready"
}

stop_server() {
    [ -n "${SERVER_PID:-}" ] && kill "$SERVER_PID" 2>/dev/null && wait "$SERVER_PID" 2>/dev/null
    SERVER_PID=
}

cleanup_network() {
    stop_server
    e2e_cleanup
}
trap cleanup_network EXIT

seconds_since() {
    e2e_seconds_since "$1"
}

# typed_text_back TEXT: the clipboard holds TEXT.
clipboard_is() {
    [ "$(sennic_clipboard)" = "$1" ]
}

# start_with_hanging_check NAME: one start while the server of the moment holds the check.
start_with_hanging_check() {
    local name=$1 start answered typed
    sennic_start
    sennic_wait_window 20 || return 1
    printf 'startup_network: %s: window after %s s\n' "$name" "$(seconds_since "$SENNIC_STARTED_AT")"

    # The check is under way once the server has the query or the request.
    e2e_wait_until 10 test -s "$net/requests"
    check "$name: the check never reached the server" [ -s "$net/requests" ]

    # A click on the window dismisses the start-up picture: the window answers input.
    # The picture comes on a timer after the window shows: the click waits for it.
    if ! wait_event_since_start '^splash shown$' 20; then
        fail "$name: the start-up picture never showed"
        e2e_report "$name: no start-up picture"
        return 1
    fi
    event_mark
    start=$EPOCHREALTIME
    xdotool mousemove "$((WIN_X + WIN_W / 2))" "$((WIN_Y + WIN_H / 2))" click 1
    expect_event '^splash gone' 20 "$name: the start-up picture did not go"
    answered=$(seconds_since "$start")
    printf 'startup_network: %s: the window answered a click after %s s (%s s after start)\n' \
           "$name" "$answered" "$(seconds_since "$SENNIC_STARTED_AT")"
    check "$name: the picture went by '${E2E_EVENT#splash gone }', not by the click, while the check hung" \
          [ "$E2E_EVENT" = "splash gone click" ]
    # By the program's own clock, the click took the picture away within its three seconds.
    local shown_for
    shown_for=$(event_seconds '^splash shown$' '^splash gone')
    printf 'startup_network: %s: the picture was up for %s s by the program'"'"'s clock\n' "$name" "$shown_for"
    check "$name: the picture stayed $shown_for s although clicked while the check hung" \
          [ "$(echo "${shown_for:-9} < 3" | bc)" = 1 ]

    # Typing reaches an idea pane.
    start=$EPOCHREALTIME
    sennic_locate_document && sennic_click_pane TextEditor1 24 48 216 136
    sennic_type "rain"
    xdotool key ctrl+a ctrl+c
    e2e_wait_until 10 clipboard_is "rain"
    typed=$(sennic_clipboard)
    printf 'startup_network: %s: typed text came back from the pane after %s s\n' "$name" "$(seconds_since "$start")"
    check "$name: typed text did not reach the idea pane ('$typed')" [ "$typed" = "rain" ]
    sennic_shot "$name"

    # The typed idea is unsaved: this start ends here.
    kill "$SENNIC_PID" 2>/dev/null
    sennic_wait_exit 10

    # Quitting while the check hangs neither waits for it nor crashes.
    : >"$net/requests"
    sennic_start
    sennic_wait_window 20 || return 1
    e2e_wait_until 10 test -s "$net/requests"
    if wait_event_since_start '^splash shown$' 20; then
        # (looked for from "splash shown": its time may have run out before the click)
        sennic_click $((WIN_W / 2)) $((WIN_H / 2))
        expect_event '^splash gone' 20 "$name: the second start's picture did not go"
    fi
    start=$EPOCHREALTIME
    sennic_command ctrl+q Exit
    sennic_wait_exit 20
    printf 'startup_network: %s: Ctrl+Q ended the program after %s s, %s s after start\n' \
           "$name" "$(seconds_since "$start")" "$(seconds_since "$SENNIC_STARTED_AT")"
    check "$name: the program ended with ${SENNIC_STATUS:-nothing}, not 0" [ "${SENNIC_STATUS:-x}" = 0 ]
}

#------------------------------------------------------------------------------
# A name server that never answers.
printf 'nameserver 127.0.0.1\n' >"$net/resolv.conf"
mount --bind "$net/resolv.conf" /etc/resolv.conf || { fail "could not put a resolv.conf of its own in place"; e2e_finish; }
serve dns
start_with_hanging_check silent-dns
stop_server

#------------------------------------------------------------------------------
# The maker's host is this machine, where a web server takes the request.
printf '127.0.0.1 localhost sennic.example\n' >"$net/hosts"
mount --bind "$net/hosts" /etc/hosts || { fail "could not put a hosts file of its own in place"; e2e_finish; }

serve silent
start_with_hanging_check silent-http
stop_server

serve trickle
start_with_hanging_check trickling-http
stop_server

e2e_finish
