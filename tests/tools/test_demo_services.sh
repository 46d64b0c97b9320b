#!/usr/bin/env bash
# tools/demo-site/services.sh on a throw-away store: nginx takes a body under its object name
# and hands it back unchanged, serves nothing outside the bodies folder, the private bus
# activates from the given folder only and hands the web server's port to what it starts, and a
# stop leaves no server behind. Skips (77) when nginx or dbus-daemon is missing.
set -euo pipefail
export PATH="/usr/sbin:/sbin:$PATH"
command -v nginx >/dev/null || { echo "nginx is not installed"; exit 77; }
command -v dbus-daemon >/dev/null || { echo "dbus-daemon is not installed"; exit 77; }
services=$1
work=$(mktemp -d /tmp/demo-services.XXXXXX)
store=$work/store
cleanup() { "$services" stop "$store" >/dev/null 2>&1 || true; rm -rf "$work"; }
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

mkdir -p "$store" "$work/activation"
echo '{}' >"$store/demo-site.json"
# An activatable name whose program writes down the environment it was started with.
cat >"$work/probe.sh" <<PROBE
#!/bin/sh
env >"$work/probe.env"
PROBE
chmod +x "$work/probe.sh"
printf '[D-BUS Service]\nName=org.docstore.Probe\nExec=%s\n' "$work/probe.sh" \
    >"$work/activation/org.docstore.Probe.service"

"$services" start "$store" "$work/activation" >/dev/null
# shellcheck disable=SC1091
set -a
source "$store/run/services.env"
set +a
[[ -n ${DOCSTORE_HTTP_PORT:-} && -n ${DBUS_SESSION_BUS_ADDRESS:-} ]] || fail "services.env"
nginx_pid=$(cat "$store/run/nginx/nginx.pid")
bus_pid=$(cat "$store/run/bus/bus.pid")
base="http://127.0.0.1:$DOCSTORE_HTTP_PORT/docstore"

guid=0123456789ABCDEF0123456789ABCDEF
head -c 300000 /dev/urandom >"$work/body"
code=$(curl -s -o /dev/null -w '%{http_code}' -T "$work/body" "$base/$guid")
[[ $code == 201 ]] || fail "PUT gave $code"
cmp "$work/body" "$store/bodies/$guid" || fail "the stored body differs"
curl -sf -o "$work/back" "$base/$guid" || fail "GET"
cmp "$work/body" "$work/back" || fail "the body came back changed"
# No folder is made on the way, and nothing outside the bodies folder is served.
code=$(curl -s -o /dev/null -w '%{http_code}' -T "$work/body" "$base/sub/$guid")
[[ $code != 2* && ! -e $store/bodies/sub ]] || fail "PUT into a missing folder gave $code"
for path in /demo-site.json /docstore/../demo-site.json /docstore/%2e%2e/demo-site.json; do
    code=$(curl -s --path-as-is -o /dev/null -w '%{http_code}' "http://127.0.0.1:$DOCSTORE_HTTP_PORT$path")
    [[ $code != 200 ]] || fail "$path was served"
done

names=$(dbus-send --session --print-reply --reply-timeout=60000 --dest=org.freedesktop.DBus \
    /org/freedesktop/DBus \
    org.freedesktop.DBus.ListActivatableNames)
grep -q '"org.docstore.Probe"' <<<"$names" || fail "the probe is not activatable"
dbus-send --session --print-reply --reply-timeout=60000 --dest=org.freedesktop.DBus \
    /org/freedesktop/DBus \
    org.freedesktop.DBus.StartServiceByName string:org.docstore.Probe uint32:0 >/dev/null 2>&1 || true
for _ in $(seq 600); do [[ -s $work/probe.env ]] && break; sleep 0.1; done
grep -qx "DOCSTORE_HTTP_PORT=$DOCSTORE_HTTP_PORT" "$work/probe.env" || fail "the port did not reach the program"

"$services" stop "$store"
[[ ! -e $store/run/services.env ]] || fail "services.env stays"
for pid in "$nginx_pid" "$bus_pid"; do
    if [[ -r /proc/$pid/stat && $(awk '{print $3}' "/proc/$pid/stat") != Z ]]; then
        fail "process $pid still runs"
    fi
done
echo "services.sh: ok"
