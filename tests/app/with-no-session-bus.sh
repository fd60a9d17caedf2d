#!/bin/sh
# Pictures the window on an X display of its own (Xvfb) in a session with no bus, and fails when
# anything ran dbus-launch or left a bus's address under ~/.dbus. The D-Bus library runs dbus-launch
# from a fixed path, so a stand-in that notes it ran is put there, in a private mount namespace
# that nothing else on the machine sees.
# Usage: with-no-session-bus.sh PROGRAM. Exits 77 (skipped) without Xvfb or a mount namespace.
set -eu
program=$1
command -v Xvfb >/dev/null 2>&1 || { echo "Xvfb is missing; skipped"; exit 77; }

if [ "${LUMO_NO_BUS_INSIDE:-}" != 1 ]; then
  as_root="-m"
  [ "$(id -u)" = 0 ] || as_root="-rm"
  unshare $as_root --propagation private true 2>/dev/null || { echo "no mount namespace; skipped"; exit 77; }
  LUMO_NO_BUS_INSIDE=1 exec unshare $as_root --propagation private setsid --wait sh "$0" "$@"
fi

work=$(mktemp -d)
server=""
cleanup() {
  [ -n "$server" ] && kill "$server" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT INT TERM

# The stand-in joins /usr/bin through an overlay that only this namespace mounts.
mkdir -p "$work/bin" "$work/home/runtime" "$work/overlay"
chmod 700 "$work/home/runtime"
cat >"$work/bin/dbus-launch" <<STANDIN
#!/bin/sh
touch '$work/launched'
exit 1
STANDIN
chmod 755 "$work/bin/dbus-launch"
mount -t overlay overlay -o "lowerdir=$work/bin:/usr/bin" /usr/bin

# Xvfb writes the display it took once it is ready; reading the pipe waits for it.
mkfifo "$work/display"
Xvfb -displayfd 3 -screen 0 1280x900x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
server=$!
read -r display <"$work/display" || { echo "Xvfb didn't start"; cat "$work/xvfb.log"; exit 1; }

status=0
env -i PATH=/usr/bin:/bin HOME="$work/home" DISPLAY=":$display" QT_QPA_PLATFORM=xcb \
  XDG_RUNTIME_DIR="$work/home/runtime" XDG_CONFIG_HOME="$work/home/config" XDG_DATA_HOME="$work/home/data" \
  XDG_CACHE_HOME="$work/home/cache" LUMO_UNDER_TEST=1 LUMO_DB="$work/Lumo.sqlite" \
  LUMO_SNAPSHOT="$work/shot.png" timeout -k 5 60 "$program" >"$work/window.log" 2>&1 || status=$?
if [ "$status" != 0 ]; then
  echo "the pictured window ended with $status"
  cat "$work/window.log"
  exit 1
fi
if [ -e "$work/launched" ] || [ -e "$work/home/.dbus" ]; then
  echo "the window started a session bus of its own, which would outlive it"
  exit 1
fi
echo "no session bus was started"
