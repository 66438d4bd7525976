#!/usr/bin/env bash
# Serves a static directory with nginx on 127.0.0.1 from a private configuration: the
# configuration, pid file, logs and temporary paths all live in a run directory; nothing of
# the system's nginx set-up is read or written. Works as root and as a normal user.
#
#   serve-site.sh start SITE_DIR RUN_DIR [--access-log]
#       Starts nginx (daemon) on a free port of 127.0.0.1 and prints the port. With
#       --access-log every request is logged to RUN_DIR/logs/access.log as
#       "STATUS METHOD URI BYTES". RUN_DIR must exist and should be empty.
#   serve-site.sh cut-log RUN_DIR FILE
#       Waits until the access log stops growing, moves it to FILE and makes nginx open a
#       new one, so that FILE holds exactly the requests made since the previous cut.
#   serve-site.sh stop RUN_DIR
#       Stops the nginx started in RUN_DIR by the pid in its pid file and waits for it to end.
#   serve-site.sh run SITE_DIR
#       Serves SITE_DIR from a temporary run directory until interrupted, then stops nginx
#       and removes the directory.
set -euo pipefail

die() { echo "serve-site.sh: $*" >&2; exit 1; }

nginx_bin() {
    local bin
    bin=$(command -v nginx || true)
    [ -z "$bin" ] && [ -x /usr/sbin/nginx ] && bin=/usr/sbin/nginx
    [ -n "$bin" ] || die "nginx not found; install the Debian package 'nginx' (scripts/install-deps.sh packages-bench.txt)"
    echo "$bin"
}

free_port() {
    python3 -c 'import socket
s = socket.socket()
s.bind(("127.0.0.1", 0))
print(s.getsockname()[1])
s.close()'
}

# Prints the pid of the running master, or nothing.
master_pid() {
    local pidfile=$1/nginx.pid pid
    [ -s "$pidfile" ] || return 0
    pid=$(<"$pidfile")
    [[ "$pid" =~ ^[0-9]+$ ]] || return 0
    kill -0 "$pid" 2>/dev/null && echo "$pid"
    return 0
}

write_config() {
    local site=$1 run=$2 port=$3 log=$4 user_line="" access
    if [ "$(id -u)" -eq 0 ]; then
        # The workers run as the owner of the site, who can read it wherever it lives.
        user_line="user $(stat -c %U "$site") $(stat -c %G "$site");"
    fi
    if [ "$log" = 1 ]; then
        access="access_log $run/logs/access.log bench;"
    else
        access="access_log off;"
    fi
    cat >"$run/nginx.conf" <<EOF
# Written by bench/crawl/serve-site.sh for one benchmark run.
$user_line
daemon on;
worker_processes auto;
pid $run/nginx.pid;
error_log $run/logs/error.log warn;
events { worker_connections 1024; }
http {
    types { text/html html htm; text/plain txt; image/jpeg jpg jpeg; }
    default_type application/octet-stream;
    log_format bench '\$status \$request_method \$request_uri \$body_bytes_sent';
    $access
    sendfile on;
    tcp_nopush on;
    keepalive_timeout 65;
    keepalive_requests 100000;
    server_tokens off;
    client_body_temp_path $run/tmp/body;
    proxy_temp_path $run/tmp/proxy;
    fastcgi_temp_path $run/tmp/fastcgi;
    uwsgi_temp_path $run/tmp/uwsgi;
    scgi_temp_path $run/tmp/scgi;
    server {
        listen 127.0.0.1:$port;
        server_name localhost;
        root $site;
    }
}
EOF
}

# Checks that the server answers with the site's index page, without any proxy.
probe() {
    python3 - "$1" <<'EOF'
import sys, urllib.request
opener = urllib.request.build_opener(urllib.request.ProxyHandler({}))
with opener.open(f"http://127.0.0.1:{sys.argv[1]}/index.html", timeout=5) as r:
    sys.exit(0 if r.status == 200 else 1)
EOF
}

cmd_start() {
    [ $# -ge 2 ] || die "usage: serve-site.sh start SITE_DIR RUN_DIR [--access-log]"
    local site run log=0 bin port attempt
    site=$(cd "$1" 2>/dev/null && pwd) || die "no such site directory: $1"
    run=$(cd "$2" 2>/dev/null && pwd) || die "no such run directory: $2"
    [ "${3:-}" = "--access-log" ] && log=1
    [ -f "$site/index.html" ] || die "$site has no index.html"
    [ -z "$(master_pid "$run")" ] || die "an nginx is already running from $run"
    bin=$(nginx_bin)
    mkdir -p "$run/logs" "$run/tmp"
    # The port is free when chosen but may be taken before nginx binds it: try a few.
    for attempt in 1 2 3 4 5; do
        port=$(free_port)
        write_config "$site" "$run" "$port" "$log"
        # -e: nginx would otherwise first open the compiled-in system error log.
        if "$bin" -p "$run" -e "$run/logs/error.log" -c "$run/nginx.conf" 2>"$run/logs/start.err"; then
            break
        fi
        grep -q 'Address already in use' "$run/logs/start.err" "$run/logs/error.log" 2>/dev/null \
            && [ "$attempt" -lt 5 ] && continue
        die "nginx failed to start: $(cat "$run/logs/start.err" "$run/logs/error.log" 2>/dev/null)"
    done
    # Stop the server again if it does not come up properly.
    trap 'cmd_stop "$run" >/dev/null 2>&1 || true' EXIT
    for _ in $(seq 50); do
        [ -n "$(master_pid "$run")" ] && probe "$port" 2>/dev/null && break
        sleep 0.1
    done
    [ -n "$(master_pid "$run")" ] || die "nginx did not write its pid file; see $run/logs/error.log"
    probe "$port" || die "nginx on 127.0.0.1:$port does not serve $site/index.html; see $run/logs/error.log"
    trap - EXIT
    echo "$port"
}

# Prints the number of bytes in the access log (0 when it does not exist).
log_size() { stat -c %s "$1" 2>/dev/null || echo 0; }

cmd_cut_log() {
    [ $# -eq 2 ] || die "usage: serve-site.sh cut-log RUN_DIR FILE"
    local run=$1 out=$2 log pid size
    log=$run/logs/access.log
    pid=$(master_pid "$run")
    [ -n "$pid" ] || die "no nginx running from $run"
    [ -f "$log" ] || die "no access log in $run (start with --access-log)"
    # A request is logged just after its response is sent: let the last lines arrive.
    size=$(log_size "$log")
    while sleep 0.2; [ "$(log_size "$log")" != "$size" ]; do size=$(log_size "$log"); done
    mv "$log" "$out"
    kill -USR1 "$pid"  # reopen the log files
    for _ in $(seq 50); do
        [ -f "$log" ] && break
        sleep 0.1
    done
    [ -f "$log" ] || die "nginx did not reopen its access log"
    sleep 0.2  # the workers reopen theirs after the master
}

cmd_stop() {
    [ $# -eq 1 ] || die "usage: serve-site.sh stop RUN_DIR"
    local run=$1 pid
    pid=$(master_pid "$run")
    [ -n "$pid" ] || return 0
    kill -TERM "$pid" 2>/dev/null || true
    for _ in $(seq 50); do
        kill -0 "$pid" 2>/dev/null || return 0
        sleep 0.1
    done
    echo "serve-site.sh: nginx $pid did not stop in 5 s; killing it" >&2
    kill -KILL "$pid" 2>/dev/null || true
}

cmd_run() {
    [ $# -eq 1 ] || die "usage: serve-site.sh run SITE_DIR"
    local run port
    run=$(mktemp -d "${TMPDIR:-/tmp}/tolvane-nginx.XXXXXX")
    chmod 755 "$run"
    trap 'cmd_stop "$run"; rm -rf "$run"' EXIT
    trap 'exit 130' INT TERM
    port=$(cmd_start "$1" "$run")
    echo "Serving $1 at http://127.0.0.1:$port/index.html (Ctrl-C to stop)"
    while [ -n "$(master_pid "$run")" ]; do sleep 1; done
    die "nginx stopped unexpectedly; see $run/logs/error.log"
}

case "${1:-}" in
    start) shift; cmd_start "$@" ;;
    cut-log) shift; cmd_cut_log "$@" ;;
    stop) shift; cmd_stop "$@" ;;
    run) shift; cmd_run "$@" ;;
    *) die "usage: serve-site.sh start SITE_DIR RUN_DIR [--access-log] | cut-log RUN_DIR FILE | stop RUN_DIR | run SITE_DIR" ;;
esac
