#!/usr/bin/env bash
# Tests the Windows build (scripts/build-windows.sh) under Wine, in a fresh Wine prefix,
# a temporary HOME and a private X server:
#   1. the runtime, engine and Windows platform unit tests as Windows executables
#      (ctest, with Wine as the cross-compiling emulator);
#   2. sennic.exe starts, shows its window "Sennic" and quits cleanly on Ctrl+Q;
#   3. a .sennic file written by the Windows build reads back identically in the Linux
#      build and the other way round (the Linux tool comes from the Linux build dir).
# Usage: test-windows.sh [ARTIFACT_DIR]   (screenshots and logs; default build-windows/wine-artifacts)
# Environment: SENNIC_WINDOWS_BUILD_DIR (default build-windows), SENNIC_BUILD_DIR (the Linux
# build, default build).
set -uo pipefail
cd "$(dirname "$0")/.."
root=$PWD

if [ -z "${SENNIC_TEST_WINDOWS_IN_XVFB:-}" ]; then
    export SENNIC_TEST_WINDOWS_IN_XVFB=1
    exec "$root/scripts/with-xvfb.sh" bash "$root/scripts/test-windows.sh" "$@"
fi

# No Wine program may wait for input.
exec </dev/null

build_dir=$root/${SENNIC_WINDOWS_BUILD_DIR:-build-windows}
linux_build_dir=$root/${SENNIC_BUILD_DIR:-build}
artifacts=$(realpath -m "${1:-$build_dir/wine-artifacts}")
mkdir -p "$artifacts"

passed=0
failed=0
pass () { passed=$((passed + 1)); echo "PASS: $*"; }
fail () { failed=$((failed + 1)); echo "FAIL: $*"; }
log () { echo "test-windows: $*"; }

if [ ! -f "$build_dir/sennic.exe" ]; then
    log "no $build_dir/sennic.exe: run scripts/build-windows.sh first"
    exit 1
fi

#==============================================================================
# A fresh prefix and HOME for every run: Wine links the prefix's Documents folder to
# HOME, so nothing reaches the real home folder. Managed=N keeps Wine's windows away
# from a window manager, without which they would take tens of seconds to close.
work=$(mktemp -d /tmp/sennic-wine.XXXXXX)
export HOME=$work/home
export WINEPREFIX=$work/prefix
export WINEARCH=win64
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
unset XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME XDG_DOCUMENTS_DIR
mkdir -p "$HOME" "$WINEPREFIX"

cleanup ()
{
    exec 9>&-
    wineserver -k >/dev/null 2>&1
    rm -rf "$work"
}
trap cleanup EXIT

started=$SECONDS
# One persistent server for the whole run, so each Wine process starts in milliseconds.
wineserver -p
wine wineboot -i >"$artifacts/wineboot.log" 2>&1
wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f >>"$artifacts/wineboot.log" 2>&1
# Wine's desktop process (explorer.exe, which also serves the clipboard) leaves a few
# seconds after the last program; without it every clipboard call waits 10 s or more.
# An idle cmd.exe reading from a pipe that stays open keeps it there for the whole run.
mkfifo "$work/keep-desktop"
wine cmd.exe <"$work/keep-desktop" >/dev/null 2>&1 &
exec 9>"$work/keep-desktop"
log "Wine prefix ready in $((SECONDS - started)) s"

# A Windows path for a Unix path (drive Z: is the Unix root in a new prefix).
winpath () { local p=$1; echo "Z:${p//\//\\}"; }

#==============================================================================
log "unit tests under Wine"
if ctest --test-dir "$build_dir" -L '^(runtime|engine|windows)$' --output-on-failure \
         --parallel "$(nproc)" --timeout 300 >"$artifacts/ctest.log" 2>&1; then
    pass "unit tests ($(grep -Eo '[0-9]+ tests? failed out of [0-9]+' "$artifacts/ctest.log" | tail -n 1))"
else
    cat "$artifacts/ctest.log"
    fail "unit tests"
fi
grep -E 'tests passed|tests failed|Total Test time' "$artifacts/ctest.log"

#==============================================================================
log "document carried between the Linux and the Windows build"
windows_tool=$build_dir/tests/windows/sennic_document_roundtrip.exe
linux_tool=$linux_build_dir/tests/windows/sennic_document_roundtrip

# The Linux tool comes from the Linux build when that has it; otherwise from a small
# Linux build of its own beside the Windows one (JUCE and the libraries, no tests).
if [ ! -x "$linux_tool" ] && [ -f "$linux_build_dir/build.ninja" ] \
     && ninja -C "$linux_build_dir" -t query sennic_document_roundtrip >/dev/null 2>&1; then
    cmake --build "$linux_build_dir" --target sennic_document_roundtrip >"$artifacts/linux-tool-build.log" 2>&1
fi
if [ ! -x "$linux_tool" ]; then
    tool_dir=$build_dir/linux-tool
    linux_tool=$tool_dir/build/tests/windows/sennic_document_roundtrip
    mkdir -p "$tool_dir/src"
    cat >"$tool_dir/src/CMakeLists.txt" <<CMAKE
cmake_minimum_required (VERSION 3.22)
project (SennicLinuxRoundTrip C CXX)
add_subdirectory ("$root" project)
add_subdirectory ("$root/tests/windows" roundtrip)
CMAKE
    log "building the Linux round-trip tool in $tool_dir"
    { cmake -S "$tool_dir/src" -B "$tool_dir/build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
            -DSENNIC_BUILD_TESTS=OFF -DSENNIC_BUILD_BENCH=OFF \
      && cmake --build "$tool_dir/build" --parallel "$(nproc)" --target sennic_document_roundtrip; } \
        >"$artifacts/linux-tool-build.log" 2>&1
fi

roundtrip ()
{
    local dir=$work/documents
    mkdir -p "$dir"
    [ -f "$windows_tool" ] || { echo "missing $windows_tool"; return 1; }
    [ -x "$linux_tool" ] || { echo "no Linux build of the tool (see $artifacts/linux-tool-build.log)"; return 1; }

    wine "$windows_tool" write "$(winpath "$dir/windows.sennic")" || { echo "the Windows build could not write"; return 1; }
    "$linux_tool" write "$dir/linux.sennic" || { echo "the Linux build could not write"; return 1; }
    cp "$dir/windows.sennic" "$artifacts/written-by-windows.sennic"

    cmp "$dir/windows.sennic" "$dir/linux.sennic" || { echo "the two builds store different bytes"; return 1; }
    "$linux_tool" read "$dir/windows.sennic" || { echo "Linux misread the Windows file"; return 1; }
    wine "$windows_tool" read "$(winpath "$dir/linux.sennic")" || { echo "Windows misread the Linux file"; return 1; }

    "$linux_tool" dump "$dir/windows.sennic" "$dir/windows-read-by-linux.txt"
    wine "$windows_tool" dump "$(winpath "$dir/linux.sennic")" "$(winpath "$dir/linux-read-by-windows.txt")"
    cmp "$dir/windows-read-by-linux.txt" "$dir/linux-read-by-windows.txt" || { echo "the two readings differ"; return 1; }
    echo "$(wc -c <"$dir/windows.sennic") bytes, identical both ways"
}

if message=$(roundtrip 2>&1); then
    pass "document round trip: $message"
else
    fail "document round trip: $message"
fi

#==============================================================================
# Started with a document path (in a folder whose name holds a space, so it arrives in
# quotes), sennic.exe opens it beside "Untitled"; a second start with another path hands
# that over to the running program and ends with exit code 0. Both documents then stand in
# the recent-files list, which the preferences file written at shutdown holds.
log "smoke test of sennic.exe"
smoke ()
{
    local dir="$work/documents/my songs"
    mkdir -p "$dir"
    printf '<sennic><text id="1" data="rain on the caf\xc3\xa9 roof"></text></sennic>' >"$dir/first.sennic"
    printf '<sennic><text id="2" data="snow"></text></sennic>' >"$dir/second.sennic"

    local start=$SECONDS
    wine "$build_dir/sennic.exe" "$(winpath "$dir/first.sennic")" >"$artifacts/sennic-wine.log" 2>&1 &
    local pid=$!
    local window=""

    while [ -z "$window" ] && [ $((SECONDS - start)) -lt 60 ] && kill -0 "$pid" 2>/dev/null; do
        sleep 0.25
        window=$(xdotool search --onlyvisible --name '^Sennic$' 2>/dev/null | head -n 1)
    done

    if [ -z "$window" ]; then
        import -window root "$artifacts/sennic-windows-nowindow.png" 2>/dev/null
        kill "$pid" 2>/dev/null
        echo "no window titled Sennic appeared"
        return 1
    fi

    # The splash screen takes every key for its first 3 seconds.
    sleep 4

    local second=$SECONDS
    timeout 30 wine "$build_dir/sennic.exe" "$(winpath "$dir/second.sennic")" >"$artifacts/sennic-wine-second.log" 2>&1
    local secondStatus=$?

    if [ "$secondStatus" -ne 0 ]; then
        kill "$pid" 2>/dev/null
        echo "the second start ended with exit code $secondStatus after $((SECONDS - second)) s"
        return 1
    fi

    sleep 1
    import -window root "$artifacts/sennic-windows.png" 2>/dev/null
    window=$(xdotool search --onlyvisible --name '^Sennic$' 2>/dev/null | head -n 1)

    if [ -z "$window" ]; then
        kill "$pid" 2>/dev/null
        echo "the window titled Sennic went away"
        return 1
    fi

    # Focus by a click on the title bar, then the Exit command's key; again a few times
    # while a slow machine is still busy with the splash screen, which takes every key.
    eval "$(xdotool getwindowgeometry --shell "$window")"
    local attempt
    for attempt in 1 2 3 4 5 6; do
        xdotool mousemove $((X + WIDTH / 2)) $((Y + 10)) click 1
        sleep 0.3
        xdotool key ctrl+q

        local waited=$SECONDS
        while kill -0 "$pid" 2>/dev/null && [ $((SECONDS - waited)) -lt 4 ]; do
            sleep 0.25
        done

        kill -0 "$pid" 2>/dev/null || break
    done

    if kill -0 "$pid" 2>/dev/null; then
        import -window root "$artifacts/sennic-windows-stuck.png" 2>/dev/null
        kill "$pid" 2>/dev/null
        echo "sennic.exe did not quit on Ctrl+Q"
        return 1
    fi

    wait "$pid"
    local status=$?

    if [ "$status" -ne 0 ]; then
        echo "sennic.exe ended with exit code $status"
        return 1
    fi

    # An orderly shutdown writes the preferences file, and start-up made the document folder.
    local preferences
    preferences=$(find "$WINEPREFIX/drive_c/users" -path '*/AppData/Roaming/Sennic/sennic.dat' 2>/dev/null | head -n 1)

    if [ -z "$preferences" ]; then
        echo "no preferences file was written at shutdown"
        return 1
    fi

    cp "$preferences" "$artifacts/sennic.dat"

    if ! grep -q 'my songs.first\.sennic' "$preferences" || ! grep -q 'my songs.second\.sennic' "$preferences"; then
        echo "the documents from the command line and from the second start are not in the recent files"
        return 1
    fi

    if [ -z "$(find -L "$HOME" "$WINEPREFIX/drive_c/users" -maxdepth 4 -type d -path '*durvane/sennic' 2>/dev/null)" ]; then
        echo "the document folder durvane\\sennic was not created"
        return 1
    fi

    echo "opened a document from the command line and one from a second start, quit cleanly (Ctrl+Q sent $attempt times); $((SECONDS - start)) s"
}

if message=$(smoke); then
    pass "sennic.exe smoke test: $message"
else
    fail "sennic.exe smoke test: $message"
fi

log "finished in $((SECONDS - started)) s"
echo "wine: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
