# Shared by the benchmark scripts: where things are, and the daemon under test started and
# stopped by its pid.
bench_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
ch_port=${ZARVEL_CH_PORT:-39003}
my_port=${ZARVEL_MYSQL_PORT:-33306}
database=${BENCH_DATABASE:-radius}
daemon_port=${BENCH_GRPC_PORT:-39070}
out_dir=${BENCH_OUT:-$bench_root/.local/bench-run}
daemon_bin=${BENCH_DAEMON:-$bench_root/build/src/marno-zarvel}
load_bin=${BENCH_LOAD:-$bench_root/build/bench/bench_load}
mkdir -p "$out_dir"

ch() { clickhouse-client --host 127.0.0.1 --port "$ch_port" --user default --database "$database" "$@"; }
my() { mariadb --no-defaults --protocol=tcp --host 127.0.0.1 --port "$my_port" --user javauser "$@"; }

# daemon_start LOG_LEVEL LOG_FILE: starts the daemon on the bench servers and waits for its port.
daemon_start() {
  local level=$1 log=$2
  if ss -ltn | grep -q ":$daemon_port "; then
    echo "bench: port $daemon_port is taken (set BENCH_GRPC_PORT)" >&2
    return 1
  fi
  env GrpcPort="$daemon_port" LogEnvironment=k8s LogLevel="$level" \
      ClickHouseUrl="tcp://127.0.0.1:$ch_port" ClickHouseDBName="$database" \
      MySQLUrl="tcp(127.0.0.1:$my_port)" MySQLDBName="$database" \
      setsid "$daemon_bin" -config "$out_dir/no-config.hocon" > "$log" 2>&1 < /dev/null &
  daemon_pid=$!
  local i
  for ((i = 0; i < 100; i++)); do
    if ss -ltn | grep -q ":$daemon_port "; then return 0; fi
    if ! kill -0 "$daemon_pid" 2>/dev/null; then break; fi
    sleep 0.1
  done
  echo "bench: the daemon did not start:" >&2
  tail -n 5 "$log" >&2
  return 1
}

daemon_stop() {
  [ -n "${daemon_pid:-}" ] || return 0
  kill -TERM "$daemon_pid" 2>/dev/null || true
  local i
  for ((i = 0; i < 50; i++)); do
    kill -0 "$daemon_pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -KILL "$daemon_pid" 2>/dev/null || true
  wait "$daemon_pid" 2>/dev/null || true
  daemon_pid=
}

# The value of KEY=VALUE in bench_load's summary line.
summary_value() { # key, summary line
  sed -n "s/.* $1=\([^ ]*\).*/\1/p" <<< "$2"
}

# The users.d folder of the benchmark ClickHouse: a profile file there switches its query log.
users_d="${DEV_DB_DIR:-$bench_root/.local/bench-databases}/clickhouse/users.d"

# ClickHouse applies a profile when a connection opens: switch before the capture daemon starts.
ch_query_log() { # 1 or 0
  mkdir -p "$users_d"
  if [ "$1" = 1 ]; then
    echo '<yandex><profiles><default><log_queries>1</log_queries></default></profiles></yandex>' \
      > "$users_d/bench_log_queries.xml"
  else
    rm -f "$users_d/bench_log_queries.xml"
  fi
  local i
  for ((i = 0; i < 80; i++)); do
    [ "$(clickhouse-client --host 127.0.0.1 --port "$ch_port" --user javauser --query \
        "SELECT value FROM system.settings WHERE name = 'log_queries'")" = "$1" ] && return 0
    sleep 0.25
  done
  echo "floor: ClickHouse did not take log_queries=$1 (users.d in $users_d)" >&2
  return 1
}

# The statements the daemon sends, as the two servers log them: switched on before a capture
# daemon starts, off after it stops, then read per time window.
statement_logs_on() {
  ch_query_log 1
  my -e "SET GLOBAL log_output = 'TABLE'; SET GLOBAL general_log = 1; TRUNCATE TABLE mysql.general_log"
}

statement_logs_off() {
  my -e "SET GLOBAL general_log = 0"
  ch --query "SYSTEM FLUSH LOGS"
  ch_query_log 0
}

# ClickHouse's statements from whole second T0 to T1, one a line: TabSeparated escapes what
# clickhouse-benchmark unescapes. With "by-connection", each line is led by the client port of
# the connection that sent it and a tab: the statements of one connection, in the order they ended.
logged_clickhouse() { # t0, t1 [by-connection]
  local lead=""
  [ "${3:-}" = by-connection ] && lead="port, "
  ch --query "SELECT ${lead}query FROM system.query_log
              WHERE type = 2 AND user = 'javauser' AND query_start_time >= toDateTime($1)
                AND event_time <= toDateTime($2) AND (lower(query) LIKE 'select%' OR lower(query) LIKE 'with%')
              ORDER BY event_time FORMAT TabSeparated"
}

# MariaDB's statements from T0 to T1 (seconds, fractions allowed), each ended by ";", one a line;
# with "by-connection", each led by the connection's thread id and a tab.
logged_mariadb() { # t0, t1 [by-connection]
  local lead=""
  [ "${3:-}" = by-connection ] && lead="thread_id, "
  my -N --raw -e "SELECT ${lead}CONCAT(REPLACE(argument, '\n', ' '), ';') FROM mysql.general_log
                  WHERE command_type IN ('Execute', 'Query') AND user_host LIKE 'javauser%'
                    AND event_time BETWEEN FROM_UNIXTIME($1) AND FROM_UNIXTIME($2)
                    AND argument LIKE 'select%' ORDER BY event_time"
}
