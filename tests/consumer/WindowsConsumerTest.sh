#!/usr/bin/env bash
# The Windows SDK as a game programmer takes it: the zip unpacked alone, the
# game of its own (Tiles.cpp) built with the SDK's toolchain file and shipped
# as a zip with quorvel_ship, and the shipped program unpacked into another
# folder and run under Wine, where it says what it loaded after 30 frames and
# closes its window. Run on an X display (make test-windows runs it in xvfb-run).
#   WindowsConsumerTest.sh <quorvel-windows-sdk.zip> <wine root>
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
sdk_zip=$(readlink -f "$1")
# Absolute: the program runs from a folder of its own.
root=$(readlink -m "$2")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

mkdir "$work/sdk"
(cd "$work/sdk" && unzip -q "$sdk_zip") || fail "the SDK zip does not unpack"
toolchain="$work/sdk/quorvel-windows-sdk/lib/cmake/quorvel/toolchain.cmake"
[[ -f $toolchain ]] || fail "the SDK has no toolchain file"

# No prefix path: the toolchain file alone leads find_package to the SDK.
cmake -S "$here" -B "$work/build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
  >"$work/build.log" 2>&1 || fail "configure with the SDK: $(tail -5 "$work/build.log")"
cmake --build "$work/build" --target tiles_ship >>"$work/build.log" 2>&1 ||
  fail "build and ship with the SDK: $(tail -5 "$work/build.log")"

# Linked -static, the program needs no DLL of the compiler's, only the framework's and the system's.
dlls=$(x86_64-w64-mingw32-objdump -p "$work/build/tiles.exe" | sed -n 's/^\tDLL Name: //p' | tr '[:upper:]' '[:lower:]' | sort | tr '\n' ' ')
[[ $dlls == *quorvellibrary.dll* ]] || fail "tiles.exe does not import quorvelLibrary.dll: $dlls"
[[ $dlls != *libgcc* && $dlls != *libstdc++* && $dlls != *libwinpthread* ]] || fail "tiles.exe needs the compiler's DLLs: $dlls"

mkdir "$work/player"
(cd "$work/player" && unzip -q "$work/build/ship/tiles.zip") || fail "the shipped zip does not unpack"
for file in tiles.exe quorvelLibrary.dll tile.bmp; do
  [[ -f $work/player/tiles/$file ]] || fail "the shipped zip lacks $file"
done
rm -rf "$work/sdk" "$work/build"

status=0
output=$(cd "$work" && timeout 120 "$here/../windows/WineRun.sh" "$root" "$work/player/tiles/tiles.exe" 30) || status=$?
[[ $status == 0 ]] || fail "tiles.exe under Wine ended with status $status: $output"
[[ $output == "tiles: a 16x16 tile, 30 frames" ]] || fail "tiles.exe under Wine said: $output"
echo "windows sdk: a game built from the SDK zip alone, shipped as a zip and run under Wine from another folder"
