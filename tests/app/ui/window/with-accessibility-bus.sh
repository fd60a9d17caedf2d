#!/bin/sh
# Runs a command on a display and an accessibility bus of its own: an Xvfb server, a private session
# bus that can start only AT-SPI's accessibility bus (no keyring or other desktop service answers on
# it), and the registry that screen readers talk to. Everything started here ends with the command:
# it all runs in one process group, which is ended on the way out.
# Exits 77 (skipped) when Xvfb, the session bus, at-spi2-core or the Python bindings are missing.
set -eu
skip() { echo "$1 is missing; skipped"; exit 77; }
command -v Xvfb >/dev/null 2>&1 || skip "Xvfb"
command -v dbus-daemon >/dev/null 2>&1 || skip "dbus-daemon"
launcher=""
for candidate in /usr/libexec/at-spi-bus-launcher /usr/lib/at-spi2-core/at-spi-bus-launcher; do
  [ -x "$candidate" ] && launcher="$candidate"
done
[ -n "$launcher" ] || skip "at-spi2-core"
/usr/bin/python3 -c 'import gi; gi.require_version("Atspi", "2.0"); from gi.repository import Atspi' \
  >/dev/null 2>&1 || skip "python3-gi with gir1.2-atspi-2.0"

# A process group of its own, so that whatever the buses start ends with it.
if [ "${LUMO_ACCESSIBILITY_GROUP:-}" != "$$" ]; then
  export LUMO_ACCESSIBILITY_GROUP=""
  exec setsid --wait sh -c 'LUMO_ACCESSIBILITY_GROUP=$$ exec "$0" "$@"' "$0" "$@"
fi

work=$(mktemp -d)
status=0
cleanup() {
  # Everything else in the group: the server, the buses, the registry and the window.
  trap '' TERM
  trap - EXIT INT
  kill -TERM "-$$" 2>/dev/null || true
  rm -rf "$work"
  exit "$status"
}
trap cleanup EXIT
trap 'status=143; cleanup' INT TERM
# Its own deadline, inside CTest's: a run that hangs still ends everything it started.
(sleep "${LUMO_ACCESSIBILITY_DEADLINE:-150}" && kill -TERM "-$$") >/dev/null 2>&1 &

mkdir -m 700 "$work/run" "$work/services"
cat >"$work/services/org.a11y.Bus.service" <<EOF
[D-BUS Service]
Name=org.a11y.Bus
Exec=$launcher
EOF
cat >"$work/session.conf" <<EOF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir=$work/run</listen>
  <auth>EXTERNAL</auth>
  <servicedir>$work/services</servicedir>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
EOF

unset WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS AT_SPI_BUS_ADDRESS
export XDG_RUNTIME_DIR="$work/run" NO_AT_BRIDGE=0
# -noreset: the server would reset when the readiness probe, its only client, disconnects, and a
# window connecting during that reset is refused.
Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp -noreset -ac 3>"$work/display" >"$work/xvfb.log" 2>&1 &
tries=0
while [ ! -s "$work/display" ]; do
  tries=$((tries + 1))
  if [ "$tries" -gt 100 ]; then
    echo "Xvfb didn't start:"
    cat "$work/xvfb.log"
    status=1
    exit 1
  fi
  sleep 0.1
done
export DISPLAY=":$(cat "$work/display")"
dbus-daemon --config-file="$work/session.conf" --nofork --print-address=4 4>"$work/bus" >/dev/null 2>&1 &
tries=0
while [ ! -s "$work/bus" ]; do
  tries=$((tries + 1))
  [ "$tries" -le 100 ] || { echo "The session bus didn't start."; status=1; exit 1; }
  sleep 0.1
done
DBUS_SESSION_BUS_ADDRESS="$(head -n 1 "$work/bus")"
export DBUS_SESSION_BUS_ADDRESS
"$@" || status=$?
if [ "$status" -ne 0 ] && [ -s "$work/xvfb.log" ]; then
  echo "The X server said:"
  cat "$work/xvfb.log"
fi
