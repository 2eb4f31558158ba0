#!/usr/bin/env bash
# Reads a build's output and shows how far it is on standard error: one line
# redrawn in place on a terminal, a line at each tenth elsewhere. Ninja numbers
# its steps "[done/total]"; everything else is left to the build's log.
set -uo pipefail
tty=0
[ -t 2 ] && tty=1
last=-1
shown=0
while IFS= read -r line; do
  [[ $line =~ ^\[([0-9]+)/([0-9]+)\] ]] || continue
  done=${BASH_REMATCH[1]} total=${BASH_REMATCH[2]}
  [ "$total" -gt 0 ] || continue
  tenth=$((done * 10 / total))
  if [ $tty = 1 ]; then
    printf '\rBuilding Tillora: step %s of %s' "$done" "$total" >&2
    shown=1
  elif [ "$tenth" != "$last" ]; then
    echo "Building Tillora: step $done of $total" >&2
    last=$tenth
  fi
done
[ $shown = 1 ] && printf '\n' >&2
exit 0
