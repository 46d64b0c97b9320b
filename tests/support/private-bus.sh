#!/bin/sh
# A private session bus for the tests: "private-bus.sh start DIR SERVICEDIR" starts dbus-daemon
# listening on DIR/socket, its activation files taken from SERVICEDIR only, and returns once the
# bus answers; "private-bus.sh stop DIR" ends it (and the programs it started, which share its
# process group); "private-bus.sh lose DIR" ends the daemon alone. The programs the bus starts inherit this
# script's environment. The bus ends by itself after 15 minutes at the latest.
# PRIVATE_BUS_LIMITS sets the daemon's limits: "desktop" takes those of the desktop's session bus
# (/usr/share/dbus-1/session.conf), a list of NAME=VALUE sets those named; unset, dbus-daemon's
# built-in limits hold (512 match rules and 128 replies awaited per connection, for example).
set -eu
dir=$2
case $1 in
start)
    services=$3
    mkdir -p "$dir"
    [ -f "$dir/pid" ] && kill "$(cat "$dir/pid")" 2>/dev/null || true
    rm -rf "$dir/socket" "$dir/pid" "$dir/store" "$dir/transfer.log"
    mkdir -p "$dir/store"
    limits=${PRIVATE_BUS_LIMITS:-}
    if [ "$limits" = desktop ]; then
        limits="max_incoming_bytes=1000000000 max_outgoing_bytes=1000000000
            max_message_size=1000000000 service_start_timeout=120000 auth_timeout=240000
            max_completed_connections=100000 max_incomplete_connections=10000
            max_connections_per_user=100000 max_pending_service_starts=10000
            max_names_per_connection=50000 max_match_rules_per_connection=50000
            max_replies_per_connection=50000"
    fi
    limit_lines=""
    for limit in $limits; do
        limit_lines="$limit_lines  <limit name=\"${limit%%=*}\">${limit#*=}</limit>
"
    done
    cat >"$dir/bus.conf" <<CONF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:path=$dir/socket</listen>
  <servicedir>$services</servicedir>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
$limit_lines</busconfig>
CONF
    # timeout gives the daemon and the programs it starts a process group of their own (stop
    # ends them together). They stay in the caller's session: a session of their own would be
    # a scheduling group of its own, mostly idle, and a loaded machine was seen to leave a
    # program just started there without any processor time for half a minute and more, past
    # the bus's time to start it.
    DOCSTORE_TEST_STORE="$dir/store" timeout 900 \
        dbus-daemon --config-file="$dir/bus.conf" --nofork --nopidfile \
        >"$dir/bus.log" 2>&1 </dev/null &
    echo $! >"$dir/pid"
    # A loaded machine may take seconds to start it: a minute at most.
    for _ in $(seq 1200); do
        if [ -S "$dir/socket" ] &&
            DBUS_SESSION_BUS_ADDRESS="unix:path=$dir/socket" \
                dbus-send --session --dest=org.freedesktop.DBus --print-reply \
                /org/freedesktop/DBus org.freedesktop.DBus.GetId >/dev/null 2>&1; then
            exit 0
        fi
        sleep 0.05
    done
    echo "the private bus did not start" >&2
    cat "$dir/bus.log" >&2
    exit 1
    ;;
lose)
    # The daemon alone ends, as when a session's bus goes away: the programs it started run on
    # (stop takes its whole process group down with it).
    if [ -f "$dir/pid" ]; then
        for daemon in $(ps -o pid= --ppid "$(cat "$dir/pid")"); do
            kill -9 "$daemon" 2>/dev/null || true
        done
    fi
    ;;
stop)
    [ -f "$dir/pid" ] && kill "$(cat "$dir/pid")" 2>/dev/null || true
    rm -f "$dir/pid"
    ;;
esac
