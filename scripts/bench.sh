#!/usr/bin/env bash
# Builds the benchmarks (Release) and prints one table: each figure for
# generated books of 10,000, 100,000 and 1,000,000 transactions, its goal,
# and its floor or peer ratio where there is one. Figures are medians of
# paired runs in fresh processes (a figure and its floor or peer taken one
# right after the other), since absolute times on a shared machine move by
# half between rounds. The 1,000,000 book is made on demand and removed
# after. Never part of the tests.
#
#   scripts/bench.sh [runs]          BENCH_SIZES="10000 100000" to leave 1M out
#   scripts/bench.sh --gbench [...]  the Google Benchmark programs instead
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${TILLORA_BUILD_DIR:-$root/build-release}
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --parallel 4 >/dev/null

if [ "${1:-}" = "--gbench" ]; then
  shift
  for b in "$build"/bench/*_bench; do
    [ -x "$b" ] && "$b" "$@"
  done
  exit 0
fi

runs=${1:-5}
sizes=${BENCH_SIZES:-"10000 100000 1000000"}
probe="$build/bench/load_probe"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export TZ=America/New_York LANG=${LANG:-en_US.UTF-8}
export XDG_CONFIG_HOME="$scratch/config" XDG_RUNTIME_DIR="$scratch/runtime"
mkdir -p "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"

median() { sort -n | awk '{a[NR]=$1} END {if (NR == 0) print "-"; else print (NR % 2 ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2)}'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {if (a == "-" || b == "-" || b == 0) print "-"; else printf "%.2f", a / b}'; }

declare -A fig
for n in $sizes; do
  home="$scratch/$n/data"
  file="$home/VLQ Tillora/tillora.json"
  mkdir -p "$home/VLQ Tillora"
  "$probe" write "$file" "$n"

  # Load: the store's start-up against reading and walking the same bytes.
  : >"$scratch/load" ; : >"$scratch/floor" ; : >"$scratch/peak" ; : >"$scratch/first"
  "$probe" store "$home" >/dev/null # today's backup, as on every later launch
  for i in $(seq "$runs"); do
    "$probe" floor "$file" | awk '{print $1}' >>"$scratch/floor"
    "$probe" store "$home" | awk '{print $1; print $3 > "/dev/stderr"}' >>"$scratch/load" 2>>"$scratch/peak"
    # The first launch of the day: no backup of today yet.
    rm -rf "$home/VLQ Tillora/Backups"
    "$probe" store "$home" | awk '{print $1}' >>"$scratch/first"
  done
  fig[load,$n]=$(median <"$scratch/load")
  fig[loadfloor,$n]=$(median <"$scratch/floor")
  fig[first,$n]=$(median <"$scratch/first")
  fig[peak,$n]=$(median <"$scratch/peak" | awk '{printf "%.0f", $1 / 1024}')

  # Saving: the store's save against the same bytes written and flushed.
  "$probe" save "$home" "$runs" >"$scratch/save"
  fig[save,$n]=$(awk '{print $1}' "$scratch/save" | median)
  fig[savefloor,$n]=$(awk '{print $3}' "$scratch/save" | median)

  # Launch to first frame, the program and its nearest desktop peer with
  # the same book, under a virtual display.
  if command -v xvfb-run >/dev/null && [ -x "$build/bench/frame_probe" ]; then
    peer=""
    if command -v homebank >/dev/null; then
      "$build/bench/peer_book" "$scratch/$n/book.xhb" "$n"
      peer="$scratch/$n/book.xhb"
    fi
    xvfb-run -a -s "-screen 0 1920x1080x24 -br -nolisten tcp" \
      bash "$root/bench/frames.sh" "$build" "$home" "$peer" "$runs" "$scratch/$n/frames" || true
    fig[map,$n]=$(awk '$1 == "tillora" {print $2}' "$scratch/$n/frames" | median)
    fig[frame,$n]=$(awk '$1 == "tillora" {print $3}' "$scratch/$n/frames" | median)
    fig[peer,$n]=$(awk '$1 == "peer" {print $3}' "$scratch/$n/frames" | median)
    fig[floor,$n]=$(awk '$1 == "floor" {print $3}' "$scratch/$n/frames" | median)
    # Tillora ÷ floor as the median of the paired ratios, which the load
    # of a shared machine moves less than either time.
    fig[overfloor,$n]=$(awk '$1 == "tillora" {t[++a] = $3} $1 == "floor" {f[++b] = $3}
      END {for (i = 1; i <= a && i <= b; i++) if (f[i] > 0) printf "%.2f\n", t[i] / f[i]}' \
      "$scratch/$n/frames" | median)
  fi
  rm -rf "$scratch/$n"
done

# The bank import is measured against the 100,000-transaction book.
# Wall time, then the processor time it took (which other work on the
# machine moves less).
fig[import]=$("$build/bench/csvimport_bench" --benchmark_filter='BM_ImportBankFile$' \
  --benchmark_repetitions="$((runs < 3 ? 3 : runs))" --benchmark_report_aggregates_only=true \
  2>/dev/null | awk '/_median/ {print $2 " (processor " $4 ")"}')

row() { # label, key, goal, floor key (or ""), what the ratio compares with
  local line="| $1 |"
  for n in $sizes; do
    local v=${fig[$2,$n]:--}
    if [ -n "$4" ]; then
      line+=" $v (${fig[$4,$n]:--}, $(ratio "$v" "${fig[$4,$n]:--}")×) |"
    else
      line+=" $v |"
    fi
  done
  echo "$line $3 |"
}
peerrow() {
  local line="| launch to first frame, peer ÷ Tillora |"
  for n in $sizes; do line+=" $(ratio "${fig[peer,$n]:--}" "${fig[frame,$n]:--}")× |"; done
  echo "$line at least 1.3× at 100k |"
}
header="| figure |"; rule="|---|"
for n in $sizes; do header+=" $n transactions |"; rule+="---|"; done
echo "$header goal |"
echo "$rule---|"
row "store load, ms (floor: read + walk of every value)" load "within 2× of the floor" loadfloor
row "first launch of the day, ms (later launches)" first "costs nothing more" load
row "peak memory of the load, MiB" peak "under 600 at 1M" ""
row "one whole-file save, ms (disk floor: write + fsync)" save "within 1.2× of the floor" savefloor
row "launch to window mapped, ms (Xvfb)" map "" ""
row "launch to first frame, ms (Xvfb)" frame "under 500 at 100k, under 2000 at 1M" ""
row "floor: least Qt Quick window, ms (Xvfb)" floor "" ""
row "launch to first frame, Tillora ÷ floor (median of pairs)" overfloor "" ""
row "peer: launch to first frame, ms (Xvfb)" peer "" ""
peerrow
echo "| bank import, 10,000 lines against the 100k book, ms | ${fig[import]:--} | | | under 40 |"

# Large bank files, each read and previewed in a fresh process against an
# empty book, so that the peak memory is the reader's own (the program's
# few MiB included): the median time and peak of the runs. The files are
# written once, before the runs.
export TILLORA_BANK_FILES="$scratch/bankfiles"
mkdir -p "$TILLORA_BANK_FILES"
"$build/bench/csvimport_bench" --benchmark_filter='BM_LargeBankFile' >/dev/null 2>&1
bankrow() { # label, benchmark arguments, goal
  : >"$scratch/bankms" ; : >"$scratch/bankpeak"
  for i in $(seq "$runs"); do
    "$build/bench/csvimport_bench" --benchmark_filter="BM_LargeBankFile/$2/" \
      --benchmark_format=csv 2>/dev/null | awk -F, -v ms="$scratch/bankms" -v peak="$scratch/bankpeak" '
        NR == 1 {for (i = 1; i <= NF; i++) col[$i] = i}
        NR == 2 {printf "%.0f\n", $col["real_time"] >> ms; printf "%.0f\n", $col["\"peak_MiB\""] >> peak}'
  done
  echo "| bank file of $1, read and previewed: ms (peak MiB) | $(median <"$scratch/bankms") ($(median <"$scratch/bankpeak")) | | | $3 |"
}
bankrow "1 MB" "MB:1/openQuote:0" "in proportion to the file"
bankrow "8 MB" "MB:8/openQuote:0" "in proportion to the file"
bankrow "60 MB" "MB:60/openQuote:0" "a few seconds; peak under 3× the file"
bankrow "60 MB of \`\",\`" "MB:60/openQuote:1" "a few seconds; peak under 3× the file"
