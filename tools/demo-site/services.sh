#!/usr/bin/env bash
# The services behind a demo store, on loopback only and for this user alone:
#   services.sh start STORE [SERVICEDIR]
#       nginx with its dav module serving STORE/bodies at /docstore/ on a free port (the files'
#       bodies: the programs download them from there and upload new ones into it), and a
#       private session bus whose only activation folder is SERVICEDIR (default: the build's
#       build/dbus-1/services), so the Transfer and Connector programs it starts know that port
#       (DOCSTORE_HTTP_PORT). Copies of those programs on the user's own session bus are neither
#       used nor touched.
#   services.sh stop STORE
# The start writes STORE/run/services.env (DOCSTORE_HTTP_PORT, DBUS_SESSION_BUS_ADDRESS). Both
# services stop by themselves after DEMO_LIFETIME seconds (default 14400) should nobody stop them.
# With DEMO_PROXY=1 the start also runs squid with Basic authentication (user puser, password
# psecret) on loopback, the test peers' proxy, and the programs the bus starts reach the web
# server through it; services.env then names it as http_proxy as well.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
export PEER_LIFETIME=${DEMO_LIFETIME:-14400}
# The port, watchdog and stop functions of the test peers.
# shellcheck source=../../tests/support/peers.sh
source "$root/tests/support/peers.sh"

usage() { die "usage: services.sh start STORE [SERVICEDIR] | stop STORE"; }

start_web() {
    local store=$1 dir=$2 port
    stop_dir "$dir"
    rm -rf "$dir" && mkdir -p "$dir"/{tmp,logs}
    port=$(free_port)
    cat >"$dir/nginx.conf" <<CONF
daemon on;
master_process off;
pid $dir/nginx.pid;
error_log $dir/logs/error.log warn;
events { worker_connections 256; }
http {
    default_type application/octet-stream;
    sendfile on;
    access_log $dir/logs/access.log;
    client_body_temp_path $dir/tmp/body;
    proxy_temp_path $dir/tmp/proxy;
    fastcgi_temp_path $dir/tmp/fastcgi;
    uwsgi_temp_path $dir/tmp/uwsgi;
    scgi_temp_path $dir/tmp/scgi;
    server {
        listen 127.0.0.1:$port;
        location / { return 404; }
        location /docstore/ {
            alias $store/bodies/;
            dav_methods PUT DELETE MKCOL;
            create_full_put_path off;
            dav_access user:rw group:r all:r;
            client_max_body_size 0;
        }
    }
}
CONF
    nginx -p "$dir" -e "$dir/logs/error.log" -c "$dir/nginx.conf" </dev/null >/dev/null 2>&1 ||
        die "nginx did not start: $(tail -n 5 "$dir/logs/error.log" 2>/dev/null)"
    wait_port "$port" nginx
    start_watchdog "$dir" "$(cat "$dir/nginx.pid")"
    echo "$port"
}

start_bus() {
    local dir=$1 services=$2 port=$3 listen
    stop_bus "$dir"
    rm -rf "$dir" && mkdir -p "$dir"
    # A socket path has room for about a hundred characters.
    if ((${#dir} < 90)); then listen="unix:path=$dir/socket"; else listen="unix:tmpdir=/tmp"; fi
    cat >"$dir/bus.conf" <<CONF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>$listen</listen>
  <servicedir>$services</servicedir>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
CONF
    # The programs the bus activates inherit its environment: the web server's port.
    DOCSTORE_HTTP_PORT=$port setsid dbus-daemon --config-file="$dir/bus.conf" --nofork \
        --nopidfile --print-address=3 3>"$dir/address" >"$dir/bus.log" 2>&1 </dev/null &
    echo $! >"$dir/bus.pid"
    local address=""
    for _ in $(seq 1200); do
        address=$(head -n 1 "$dir/address" 2>/dev/null || true)
        if [[ -n $address ]] && DBUS_SESSION_BUS_ADDRESS=$address dbus-send --session \
            --dest=org.freedesktop.DBus --print-reply /org/freedesktop/DBus \
            org.freedesktop.DBus.GetId >/dev/null 2>&1; then
            start_watchdog "$dir" "$(cat "$dir/bus.pid")"
            echo "$address"
            return 0
        fi
        sleep 0.05
    done
    die "the private bus did not start: $(cat "$dir/bus.log")"
}

stop_bus() {
    local dir=$1
    [[ -d $dir ]] || return 0
    [[ -s $dir/watchdog.pid ]] && kill -- "-$(cat "$dir/watchdog.pid")" 2>/dev/null || true
    if [[ -s $dir/bus.pid ]]; then
        local pid
        pid=$(cat "$dir/bus.pid")
        kill "$pid" 2>/dev/null || true
        for _ in $(seq 1 600); do running "$pid" || break; sleep 0.1; done
    fi
    rm -f "$dir/bus.pid" "$dir/watchdog.pid"
}

case ${1-} in
start)
    [[ $# -eq 2 || $# -eq 3 ]] || usage
    [[ -f $2/demo-site.json ]] || die "$2 holds no demo store"
    store=$(cd "$2" && pwd)
    services=${3:-$root/build/dbus-1/services}
    [[ -d $services ]] || die "no activation folder $services (build the Transfer and Connector programs)"
    services=$(cd "$services" && pwd)
    command -v nginx >/dev/null || die "nginx is not installed"
    command -v dbus-daemon >/dev/null || die "dbus-daemon is not installed"
    mkdir -p "$store/bodies" "$store/run"
    rm -f "$store/run/services.env"
    port=$(start_web "$store" "$store/run/nginx")
    proxy=""
    stop_dir "$store/run/squid"
    if [[ "${DEMO_PROXY:-}" == 1 ]]; then
        command -v squid >/dev/null || die "squid is not installed"
        # The test peers' squid; its CONNECT ports are of no use here (plain HTTP only).
        printf 'NGINX_HTTPS_PORT=%s\n' 443 1 2 3 |
            sed -e '2s/^NGINX_HTTPS_PORT/NGINX_HTTPS_WRONGHOST_PORT/' \
                -e '3s/^NGINX_HTTPS_PORT/NGINX_HTTPS_EXPIRED_PORT/' \
                -e '4s/^NGINX_HTTPS_PORT/NGINX_HTTPS_UNKNOWNCA_PORT/' >"$store/run/nginx/peer.env"
        start_squid "$store/run/squid" "$store/run/nginx"
        # shellcheck disable=SC1091
        proxy=http://127.0.0.1:$(source "$store/run/squid/peer.env" && echo "$SQUID_PORT")
    fi
    address=$(http_proxy=$proxy no_proxy="" start_bus "$store/run/bus" "$services" "$port")
    cat >"$store/run/services.env" <<ENV
DOCSTORE_HTTP_PORT=$port
DBUS_SESSION_BUS_ADDRESS=$address
ENV
    if [[ -n $proxy ]]; then
        printf 'http_proxy=%s\nno_proxy=\n' "$proxy" >>"$store/run/services.env"
        echo "services.sh: proxy $proxy (user puser, password psecret)"
    fi
    echo "services.sh: bodies at http://127.0.0.1:$port/docstore/, bus $address"
    ;;
stop)
    [[ $# -eq 2 ]] || usage
    [[ -d $2/run ]] || exit 0
    stop_bus "$2/run/bus"
    stop_dir "$2/run/squid"
    stop_dir "$2/run/nginx"
    rm -f "$2/run/services.env"
    ;;
*) usage ;;
esac
