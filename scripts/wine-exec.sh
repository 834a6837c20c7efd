#!/usr/bin/env bash
# Runs a Windows program of the cross-build under Wine: ctest's emulator for the Windows
# build (scripts/build-windows.sh). On a loaded machine Wine has been seen to end a start
# at once, with code 66 or another error and no output at all, before the program ran. A
# start that ends with an error and printed nothing is made again, twice at most: every
# test program prints before it runs a test (and lists its tests on its first line), so
# no test that ran is ever run twice, and a test's own failure is never hidden.
set -u

for attempt in 1 2 3; do
    output=$(wine "$@")
    status=$?
    if [ "$status" -eq 0 ] || [ -n "$output" ] || [ "$attempt" -eq 3 ]; then
        printf '%s\n' "$output"
        exit "$status"
    fi
    echo "wine-exec.sh: $1 ended with code $status and no output (attempt $attempt); once more" >&2
done
