#!/bin/sh
# Runs a command against a Secret Service of its own: a private session bus and a GNOME Keyring
# whose keyrings live in a temporary folder, so the member's own keyring is never touched. With
# KEYRING=none the daemon holds no keyring at all, so nothing is its default collection.
# Exits 77 (skipped) when dbus-run-session or gnome-keyring-daemon is missing.
set -eu
command -v dbus-run-session >/dev/null 2>&1 || { echo "dbus-run-session is missing; skipped"; exit 77; }
command -v gnome-keyring-daemon >/dev/null 2>&1 || { echo "gnome-keyring-daemon is missing; skipped"; exit 77; }

home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
mkdir -m 700 "$home/run"
export HOME="$home" XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config" XDG_RUNTIME_DIR="$home/run"
unset DISPLAY WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS
if [ "${KEYRING:-login}" = none ]; then
    export LUMO_SECRET_SERVICE=without-default
    dbus-run-session -- sh -c 'gnome-keyring-daemon --start --components=secrets >/dev/null && exec "$@"' sh "$@"
else
    export LUMO_SECRET_SERVICE=1
    dbus-run-session -- sh -c 'printf pw | gnome-keyring-daemon --unlock --components=secrets >/dev/null && exec "$@"' sh "$@"
fi
