#!/usr/bin/env bash
# Inside a virtual display (scripts/bench.sh runs it under xvfb-run): launch
# to first frame of the program over a data home, of the least Qt Quick
# window (the floor), and of the peer program over its copy of the same book
# when one is given, in paired runs. Writes "tillora <mapped> <frame>",
# "floor <mapped> <frame>" and "peer <mapped> <frame>" lines to <out>.
#   frames.sh <build> <data home> <peer book or ""> <runs> <out>
set -uo pipefail
build=$1 home=$2 peerbook=$3 runs=$4 out=$5
: >"$out"
peerhome=$(mktemp -d)
trap 'rm -rf "$peerhome"' EXIT
for i in $(seq "$runs"); do
  XDG_DATA_HOME="$home" QT_QPA_PLATFORM=xcb "$build/bench/frame_probe" 60 "$build/shell/tillora" \
    2>/dev/null | sed 's/^/tillora /' >>"$out"
  if [ -x "$build/bench/floor_window" ]; then
    QT_QPA_PLATFORM=xcb "$build/bench/frame_probe" 60 "$build/bench/floor_window" \
      2>/dev/null | sed 's/^/floor /' >>"$out"
  fi
  if [ -n "$peerbook" ]; then
    HOME="$peerhome" XDG_CONFIG_HOME="$peerhome/.config" XDG_DATA_HOME="$peerhome/.local" \
      "$build/bench/frame_probe" 60 homebank "$peerbook" 2>/dev/null | sed 's/^/peer /' >>"$out"
  fi
done
