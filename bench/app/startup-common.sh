# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# What the start-up benchmarks on a database server share: sourced by them.
#   best            the smallest of the numbers on standard input
#   calc EXPR       EXPR worked out by awk, six decimals
#   run_window DIR ALIASES
#                   runs the snapshot tool (the program's own window, painted once) with
#                   SALESDEMO as ALIASES names it; its peak resident size (kB) in DIR/rss,
#                   the statements (or requests) it sent to the server in STATEMENTS
#   time_window DIR ALIASES
#                   run_window three times; sets WINDOW (best wall time, seconds) and
#                   MEMORY (largest peak resident size, kB)
#   time_command CMD...
#                   runs CMD three times; sets COMMAND_TIME (best wall time, seconds)
best() { sort -g | head -n 1; }
calc() { awk "BEGIN { printf \"%.6f\", $1 }"; }

run_window() {
  local dir=$1 aliases=$2
  CROSSCHART_ALIASES="$aliases" QT_QPA_PLATFORM=offscreen LC_ALL=en_GB.UTF-8 \
    /usr/bin/time -f '%M' -o "$dir/rss" "$here/crosschart-snapshot" --timings --png "$dir/window.png" >/dev/null \
    2>"$dir/snapshot.err" ||
    { cat "$dir/snapshot.err" >&2; exit 1; }
  # While FormCreate ran, then in all (the snapshot's end on PostgreSQL, and any look of the
  # change follower while the window painted).
  STATEMENTS="$(sed -n 's/^statements sent to database servers while the window was made: //p' "$dir/snapshot.err") / \
$(sed -n 's/^statements sent to database servers: //p' "$dir/snapshot.err")"
}

time_window() {
  local dir=$1 aliases=$2 start end times=() memories=()
  for _ in 1 2 3; do
    start=$(date +%s.%N)
    run_window "$dir" "$aliases"
    end=$(date +%s.%N)
    times+=("$(calc "$end - $start")")
    memories+=("$(cat "$dir/rss")")
  done
  WINDOW=$(printf '%s\n' "${times[@]}" | best)
  MEMORY=$(printf '%s\n' "${memories[@]}" | sort -g | tail -n 1)
}

time_command() {
  local start end times=()
  for _ in 1 2 3; do
    start=$(date +%s.%N)
    "$@" >/dev/null
    end=$(date +%s.%N)
    times+=("$(calc "$end - $start")")
  done
  COMMAND_TIME=$(printf '%s\n' "${times[@]}" | best)
}
