#!/usr/bin/env bash
# Builds the runtime, the engine and the windowed application with their test suites
# under AddressSanitizer and UndefinedBehaviorSanitizer (a build of its own: JUCE and the
# patched juce_core and juce_gui_basics included, no benchmarks) and runs every suite but the
# end-to-end scenarios, the application's under a private Xvfb. Fails on a failing test
# and on any sanitizer report, including reports from processes whose exit code hides
# them.
#
# Environment:
#   SENNIC_SANITIZE_BUILD_DIR  build folder (default build-sanitize)
#   SENNIC_SANITIZE_APP=0      runtime and engine only (juce_core alone, much quicker)
#   SENNIC_SANITIZE_JOBS       parallel compile and test jobs (default: the processors)
#   CC / CXX                   compilers (default clang/clang++ when present, else gcc)
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir=${SENNIC_SANITIZE_BUILD_DIR:-build-sanitize}
with_app=${SENNIC_SANITIZE_APP:-1}
jobs=${SENNIC_SANITIZE_JOBS:-$(nproc)}

if [ -z "${CC:-}" ] && [ -z "${CXX:-}" ] && command -v clang++ >/dev/null 2>&1; then
    export CC=clang CXX=clang++
fi

start=$(date +%s)

# -O1 keeps the instrumented tests quick while stack traces stay readable; -g1 gives
# the line tables for the reports without the cost of full debug information.
app_flag=OFF
[ "$with_app" = "1" ] && app_flag=ON
cmake -S . -B "$build_dir" -G Ninja \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG" \
    "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG" \
    -DSENNIC_SANITIZE=ON \
    -DSENNIC_BUILD_APP=$app_flag \
    -DSENNIC_BUILD_TESTS=ON \
    -DSENNIC_BUILD_BENCH=OFF \
    -DSENNIC_FUZZ=OFF >/dev/null

cmake --build "$build_dir" --parallel "$jobs"
built=$(date +%s)

# Every report also goes to a file of its own, so a report from a process that still
# exits with 0 (a death test's child, a program a test starts) fails the run too.
report_dir=$(mktemp -d)
trap 'rm -rf "$report_dir"' EXIT
export ASAN_OPTIONS="halt_on_error=1:detect_leaks=1:abort_on_error=0:strict_string_checks=1:detect_stack_use_after_return=1:check_initialization_order=1:log_path=$report_dir/asan"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:log_path=$report_dir/ubsan"
export LSAN_OPTIONS="log_path=$report_dir/lsan"
if [ -f tests/sanitize/lsan.supp ]; then
    export LSAN_OPTIONS="$LSAN_OPTIONS:suppressions=$PWD/tests/sanitize/lsan.supp"
fi

# The end-to-end scenarios drive the Release program (scripts/test.sh runs them).
status=0
(cd "$build_dir" && ctest --output-on-failure --parallel "$jobs" --timeout 900 --label-exclude e2e) || status=$?

reports=$(find "$report_dir" -type f -size +0 | sort)
if [ -n "$reports" ]; then
    echo "test-sanitize.sh: sanitizer reports:" >&2
    for f in $reports; do
        echo "==== $(basename "$f")" >&2
        cat "$f" >&2
    done
    status=1
fi

end=$(date +%s)
echo "test-sanitize.sh: build $((built - start)) s, tests $((end - built)) s, status $status"
exit $status
