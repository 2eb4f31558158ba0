#!/usr/bin/env bash
# Inside a virtual display (scripts/bench.sh runs it under xvfb-run and a
# session bus of its own): starts a window manager, then takes in paired
# runs the launch of Tillora over a data home (and, once it has settled,
# the clicks and keys of the screen figures), of the least Qt Quick window
# (the floor) and of the peer program over its copy of the same book when
# one is given. Writes "<program> <run> <figure> <value>" lines to <out>,
# the figures being frame_probe's; with a folder for screenshots, keeps the
# frames that decided the first run's figures there.
#   frames.sh <build> <data home> <peer book or ""> <runs> <out> [<shots>]
set -uo pipefail
build=$1 home=$2 peerbook=$3 runs=$4 out=$5 shots=${6:-}
: >"$out"
peerhome=$(mktemp -d)
openbox --sm-disable >/dev/null 2>&1 &
wm=$!
trap 'kill "$wm" 2>/dev/null; rm -rf "$peerhome"' EXIT
for _ in $(seq 100); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  sleep 0.05
done
probe="$build/bench/frame_probe"

# Where Tillora's controls are in its window at its first size and 100 %
# zoom: the sidebar's Transactions, the register's search field, a row in
# the middle of the register and the row menu's second item ("Mark as
# pending" or "Mark as cleared") when the menu opens at that row. The sheet
# save changes the amount's last digit (another each run), so that there
# is something to save.
transactions="100 205" search="1061 188" row="704 473" mark="785 517"
screens() { # the run's number; sets steps
  steps=(--time switch "click $transactions"
         --step "click $search" --time search "type a" --step "key BackSpace"
         --step "rclick $row" --time mark "click $mark"
         --step "dclick $row" --step "key BackSpace" --step "type $(($1 % 10))"
         --time sheet-save "key Return")
}
# In a launch of its own, so that nothing else has grown the memory: the
# header's MONEY IN, a payee and an amount, and Return on the Dashboard (an
# add: two saves).
moneyin="910 72"
adding=(--step "click $moneyin" --step "key Tab" --step "type Probe" --step "key shift+Tab"
        --step "type 5" --time add "key Return")

run() { # name, run, shots folder or "", then the probe's arguments
  local name=$1 i=$2 dir=$3
  shift 3
  local keep=()
  [ -n "$dir" ] && mkdir -p "$dir/$name" && keep=(--shots "$dir/$name")
  "$probe" "${keep[@]}" "$@" 2>>"$out.errors" | sed "s/^/$name $i /" >>"$out"
}

# A first launch over a fresh configuration greets the user (Tillora's
# welcome): one launch of each program, before any run counts, also leaves
# them all the same files in the page cache.
XDG_DATA_HOME="$home" QT_QPA_PLATFORM=xcb run warm-up 0 "" -- "$build/shell/tillora"
if [ -n "$peerbook" ]; then
  HOME="$peerhome" XDG_CONFIG_HOME="$peerhome/.config" XDG_DATA_HOME="$peerhome/.local" \
    run warm-up 0 "" -- homebank "$peerbook"
fi

for i in $(seq "$runs"); do
  dir=""
  [ "$i" = 1 ] && dir=$shots
  screens "$i"
  XDG_DATA_HOME="$home" QT_QPA_PLATFORM=xcb run tillora "$i" "$dir" "${steps[@]}" \
    -- "$build/shell/tillora"
  XDG_DATA_HOME="$home" QT_QPA_PLATFORM=xcb run tillora-add "$i" "$dir" "${adding[@]}" \
    -- "$build/shell/tillora"
  QT_QPA_PLATFORM=xcb run floor "$i" "$dir" -- "$build/bench/floor_window"
  if [ -n "$peerbook" ]; then
    HOME="$peerhome" XDG_CONFIG_HOME="$peerhome/.config" XDG_DATA_HOME="$peerhome/.local" \
      run peer "$i" "$dir" -- homebank "$peerbook"
  fi
done
