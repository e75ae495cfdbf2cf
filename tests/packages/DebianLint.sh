#!/usr/bin/env bash
# The Debian package as a distribution's packager checks it. lintian, with
# every tag shown (-EvIL +pedantic), reports no error and no warning, and of
# the informational and pedantic tags only those accepted below; the
# experimental ones are shown and let be. appstreamcli validates the package's
# files (its metainfo with the desktop entry it names) without the network,
# and fails on a warning too. The desktop entry's file is named after the
# metainfo's component id, which its launchable names.
#   DebianLint.sh <package.deb>
set -euo pipefail
deb=$(readlink -f "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
[[ -f $deb ]] || fail "there is no package $1"

# hardening-no-fortify-functions: the binaries are built with
# _FORTIFY_SOURCE (the host library's calls show it), and the program's and
# the framework's fread and strncpy calls are left as they are because the
# compiler proves them safe (constant sizes into arrays of known size) or
# cannot know the size of the buffer they write to.
accepted=(hardening-no-fortify-functions)

# lintian ends with 2 where it reports an error, and with 1 where it failed itself.
status=0
lintian -EvIL +pedantic "$deb" >"$work/lintian" 2>&1 || status=$?
cat "$work/lintian"
((status != 1)) || fail "lintian could not check the package"
refused=()
while read -r level _ tag _; do
  case $level in
    E: | W:) refused+=("$level $tag") ;;
    I: | P:)
      [[ " ${accepted[*]} " == *" $tag "* ]] || refused+=("$level $tag")
      ;;
  esac
done < <(grep -E '^[EWIPX]: ' "$work/lintian")
((${#refused[@]} == 0)) || fail "lintian reports: ${refused[*]}"

dpkg-deb -x "$deb" "$work/root"
mapfile -t metainfo < <(find "$work/root/usr/share/metainfo" -name '*.metainfo.xml' -printf '%f\n')
((${#metainfo[@]} == 1)) || fail "the package holds ${#metainfo[@]} metainfo files, not one"
id=${metainfo[0]%.metainfo.xml}
xml=$work/root/usr/share/metainfo/${metainfo[0]}
grep -q "<id>$id</id>" "$xml" || fail "the metainfo file's component id is not $id, its name"
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$xml" \
  || fail "the metainfo file does not name $id.desktop as its launchable"
[[ -f $work/root/usr/share/applications/$id.desktop ]] || fail "the package has no desktop entry $id.desktop"
appstreamcli validate --no-net --pedantic "$xml" || fail "appstreamcli does not validate the metainfo file"
appstreamcli validate-tree --no-net --pedantic "$work/root" || fail "appstreamcli does not validate the package's files"
echo "Debian package: lintian reports no error or warning and only accepted infos; appstreamcli validates its metainfo and desktop entry"
