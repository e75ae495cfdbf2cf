#!/usr/bin/env bash
# Every call of the backend interface is handed on by the forwarding layer
# that the replay layers stand on: one left out would get the interface's
# default under a recording or a playback, neither recorded nor reached.
#   ForwardingComplete.sh <platform folder>
set -euo pipefail
platform=$1
forwarding=$platform/replay/ForwardingBackend.h
interface=$platform/backend_interface
# The parts of the interface, as Backend.h includes them, and Backend.h itself.
parts=("$interface/Backend.h")
while read -r part; do
  parts+=("$interface/$part")
done < <(sed -n 's/^#include "\([A-Za-z]*\.h\)"$/\1/p' "$interface/Backend.h")
((${#parts[@]} > 1)) || { echo "FAIL: Backend.h includes no part of the interface" >&2; exit 1; }
calls=$(cat "${parts[@]}" | tr '\n' ' ' | grep -o 'virtual [^;{=]*(' | grep -v '~' |
  sed 's/($//; s/.*[ *&]//' | sort -u)
[[ -n $calls ]] || { echo "FAIL: no virtual call found in the interface" >&2; exit 1; }
missing=()
for call in $calls; do
  tr '\n' ' ' <"$forwarding" | grep -Eq "[ *&]$call\([^)]*\)( const)? override" || missing+=("$call")
done
((${#missing[@]} == 0)) || { echo "FAIL: ForwardingBackend.h does not hand on: ${missing[*]}" >&2; exit 1; }
echo "the forwarding layer hands on all $(wc -w <<<"$calls") calls of the backend interface"
