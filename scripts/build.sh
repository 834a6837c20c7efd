#!/usr/bin/env bash
# Configures and builds Sennic in Release, with tests and benchmarks, into build/.
# Extra arguments go to ninja (for instance a target name).
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir=${SENNIC_BUILD_DIR:-build}
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build_dir" --parallel "$(nproc)" -- "$@"
