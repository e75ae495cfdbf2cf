#!/usr/bin/env bash
# Makes what a player downloads: a Debian package of the game and the
# framework's run-time libraries, and a zip of the Windows build.
#   make-packages.sh <native build> <windows build> <output folder>
# The native build is configured with the prefix /usr/lib/vandrel (the
# game's own folder in the package) and installed from; the Windows build
# gives vandrel.exe and quorvelLibrary.dll.
set -euo pipefail
here=$(dirname "$(readlink -f "$0")")
source_dir=$(dirname "$here")
native=$(readlink -f "$1")
windows=$(readlink -f "$2")
mkdir -p "$3"
out=$(readlink -f "$3")
fail() { echo "make-packages: $*" >&2; exit 1; }

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$native/CMakeCache.txt")
prefix=$(sed -n 's/^CMAKE_INSTALL_PREFIX:PATH=//p' "$native/CMakeCache.txt")
[[ -n $version ]] || fail "$native is no configured build"
[[ $prefix == /usr/lib/vandrel ]] || fail "$native is configured for the prefix $prefix, not /usr/lib/vandrel"
arch=$(dpkg --print-architecture)
# Packages of earlier versions would be taken for these ones.
rm -f "$out"/vandrel_*.deb "$out"/vandrel-*-windows.zip
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The Debian package: the launcher on the PATH; the program, the launcher's
# window for its refusals and the two libraries in the game's own folder; the
# menu entry and its icon.
DESTDIR="$work/install" cmake --install "$native" >/dev/null
root="$work/deb"
mkdir -p "$root/DEBIAN" "$root/usr/bin" "$root$prefix/bin" "$root$prefix/lib" "$root/usr/share/applications" \
  "$root/usr/share/icons/hicolor/32x32/apps" "$root/usr/share/doc/vandrel"
install -m 0755 "$work/install$prefix/bin/vandrel" "$root$prefix/bin/vandrel"
install -m 0755 "$work/install$prefix/bin/vandrel-message" "$root$prefix/bin/vandrel-message"
for library in libquorvelLibrary.so libquorvelHost.so; do
  install -m 0644 "$work/install$prefix/lib/$library" "$root$prefix/lib/$library"
done
strip --strip-unneeded "$root$prefix/bin/vandrel" "$root$prefix/bin/vandrel-message" "$root$prefix/lib/"*.so
sed -e "s|@VANDREL_PROGRAM@|$prefix/bin/vandrel|" -e "s|@VANDREL_MESSAGE@|$prefix/bin/vandrel-message|" \
  "$source_dir/game/play-vandrel.in" > "$root/usr/bin/vandrel"
chmod 0755 "$root/usr/bin/vandrel"
install -m 0644 "$source_dir/packaging/vandrel.desktop" "$root/usr/share/applications/vandrel.desktop"
convert "$source_dir/game/resources/MAIN.ico" "PNG32:$root/usr/share/icons/hicolor/32x32/apps/vandrel.png"
gzip -9n < "$source_dir/README.md" > "$root/usr/share/doc/vandrel/README.md.gz"

# The packages the program and its libraries load their libraries from, and
# the face their text is drawn in.
depends=()
for library in $(readelf -d "$root$prefix/bin/vandrel" "$root$prefix/bin/vandrel-message" "$root$prefix/lib/"*.so | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p' | sort -u); do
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
