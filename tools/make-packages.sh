#!/usr/bin/env bash
# Makes what a player downloads: a Debian package of the game and the
# framework's run-time libraries, and a zip of the Windows build.
#   make-packages.sh <native build> <windows build> <output folder>
# The native build is configured as the Makefile's package target configures
# it: the prefix /usr, the programs and the libraries together in the game's
# own folder lib/vandrel, and Debian's build flags; it is installed from. The
# Windows build gives vandrel.exe and quorvelLibrary.dll.
set -euo pipefail
here=$(dirname "$(readlink -f "$0")")
source_dir=$(dirname "$here")
packaging=$source_dir/packaging
native=$(readlink -f "$1")
windows=$(readlink -f "$2")
mkdir -p "$3"
out=$(readlink -f "$3")
fail() { echo "make-packages: $*" >&2; exit 1; }
cached() { sed -n "s/^$1:[A-Z]*=//p" "$native/CMakeCache.txt"; }

[[ -f $native/CMakeCache.txt ]] || fail "$native is no configured build"
version=$(cached CMAKE_PROJECT_VERSION)
[[ $(cached CMAKE_INSTALL_PREFIX) == /usr && $(cached CMAKE_INSTALL_BINDIR) == lib/vandrel &&
  $(cached CMAKE_INSTALL_LIBDIR) == lib/vandrel ]] ||
  fail "$native is not configured to install into /usr/lib/vandrel (make package configures it)"
hardening=$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get LDFLAGS)
[[ " $(cached CMAKE_CXX_FLAGS) " == *" -D_FORTIFY_SOURCE="* && $(cached CMAKE_SHARED_LINKER_FLAGS) == "$hardening" ]] ||
  fail "$native is not built with Debian's hardening flags (make package configures it)"
# The package's version is the build's, and its changelog and metadata must say so.
[[ $(dpkg-parsechangelog -l "$packaging/changelog" -S Version) == "$version" ]] ||
  fail "packaging/changelog has no entry for version $version at its top"
id=invalid.localhost.vandrel
grep -q "<release version=\"$version\"" "$packaging/$id.metainfo.xml" ||
  fail "packaging/$id.metainfo.xml names no release $version"
arch=$(dpkg --print-architecture)
# Packages of earlier versions would be taken for these ones.
rm -f "$out"/vandrel_*.deb "$out"/vandrel-*-windows.zip
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The Debian package: the launcher among the games on the PATH; the program,
# the launcher's window for its refusals and the two libraries together in
# the game's own folder; the menu entry, its icons, the AppStream metadata,
# the manual page, and the player's README, changelog and copyright.
DESTDIR="$work/install" cmake --install "$native" >/dev/null
root="$work/deb"
game=/usr/lib/vandrel
doc=/usr/share/doc/vandrel
mkdir -p "$root/DEBIAN" "$root/usr/games" "$root$game" "$root/usr/share/applications" "$root/usr/share/metainfo" \
  "$root/usr/share/man/man6" "$root$doc"
for program in vandrel vandrel-message; do
  install -m 0755 "$work/install$game/$program" "$root$game/$program"
done
for library in libquorvelLibrary.so libquorvelHost.so; do
  install -m 0644 "$work/install$game/$library" "$root$game/$library"
done
# As Debian's own packages strip them: no symbols, no compiler notes.
strip --remove-section=.comment --remove-section=.note "$root$game/vandrel" "$root$game/vandrel-message"
strip --remove-section=.comment --remove-section=.note --strip-unneeded "$root$game/"*.so
sed -e "s|@VANDREL_PROGRAM@|$game/vandrel|" -e "s|@VANDREL_MESSAGE@|$game/vandrel-message|" \
  "$source_dir/game/play-vandrel.in" > "$root/usr/games/vandrel"
chmod 0755 "$root/usr/games/vandrel"
install -m 0644 "$packaging/$id.desktop" "$root/usr/share/applications/$id.desktop"
install -m 0644 "$packaging/$id.metainfo.xml" "$root/usr/share/metainfo/$id.metainfo.xml"
# The icon's own 32 x 32 pixels, each one a square of pixels at the larger
# sizes and every second one at 16.
for size in 16 32 48 64 128 256; do
  mkdir -p "$root/usr/share/icons/hicolor/${size}x$size/apps"
  convert "$source_dir/game/resources/MAIN.ico" -filter point -resize "${size}x$size" \
    "PNG32:$root/usr/share/icons/hicolor/${size}x$size/apps/vandrel.png"
done
sed "s/@VERSION@/$version/" "$packaging/vandrel.6" | gzip -9n > "$root/usr/share/man/man6/vandrel.6.gz"
install -m 0644 "$packaging/README-deb.txt" "$root$doc/README"
gzip -9n < "$packaging/changelog" > "$root$doc/changelog.gz"
install -m 0644 "$packaging/copyright" "$root$doc/copyright"
chmod 0644 "$root/usr/share/man/man6/vandrel.6.gz" "$root$doc/changelog.gz"

# The packages the program and its libraries load their libraries from, and
# the face their text is drawn in.
depends=()
for library in $(readelf -d "$root$game/vandrel" "$root$game/vandrel-message" "$root$game/"*.so | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p' | sort -u); do
  [[ $library == libquorvel* ]] && continue
  path=$(ldconfig -p | awk -v name="$library" '$1 == name && /x86-64/ && !found { print $NF; found = 1 }')
  [[ -n $path ]] || fail "no library $library on this machine"
  owner=$(dpkg-query -S "$(readlink -f "$path")" 2>/dev/null || dpkg-query -S "$path" 2>/dev/null) \
    || fail "no package holds $path"
  depends+=("${owner%%:*}")
done
depends+=(fonts-ipafont-gothic)
depends_line=$(printf '%s\n' "${depends[@]}" | sort -u | paste -sd, | sed 's/,/, /g')

cat > "$root/DEBIAN/control" <<CONTROL
Package: vandrel
Version: $version
Architecture: $arch
Maintainer: The vandrel developers <vandrel@localhost.invalid>
Installed-Size: $(du -sk --exclude=DEBIAN "$root" | cut -f1)
Depends: $depends_line
Section: games
Priority: optional
Description: rock-paper-scissors against the clock
 A reaction game in ten bouts: the computer shows its hand, and the player
 has three seconds to answer with Z, X or C so as to lose. The ten best
 scores are kept in the player's data folder.
CONTROL
(cd "$root" && find usr -type f -print0 | LC_ALL=C sort -z | xargs -0 md5sum) > "$root/DEBIAN/md5sums"
chmod 0644 "$root/DEBIAN/md5sums"
deb="$out/vandrel_${version}_${arch}.deb"
dpkg-deb --root-owner-group -Zxz --build "$root" "$deb" >/dev/null
echo "make-packages: $deb"

# The Windows zip: the program, the framework's DLL and a README, with
# Windows line ends.
folder="$work/windows"
mkdir -p "$folder"
for file in vandrel.exe quorvelLibrary.dll; do
  [[ -f "$windows/bin/$file" ]] || fail "no $file in $windows/bin"
  x86_64-w64-mingw32-strip -o "$folder/$file" "$windows/bin/$file"
done
sed 's/$/\r/' "$source_dir/packaging/README.txt" > "$folder/README.txt"
zip="$out/vandrel-$version-windows.zip"
rm -f "$zip"
(cd "$folder" && zip -qX "$zip" vandrel.exe quorvelLibrary.dll README.txt)
echo "make-packages: $zip"
