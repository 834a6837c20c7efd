#!/usr/bin/env bash
# A large copy asked for by a program that names a window not its own as the requestor,
# with real keys and clicks. On an X server that takes at most 4 MB in one request
# (Xvfb started with -maxbigreqsize 1: tests/e2e/CMakeLists.txt gives scripts/with-xvfb.sh
# SENNIC_XVFB_ARGS for this scenario; a server without BIG-REQUESTS takes 256 KB), a
# 5 MB text in an idea pane goes to other programs in parts. After
# Ctrl+A Ctrl+C, another program (tools/selection_requestor.c) asks for it into a
# property of the program's main window, of the root window and of its message window
# (the clipboard's owner): each request is refused, and right after each the window
# takes a click and a key. A program asking into a window of its own still gets the
# copy whole, in parts, as does xclip; after the last request a paste that another
# program hands over in parts still arrives, and Ctrl+Q runs Exit. How long the window
# took to answer the click and key after each request is printed.
# Usage: test_copy_foreign_requestor.sh <path-to-sennic> <artifact-dir>   (DISPLAY must be set,
# to a server with a small request limit: SENNIC_XVFB_ARGS="-maxbigreqsize 1" scripts/with-xvfb.sh ...)
set -u
source "$(dirname "$0")/lib.sh"
e2e_setup copy-foreign-requestor "$@"

REQUESTOR=${SENNIC_E2E_SELECTION_REQUESTOR:-$(dirname "$SENNIC")/tests/e2e/selection_requestor}
[ -x "$REQUESTOR" ] || { fail "no selection_requestor at '$REQUESTOR'"; e2e_finish; }

PARTS_TEXT="handed over in parts"
PARTS_HEX=$(printf '%s' "$PARTS_TEXT" | od -An -tx1 | tr -d ' \n')

# short lines of common words without blank lines, so that the import keeps every byte
lyrics=$HOME/lyrics.txt
e2e_make_lines "$lyrics" 5000000 5

# named_in_request WHAT WINDOW: another program asks for the copy into a property of
# WINDOW. The request must be refused, and right after it the window must still take a
# click (on the File menu) and a key (Escape, which closes the menu).
named_in_request() {
    local what=$1 window=$2 answer start
    answer=$("$REQUESTOR" "$window" --seconds 20)
    [ "$answer" = refused ] || fail "$what: a request naming it was answered '$answer'"

    start=$EPOCHREALTIME
    sennic_menu 0 || return 1
    sennic_menu_keys Escape || return 1
    echo "copy-foreign-requestor: $what: named in a request; a click and a key taken $(e2e_seconds_since "$start") s after it"
}

sennic_copy_opened_text "$lyrics" || e2e_finish

named_in_request "the main window" "$WINDOW"
named_in_request "the root window" root

# Ordinary programs still get the copy whole, in parts.
answer=$(SELECTION_REQUESTOR_OUT=$HOME/taken.txt "$REQUESTOR" own --seconds 30)
case "$answer" in
    "parts $(wc -c <"$lyrics")") ;;
    whole*) fail "the copy went whole: this server takes it in one request (run under SENNIC_XVFB_ARGS=\"-maxbigreqsize 1\")" ;;
    *) fail "a requestor of its own window got '$answer' for $(wc -c <"$lyrics") bytes" ;;
esac
cmp -s "$HOME/taken.txt" "$lyrics" || fail "a requestor of its own window did not get the text byte for byte"
timeout 30 xclip -o -selection clipboard >"$HOME/copied.txt" 2>/dev/null
cmp -s "$HOME/copied.txt" "$lyrics" || fail "xclip -o read $(wc -c <"$HOME/copied.txt") bytes, not the copy"

# The message window receives the texts of pastes: one handed over in parts still
# arrives (it replaces the pane's selection).
named_in_request "the message window" owner
if e2e_owner_start incr --selections clipboard --data "$PARTS_HEX" --chunk 4; then
    event_mark
    from=$E2E_MARK
    sennic_key ctrl+v
    if expect_event '^paste TextEditor1$' 10 "Ctrl+V started no paste" &&
       expect_event "^paste taken ${#PARTS_TEXT}\$" 10 "the paste in parts was not taken"; then
        echo "copy-foreign-requestor: a paste in parts after the request took $(event_seconds '^paste TextEditor1$' '^paste taken' "$from") s"
    fi
    e2e_owner_stop
fi

sennic_command ctrl+q Exit
sennic_shot copy-foreign-requestor
sennic_stop
e2e_finish
