#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The program's fixed start: the whole process of the snapshot tool (the main window built
# as the program builds it, painted once) on an empty orders table, beside a minimal Qt
# window painted once, best of RUNS runs each (default 20), with the shared libraries each
# process has loaded once its window is up.
#
#   bench_app_fixed_start [RUNS]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=bench/app/startup-common.sh
source "$here/bench-startup-common.sh"
runs=${1:-20}
dir=$(mktemp -d /tmp/crosschart-fixedstart.XXXXXX)
trap 'rm -rf "$dir"' EXIT
"$here/crosschart-sampledb" --out "$dir/empty.db" --rows 0 --seed 1 >/dev/null
printf '[SALESDEMO]\ndriver=sqlite\ndatabase=%s\n' "$dir/empty.db" >"$dir/aliases.ini"
export QT_QPA_PLATFORM=offscreen LC_ALL=C.UTF-8 CROSSCHART_ALIASES="$dir/aliases.ini"

best_of() {
  local times=() start end
  for _ in $(seq 1 "$runs"); do
    start=$(date +%s.%N)
    "$@" >/dev/null 2>&1
    end=$(date +%s.%N)
    times+=("$(calc "$end - $start")")
  done
  printf '%s\n' "${times[@]}" | best
}
# Libraries mapped by the process, counted by the dynamic loader as it loads them.
libraries() { LD_DEBUG=files "$@" 2>&1 >/dev/null | grep -c 'calling init:' || true; }

window=$(best_of "$here/crosschart-snapshot")
minimal=$(best_of "$here/minimal_qt_window")
printf '| start | best of %s | shared libraries initialised | ratio |\n|---|---|---|---|\n' "$runs"
printf '| the program on an empty table | %.1f ms | %s | %.2fx |\n' "$(calc "$window * 1000")" \
  "$(libraries "$here/crosschart-snapshot")" "$(calc "$window / $minimal")"
printf '| a minimal Qt window | %.1f ms | %s | 1x |\n' "$(calc "$minimal * 1000")" \
  "$(libraries "$here/minimal_qt_window")"
