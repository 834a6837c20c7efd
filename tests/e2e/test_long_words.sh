#!/usr/bin/env bash
# Words longer than 65,535 characters in the real window.
#  1. A document whose first idea holds two words of 40,000 letters is opened with
#     File > Open; the two are joined into one of 80,000 letters by BackSpace, with real
#     keys. The pane's whole text, copied, is that word; Ctrl+S saves it, and the saved
#     file holds it.
#  2. Documents holding a word of 65,536 letters and fifteen words of 100,000 letters on
#     one line are opened with the mouse pointer already over the first idea pane as the
#     window appears; the pointer moves and the wheel turns over the pane, and Ctrl+Q
#     ends the program without asking about unsaved changes (nothing was changed).
# Usage: test_long_words.sh <path-to-sennic> <artifact-dir>   (DISPLAY must be set)
set -u
source "$(dirname "$0")/lib.sh"
e2e_setup long-words "$@"

IDEA1="24 48 216 136"       # design bounds of the first idea pane

# make_document FILE PYTHON-EXPRESSION: a stored document whose first idea is the
# expression's value.
make_document() {
    python3 - "$1" "$2" "$SENNIC_PREFIX" <<'PY'
import base64, sys
idea = eval (sys.argv[2])
text = ('<?xml version="1.0" encoding="UTF-8"?>\n<sennic>\n'
        '  <text id="1" data="%s"></text>\n  <text id="2" data=""></text>\n  <text id="3" data=""></text>\n'
        '  <editor data=""></editor>\n</sennic>\n') % idea
payload = base64.urlsafe_b64encode (text.encode ('utf-8')).decode ('ascii').rstrip ('=')
open (sys.argv[1], 'w').write (sys.argv[3] + payload)
PY
}

# idea_is FILE PYTHON-EXPRESSION: the first idea of a stored document is the expression's value.
idea_is() {
    sennic_decode_stored "$1" | python3 -c '
import re, sys
text = sys.stdin.read()
found = re.search (r"<text id=\"1\" data=\"([^\"]*)\"", text)
sys.exit (0 if found and found.group (1) == eval (sys.argv[1]) else 1)' "$2"
}

# pane_centre X Y W H: the screen point of the centre of design bounds, as "X Y".
pane_centre() {
    local x y
    x=$(echo "$DOC_X + ($1 + $3 / 2) * $DOC_SX" | bc -l)
    y=$(echo "$DOC_Y + ($2 + $4 / 2) * $DOC_SY" | bc -l)
    echo "${x%.*} ${y%.*}"
}

#------------------------------------------------------------------------------
# 1. Two words of 40,000 letters joined by BackSpace, copied and saved.
doc=$HOME/joined.sennic
make_document "$doc" '"a" * 40000 + " " + "b" * 40000'

sennic_start_ready || e2e_finish
sennic_command ctrl+o "Open..." || e2e_finish
sennic_choose_file "$SENNIC_OPEN_TITLE" "$doc" || { fail "no chooser to open the document"; e2e_finish; }
expect_event "^document opened $(e2e_literal "$doc")\$" 30 "File > Open did not open the document" || e2e_finish

# The caret goes just after the space: Ctrl+Home, then Ctrl+Right, which looks at most
# 512 characters ahead: 78 of them go 39,936 letters on, the 79th past the space.
sennic_click_pane TextEditor1 $IDEA1 || e2e_finish
xdotool key --delay 20 ctrl+Home
xdotool key --delay 5 --repeat 79 ctrl+Right
xdotool key --delay 20 BackSpace
copied=$(sennic_copy_pane TextEditor1 $IDEA1)
check "the pane's text, copied, is not the word of 80,000 letters (${#copied} characters)" \
    [ "$copied" = "$(python3 -c 'print ("a" * 40000 + "b" * 40000, end="")')" ]

sennic_command ctrl+s Save || e2e_finish
expect_event "^document saved $(e2e_literal "$doc")\$" 30 "Ctrl+S did not save the document"
check "the saved file does not hold the word of 80,000 letters" idea_is "$doc" '"a" * 40000 + "b" * 40000'
sennic_shot joined

# Where the first idea pane of a document stands on the screen (the window comes back
# at the same place and size on this bare server).
read -r pane_x pane_y < <(pane_centre $IDEA1)
first_geometry="$WIN_X $WIN_Y $WIN_W $WIN_H"

sennic_quit 20
check "Ctrl+Q after saving ended the program with ${SENNIC_STATUS:-nothing}, not 0" [ "${SENNIC_STATUS:-x}" = 0 ]

#------------------------------------------------------------------------------
# 2. Long-word documents opened under the pointer are unchanged.
opened_unchanged() {
    local name=$1 expression=$2
    local file=$HOME/$name.sennic
    make_document "$file" "$expression"

    xdotool mousemove "$pane_x" "$pane_y"
    sennic_start "$file"
    sennic_wait_window 30 || return 1
    [ "$WIN_X $WIN_Y $WIN_W $WIN_H" = "$first_geometry" ] \
        || echo "$E2E_NAME: the window came at $WIN_X $WIN_Y $WIN_W $WIN_H, not $first_geometry" >&2
    wait_event_since_start "^document opened $(e2e_literal "$file")\$" 30 || { fail "$name: not opened"; return 1; }
    sennic_wait_splash_gone 30 || return 1
    sennic_locate_document || return 1

    # The pointer moves over the pane, and the wheel scrolls it down and up.
    xdotool mousemove_relative -- 5 5 mousemove_relative -- -10 3 click 5 click 5 click 4
    sennic_shot "$name"

    sennic_command ctrl+q Exit || return 1
    expect_event '^(quit|window shown You have unsaved changes\.)$' 20 "$name: Ctrl+Q did nothing" || return 1
    if [ "$E2E_EVENT" != quit ]; then
        fail "$name: Ctrl+Q asked about unsaved changes of a document that was only opened"
        e2e_report "$name: unsaved changes"
        return 1
    fi
    sennic_wait_exit 20
    check "$name: Ctrl+Q ended the program with ${SENNIC_STATUS:-nothing}, not 0" [ "${SENNIC_STATUS:-x}" = 0 ]
}

opened_unchanged word-65536 '"w" * 65536'
sennic_stop
opened_unchanged words-15x100000 '" ".join (chr (97 + i) * 100000 for i in range (15))'
sennic_stop

e2e_finish
