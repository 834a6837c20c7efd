#!/usr/bin/env bash
# Installs, with apt-get, whatever this machine lacks to build, run and test Sennic.
# Idempotent: packages already present are skipped, so a second run costs seconds.
#
# The fonts are part of the program's look: JUCE on Linux takes Liberation Sans as its sans-serif
# face when it is present (DejaVu Sans otherwise), and the application's tests and screenshots
# are made with it. openbox is the window manager of the end-to-end scenarios, util-linux brings
# unshare (each scenario's private namespaces), iproute2 the loopback inside them; the scenarios
# also use bc and pgrep (procps). debootstrap builds the root that scripts/test-fresh-machine.sh
# tests in.
set -euo pipefail

packages=(
    cmake ninja-build g++ pkg-config patch
    juce-modules-source
    libgtest-dev libgmock-dev libbenchmark-dev
    libfreetype-dev libfontconfig1-dev libcurl4-openssl-dev libpng-dev libjpeg-dev
    libx11-dev libxext-dev libxrandr-dev libxinerama-dev libxcursor-dev
    xvfb xdotool xclip imagemagick x11-utils openbox
    fonts-liberation fonts-dejavu-core
    python3 bc procps util-linux iproute2 debootstrap
    clang libclang-rt-dev
)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

echo "Installing: ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
    sudo_cmd=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
# On a desktop just started, unattended upgrades often hold the package lock for a while:
# wait for it, up to five minutes, rather than fail at once.
apt_wait=(-o DPkg::Lock::Timeout=300)
"${sudo_cmd[@]}" apt-get "${apt_wait[@]}" update -qq
"${sudo_cmd[@]}" apt-get "${apt_wait[@]}" install -y -qq --no-install-recommends "${missing[@]}"
