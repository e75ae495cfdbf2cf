#!/usr/bin/env bash
# FreeType for the browser build, from Debian's own source package, built once
# with emscripten into a cache that later builds find as they left it.
#   tools/web-freetype.sh <cache folder>
# Prints the install prefix (include/freetype2, lib/libfreetype.a) as its last line.
set -euo pipefail
cache=$(mkdir -p "$1" && cd "$1" && pwd)
export NODE_PATH=/usr/share/nodejs

# The version the machine's sources offer names the cache entry, so that a
# newer package is built afresh beside the old one.
version=$(apt-cache showsrc freetype 2>/dev/null | sed -n 's/^Version: //p' | sort -V | tail -1)
if [[ -z $version ]]; then
  echo "web-freetype: no source package 'freetype' is known; run tools/install-deps.sh web" >&2
  exit 1
fi
prefix="$cache/freetype-$version"
if [[ -f $prefix/lib/libfreetype.a && -f $prefix/include/freetype2/ft2build.h ]]; then
  echo "web-freetype: FreeType $version from the cache" >&2
  echo "$prefix"
  exit 0
fi

work="$cache/freetype-$version.work"
rm -rf "$work" "$prefix"
mkdir -p "$work"
# apt checks the files against the signed index; as root it says so, harmlessly.
(cd "$work" && apt-get source --download-only -qq "freetype=$version" >&2)
origs=("$work"/freetype_*.orig.tar.*)
orig=${origs[0]}
tar -xf "$orig" -C "$work"
source_dir=$(find "$work" -mindepth 1 -maxdepth 1 -type d -name 'freetype-*' | head -1)
# Only what GDI's text needs: no compressed fonts, no PNG glyphs, no shaping.
emcmake cmake -S "$source_dir" -B "$work/build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DFT_DISABLE_ZLIB=TRUE -DFT_DISABLE_BZIP2=TRUE -DFT_DISABLE_PNG=TRUE \
  -DFT_DISABLE_HARFBUZZ=TRUE -DFT_DISABLE_BROTLI=TRUE \
  -DCMAKE_INSTALL_PREFIX="$prefix" >&2
cmake --build "$work/build" >&2
cmake --install "$work/build" >&2
rm -rf "$work"
echo "web-freetype: built FreeType $version into $prefix" >&2
echo "$prefix"
