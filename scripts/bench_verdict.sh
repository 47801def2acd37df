#!/usr/bin/env bash
# The closing verdict of scripts/bench.sh: one line naming every measure that the benchmarks'
# report marks as over its limit ("OVER", "ABOVE TARGET", "ABOVE LIMIT", or "(over ...)" after a
# ratio) and every program that did not run to its end; the status is 1 when there is any.
#   scripts/bench_verdict.sh REPORT [PROGRAM-THAT-FAILED ...]
set -euo pipefail
report=$1
shift

over=$(awk '
  / (OVER|ABOVE TARGET|ABOVE LIMIT)( |$)/ || /\(over / {
    line = $0
    if (match(line, / +[0-9.]+ ms/) && RSTART > 1) {
      name = substr(line, 1, RSTART - 1)          # a timed measure: its name leads the line
    } else if (match(line, /^(plain|compressed) +project of/)) {
      name = "peak memory opening the " $1 " project"
    } else if (index(line, " with the sample project") > 0) {
      name = substr(line, 1, index(line, " with the sample project") - 1)
    } else if (index(line, ":") > 0) {
      name = substr(line, 1, index(line, ":") - 1)
    } else {
      name = line
    }
    sub(/ +$/, "", name)
    names = names (names == "" ? "" : ", ") name
  }
  END { print names }
' "$report")

if [[ -z $over && $# -eq 0 ]]; then
  echo "Verdict: every measure within its limit."
  exit 0
fi
verdict="Verdict:"
if [[ -n $over ]]; then
  verdict+=" over its limit: $over."
fi
if [[ $# -gt 0 ]]; then
  broken=$(printf '%s, ' "$@")
  verdict+=" did not run to its end: ${broken%, }."
fi
echo "$verdict"
exit 1
