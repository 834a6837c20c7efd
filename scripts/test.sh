#!/usr/bin/env bash
# Installs what is missing, builds everything (Release, tests, benchmarks) and runs every test.
# Usage: test.sh [--linux-only]
#   --linux-only   skip the Windows cross-build and its Wine run (also SENNIC_LINUX_ONLY=1)
set -euo pipefail
cd "$(dirname "$0")/.."

linux_only=${SENNIC_LINUX_ONLY:-0}
for arg in "$@"; do
    case "$arg" in
        --linux-only) linux_only=1 ;;
        *) echo "usage: $0 [--linux-only]" >&2; exit 2 ;;
    esac
done

bash scripts/install-deps.sh
bash scripts/build.sh
(cd build && ctest --output-on-failure --parallel "$(nproc)" --timeout 600)

# The runtime, engine and application suites again under AddressSanitizer and
# UndefinedBehaviorSanitizer, then every reader of outside input under libFuzzer for a
# short fixed time.
bash scripts/test-sanitize.sh
bash scripts/test-fuzz.sh

if [ "$linux_only" = "1" ]; then
    exit 0
fi

# The same sources cross-built for 64-bit Windows and run under Wine; a document
# carried between this Linux build and the Windows one.
bash scripts/build-windows.sh
bash scripts/test-windows.sh
