#!/usr/bin/env bash
# Runs a Windows program of the cross-build under Wine: ctest's emulator for the Windows
# build (scripts/build-windows.sh). Its output goes on to ctest as it comes, so a program
# that ctest ends at its time bound leaves what it printed in the log.
#
# A start that Wine itself failed is made again, twice at most, and nothing else is. On a
# loaded machine Wine has been seen to end a start at once, with code 66 and no output,
# before the program ran: 66 is the low byte of STATUS_DLL_INIT_FAILED (0xC0000142),
# with which Wine's loader ends a process when a library fails to initialise, before the
# program's own code starts (with WINEDEBUG on, stderr says "err:module:LdrInitializeThunk
# ... failed to initialize, aborting"). A program that crashes ends otherwise: with the
# low byte of its exception (5 for an access violation, 3 for abort), and Wine's crash
# report on stdout. Every test program prints before it runs a test (and lists its tests
# on its first line), so code 66 with nothing on stdout means that no test ran: the start
# is made again. A program that printed anything, or ended with another code, ends the
# run with its own code, whatever it is.
set -u

# The Windows status that Wine's loader gives a start whose libraries failed to initialise.
startFailed=66

for attempt in 1 2 3; do
    # The first byte tells whether the program printed anything; everything, that byte
    # included, goes on at once. Status 10 from the reader: nothing came.
    wine "$@" | {
        LC_ALL=C IFS= read -r -d '' -n 1 first
        case $? in
            0) if [ -z "$first" ]; then printf '\0'; else printf '%s' "$first"; fi ;;
            *) [ -z "$first" ] && exit 10
               printf '%s' "$first" ;;
        esac
        exec cat
    }
    statuses=("${PIPESTATUS[@]}")
    status=${statuses[0]}

    if [ "$status" -ne "$startFailed" ] || [ "${statuses[1]}" -ne 10 ] || [ "$attempt" -eq 3 ]; then
        exit "$status"
    fi

    echo "wine-exec.sh: Wine could not start $1 (code $status, nothing printed; attempt $attempt); once more" >&2
done
