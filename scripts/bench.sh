#!/usr/bin/env bash
# Builds Tillora and its tools (Release) and prints one table: each figure
# for generated books of 10,000, 100,000 and 1,000,000 transactions beside
# its peer or floor, and their ratio as the median of paired runs (the
# figure and its peer or floor taken one right after the other in fresh
# processes), since absolute times on a shared machine move by half between
# rounds. The window figures come from bench/frame_probe under a virtual
# display with a window manager: X Damage for every frame, a screenshot of
# each, the first frame equal to the settled window, input by XTest. The
# peer is HomeBank over the same book, installed here when missing. The
# load average is printed with each size. Never part of the tests.
#
#   scripts/bench.sh [runs]          BENCH_SIZES="10000 100000" to leave 1M out
#                                    BENCH_SHOTS=<dir> keeps the first run's
#                                    deciding frames as PNGs
#   scripts/bench.sh --gbench [...]  the Google Benchmark programs instead
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${TILLORA_BUILD_DIR:-$root/build-release}

# Quiet when it works; all it printed when it does not.
quietly() {
  local log
  log=$(mktemp)
  if ! "$@" >"$log" 2>&1; then
    cat "$log" >&2
    rm -f "$log"
    echo "bench.sh: '$*' failed; its output is above." >&2
    exit 1
  fi
  rm -f "$log"
}
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
quietly cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DTILLORA_BUILD_TOOLS=ON "${launcher[@]}"
quietly cmake --build "$build" --parallel 4

if [ "${1:-}" = "--gbench" ]; then
  shift
  for b in "$build"/bench/*_bench; do
    [ -x "$b" ] && "$b" "$@"
  done
  exit 0
fi

# The peer is installed for the benchmark alone, never by the project's
# setup: it is no part of what Tillora needs.
peer_ready() {
  command -v homebank >/dev/null && return 0
  local sudo=""
  [ "$(id -u)" = 0 ] || sudo=sudo
  echo "bench.sh: installing the peer program (Debian package homebank)" >&2
  { $sudo apt-get install -y -qq --no-install-recommends homebank ||
    { $sudo apt-get update -qq && $sudo apt-get install -y -qq --no-install-recommends homebank; }
  } >/dev/null 2>&1 || echo "bench.sh: no peer; its columns stay empty" >&2
  command -v homebank >/dev/null
}

runs=${1:-5}
sizes=${BENCH_SIZES:-"10000 100000 1000000"}
probe="$build/bench/load_probe"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
# Every program in the same zone and language, whatever the caller's.
export TZ=America/New_York LANG=en_US.UTF-8 LC_ALL=en_US.UTF-8
export XDG_CONFIG_HOME="$scratch/config" XDG_RUNTIME_DIR="$scratch/runtime"
mkdir -p "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
windows=0
if command -v xvfb-run >/dev/null && command -v openbox >/dev/null &&
  command -v dbus-run-session >/dev/null; then
  windows=1
else
  echo "bench.sh: no xvfb-run, openbox or dbus-run-session; no window figures" >&2
fi
peer=0
[ $windows = 1 ] && peer_ready && peer=1

median() { sort -n | awk '{a[NR]=$1} END {if (NR == 0) print "-"; else print (NR % 2 ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2)}'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {if (a == "-" || b == "-" || b == 0) print "-"; else printf "%.2f", a / b}'; }
loadavg() { cut -d' ' -f1-3 /proc/loadavg; }
# One figure of one program from frames.sh's lines, a value a run:
# frames <file> <program> <figure> (a timed input's figure is "time:<name>").
frames() {
  awk -v p="$2" -v k="$3" '{key = $3; v = $4; if ($3 == "time") {key = "time:" $4; v = $5}}
    $1 == p && key == k && v != "none" && v >= 0 {print $2, v}' "$1"
}
# The median over runs of a ÷ b, a and b taken in the same run.
paired() { # file, program a, figure a, program b, figure b
  join <(frames "$1" "$2" "$3" | sort -k1,1) <(frames "$1" "$4" "$5" | sort -k1,1) |
    awk '$3 > 0 {printf "%.3f\n", $2 / $3}' | median | awk '{if ($1 == "-") print; else printf "%.2f", $1}'
}
kib2mib() { awk '{if ($1 == "-") print; else printf "%.0f", $1 / 1024}'; }

declare -A fig
for n in $sizes; do
  fig[loadavg,$n]=$(loadavg)
  home="$scratch/$n/data"
  file="$home/VLQ Tillora/tillora.json"
  mkdir -p "$home/VLQ Tillora"
  "$probe" write "$file" "$n"

  # Load: the store's start-up against reading and walking the same bytes.
  : >"$scratch/load"
  : >"$scratch/floor"
  : >"$scratch/peak"
  : >"$scratch/first"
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
  fig[loadratio,$n]=$(paste "$scratch/load" "$scratch/floor" | awk '$2 > 0 {print $1 / $2}' | median | awk '{printf "%.2f", $1}')
  fig[first,$n]=$(median <"$scratch/first")
  fig[firstratio,$n]=$(paste "$scratch/first" "$scratch/load" | awk '$2 > 0 {print $1 / $2}' | median | awk '{printf "%.2f", $1}')
  fig[peak,$n]=$(median <"$scratch/peak" | kib2mib)

  # Saving: the store's save alternating with the same bytes written to a
  # fresh file in one write and flushed.
  "$probe" save "$home" "$runs" >"$scratch/save"
  fig[save,$n]=$(awk '{print $1}' "$scratch/save" | median)
  fig[savefloor,$n]=$(awk '{print $3}' "$scratch/save" | median)
  fig[saveratio,$n]=$(awk '$3 > 0 {print $1 / $3}' "$scratch/save" | median | awk '{printf "%.2f", $1}')

  # The window figures: Tillora, the least Qt Quick window and the peer with
  # the same book, under a virtual display with a window manager and a
  # session bus of their own.
  if [ $windows = 1 ]; then
    book=""
    if [ $peer = 1 ]; then
      "$build/bench/peer_book" "$scratch/$n/book.xhb" "$n"
      book="$scratch/$n/book.xhb"
    fi
    shots=""
    [ -n "${BENCH_SHOTS:-}" ] && shots="$BENCH_SHOTS/$n"
    out="$scratch/$n/frames"
    xvfb-run -a -s "-screen 0 1920x1080x24 -nolisten tcp" \
      dbus-run-session -- bash "$root/bench/frames.sh" "$build" "$home" "$book" "$runs" "$out" "$shots" ||
      true
    [ -s "$out.errors" ] && sed "s/^/bench.sh: $n: /" "$out.errors" | sort | uniq -c >&2
    # The clicks land where frames.sh expects the controls only in a window
    # of the first size; an input that changed nothing counts in no figure.
    awk -v n="$n" '$1 == "tillora" && $3 == "size" && $4 != "1380x900" {
        print "bench.sh: " n ": run " $2 ": the window is " $4 ", the clicks may miss" }
      $1 == "tillora" && $3 == "time" && $5 == "none" {
        print "bench.sh: " n ": run " $2 ": \"" $4 "\" showed nothing" }' "$out" >&2
    fig[frame,$n]=$(frames "$out" tillora first | cut -d' ' -f2 | median)
    fig[peerframe,$n]=$(frames "$out" peer first | cut -d' ' -f2 | median)
    fig[floorframe,$n]=$(frames "$out" floor first | cut -d' ' -f2 | median)
    fig[overpeer,$n]=$(paired "$out" peer first tillora first)
    fig[overfloor,$n]=$(paired "$out" tillora first floor first)
    fig[winpeak,$n]=$(frames "$out" tillora peak | cut -d' ' -f2 | median | kib2mib)
    fig[peerpeak,$n]=$(frames "$out" peer peak | cut -d' ' -f2 | median | kib2mib)
    fig[peakratio,$n]=$(paired "$out" tillora peak peer peak)
    fig[endpeak,$n]=$(frames "$out" tillora peakend | cut -d' ' -f2 | median | kib2mib)
    fig[addpeak,$n]=$(frames "$out" tillora-add peakend | cut -d' ' -f2 | median | kib2mib)
    fig[add,$n]=$(frames "$out" tillora-add "time:add" | cut -d' ' -f2 | median)
    for t in switch search mark sheet-save; do
      fig[$t,$n]=$(frames "$out" tillora "time:$t" | cut -d' ' -f2 | median)
    done
    # What a change waits for beyond its save: against the store's own save
    # of the same book (taken above, so a ratio of medians, not of pairs).
    fig[markoversave,$n]=$(ratio "${fig[mark,$n]:--}" "${fig[save,$n]:--}")
    fig[sheetoversave,$n]=$(ratio "${fig[sheet-save,$n]:--}" "${fig[save,$n]:--}")
    fig[addoversave,$n]=$(ratio "${fig[add,$n]:--}" "${fig[save,$n]:--}")
  fi
  # The speed tricks, each against its plain fallback in the next process:
  # the search signatures (a first search letter, to its frame), the
  # register's index made on worker threads (the first switch to
  # Transactions in a process, to its frame) and the sums kept with the
  # book (a Mark, from the store's save to its frame).
  speed="$build/tests/screens/screens_speed"
  wall() { awk -v k="$1" 'index($0, k) == 1 {for (i = 1; i <= NF; i++) if ($i == "wall") {print $(i + 1); exit}}'; }
  : >"$scratch/sig"
  : >"$scratch/work"
  : >"$scratch/sums"
  for i in $(seq "$runs"); do
    a=$(QT_QPA_PLATFORM=offscreen XDG_DATA_HOME="$scratch/speed" "$speed" 3 search "$file" 2>/dev/null |
      wall "register: search, first key (to frame)")
    b=$(QT_QPA_PLATFORM=offscreen XDG_DATA_HOME="$scratch/speed" "$speed" 3 search "$file" --no-signatures 2>/dev/null |
      wall "register: search, first key (to frame)")
    echo "$a $b" >>"$scratch/sig"
    a=$(QT_QPA_PLATFORM=offscreen XDG_DATA_HOME="$scratch/speed" "$speed" 1 switch "$file" 2>/dev/null |
      wall "switch to Transactions, first time (to frame)")
    b=$(QT_QPA_PLATFORM=offscreen XDG_DATA_HOME="$scratch/speed" "$speed" 1 switch "$file" --no-workers 2>/dev/null |
      wall "switch to Transactions, first time (to frame)")
    echo "$a $b" >>"$scratch/work"
    a=$(QT_QPA_PLATFORM=offscreen XDG_DATA_HOME="$scratch/speed" "$speed" 3 mark "$file" 2>/dev/null |
      wall "register: Mark, redraw after the call (to frame)")
    b=$(QT_QPA_PLATFORM=offscreen XDG_DATA_HOME="$scratch/speed" "$speed" 3 mark "$file" --no-sums 2>/dev/null |
      wall "register: Mark, redraw after the call (to frame)")
    echo "$a $b" >>"$scratch/sums"
  done
  for t in sig work sums; do
    fig[$t,$n]=$(awk '{print $1}' "$scratch/$t" | median)
    fig[${t}off,$n]=$(awk '{print $2}' "$scratch/$t" | median)
    fig[${t}gain,$n]=$(awk '$1 > 0 {print $2 / $1}' "$scratch/$t" | median | awk '{if ($1 == "-") print; else printf "%.2f", $1}')
  done
  fig[loadavg,$n]+=" → $(loadavg)"
  rm -rf "$scratch/$n"
done

# The bank import is measured against the 100,000-transaction book.
# Wall time, then the processor time it took (which other work on the
# machine moves less).
fig[import]=$("$build/bench/csvimport_bench" --benchmark_filter='BM_ImportBankFile$' \
  --benchmark_repetitions="$((runs < 3 ? 3 : runs))" --benchmark_report_aggregates_only=true \
  2>/dev/null | awk '/_median/ {print $2 " (processor " $4 ")"}')

# A row: label, figure, goal, then the reference's figure and the ratio's
# (or "" for none).
row() {
  local line="| $1 |"
  for n in $sizes; do
    local v=${fig[$2,$n]:--}
    if [ -n "${4:-}" ]; then
      line+=" $v (${fig[$4,$n]:--}; ${fig[$5,$n]:--}×) |"
    else
      line+=" $v |"
    fi
  done
  echo "$line $3 |"
}
header="| figure |"
rule="|---|"
for n in $sizes; do
  header+=" $n transactions |"
  rule+="---|"
done
echo "$header goal |"
echo "$rule---|"
row "load average at start → end of the size" loadavg "" ""
echo "| **the window** (ms from launch; peer or floor; ratio, median of pairs) |"
row "first complete frame, Tillora (HomeBank; HomeBank ÷ Tillora)" frame \
  "≥ 1.3× at 100k, ≥ 2× at 1M" peerframe overpeer
row "first complete frame, Tillora (least Qt Quick window; Tillora ÷ it)" frame "" floorframe overfloor
row "peak memory with the window up, MiB (HomeBank; Tillora ÷ it)" winpeak "" peerpeak peakratio
row "peak memory with the window up after an add (two saves), MiB" addpeak "under 400 at 1M" ""
row "peak memory after the screen figures (Transactions, search, saves), MiB" endpeak "" ""
echo "| **click to the frame that shows the result**, ms, saves included (one frame: 16.7) |"
row "sidebar → Transactions" switch "under 100 at 1M" ""
row "a search letter" search "under 30 at 1M" ""
row "mark (the row menu's \"Mark as …\"; one save; ratio of medians)" mark "its save + 30 at 1M" \
  save markoversave
row "sheet save (Return to sheet closed; one save; ratio of medians)" sheet-save \
  "its saves + 30 at 1M" save sheetoversave
row "add on the Dashboard (MONEY IN, Return to sheet closed; one save; ratio of medians)" add \
  "its two saves + 30 at 1M" save addoversave
echo "| **the book** (ms; floor; ratio, median of pairs) |"
row "store load (read + walk of every value)" load "within 2× of the floor" loadfloor loadratio
row "first launch of the day (later launches)" first "costs nothing more" load firstratio
row "peak memory of the load, MiB" peak "under 600 at 1M" ""
row "one whole-file save (same bytes, fresh file, one write, fdatasync)" save \
  "within 1.1× of the floor at 1M" savefloor saveratio
echo "| **the speed tricks kept** (offscreen harness, ms to frame; without it; without ÷ with, median of pairs) |"
row "a first search letter with the search signatures (without them)" sig "gain ≥ 1.1× at 1M" sigoff siggain
row "first switch to Transactions with the index made on workers (on one thread)" work \
  "gain ≥ 1.1× at 1M" workoff workgain
row "a Mark, its save to its frame, with the sums kept with the book (walking the book)" sums \
  "gain ≥ 1.1× at 1M" sumsoff sumsgain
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
