#!/usr/bin/env bash
# Cross-builds Sennic for 64-bit Windows with Debian's mingw-w64 into build-windows/:
# a static sennic.exe (no MinGW DLLs needed beside it) and the test executables.
#
# Debian's JUCE strips its bundled zlib, libjpeg and libpng, so the Windows build links
# zlib from libz-mingw-w64-dev and static libjpeg-turbo, libpng and GoogleTest that this
# script builds from Debian's sources into build-windows/deps/prefix. They are built once
# and kept there, so a rerun costs seconds.
#
# Environment: SENNIC_WINDOWS_BUILD_DIR (default build-windows), SENNIC_BUILD_APP=OFF for
# the runtime and engine alone. Extra arguments go to ninja (for instance a target name).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

bash scripts/install-deps-windows.sh

build_dir=$root/${SENNIC_WINDOWS_BUILD_DIR:-build-windows}
deps=$build_dir/deps
prefix=$deps/prefix
toolchain=$root/cmake/mingw-w64-x86_64.cmake
jobs=$(nproc)
mkdir -p "$deps/src" "$prefix"

log () { echo "build-windows: $*"; }

#==============================================================================
# Fetches a Debian source package into deps/src/<package>/tree and prints that path.
# `apt-get source` can exit non-zero although the upstream tarball arrived (a security
# update whose .dsc or Debian tarball is not on the mirror): then the upstream tarball
# is unpacked as it is; with a complete source package, Debian's patches are applied.
fetch_source ()
{
    local package=$1
    local dir=$deps/src/$package
    if [ -d "$dir/tree" ]; then
        echo "$dir/tree"
        return
    fi
    rm -rf "$dir"
    mkdir -p "$dir"
    if ! (cd "$dir" && apt-get source --download-only "$package" >download.log 2>&1); then
        log "apt-get source $package reported errors (see $dir/download.log); using what arrived" >&2
    fi

    local dsc
    dsc=$(find "$dir" -maxdepth 1 -name '*.dsc' | head -n 1)
    if [ -n "$dsc" ] && (cd "$dir" && dpkg-source --no-check -x "$(basename "$dsc")" tree >extract.log 2>&1); then
        echo "$dir/tree"
        return
    fi
    rm -rf "$dir/tree"

    local orig
    orig=$(find "$dir" -maxdepth 1 -name '*.orig.tar.*' ! -name '*.asc' | head -n 1)
    if [ -z "$orig" ]; then
        log "no source of $package could be fetched" >&2
        cat "$dir/download.log" >&2
        exit 1
    fi
    mkdir -p "$dir/tree"
    tar -xf "$orig" -C "$dir/tree" --strip-components=1
    echo "$dir/tree"
}

# Configures, builds and installs one CMake project into the prefix with the toolchain.
build_dependency ()
{
    local name=$1 source=$2
    shift 2
    cmake -S "$source" -B "$deps/build-$name" -G Ninja \
        -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
        -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_INSTALL_PREFIX="$prefix" \
        -DBUILD_SHARED_LIBS=OFF \
        "$@" >"$deps/configure-$name.log" 2>&1 || { cat "$deps/configure-$name.log"; exit 1; }
    cmake --build "$deps/build-$name" --parallel "$jobs" >"$deps/build-$name.log" 2>&1 \
        || { tail -n 60 "$deps/build-$name.log"; exit 1; }
    cmake --install "$deps/build-$name" >"$deps/install-$name.log" 2>&1 \
        || { cat "$deps/install-$name.log"; exit 1; }
}

#==============================================================================
if [ ! -f "$prefix/.built-libjpeg" ]; then
    log "building libjpeg-turbo"
    src=$(fetch_source libjpeg-turbo)
    build_dependency libjpeg "$src" \
        -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_SIMD=OFF -DWITH_TURBOJPEG=OFF -DWITH_JAVA=OFF

    # JUCE includes jpeglib.h inside a namespace of its own and names that namespace's
    # `boolean`, so jconfig.h must declare it even when windows.h (rpcndr.h) came first.
    sed -i -e '/#ifndef __RPCNDR_H__/,/#endif/{/#ifndef __RPCNDR_H__/d;/#endif/d}' "$prefix/include/jconfig.h"
    grep -q '^typedef unsigned char boolean;' "$prefix/include/jconfig.h" \
        || { log "jconfig.h does not declare boolean"; exit 1; }
    # JUCE defines JPEG_INTERNALS, which makes jpeglib.h include jpegint.h.
    install -m 644 "$src/jpegint.h" "$prefix/include/jpegint.h"
    touch "$prefix/.built-libjpeg"
fi

if [ ! -f "$prefix/.built-libpng" ]; then
    log "building libpng"
    src=$(fetch_source libpng1.6)
    build_dependency libpng "$src" \
        -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF
    touch "$prefix/.built-libpng"
fi

if [ ! -f "$prefix/.built-gtest" ]; then
    log "building GoogleTest"
    build_dependency gtest /usr/src/googletest -DBUILD_GMOCK=ON -DINSTALL_GTEST=ON
    touch "$prefix/.built-gtest"
fi

#==============================================================================
# Tests are discovered when ctest runs (under Wine, in scripts/test-windows.sh), not at
# build time, so building needs no Wine prefix.
log "configuring $build_dir"
cmake -S "$root" -B "$build_dir" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DSENNIC_WINDOWS_PREFIX="$prefix" \
    -DCMAKE_BUILD_TYPE=Release \
    -DSENNIC_BUILD_APP="${SENNIC_BUILD_APP:-ON}" \
    -DSENNIC_BUILD_TESTS=ON \
    -DSENNIC_BUILD_BENCH=OFF \
    -DGTest_DIR="$prefix/lib/cmake/GTest" \
    -DCMAKE_CROSSCOMPILING_EMULATOR="$root/scripts/wine-exec.sh" \
    -DCMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE=PRE_TEST >"$deps/configure-sennic.log" 2>&1 \
    || { cat "$deps/configure-sennic.log"; exit 1; }

log "building"
cmake --build "$build_dir" --parallel "$jobs" -- "$@"
