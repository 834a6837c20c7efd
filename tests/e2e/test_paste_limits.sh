#!/usr/bin/env bash
# Pastes larger than the rule box and the cut-up pane take, with real keys and the
# program's address space capped at 1 GB: xclip holds 15 MB of words on the clipboard;
# Ctrl+V in the rule box and then in the cut-up pane each bring the box "Paste not
# taken" at once, the program stays up, and the rule box still holds its rule.
# Usage: test_paste_limits.sh <path-to-sennic> <artifact-dir>   (DISPLAY must be set)
set -u
source "$(dirname "$0")/lib.sh"
e2e_setup paste-limits "$@"

python3 - "$HOME/words.txt" <<'PY'
import sys
words = "rain falls on the town tonight and I remember how we danced ".encode()
open (sys.argv[1], "wb").write (words * (15 * 1024 * 1024 // len (words)))
PY

# (xclip starts before the cap, which is the program's)
e2e_clipboard_hold "$HOME/words.txt" || e2e_finish

ulimit -v 1048576 || { fail "the address space cannot be capped here"; e2e_finish; }
sennic_start_ready || e2e_finish

# paste_refused WHERE PANE X Y W H: Ctrl+V in that pane brings "Paste not taken", which
# Return closes, and the program stays up.
paste_refused() {
    local where=$1
    shift
    sennic_click_pane "$@" || e2e_finish
    xdotool key ctrl+v
    if sennic_expect_dialog "Paste not taken" 60; then
        sennic_shot "${where// /-}-refused"
        sennic_dialog_key Return
        wait_window_gone "$DIALOG" 20 || fail "the box did not go"
    fi
    check "the program ended after the paste into the $where" sennic_running
}

paste_refused "rule box" rulecombobox 280 210 490 24
paste_refused "cut-up pane" LyricsTextEditor 448 24 352 176
e2e_clipboard_release

sennic_click_pane rulecombobox 280 210 490 24 || e2e_finish
rule=$(sennic_copy_focused)
[ "$rule" = "4 4 4 4" ] || fail "the rule box holds '$(printf '%s' "$rule" | head -c 80)' instead of its rule"

sennic_quit 20
e2e_finish
