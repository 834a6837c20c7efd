#!/usr/bin/env bash
# Builds the libFuzzer targets of tests/fuzz with clang (AddressSanitizer and
# UndefinedBehaviorSanitizer on) and runs each for a short fixed time over a scratch
# copy of its seed corpus. Fails on a crash, a sanitizer report, a leak or a timeout.
# The repository's corpus is never written; what a failing run found is kept in
# <build>/fuzz-artifacts for a regression seed.
#
# Usage: test-fuzz.sh [TARGET ...]      (names as in tests/fuzz, e.g. DocumentReader;
#                                        default: every target that was built)
# Environment:
#   FUZZ_SECONDS            time per target (default 30)
#   FUZZ_JOBS               targets run at once (default: the number of cores)
#   SENNIC_FUZZ_BUILD_DIR   build folder (default build-fuzz, or build-fuzz-app)
# A target's tests/fuzz/<Name>.options holds extra libFuzzer flags (later flags win).
#   SENNIC_FUZZ_APP=1       also build the application's fuzz targets that need JUCE's
#                           windowing (AppLineRules), in a build of their own: JUCE's GUI
#                           modules under the sanitizers take about 4 minutes more on 2
#                           cores. They run under a private Xvfb. AppPreferences needs
#                           juce_core only and is built and run always.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${FUZZ_SECONDS:-30}
jobs=${FUZZ_JOBS:-$(nproc)}
with_app=${SENNIC_FUZZ_APP:-0}
if [ "$with_app" = "1" ]; then
    build_dir=${SENNIC_FUZZ_BUILD_DIR:-build-fuzz-app}
else
    build_dir=${SENNIC_FUZZ_BUILD_DIR:-build-fuzz}
fi

if ! command -v clang++ >/dev/null 2>&1; then
    echo "test-fuzz.sh: clang++ is missing (SENNIC_WITH_FUZZ=1 scripts/install-deps.sh installs it)" >&2
    exit 1
fi

start=$(date +%s)

app_flag=OFF
[ "$with_app" = "1" ] && app_flag=ON
cmake -S . -B "$build_dir" -G Ninja \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG" \
    "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG" \
    -DSENNIC_FUZZ=ON \
    -DSENNIC_SANITIZE=ON \
    -DSENNIC_BUILD_APP=$app_flag \
    -DSENNIC_BUILD_TESTS=OFF \
    -DSENNIC_BUILD_BENCH=OFF >/dev/null
cmake --build "$build_dir" --parallel "$(nproc)" --target sennic_fuzz_targets
built=$(date +%s)

fuzz_bin="$build_dir/tests/fuzz"
if [ $# -gt 0 ]; then
    targets=("$@")
else
    targets=()
    for exe in "$fuzz_bin"/fuzz_*; do
        [ -x "$exe" ] && targets+=("$(basename "$exe" | sed 's/^fuzz_//')")
    done
fi
if [ ${#targets[@]} -eq 0 ]; then
    echo "test-fuzz.sh: no fuzz targets were built"
    exit 0
fi

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
artifacts="$PWD/$build_dir/fuzz-artifacts"
mkdir -p "$artifacts"

export ASAN_OPTIONS="halt_on_error=1:detect_leaks=1:detect_stack_use_after_return=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"

# One target: fresh scratch corpus from the seeds, fixed time, its own log.
run_target()
{
    local name=$1
    local exe="$fuzz_bin/fuzz_$name"
    local corpus="$scratch/corpus/$name"
    mkdir -p "$corpus" "$artifacts/$name"
    if [ -d "tests/fuzz/corpus/$name" ]; then
        cp -r "tests/fuzz/corpus/$name/." "$corpus/"
    fi
    local dict=()
    [ -f "tests/fuzz/$name.dict" ] && dict=("-dict=tests/fuzz/$name.dict")
    # tests/fuzz/<Name>.options: extra libFuzzer flags of a target, e.g. a longer -max_len.
    local extra=()
    [ -f "tests/fuzz/$name.options" ] && read -r -a extra <"tests/fuzz/$name.options"

    # The application's targets that open windows get a private X server each.
    local runner=()
    case "$name" in
        AppPreferences) ;;
        App*) runner=(scripts/with-xvfb.sh) ;;
    esac

    set +e
    "${runner[@]}" "$exe" "$corpus" "${dict[@]}" \
        -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=16384 \
        -print_final_stats=1 -detect_leaks=1 "${extra[@]}" \
        -artifact_prefix="$artifacts/$name/" >"$scratch/$name.log" 2>&1
    echo $? >"$scratch/$name.rc"
}

failed=()
started=()
running=0
for name in "${targets[@]}"; do
    if [ ! -x "$fuzz_bin/fuzz_$name" ]; then
        echo "test-fuzz.sh: no target fuzz_$name" >&2
        failed+=("$name")
        continue
    fi
    if [ "$running" -ge "$jobs" ]; then
        wait -n || true
        running=$((running - 1))
    fi
    run_target "$name" &
    started+=("$name")
    running=$((running + 1))
done
wait || true

# The exit code and the log both count: a report in a log fails the target even when
# the process somehow ended with 0.
for name in "${started[@]:-}"; do
    [ -z "$name" ] && continue
    log="$scratch/$name.log"
    rc=$(cat "$scratch/$name.rc" 2>/dev/null || echo 1)
    runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || true)
    if [ "$rc" != "0" ] || grep -qE '^==[0-9]+==ERROR|runtime error:|deadly signal|SUMMARY: (Address|Leak|Undefined)|ERROR: libFuzzer' "$log"; then
        failed+=("$name")
    fi
    printf 'test-fuzz.sh: %-24s %12s runs in %s s, exit %s\n' "$name" "${runs:-?}" "$seconds" "$rc"
done

status=0
for name in "${failed[@]:-}"; do
    [ -z "$name" ] && continue
    status=1
    echo "==== fuzz_$name failed; its log:" >&2
    tail -n 60 "$scratch/$name.log" >&2 || true
    echo "==== inputs kept in $artifacts/$name/:" >&2
    ls -l "$artifacts/$name" >&2 || true
done

end=$(date +%s)
echo "test-fuzz.sh: build $((built - start)) s, fuzzing $((end - built)) s, status $status"
exit $status
