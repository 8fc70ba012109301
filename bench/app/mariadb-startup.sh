#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Start to first complete window with the orders on a MariaDB server, beside the server's
# own GROUP BY of the same cross-tab through the mariadb client, in the same run.
#
#   bench_app_mariadb_startup [ROWS ...]     default: 1000000 10000000
#
# It starts a private MariaDB server in a temporary folder (reachable only through a socket
# there, as the tests' server), loads ROWS generated orders (3 300 sale dates, seed 7, as
# the other start-up benchmarks) into an InnoDB table, points SALESDEMO at it and times the
# snapshot tool (the program's own window, painted once) best of three, with its peak
# resident memory; then the mariadb client's GROUP BY of the same cells (best of three,
# wall time of the whole client process). The server goes at the end.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
rows_list=("$@")
[ ${#rows_list[@]} -gt 0 ] || rows_list=(1000000 10000000)

# shellcheck source=tools/mariadb-services
source "$here/bench-mariadb-services"
# The server of the tests, with the sample's 1 200 orders; the benchmark's replace them.
build=$(dirname "$here")
start_mariadb_services "$build" >/dev/null
trap stop_mariadb_services EXIT
dir=$CROSSCHART_MARIADB_DIR db=$CROSSCHART_MARIADB_DB

cat >"$dir/aliases.ini" <<INI
[SALESDEMO]
driver=mariadb
host=$CROSSCHART_MARIADB_SOCKET
database=$db
user=$CROSSCHART_MARIADB_USER
password=$CROSSCHART_MARIADB_PASSWORD
INI

client_() { "$CROSSCHART_MARIADB_CLIENT" --no-defaults -S "$CROSSCHART_MARIADB_SOCKET" -u root "$db" "$@"; }
# The program's cross-tab: amounts paid per shipping method and sale date after its cut-off.
group_by="SELECT ShipVIA, SaleDate, SUM(AmountPaid) FROM orders WHERE SaleDate > '1994-12-01' GROUP BY ShipVIA, SaleDate"

# shellcheck source=bench/app/startup-common.sh
source "$here/bench-startup-common.sh"

printf '| orders | start to first window | peak memory (client) | mariadb GROUP BY (process) | ratio window / client | statements at start-up |\n'
printf '|---|---|---|---|---|---|\n'
for rows in "${rows_list[@]}"; do
  "$here/crosschart-sampledb" --rows "$rows" --dates 3300 --seed 7 --pg-sql - | sed -n '/^COPY /,/^\\\.$/p' |
    sed '1d;$d' >"$dir/orders.tsv"
  client_ -e "TRUNCATE orders; LOAD DATA INFILE '$dir/orders.tsv' INTO TABLE orders FIELDS TERMINATED BY '\t'; ANALYZE TABLE orders" >/dev/null
  rm -f "$dir/orders.tsv"
  # One untimed round of each, so both find the table in the server's cache.
  client_ -e "$group_by" >/dev/null
  run_window "$dir" "$dir/aliases.ini"

  time_window "$dir" "$dir/aliases.ini"
  window=$WINDOW memory=$MEMORY
  time_command client_ -e "$group_by"
  printf '| %s | %.3f s | %.1f MB | %.3f s | %.2fx | %s |\n' "$rows" "$window" "$(calc "$memory / 1024")" \
    "$COMMAND_TIME" "$(calc "$window / $COMMAND_TIME")" "$STATEMENTS"
done
