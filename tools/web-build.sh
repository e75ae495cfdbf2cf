#!/usr/bin/env bash
# The browser build (make web): FreeType from its cache or Debian's source
# package, then the pages with emscripten. What is deployed (index.html, the
# script, the wasm, the data, their compressed copies and the face's
# licence) goes into the output folder and nothing else; the build's own
# files and the test pages go into the work folder. Prints what a browser
# downloads, as it is and compressed.
#   tools/web-build.sh <output folder> <cache folder> <work folder>
set -euo pipefail
cd "$(dirname "$0")/.."
mkdir -p "$1" "$3"
out=$(cd "$1" && pwd)
cache=$2
work=$(cd "$3" && pwd)
# emscripten's optimiser finds its JavaScript packages through this.
export NODE_PATH=/usr/share/nodejs

freetype=$(bash tools/web-freetype.sh "$cache" | tail -1)
emcmake cmake -S . -B "$work/cmake" -G Ninja -Wno-dev -DCMAKE_BUILD_TYPE=Release \
  -DQUORVEL_WEB_OUTPUT="$work/pages" -DQUORVEL_WEB_FREETYPE="$freetype" >/dev/null
cmake --build "$work/cmake"

find "$out" -mindepth 1 -delete
cp "$work/pages/vandrel.html" "$out/index.html"
cp "$work/pages/vandrel.js" "$work/pages/vandrel.wasm" "$work/pages/vandrel.data" \
  "$work/pages/IPAGothic-LICENSE.txt" "$out/"
printf '%-24s %10s %10s %10s\n' file bytes "gzip -9" brotli
node tools/web-compress.js "$out/index.html" "$out/vandrel.js" "$out/vandrel.wasm" "$out/vandrel.data"
echo "make web: serve $out (index.html) from a web server (see README.md); test pages in $work/pages"
