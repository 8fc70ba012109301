#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Start to first complete window with the orders on a PostgreSQL server, beside the
# server's own GROUP BY of the same cross-tab through psql, in the same run.
#
#   bench_app_pg_startup [ROWS ...]     default: 1000000 10000000
#
# It starts a private PostgreSQL cluster in a temporary folder (reachable only through a
# socket there, as the tests' cluster), loads ROWS generated orders (3 300 sale dates,
# seed 7, as the other start-up benchmark), points SALESDEMO at it and times the snapshot
# tool (the program's own window, painted once) best of three, with its peak resident
# memory; then psql's GROUP BY of the same cells (best of three, wall time of the whole
# psql process, and the server's own figure from \timing). A last run of the window with
# the server logging every statement splits the server's time into the cross-tab's
# aggregate statements and the table's own statements. The cluster goes at the end.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
rows_list=("$@")
[ ${#rows_list[@]} -gt 0 ] || rows_list=(1000000 10000000)

bindir=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1 || true)
if [ -z "$bindir" ] || [ ! -x "$bindir/initdb" ]; then
  echo "bench_app_pg_startup: PostgreSQL is not installed (tools/install-deps installs it)" >&2
  exit 1
fi
as_owner() { if [ "$(id -u)" -eq 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi; }
if [ "$(id -u)" -eq 0 ] && ! id postgres >/dev/null 2>&1; then
  useradd --system --user-group --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin postgres
fi

dir=$(mktemp -d /tmp/crosschart-pgbench.XXXXXX)
port=5432 user=crosschart db=orders_bench
cleanup() {
  if [ -f "$dir/data/postmaster.pid" ]; then
    as_owner "$bindir/pg_ctl" -D "$dir/data" -m fast -w -t 30 stop >/dev/null 2>&1 || true
  fi
  rm -rf "$dir"
}
trap cleanup EXIT
[ "$(id -u)" -ne 0 ] || chown postgres: "$dir"
as_owner "$bindir/initdb" -D "$dir/data" -U "$user" -A trust -E UTF8 --no-locale --no-sync >"$dir/initdb.log" 2>&1
as_owner "$bindir/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 \
  -o "-k $dir -p $port -c listen_addresses= -c fsync=off -c synchronous_commit=off -c full_page_writes=off -c shared_buffers=512MB" \
  start >/dev/null
psql_() { "$bindir/psql" -X -q -v ON_ERROR_STOP=1 -h "$dir" -p "$port" -U "$user" "$@"; }
"$bindir/createdb" -h "$dir" -p "$port" -U "$user" "$db"

cat >"$dir/aliases.ini" <<INI
[SALESDEMO]
driver=postgresql
host=$dir
port=$port
database=$db
user=$user
INI

# The program's cross-tab: amounts paid per shipping method and sale date after its cut-off.
group_by='SELECT "ShipVIA", "SaleDate", sum("AmountPaid") FROM orders WHERE "SaleDate" > '"'"'1994-12-01'"'"' GROUP BY "ShipVIA", "SaleDate"'

# shellcheck source=bench/app/startup-common.sh
source "$here/bench-startup-common.sh"

printf '| orders | start to first window | peak memory (client) | psql GROUP BY (process) | server GROUP BY (\\timing) | ratio window / psql | server time in the window: aggregates / table statements | statements at start-up |\n'
printf '|---|---|---|---|---|---|---|---|\n'
for rows in "${rows_list[@]}"; do
  "$here/crosschart-sampledb" --rows "$rows" --dates 3300 --seed 7 --pg-sql - |
    PGOPTIONS="-c client_min_messages=warning" psql_ -d "$db" >/dev/null
  psql_ -d "$db" -c 'VACUUM ANALYZE orders' >/dev/null
  # One untimed round of each, so both find the table in the server's cache.
  psql_ -d "$db" -c "$group_by" >/dev/null

  time_window "$dir" "$dir/aliases.ini"
  window=$WINDOW memory=$MEMORY

  procs=() servers=()
  for _ in 1 2 3; do
    start=$(date +%s.%N)
    out=$(psql_ -d "$db" -c '\timing on' -c "$group_by" -o /dev/null)
    end=$(date +%s.%N)
    procs+=("$(calc "$end - $start")")
    servers+=("$(echo "$out" | sed -n 's/^Time: \([0-9.]*\) ms.*/\1/p' | tail -n 1)")
  done
  proc=$(printf '%s\n' "${procs[@]}" | best)
  server=$(printf '%s\n' "${servers[@]}" | best)
  # Every statement of one more window, with its server time; an aggregate names GROUP BY
  # on its own line or on the detail line after it.
  psql_ -d "$db" -c 'ALTER SYSTEM SET log_min_duration_statement = 0' -c 'SELECT pg_reload_conf()' >/dev/null
  from=$(wc -l <"$dir/server.log")
  run_window "$dir" "$dir/aliases.ini"
  psql_ -d "$db" -c 'ALTER SYSTEM RESET log_min_duration_statement' -c 'SELECT pg_reload_conf()' >/dev/null
  split=$(tail -n +"$((from + 1))" "$dir/server.log" | awk '
    /log_min_duration_statement|pg_reload_conf/ { next }
    function flush() { if (pending != "") { if (grouped) agg += pending; else other += pending }; pending = ""; grouped = 0 }
    /duration: [0-9.]+ ms/ { flush(); match($0, /duration: [0-9.]+/); pending = substr($0, RSTART + 10, RLENGTH - 10) + 0 }
    /GROUP BY/ { grouped = 1 }
    END { flush(); printf "%.0f ms / %.0f ms", agg, other }')
  printf '| %s | %.3f s | %.1f MB | %.3f s | %.1f ms | %.2fx | %s | %s |\n' "$rows" "$window" "$(calc "$memory / 1024")" \
    "$proc" "$server" "$(calc "$window / $proc")" "$split" "$STATEMENTS"
done
