#!/usr/bin/env bash
# The services of the loop test on a throw-away store of its own, written anew by the store's
# generator (never a store that the demo or a user may have changed):
#   demo_loop_services.sh start GENERATOR COPY SERVICEDIR
#   demo_loop_services.sh stop COPY
# Without nginx or dbus-daemon the start leaves no services.env, and the test skips.
set -euo pipefail
export PATH="/usr/sbin:/sbin:$PATH"
services=$(cd "$(dirname "$0")/../../tools/demo-site" && pwd)/services.sh
case ${1-} in
start)
    generator=$2 copy=$3 servicedir=$4
    "$services" stop "$copy" >/dev/null 2>&1 || true
    rm -rf "$copy"
    mkdir -p "$(dirname "$copy")"
    QT_QPA_PLATFORM=offscreen "$generator" --force "$copy" >/dev/null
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
    echo "usage: demo_loop_services.sh start GENERATOR COPY SERVICEDIR | stop COPY" >&2
    exit 2
    ;;
esac
