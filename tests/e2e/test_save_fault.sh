#!/usr/bin/env bash
# Saving under a file size limit (ulimit -f): the write past the limit fails, the program
# keeps running and says "could not be written", the old document stays byte for byte and
# the save leaves no temporary file. The same save removes the temporary file that an
# earlier save, cut short before this start, left in the folder, and nothing else.
# Usage: test_save_fault.sh <path-to-sennic> <artifact-dir>   (DISPLAY must be set)
set -u
source "$(dirname "$0")/lib.sh"
e2e_setup save-fault "$@"

LIMIT_KB=16

folder="$HOME/songs"
mkdir -p "$folder"
song="$folder/song.sennic"
printf '%s' "${SENNIC_PREFIX}PD94bWwgdmVyc2lvbj0iMS4wIiBlbmNvZGluZz0iVVRGLTgiPz4KPHNlbm5pYz4KICA8dGV4dCBpZD0iMSIgZGF0YT0idGhlIG9sZCBzb25nIj48L3RleHQ-CiAgPHRleHQgaWQ9IjIiIGRhdGE9IiI-PC90ZXh0PgogIDx0ZXh0IGlkPSIzIiBkYXRhPSIiPjwvdGV4dD4KICA8ZWRpdG9yIGRhdGE9IiI-PC9lZGl0b3I-Cjwvc2VubmljPgo" >"$song"     # a stored song: "the old song"
cp "$song" "$ARTIFACTS/song-before.sennic"

# A text several times the limit, opened from the command line (imported).
python3 - "$HOME/big.txt" <<'EOF'
import sys
verse = "the rain falls softly on the silver sea tonight\n" * 4 + "\n"
open(sys.argv[1], "w").write(verse * 400)
EOF

# What an earlier save cut short left, and files that only look alike.
old_leftover="$folder/.sennic-1a2b3c4d.tmp"
printf 'a part of a save' >"$old_leftover"
printf 'kept' >"$folder/notes.tmp"
printf 'kept' >"$folder/.sennic-notes.tmp"
touch -d '-1 hour' "$old_leftover" "$folder/notes.tmp" "$folder/.sennic-notes.tmp"

# The program under the limit; the scenario itself writes without one.
limited="$HOME/limited-sennic"
printf '#!/bin/sh\nulimit -f %s\nexec "%s" "$@"\n' "$LIMIT_KB" "$SENNIC" >"$limited"
chmod +x "$limited"
SENNIC=$limited

sennic_start "$HOME/big.txt"
sennic_wait_window 20 || e2e_finish
wait_event_since_start "^document opened $(e2e_literal "$HOME/big.txt")\$" 20 || { fail "big.txt was not opened"; e2e_finish; }
sennic_wait_splash_gone

# A leftover written after the start may belong to a save now running: it stays.
new_leftover="$folder/.sennic-4d5e6f.tmp"
printf 'a save running now' >"$new_leftover"

# Ctrl+S: the imported text asks for a file; choose song.sennic and overwrite it.
sennic_command ctrl+s Save
if sennic_choose_file "$SENNIC_SAVE_TITLE" "$song"; then
    if sennic_expect_dialog "$SENNIC_OVERWRITE_TITLE" 20; then
        sennic_answer "$SENNIC_OVERWRITE_TITLE" Return
    fi
else
    fail "no save chooser"
fi

if sennic_find_dialog "Error writing to file..." 20; then
    sennic_shot write-error
    sennic_answer "Error writing to file..." Return
    check "a save past the limit was reported as saved" eval '! seen_event "^document saved"'
else
    sennic_shot no-error-box
    fail "no 'Error writing to file...' box after a save past the file size limit"
fi

check "the program ended during the save (a fatal signal?)" sennic_running
check "song.sennic changed although the save failed" cmp -s "$song" "$ARTIFACTS/song-before.sennic"
check "the leftover of a save before the start is still there" [ ! -e "$old_leftover" ]
check "the leftover written after the start was removed" [ -f "$new_leftover" ]
check "notes.tmp was removed" [ -f "$folder/notes.tmp" ]
check "a file only named like a leftover was removed" [ -f "$folder/.sennic-notes.tmp" ]
temporaries=$(find "$folder" -name '.sennic-*.tmp' ! -name "$(basename "$new_leftover")" ! -name '.sennic-notes.tmp' | wc -l)
check "the failed save left $temporaries temporary file(s)" [ "$temporaries" -eq 0 ]
ls -la "$folder" >"$ARTIFACTS/folder.txt"

# Still in working order: Ctrl+Q ends it normally.
if sennic_running; then
    sennic_quit 10
    check "the program ended with code $SENNIC_STATUS" [ "$SENNIC_STATUS" = 0 ]
else
    wait "$SENNIC_PID" 2>/dev/null
    echo "the program ended with code $? during the save" >&2
    SENNIC_PID=
fi

e2e_finish
