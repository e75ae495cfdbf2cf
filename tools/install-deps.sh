#!/usr/bin/env bash
# Installs the Debian packages that the build needs and that are missing, and
# nothing else: a second run costs a dpkg query and no download.
#   tools/install-deps.sh [framework] [game] [build] [windows] [sdk-windows] [check] [bench] [package]
#     framework  what the framework needs to be built and to build games on:
#            compilers, CMake, pkg-config, SDL2 with Xlib, FreeType, fontconfig
#            with the Japanese gothic face text is drawn in, zlib, stb for PNG
#            pictures
#     game   what the game needs to be built and played: the framework's packages
#     build  everything: the game's packages, GoogleTest,
#            Google Benchmark, and Xvfb with xdotool and ImageMagick for the
#            windowed tests
#     windows  the Windows build run under Wine: the compilers, GoogleTest's
#            sources, Wine with its fonts, openbox, the Japanese gothic face
#     sdk-windows  the Windows SDK and games built with it: mingw-w64, CMake
#            and stb, whose PNG reader the framework's DLL holds
#     check  the checks of the sources' shape: Python for the include rules,
#            clang-format for the style, clang-tidy for the faults it finds
#            with the game's packages to configure the build it reads the
#            compile commands of, shellcheck for the shell scripts
#     fuzz   clang with libFuzzer and its sanitizer runtimes
#     bench  the comparison at the end of make bench: Python for its harness,
#            openbox and xmessage to move the focus between windows
#     package  the packages' own tools: zip, ImageMagick for the menu's icons,
#            dpkg-dev for Debian's build flags; Python, desktop-file-validate,
#            lintian, appstreamcli, man, unzip and the locales (the Japanese one
#            that sets a Wine prefix's code page) for their checks
#     web    the browser build: emscripten, the build machine's compiler and iconv
#            for the code page table, the gothic face, Chromium, Firefox ESR (with
#            PulseAudio, a sound device for it to play to) and Node for the
#            tests, and the source packages' index that FreeType's sources come from;
#            fonttools, FreeType's headers and pkg-config for the face's subset and
#            its check, zip for make web-zip
# While another package manager run holds apt's locks (a desktop's automatic
# updates, a software centre), it says so and waits for them, up to
# QUORVEL_APT_LOCK_WAIT seconds (300 by default), then says what to do.
set -euo pipefail

game="g++ make cmake ninja-build pkg-config libsdl2-dev libx11-dev libfreetype-dev libfontconfig-dev
      fontconfig fonts-ipafont-gothic zlib1g-dev libstb-dev"
declare -A groups=(
  [framework]="$game"
  [game]="$game"
  [sdk-windows]="g++-mingw-w64-x86-64 make cmake ninja-build libstb-dev"
  [build]="$game libstb-dev libgtest-dev libbenchmark-dev xvfb xauth xdotool x11-utils imagemagick fonts-dejavu-core"
  [windows]="g++-mingw-w64-x86-64 googletest wine wine64 fonts-wine openbox fonts-ipafont-gothic xvfb xauth xdotool x11-utils imagemagick fonts-dejavu-core"
  [check]="python3 clang-format clang-tidy shellcheck $game"
  [fuzz]="clang libclang-rt-14-dev"
  [bench]="python3 openbox x11-utils xvfb xauth xdotool"
  [package]="zip unzip imagemagick dpkg-dev python3 desktop-file-utils lintian appstream man-db locales"
  [web]="emscripten g++ make cmake ninja-build python3 xz-utils fonts-ipafont-gothic chromium nodejs firefox-esr pulseaudio libstb-dev fonttools libfreetype-dev pkg-config zip"
)
# Music's OGG decoder is stb's, built into the framework on every target.
for group in framework game sdk-windows windows; do groups[$group]+=" libstb-dev"; done

# apt-get source needs the source packages' index, which a fresh machine lacks:
# the system's own sources again, as deb-src, in a file of their own.
deb_src=/etc/apt/sources.list.d/quorvel-deb-src.sources
needs_deb_src=false
if [[ " $* " == *" web "* ]] && [[ ! -e $deb_src ]] && ! grep -rqs '^Types:.*deb-src\|^deb-src ' /etc/apt/sources.list /etc/apt/sources.list.d/; then
  needs_deb_src=true
fi

wanted=()
for group in "${@:-build}"; do
  if [[ -z "${groups[$group]+set}" ]]; then
    echo "install-deps: unknown group '$group' (known: ${!groups[*]})" >&2
    exit 2
  fi
  read -r -d "" -a packages <<<"${groups[$group]}" || true
  wanted+=("${packages[@]}")
done

missing=()
for package in "${wanted[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$package")
done
[[ ${#missing[@]} -eq 0 && $needs_deb_src == false ]] && exit 0

if [[ $(id -u) -eq 0 ]]; then
  as_root=()
elif command -v sudo >/dev/null; then
  # sudo clears the environment; apt must still not stop to ask.
  as_root=(sudo env DEBIAN_FRONTEND=noninteractive)
else
  echo "install-deps: these packages are missing and there is no sudo to install them: ${missing[*]}" >&2
  exit 1
fi

# The locks that apt and dpkg take (QUORVEL_APT_LOCKS names others, for the tests).
read -r -a locks <<<"${QUORVEL_APT_LOCKS:-/var/lib/dpkg/lock-frontend /var/lib/dpkg/lock /var/lib/apt/lists/lock /var/cache/apt/archives/lock}"
lock_wait=${QUORVEL_APT_LOCK_WAIT:-300}
[[ $lock_wait =~ ^[0-9]+$ ]] || lock_wait=300
lock_deadline=$((SECONDS + lock_wait))
said_waiting=false

# The process that holds one of the locks, as "process <pid> (<name>)", or
# nothing; a lock shows in /proc/locks by its file's device and inode.
lock_holder() {
  local lock id pid
  for lock in "${locks[@]}"; do
    [[ -e $lock ]] || continue
    id=$(stat -c '%Hd %Ld %i' "$lock" | { read -r major minor inode; printf '%02x:%02x:%s' "$major" "$minor" "$inode"; })
    pid=$(awk -v id="$id" '$6 == id { print $5; exit } $7 == id { print $6; exit }' /proc/locks)
    if [[ -n $pid ]]; then
      echo "process $pid ($(cat "/proc/$pid/comm" 2>/dev/null || echo "gone"))"
      return
    fi
  done
}

give_up_on_lock() {
  echo "install-deps: another package manager run${1:+, $1,} still holds apt's lock after $lock_wait seconds;" \
    "let it finish (a desktop's software updater, or apt in another terminal) and run this again," \
    "or give it longer with QUORVEL_APT_LOCK_WAIT=<seconds>" >&2
  exit 1
}

# Waits while another run holds a lock, saying so once.
wait_for_locks() {
  local holder
  while holder=$(lock_holder) && [[ -n $holder ]]; do
    ((SECONDS < lock_deadline)) || give_up_on_lock "$holder"
    if [[ $said_waiting == false ]]; then
      echo "install-deps: another package manager run, $holder, holds apt's lock;" \
        "waiting for it to finish (up to $lock_wait seconds)" >&2
      said_waiting=true
    fi
    sleep 1
  done
}

# apt-get once no lock is held. apt-get itself waits for dpkg's lock if a
# run takes it in between; apt-get update does not wait for the lists' lock,
# so a run that failed on a lock is tried again until the time is up.
apt_get() {
  local remaining err status
  err=$(mktemp)
  while true; do
    wait_for_locks
    remaining=$((lock_deadline - SECONDS))
    ((remaining > 0)) || remaining=1
    status=0
    { "${as_root[@]}" apt-get -o DPkg::Lock::Timeout="$remaining" "$@" 2>&1 1>&3 3>&- | tee "$err" >&2; } 3>&1 ||
      status=$?
    if [[ $status -eq 0 ]] || ! grep -q 'Could not get lock' "$err"; then
      rm -f "$err"
      return "$status"
    fi
    if ((SECONDS >= lock_deadline)); then
      rm -f "$err"
      give_up_on_lock "$(lock_holder)"
    fi
    sleep 1
  done
}

export DEBIAN_FRONTEND=noninteractive
if [[ $needs_deb_src == true ]]; then
  echo "install-deps: adding the source packages of /etc/apt/sources.list.d/debian.sources as $deb_src"
  sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources | "${as_root[@]}" tee "$deb_src" >/dev/null
fi
apt_get update -qq
if [[ ${#missing[@]} -gt 0 ]]; then
  echo "install-deps: installing ${missing[*]}"
  apt_get install -y -qq --no-install-recommends "${missing[@]}"
fi
# fontconfig finds a newly installed font only once its caches are rebuilt.
if [[ " ${missing[*]} " == *" fonts-"* ]]; then
  "${as_root[@]}" fc-cache -f
fi
