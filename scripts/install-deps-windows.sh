#!/usr/bin/env bash
# Installs, with apt-get, what the Windows cross-build and its Wine tests need on top of
# scripts/install-deps.sh: Debian's mingw-w64 (posix threads), zlib for mingw, Wine, and
# deb-src lines so that scripts/build-windows.sh can fetch the libjpeg-turbo and libpng sources.
# Idempotent: packages and source lines already present are skipped, so a second run costs seconds.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

packages=(
    g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
    mingw-w64-x86-64-dev libz-mingw-w64-dev
    wine wine64 fonts-wine fonts-liberation
    libxrender1 libxi6 libxfixes3 libxcomposite1 libxrandr2 libxcursor1 libxinerama1 libxxf86vm1
    dpkg-dev xz-utils
    xvfb xdotool
)

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
    sudo_cmd=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
# On a desktop just started, unattended upgrades often hold the package lock for a while:
# wait for it, up to five minutes, rather than fail at once.
apt_wait=(-o DPkg::Lock::Timeout=300)

need_update=0

# deb-src lines for `apt-get source`, in a file of our own, only when no source index is configured.
if ! grep -rqsE '^(Types:.*deb-src|deb-src )' /etc/apt/sources.list /etc/apt/sources.list.d/; then
    codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-bookworm}")
    echo "Adding deb-src lines for $codename"
    "${sudo_cmd[@]}" tee /etc/apt/sources.list.d/sennic-deb-src.sources >/dev/null <<SOURCES
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: $codename $codename-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb-src
URIs: http://deb.debian.org/debian-security
Suites: $codename-security
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SOURCES
    need_update=1
fi

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done

if [ ${#missing[@]} -gt 0 ]; then
    need_update=1
fi

if [ "$need_update" = "1" ]; then
    "${sudo_cmd[@]}" apt-get "${apt_wait[@]}" update -qq
fi

if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    "${sudo_cmd[@]}" apt-get "${apt_wait[@]}" install -y -qq --no-install-recommends "${missing[@]}"
fi
