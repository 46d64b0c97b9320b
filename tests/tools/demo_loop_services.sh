#!/usr/bin/env bash
# The services of the loop test on a throw-away copy of the demo store:
#   demo_loop_services.sh start STORE COPY SERVICEDIR
#   demo_loop_services.sh stop COPY
# Without nginx or dbus-daemon the start leaves no services.env, and the test skips.
set -euo pipefail
export PATH="/usr/sbin:/sbin:$PATH"
services=$(cd "$(dirname "$0")/../../tools/demo-site" && pwd)/services.sh
case ${1-} in
start)
    store=$2 copy=$3 servicedir=$4
    "$services" stop "$copy" >/dev/null 2>&1 || true
    rm -rf "$copy"
    mkdir -p "$(dirname "$copy")"
    [[ -f $store/demo-site.json ]] || { echo "no demo store in $store (build demo-store)" >&2; exit 1; }
    cp -r "$store" "$copy"
    rm -rf "$copy/run"
    for program in nginx dbus-daemon; do
        command -v "$program" >/dev/null || { echo "$program is not installed"; exit 0; }
    done
    "$services" start "$copy" "$servicedir"
    ;;
stop)
    "$services" stop "$2" >/dev/null 2>&1 || true
    rm -rf "$2"
    ;;
*)
    echo "usage: demo_loop_services.sh start STORE COPY SERVICEDIR | stop COPY" >&2
    exit 2
    ;;
esac
