#!/usr/bin/env bash
# The installed package as a game programmer takes it: the project installed
# into one prefix, the prefix moved to another folder, and a game of its own
# (Tiles.cpp) built against the moved prefix twice, with find_package (and a
# replay of it recorded and played as its test) and with pkg-config, shipped with quorvel_ship and run from the unpacked archive once
# the prefix is gone, and built once more with the project's sources taken in
# by add_subdirectory; each run headless from a script and its frame checked.
# Last, the framework alone configured as make install does.
#   ConsumerTest.sh <build folder> <source folder> [compiler and linker flags]
set -euo pipefail
build=$1
source=$2
flags=${3:-}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
check() {
  bash "$here/../examples/ExampleScripted.sh" "$1" "$here/tiles.script" "$here/tiles.checks" "$here/golden"
}

cmake --install "$build" --prefix "$work/first" >"$work/install.log" || fail "install: $(tail -3 "$work/install.log")"
cp -a "$work/first" "$work/moved"
rm -rf "$work/first"
! grep -rl "$work/first" "$work/moved" || fail "the files above name the prefix they were installed in"

# find_package, the way the game's own CMakeLists.txt asks for it.
cmake -S "$here" -B "$work/cmake" -DCMAKE_PREFIX_PATH="$work/moved" -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="$flags" >"$work/cmake.log" 2>&1 ||
  fail "configure with find_package: $(tail -5 "$work/cmake.log")"
cmake --build "$work/cmake" >>"$work/cmake.log" 2>&1 || fail "build with find_package: $(tail -5 "$work/cmake.log")"
check "$work/cmake/tiles"
# A session recorded, and kept as a test with the package's quorvel_add_replays.
mkdir -p "$work/replays"
printf 'at 1 key down 0xCD\nat 30 key up 0xCD\nat 90 close\n' >"$work/walk.script"
(cd "$work/cmake" && QUORVEL_BACKEND=headless QUORVEL_HEADLESS_SCRIPT="$work/walk.script" \
  QUORVEL_RECORD="$work/replays/walk.qrp" ./tiles) || fail "recording a replay of tiles failed"
cmake -S "$here" -B "$work/cmake" -DTILES_REPLAYS="$work/replays" >>"$work/cmake.log" 2>&1 ||
  fail "configure with the replays: $(tail -5 "$work/cmake.log")"
ctest --test-dir "$work/cmake" -R '^replay_walk$' -V >"$work/replay.log" 2>&1 ||
  fail "the replay test of tiles: $(tail -5 "$work/replay.log")"
grep -q "played 90 frames, every picture matched" "$work/replay.log" || fail "the replay test played nothing: $(cat "$work/replay.log")"

# pkg-config and g++ alone, as the guide has it; the resource table made by
# the package's script, and exported by the link options of quorvel.pc.
export PKG_CONFIG_PATH="$work/moved/lib/pkgconfig"
mkdir "$work/pc"
(cd "$here" && cmake "-DRESOURCES=TILE tile.bmp" -DOUTPUT="$work/pc/resources.cpp" \
  -P "$(pkg-config --variable=resourcescript quorvel)") || fail "the resource script failed"
# shellcheck disable=SC2046,SC2086
g++ $flags -o "$work/pc/tiles" "$here/Tiles.cpp" "$work/pc/resources.cpp" $(pkg-config --cflags --libs quorvel) ||
  fail "build with pkg-config"
check "$work/pc/tiles"
# A program without resources links with the same options.
printf '#include "quorvelLibrary.h"\nint WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) { return 0; }\n' >"$work/pc/bare.cpp"
# shellcheck disable=SC2046,SC2086
g++ $flags -o "$work/pc/bare" "$work/pc/bare.cpp" $(pkg-config --cflags --libs quorvel) || fail "a program without resources does not link"
# The script's refusals: a pair short, a name that is neither, a file of another kind.
for resources in "TILE" "0 tile.bmp" "TILE Tiles.cpp" "TILE missing.bmp"; do
  ! (cd "$here" && cmake "-DRESOURCES=$resources" -DOUTPUT="$work/pc/refused.cpp" \
    -P "$(pkg-config --variable=resourcescript quorvel)" >/dev/null 2>&1) || fail "the resource script took RESOURCES=$resources"
  [[ ! -e $work/pc/refused.cpp ]] || fail "the resource script wrote a table for RESOURCES=$resources"
done

# Shipped: the archive unpacked in another folder runs with the prefix gone,
# on the libraries beside it.
cmake --build "$work/cmake" --target tiles_ship >>"$work/cmake.log" 2>&1 || fail "ship: $(tail -5 "$work/cmake.log")"
rm -rf "$work/moved"
mkdir "$work/player"
tar -xzf "$work/cmake/ship/tiles.tar.gz" -C "$work/player" || fail "the shipped archive does not unpack"
shipped="$work/player/tiles"
for file in tiles libquorvelLibrary.so libquorvelHost.so tile.bmp; do
  [[ -f $shipped/$file ]] || fail "the shipped archive lacks $file"
done
runpath=$(readelf -d "$shipped/tiles" | sed -n 's/.*(RUNPATH).*\[\(.*\)\]/\1/p')
[[ $runpath == "\$ORIGIN" ]] || fail "the shipped program's run path is '$runpath', not \$ORIGIN"
for library in libquorvelLibrary.so libquorvelHost.so; do
  found=$(cd "$work" && ldd "$shipped/tiles" | sed -n "s/^\t$library => \(.*\) (.*/\1/p")
  [[ $found == "$shipped/$library" ]] || fail "the shipped program takes $library from '$found'"
done
check "$shipped/tiles"

# add_subdirectory: only what the game needs is built, and none of the
# project's tests, whose packages a game programmer need not have.
cmake -S "$here" -B "$work/sub" -DQUORVEL_SOURCE="$source" -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="$flags" >"$work/sub.log" 2>&1 ||
  fail "configure with add_subdirectory: $(tail -5 "$work/sub.log")"
[[ ! -e $work/sub/quorvel/tests && ! -e $work/sub/quorvel/bench ]] || fail "add_subdirectory configured the tests"
cmake --build "$work/sub" --target tiles --parallel "$(nproc)" >>"$work/sub.log" 2>&1 ||
  fail "build with add_subdirectory: $(tail -5 "$work/sub.log")"
check "$work/sub/tiles"
# The framework alone, as make install configures it: none of the project's
# tests, tools, benchmarks or game, nor the packages only they need.
cmake -S "$source" -B "$work/framework" -DQUORVEL_TESTS=OFF -DQUORVEL_GAME=OFF >"$work/framework.log" 2>&1 ||
  fail "configure the framework alone: $(tail -5 "$work/framework.log")"
for folder in tests tools bench examples game; do
  [[ ! -e $work/framework/$folder ]] || fail "the framework alone configured $folder/"
done
! grep -q 'GTest\|benchmark_DIR' "$work/framework/CMakeCache.txt" || fail "the framework alone looked for a test package"
echo "package: installed and moved, a game built against it with find_package and with pkg-config runs, and with add_subdirectory"
