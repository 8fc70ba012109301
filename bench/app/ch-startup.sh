#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Start to first complete window with the orders in a Distributed ClickHouse table over two
# shards, beside clickhouse-client running the same aggregate, in the same run.
#
#   bench_app_ch_startup [ROWS ...]     default: 1000000 10000000
#
# It starts the two private ClickHouse servers the tests use (in a temporary folder, on free
# loopback ports), loads ROWS generated orders (3 300 sale dates, seed 7, as the other
# start-up benchmarks), points SALESDEMO at the Distributed table and times the snapshot
# tool best of three with its peak resident memory; then clickhouse-client's run of the
# aggregate the program sends (sum, grouped by shipping method and sale date, the groups
# in the order of their smallest key), best of three, the whole client process. The
# servers go at the end.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=bench/app/startup-common.sh
source "$here/bench-startup-common.sh"
# shellcheck source=tools/clickhouse-services
source "$here/bench-clickhouse-services"
rows_list=("$@")
[ ${#rows_list[@]} -gt 0 ] || rows_list=(1000000 10000000)

build=$(dirname "$here")
start_clickhouse_services "$build" >/dev/null
trap stop_clickhouse_services EXIT
dir=$CROSSCHART_CH_DIR
cat >"$dir/aliases.ini" <<INI
[SALESDEMO]
driver=clickhouse
host=$CROSSCHART_CH_HOST
port=$CROSSCHART_CH_PORT
database=$CROSSCHART_CH_DB
INI

aggregate="SELECT ShipVIA, toString(SaleDate), sum(AmountPaid) FROM orders WHERE SaleDate > toDateTime('1994-12-01 00:00:00') \
GROUP BY ShipVIA, SaleDate ORDER BY min(OrderNo) FORMAT TabSeparated"

printf '| orders | start to first window | peak memory (client) | clickhouse-client aggregate | ratio | requests at start-up |\n'
printf '|---|---|---|---|---|---|\n'
for rows in "${rows_list[@]}"; do
  load_clickhouse_orders "$build" --rows "$rows" --dates 3300 --seed 7
  # The servers merge the new parts for a long while after a large load; a merge replaces
  # parts, so a start-up during one sees them change between its loads and aggregates twice
  # (as it must). The figures are taken on settled tables: each shard's parts merged first.
  for tcp in "$_crosschart_ch_tcp1" "$_crosschart_ch_tcp2"; do
    _crosschart_ch_query "$tcp" --query "OPTIMIZE TABLE default.orders_local FINAL" >/dev/null
  done
  # One untimed round, so both find the table in the servers' caches.
  _crosschart_ch_query "$_crosschart_ch_tcp1" --query "$aggregate" >/dev/null
  time_window "$dir" "$dir/aliases.ini"
  time_command _crosschart_ch_query "$_crosschart_ch_tcp1" --query "$aggregate"
  printf '| %s | %.3f s | %.1f MB | %.3f s | %.2fx | %s |\n' "$rows" "$WINDOW" "$(calc "$MEMORY / 1024")" \
    "$COMMAND_TIME" "$(calc "$WINDOW / $COMMAND_TIME")" "$STATEMENTS"
done
