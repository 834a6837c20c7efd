#!/usr/bin/env bash
# Runs the test command the way a new contributor would on a fresh Debian machine: builds a
# minimal Debian root of this machine's release with debootstrap, puts a clean clone of the
# committed HEAD into it (not the working tree) and runs `bash scripts/test.sh` there, as root
# in a chroot. Packages come from the mirror in this machine's own apt configuration.
#
# Usage: test-fresh-machine.sh [--linux-only] [--root DIR]
#   --linux-only  only the Linux steps of the test command (no Windows cross-build, no Wine)
#   --root DIR    folder for the Debian root (default build-fresh-root/ in the project). A root
#                 left by an earlier run is removed first; the new one is kept for a look after.
#
# Needs root (it re-runs itself through sudo otherwise), debootstrap (installed when missing)
# and network to the mirror. The chroot runs in mount and process namespaces of its own: its
# /proc, /sys, /dev/pts and /dev/shm tmpfs are not seen outside this script, it sees no process
# of this machine, and all of them go when the script ends.
set -euo pipefail

all_args=("$@")
repo=$(cd "$(dirname "$0")/.." && pwd)
root="$repo/build-fresh-root"
test_args=()

usage() {
    echo "usage: $0 [--linux-only] [--root DIR]" >&2
    exit 2
}

while [ $# -gt 0 ]; do
    case "$1" in
        --linux-only) test_args+=(--linux-only) ;;
        --root) [ $# -ge 2 ] || usage; root=$2; shift ;;
        --root=*) root=${1#--root=} ;;
        *) usage ;;
    esac
    shift
done

if [ "$(id -u)" -ne 0 ]; then
    exec sudo -- bash "$0" "${all_args[@]}"
fi

root=$(realpath -m -- "$root")
marker="$root/.sennic-fresh-root"

say() {
    echo "test-fresh-machine.sh: $*"
}

#==============================================================================
# Second half: runs inside a private mount namespace (see the end of the file).
if [ "${SENNIC_FRESH_INSIDE:-}" = "1" ]; then
    mounted=()

    mount_in_root() {
        local target=$1
        shift
        mount "$@" "$target"
        mounted+=("$target")
    }

    # Processes still running in the root (an X server a failed test left, say) would keep
    # its file systems busy. This script is the first process of a process namespace of its
    # own, so every other process there is one it started: they are ended by their ids.
    end_processes_in_root() {
        local entry pid
        [ -d "$root/proc/1" ] || return 0
        for entry in "$root"/proc/[0-9]*; do
            pid=${entry##*/}
            [ "$pid" != "$$" ] || continue
            kill -9 "$pid" 2>/dev/null || true
        done
    }

    unmount_all() {
        end_processes_in_root
        local i
        for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do
            umount "${mounted[$i]}" 2>/dev/null || umount -l "${mounted[$i]}" || true
        done
        mounted=()
    }
    trap unmount_all EXIT

    # The root is made a mount point of its own, so that unshare inside the chroot can make
    # "/" private for the end-to-end scenarios' namespaces.
    mount_in_root "$root" --bind "$root"
    mount --make-private "$root"
    mount_in_root "$root/proc" -t proc proc
    mount_in_root "$root/sys" -t sysfs sysfs
    mkdir -p "$root/dev/pts" "$root/dev/shm"
    mount_in_root "$root/dev/pts" -t devpts -o newinstance,ptmxmode=0666,mode=0620,gid=5 devpts
    [ -e "$root/dev/ptmx" ] || touch "$root/dev/ptmx"
    mount_in_root "$root/dev/ptmx" --bind "$root/dev/pts/ptmx"
    mount_in_root "$root/dev/shm" -t tmpfs -o mode=1777,nosuid,nodev shm

    passed_env=(HOME=/root LANG=C.UTF-8 TERM="${TERM:-dumb}"
                PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin)
    for name in http_proxy https_proxy no_proxy HTTP_PROXY HTTPS_PROXY NO_PROXY; do
        [ -z "${!name:-}" ] || passed_env+=("$name=${!name}")
    done

    status=0
    chroot "$root" /usr/bin/env -i "${passed_env[@]}" \
        bash -c 'cd /root/sennic && bash scripts/test.sh "$@"' test.sh "${test_args[@]}" || status=$?
    exit $status
fi

#==============================================================================
# First half: a new root, a clean clone, then the second half in a mount namespace.
started=$SECONDS

case "$root" in
    /|/bin|/boot|/dev|/etc|/home|/lib*|/opt|/proc|/root|/run|/sbin|/srv|/sys|/tmp|/usr|/var|"$repo")
        say "refusing to use $root as the Debian root"
        exit 2 ;;
esac

mounts_under_root() {
    findmnt -rn -o TARGET | awk -v r="$root" '$0 == r || index ($0, r "/") == 1'
}

if [ -e "$root" ]; then
    if [ -n "$(mounts_under_root)" ]; then
        say "something is still mounted in $root; unmount it first:"
        mounts_under_root >&2
        exit 1
    fi
    if [ ! -e "$marker" ] && [ -n "$(ls -A "$root")" ]; then
        say "$root is not empty and was not made by this script; choose another --root"
        exit 2
    fi
    say "removing the root of an earlier run"
    rm -rf --one-file-system "$root"
fi

if ! command -v debootstrap >/dev/null 2>&1; then
    say "installing debootstrap"
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends debootstrap
fi

codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
[ -n "$codename" ] || { say "cannot tell this machine's Debian release"; exit 1; }

# The first mirror that this machine's apt configuration uses for the release itself.
find_mirror() {
    local f
    for f in /etc/apt/sources.list.d/*.sources; do
        [ -f "$f" ] || continue
        awk -v suite="$codename" '
            BEGIN { RS = ""; FS = "\n" }
            {
                types = ""; uris = ""; suites = ""; enabled = 1
                for (i = 1; i <= NF; ++i)
                {
                    line = $i
                    if (line ~ /^#/) continue
                    key = tolower (line); sub (/:.*/, "", key)
                    value = line; sub (/^[^:]*:[ \t]*/, "", value)
                    if (key == "types") types = value
                    else if (key == "uris") uris = value
                    else if (key == "suites") suites = value
                    else if (key == "enabled" && tolower (value) == "no") enabled = 0
                }
                if (enabled && (" " types " ") ~ / deb / && (" " suites " ") ~ (" " suite " "))
                {
                    split (uris, u, /[ \t]+/)
                    print u[1]
                    exit
                }
            }' "$f"
    done
    for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
        [ -f "$f" ] || continue
        sed -e 's/#.*//' -e 's/\[[^]]*\]//' "$f" \
            | awk -v suite="$codename" '$1 == "deb" && $3 == suite { print $2 }'
    done
}
mirror=$(find_mirror | head -1) || true
[ -n "$mirror" ] || { say "no apt source for $codename in /etc/apt"; exit 1; }

commit=$(git -C "$repo" rev-parse HEAD)
say "Debian $codename from $mirror into $root; testing commit $commit"

# A minimal root: essential and required packages and apt, nothing else.
include=()
if grep -rqsE 'https://' /etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources; then
    include=(--include=ca-certificates)
fi
debootstrap --variant=minbase "${include[@]}" "$codename" "$root" "$mirror"
touch "$marker"
bootstrapped=$SECONDS

# apt as on this machine: its sources (not those this project adds) and settings, and the
# keys they name.
rm -f "$root/etc/apt/sources.list"
for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    case "$(basename "$f")" in sennic-*) continue ;; esac
    cp "$f" "$root$f"
done
cp -n /etc/apt/apt.conf.d/* "$root/etc/apt/apt.conf.d/" 2>/dev/null || true
for d in /etc/apt/trusted.gpg.d /etc/apt/keyrings; do
    if [ -d "$d" ]; then
        mkdir -p "$root$d"
        cp -rn "$d/." "$root$d/"
    fi
done
grep -rhoE '(Signed-By:[[:space:]]*|signed-by=)/[^] [:space:]]+' /etc/apt/sources.list /etc/apt/sources.list.d/ 2>/dev/null \
    | sed -E 's/^(Signed-By:[[:space:]]*|signed-by=)//' | sort -u | while read -r key; do
        if [ -f "$key" ] && [ ! -e "$root$key" ]; then
            mkdir -p "$(dirname "$root$key")"
            cp "$key" "$root$key"
        fi
    done || true

cp -L /etc/resolv.conf "$root/etc/resolv.conf"
printf '127.0.0.1\tlocalhost\n::1\t\tlocalhost ip6-localhost ip6-loopback\n' >"$root/etc/hosts"

# Packages install without starting their services, as in any chroot.
printf '#!/bin/sh\nexit 101\n' >"$root/usr/sbin/policy-rc.d"
chmod 755 "$root/usr/sbin/policy-rc.d"

git clone --quiet --no-hardlinks "$repo" "$root/root/sennic"
git -C "$root/root/sennic" checkout --quiet --detach "$commit"

say "root ready after $((bootstrapped - started)) s (debootstrap) + $((SECONDS - bootstrapped)) s; running: bash scripts/test.sh ${test_args[*]}"
testing=$SECONDS
status=0
SENNIC_FRESH_INSIDE=1 unshare --mount --propagation private --pid --fork -- bash "$0" "${all_args[@]}" || status=$?

if [ -n "$(mounts_under_root)" ]; then
    say "warning: still mounted in $root:"
    mounts_under_root >&2
fi

result=passed
[ "$status" = "0" ] || result="FAILED ($status)"
say "$result: commit $commit, test command $((SECONDS - testing)) s, total $((SECONDS - started)) s"
exit $status
