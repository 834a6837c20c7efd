#!/usr/bin/env bash
# Installs what is missing, builds everything (Release, tests, benchmarks) and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
bash scripts/build.sh
(cd build && ctest --output-on-failure --parallel "$(nproc)" --timeout 600)

# Runtime and engine again under AddressSanitizer and UndefinedBehaviorSanitizer,
# then every reader of outside input under libFuzzer for a short fixed time.
bash scripts/test-sanitize.sh
bash scripts/test-fuzz.sh

# The same sources cross-built for 64-bit Windows and run under Wine; a document
# carried between this Linux build and the Windows one.
bash scripts/build-windows.sh
bash scripts/test-windows.sh
