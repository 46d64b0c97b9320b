#!/usr/bin/env bash
# Starts and stops the real peers the transfer tests talk to, on loopback only:
#   peers.sh start-nginx DIR        nginx with its dav module over HTTP and four HTTPS servers
#                                   (valid, wrong host, expired, unknown CA), certificates made here;
#                                   one process, or with NGINX_WORKERS=N a master and N workers
#                                   as a site runs it
#   peers.sh start-squid DIR NGINX_DIR
#                                   squid with Basic authentication (puser / psecret), forwarding
#                                   to the nginx peer (its TLS ports are allowed for CONNECT)
#   peers.sh start-apache DIR       Apache httpd with mod_dav over HTTP (a second object store,
#                                   which answers a PUT into a missing folder with 409)
#   peers.sh start-lighttpd DIR     lighttpd with its WebDAV module over HTTP (a third object
#                                   store, with its own answers to the same requests)
#   peers.sh start-rclone DIR       rclone's WebDAV server over HTTP (a fourth object store,
#                                   written in Go; the transfer benchmark compares against it)
#   peers.sh stop DIR               stops whatever was started in DIR
# Each start writes DIR/peer.env (KEY=VALUE lines) with the ports and paths a test needs. Every
# peer also stops by itself after PEER_LIFETIME seconds (default 1800) should nobody stop it.
set -euo pipefail

lifetime=${PEER_LIFETIME:-1800}
# nginx and squid live in sbin, which a non-login PATH may lack.
export PATH="/usr/sbin:/sbin:$PATH"

die() { echo "peers.sh: $*" >&2; exit 1; }

port_in_use() { ss -Htln "sport = :$1" 2>/dev/null | grep -q .; }

# Whether any socket, listening or connected, has the port as its own.
port_taken() { ss -Htan "sport = :$1" 2>/dev/null | grep -q .; }

# Prints a free loopback port, distinct from the ones already handed out in this run. The
# ports come from below the kernel's range for outgoing connections, so that a client's
# connection made meanwhile cannot hold the port when the server binds it.
taken=()
free_port() {
    local p i low=20000 high
    read -r high _ </proc/sys/net/ipv4/ip_local_port_range 2>/dev/null || high=32768
    ((high > low + 1000)) || high=32768
    for i in $(seq 1 200); do
        p=$((low + RANDOM % (high - low)))
        [[ " ${taken[*]-} " == *" $p "* ]] && continue
        port_taken "$p" && continue
        taken+=("$p")
        echo "$p"
        return 0
    done
    die "no free port found"
}

wait_port() {
    local port=$1 what=$2 i
    # A minute at most: a loaded machine may take its time to start a server.
    for i in $(seq 1 600); do
        port_in_use "$port" && return 0
        sleep 0.1
    done
    die "$what did not listen on port $port"
}

start_watchdog() {
    local dir=$1 pid=$2
    # Its own process group, so that stopping it takes its sleep along.
    setsid bash -c "sleep $lifetime; kill $pid" </dev/null >/dev/null 2>&1 &
    echo $! >"$dir/watchdog.pid"
}

make_certs() {
    local d=$1
    mkdir -p "$d"
    cd "$d"
    local subj="/O=DocStore test"
    openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 30 -subj "$subj/CN=DocStore test CA" \
        -keyout ca.key -out ca.pem 2>/dev/null
    openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 30 -subj "$subj/CN=DocStore other CA" \
        -keyout other-ca.key -out other-ca.pem 2>/dev/null
    mkdir -p db && : >db/index.txt && echo 1000 >db/serial
    cat >ca.cnf <<CNF
[ca]
default_ca = test_ca
[test_ca]
dir = $d
database = \$dir/db/index.txt
serial = \$dir/db/serial
new_certs_dir = \$dir/db
default_md = sha256
policy = any
copy_extensions = copy
unique_subject = no
[any]
commonName = supplied
organizationName = optional
CNF
    # name  CA  subjectAltName  validity
    local cert
    for cert in "valid ca DNS:localhost,IP:127.0.0.1 now" \
                "wronghost ca DNS:other.invalid now" \
                "expired ca DNS:localhost,IP:127.0.0.1 past" \
                "unknownca other-ca DNS:localhost,IP:127.0.0.1 now"; do
        set -- $cert
        local cn=${3#DNS:}
        openssl req -new -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -subj "$subj/CN=${cn%%,*}" \
            -addext "subjectAltName=${3}" -keyout "$1.key" -out "$1.csr" 2>/dev/null
        local dates=(-days 30)
        [[ $4 == past ]] && dates=(-startdate 20200101000000Z -enddate 20200201000000Z)
        openssl ca -batch -config ca.cnf -cert "$2.pem" -keyfile "$2.key" "${dates[@]}" \
            -in "$1.csr" -out "$1.pem" -notext 2>/dev/null || die "cannot sign $1"
    done
    cd - >/dev/null
}

start_nginx() {
    local dir=$1
    stop_dir "$dir" # a peer left over from an interrupted run
    rm -rf "$dir" && mkdir -p "$dir"/{root,tmp,logs}
    dir=$(cd "$dir" && pwd)
    chmod 755 "$dir" "$dir/root"
    make_certs "$dir/certs"
    local http valid wronghost expired unknownca
    http=$(free_port); valid=$(free_port); wronghost=$(free_port)
    expired=$(free_port); unknownca=$(free_port)
    tls_server() {
        cat <<SRV
    server {
        listen 127.0.0.1:$1 ssl;
        ssl_certificate $dir/certs/$2.pem;
        ssl_certificate_key $dir/certs/$2.key;
        include $dir/dav.conf;
    }
SRV
    }
    cat >"$dir/dav.conf" <<CONF
root $dir/root;
dav_methods PUT DELETE MKCOL;
create_full_put_path off;
dav_access user:rw group:r all:r;
client_max_body_size 0;
client_body_temp_path $dir/tmp/body;
CONF
    local processes="master_process off;"
    if [[ ${NGINX_WORKERS:-0} =~ ^[1-9][0-9]*$ ]]; then
        processes="master_process on;
worker_processes $NGINX_WORKERS;"
    fi
    cat >"$dir/nginx.conf" <<CONF
user root root;
daemon on;
$processes
pid $dir/nginx.pid;
error_log $dir/logs/error.log warn;
events { worker_connections 256; }
http {
    default_type application/octet-stream;
    sendfile on;
    log_format peer '\$request_method \$request_uri \$status \$request_length "\$http_user_agent"';
    access_log $dir/logs/access.log peer;
    proxy_temp_path $dir/tmp/proxy;
    fastcgi_temp_path $dir/tmp/fastcgi;
    uwsgi_temp_path $dir/tmp/uwsgi;
    scgi_temp_path $dir/tmp/scgi;
    server {
        listen 127.0.0.1:$http;
        include $dir/dav.conf;
    }
$(tls_server "$valid" valid)
$(tls_server "$wronghost" wronghost)
$(tls_server "$expired" expired)
$(tls_server "$unknownca" unknownca)
}
CONF
    nginx -p "$dir" -e "$dir/logs/error.log" -c "$dir/nginx.conf" </dev/null >/dev/null 2>&1 ||
        die "nginx did not start: $(tail -n 5 "$dir/logs/error.log" 2>/dev/null)"
    wait_port "$http" nginx
    wait_port "$unknownca" nginx
    start_watchdog "$dir" "$(cat "$dir/nginx.pid")"
    cat >"$dir/peer.env" <<ENV
NGINX_HTTP_PORT=$http
NGINX_HTTPS_PORT=$valid
NGINX_HTTPS_WRONGHOST_PORT=$wronghost
NGINX_HTTPS_EXPIRED_PORT=$expired
NGINX_HTTPS_UNKNOWNCA_PORT=$unknownca
NGINX_ROOT=$dir/root
NGINX_CA_FILE=$dir/certs/ca.pem
NGINX_ACCESS_LOG=$dir/logs/access.log
ENV
}

start_squid() {
    local dir=$1 nginx_dir=$2
    [[ -f $nginx_dir/peer.env ]] || die "the nginx peer is not running in $nginx_dir"
    # shellcheck disable=SC1091
    source "$nginx_dir/peer.env"
    stop_dir "$dir"
    rm -rf "$dir" && mkdir -p "$dir/logs"
    dir=$(cd "$dir" && pwd)
    local port
    port=$(free_port)
    htpasswd -bc "$dir/passwd" puser psecret 2>/dev/null
    chmod 755 "$dir" && chmod 644 "$dir/passwd"
    chown -R proxy:proxy "$dir/logs" 2>/dev/null || chmod 777 "$dir/logs"
    cat >"$dir/squid.conf" <<CONF
http_port 127.0.0.1:$port
pid_filename $dir/squid.pid
cache_effective_user proxy
access_log stdio:$dir/logs/access.log squid
cache_log $dir/logs/cache.log
cache_store_log none
mime_table /usr/share/squid/mime.conf
error_directory /usr/share/squid/errors/en
cache deny all
shutdown_lifetime 0 seconds
dns_nameservers 127.0.0.1
hosts_file /etc/hosts
pinger_enable off
auth_param basic program /usr/lib/squid/basic_ncsa_auth $dir/passwd
auth_param basic realm docstore-test
auth_param basic credentialsttl 1 second
acl SSL_ports port $NGINX_HTTPS_PORT $NGINX_HTTPS_WRONGHOST_PORT $NGINX_HTTPS_EXPIRED_PORT $NGINX_HTTPS_UNKNOWNCA_PORT
acl CONNECT method CONNECT
acl authenticated proxy_auth REQUIRED
http_access deny CONNECT !SSL_ports
http_access allow authenticated
http_access deny all
CONF
    squid -f "$dir/squid.conf" </dev/null >"$dir/logs/start.log" 2>&1 ||
        die "squid did not start: $(tail -n 5 "$dir/logs/start.log")"
    wait_port "$port" squid
    for _ in $(seq 1 600); do [[ -s $dir/squid.pid ]] && break; sleep 0.1; done
    start_watchdog "$dir" "$(cat "$dir/squid.pid")"
    cat >"$dir/peer.env" <<ENV
SQUID_PORT=$port
SQUID_USER=puser
SQUID_PASSWORD=psecret
SQUID_ACCESS_LOG=$dir/logs/access.log
ENV
}

start_apache() {
    local dir=$1
    stop_dir "$dir"
    rm -rf "$dir" && mkdir -p "$dir"/{root,logs,run,lock}
    dir=$(cd "$dir" && pwd)
    local port modules=/usr/lib/apache2/modules
    port=$(free_port)
    # httpd serves as www-data: the served folder, its lock folder and its logs are that user's.
    chmod 755 "$dir" && chmod 777 "$dir/root"
    chown www-data "$dir/root" "$dir/lock" 2>/dev/null || chmod 777 "$dir/lock"
    cat >"$dir/apache.conf" <<CONF
ServerRoot $dir
ServerName 127.0.0.1
Listen 127.0.0.1:$port
PidFile $dir/run/apache.pid
DefaultRuntimeDir $dir/run
Mutex file:$dir/run default
User www-data
Group www-data
LoadModule mpm_event_module $modules/mod_mpm_event.so
LoadModule authz_core_module $modules/mod_authz_core.so
LoadModule dav_module $modules/mod_dav.so
LoadModule dav_fs_module $modules/mod_dav_fs.so
ErrorLog $dir/logs/error.log
LogLevel warn
# Worker threads write their lines as they finish, so each line also carries the moment its
# request began: readers order by it.
LogFormat "%m %U %>s %I \"%{User-Agent}i\" %{begin:usec}t" peer
CustomLog $dir/logs/access.log peer
StartServers 1
ServerLimit 2
ThreadsPerChild 32
MaxRequestWorkers 64
KeepAlive On
LimitRequestBody 0
DavLockDB $dir/lock/DavLock
DocumentRoot $dir/root
<Directory />
    Require all denied
</Directory>
<Directory $dir/root>
    Dav On
    Options None
    AllowOverride None
    Require all granted
</Directory>
CONF
    apache2 -f "$dir/apache.conf" -k start </dev/null >"$dir/logs/start.log" 2>&1 ||
        die "apache did not start: $(tail -n 5 "$dir/logs/start.log" "$dir/logs/error.log" 2>/dev/null)"
    wait_port "$port" apache
    for _ in $(seq 1 600); do [[ -s $dir/run/apache.pid ]] && break; sleep 0.1; done
    cp "$dir/run/apache.pid" "$dir/apache.pid"
    start_watchdog "$dir" "$(cat "$dir/apache.pid")"
    cat >"$dir/peer.env" <<ENV
APACHE_HTTP_PORT=$port
APACHE_ROOT=$dir/root
APACHE_ACCESS_LOG=$dir/logs/access.log
ENV
}

start_lighttpd() {
    local dir=$1
    stop_dir "$dir"
    rm -rf "$dir" && mkdir -p "$dir"/{root,tmp,logs}
    dir=$(cd "$dir" && pwd)
    chmod 755 "$dir" "$dir/root"
    local port
    port=$(free_port)
    # No user switch: it serves as the user who starts it, as the nginx peer does, so that a
    # test may fill or inspect the served folder directly.
    cat >"$dir/lighttpd.conf" <<CONF
server.modules = ( "mod_webdav", "mod_accesslog" )
server.document-root = "$dir/root"
server.bind = "127.0.0.1"
server.port = $port
server.pid-file = "$dir/lighttpd.pid"
server.errorlog = "$dir/logs/error.log"
server.upload-dirs = ( "$dir/tmp" )
server.max-request-size = 0
server.follow-symlink = "disable"
webdav.activate = "enable"
webdav.is-readonly = "disable"
# A piped log is written line by line; a log file would be written in batches.
accesslog.filename = "|exec cat >>'$dir/logs/access.log'"
accesslog.format = "%m %U %>s %I \"%{User-Agent}i\""
CONF
    lighttpd -tt -f "$dir/lighttpd.conf" >"$dir/logs/start.log" 2>&1 ||
        die "lighttpd refused its configuration: $(tail -n 5 "$dir/logs/start.log")"
    lighttpd -f "$dir/lighttpd.conf" </dev/null >>"$dir/logs/start.log" 2>&1 ||
        die "lighttpd did not start: $(tail -n 5 "$dir/logs/start.log" "$dir/logs/error.log" 2>/dev/null)"
    wait_port "$port" lighttpd
    for _ in $(seq 1 600); do [[ -s $dir/lighttpd.pid ]] && break; sleep 0.1; done
    start_watchdog "$dir" "$(cat "$dir/lighttpd.pid")"
    cat >"$dir/peer.env" <<ENV
LIGHTTPD_HTTP_PORT=$port
LIGHTTPD_ROOT=$dir/root
LIGHTTPD_ACCESS_LOG=$dir/logs/access.log
ENV
}

start_rclone() {
    local dir=$1
    stop_dir "$dir"
    rm -rf "$dir" && mkdir -p "$dir"/{root,logs}
    dir=$(cd "$dir" && pwd)
    local port
    port=$(free_port)
    # No configuration file: the served folder is a plain local path.
    setsid rclone serve webdav "$dir/root" --addr "127.0.0.1:$port" --config /dev/null \
        </dev/null >"$dir/logs/error.log" 2>&1 &
    echo $! >"$dir/rclone.pid"
    wait_port "$port" rclone
    start_watchdog "$dir" "$(cat "$dir/rclone.pid")"
    cat >"$dir/peer.env" <<ENV
RCLONE_HTTP_PORT=$port
RCLONE_ROOT=$dir/root
ENV
}

# True while the process exists and is not a zombie waiting to be reaped.
running() { [[ -r /proc/$1/stat ]] && [[ $(awk '{print $3}' "/proc/$1/stat") != Z ]]; }

stop_dir() {
    local dir=$1 f pid pids=()
    [[ -d $dir ]] || return 0
    [[ -s $dir/watchdog.pid ]] && kill -- "-$(cat "$dir/watchdog.pid")" 2>/dev/null || true
    for f in nginx squid apache lighttpd rclone; do
        [[ -s $dir/$f.pid ]] || continue
        pid=$(cat "$dir/$f.pid")
        pids+=("$pid")
        kill "$pid" 2>/dev/null || true
    done
    # Wait a little for the servers to let go of their ports (a server with a master process
    # removes its pid file as it ends).
    for _ in $(seq 1 600); do
        local alive=0
        for pid in "${pids[@]}"; do
            running "$pid" && alive=1
        done
        ((alive)) || break
        sleep 0.1
    done
    rm -f "$dir/peer.env"
}

# Sourced (tools/demo-site/services.sh does), it only defines the functions above.
[[ "${BASH_SOURCE[0]}" == "$0" ]] || return 0

case ${1-} in
# A peer that is not installed starts nothing and writes no peer.env; its tests then skip
# with that reason instead of failing here.
start-nginx) [[ $# -eq 2 ]] || die "usage: peers.sh start-nginx DIR"
    if ! command -v nginx >/dev/null; then rm -f "$2/peer.env"; echo "peers.sh: nginx is not installed"; exit 0; fi
    start_nginx "$2" ;;
start-squid) [[ $# -eq 3 ]] || die "usage: peers.sh start-squid DIR NGINX_DIR"
    if ! command -v squid >/dev/null; then rm -f "$2/peer.env"; echo "peers.sh: squid is not installed"; exit 0; fi
    start_squid "$2" "$3" ;;
start-apache) [[ $# -eq 2 ]] || die "usage: peers.sh start-apache DIR"
    if ! PATH="/usr/sbin:$PATH" command -v apache2 >/dev/null; then rm -f "$2/peer.env"; echo "peers.sh: apache2 is not installed"; exit 0; fi
    start_apache "$2" ;;
start-lighttpd) [[ $# -eq 2 ]] || die "usage: peers.sh start-lighttpd DIR"
    if ! PATH="/usr/sbin:$PATH" command -v lighttpd >/dev/null ||
        [[ ! -e /usr/lib/lighttpd/mod_webdav.so ]]; then
        rm -f "$2/peer.env"; echo "peers.sh: lighttpd or its WebDAV module is not installed"; exit 0
    fi
    start_lighttpd "$2" ;;
start-rclone) [[ $# -eq 2 ]] || die "usage: peers.sh start-rclone DIR"
    if ! command -v rclone >/dev/null; then rm -f "$2/peer.env"; echo "peers.sh: rclone is not installed"; exit 0; fi
    start_rclone "$2" ;;
stop) [[ $# -eq 2 ]] || die "usage: peers.sh stop DIR"
    stop_dir "$2" ;;
*) die "usage: peers.sh start-nginx DIR | start-squid DIR NGINX_DIR | start-apache DIR | start-lighttpd DIR | start-rclone DIR | stop DIR" ;;
esac
