#!/usr/bin/env bash
# Runs a Windows program of the cross-build under Wine: ctest's emulator for the Windows
# build (scripts/build-windows.sh). A test program asked only for its list of tests
# (--gtest_list_tests, ctest's discovery before the tests run) is asked again, twice at
# most, when Wine ends it with nothing listed and an error: on a loaded machine Wine has
# been seen to end such a start at once with code 66 and no output. Listing changes
# nothing, so asking again hides no fault of a test; a test's own run is never repeated.
set -u

listing=0
for arg in "$@"; do
    [ "$arg" = "--gtest_list_tests" ] && listing=1
done

if [ "$listing" = "0" ]; then
    exec wine "$@"
fi

for attempt in 1 2 3; do
    output=$(wine "$@")
    status=$?
    if [ "$status" -eq 0 ] || [ -n "$output" ] || [ "$attempt" -eq 3 ]; then
        printf '%s\n' "$output"
        exit "$status"
    fi
    echo "wine-exec.sh: listing the tests of $1 ended with code $status and no output (attempt $attempt); once more" >&2
done
