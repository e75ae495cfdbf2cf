#!/usr/bin/env bash
# The browser build (make web): FreeType from its cache or Debian's source
# package, then the pages with emscripten; prints what a browser downloads,
# as it is and compressed.
#   tools/web-build.sh <output folder> <cache folder>
set -euo pipefail
cd "$(dirname "$0")/.."
mkdir -p "$1"
out=$(cd "$1" && pwd)
cache=$2
# emscripten's optimiser finds its JavaScript packages through this.
export NODE_PATH=/usr/share/nodejs

freetype=$(bash tools/web-freetype.sh "$cache" | tail -1)
emcmake cmake -S . -B "$out/cmake" -G Ninja -Wno-dev -DCMAKE_BUILD_TYPE=Release \
  -DQUORVEL_WEB_OUTPUT="$out" -DQUORVEL_WEB_FREETYPE="$freetype" >/dev/null
cmake --build "$out/cmake"

total=0
total_gz=0
printf '%-24s %10s %12s\n' file bytes "gzip -9"
for file in vandrel.html vandrel.js vandrel.wasm vandrel.data; do
  bytes=$(stat -c %s "$out/$file")
  gz=$(gzip -9 -c "$out/$file" | wc -c)
  total=$((total + bytes))
  total_gz=$((total_gz + gz))
  printf '%-24s %10d %12d\n' "$file" "$bytes" "$gz"
done
printf '%-24s %10d %12d\n' "everything" "$total" "$total_gz"
echo "make web: open $out/vandrel.html through a local web server (see README.md)"
