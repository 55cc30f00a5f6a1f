#!/usr/bin/env bash
# Runs one command under a private X server: Xvfb with openbox as its window
# manager (JUCE's top-level windows need the window manager's _NET_ atoms),
# then stops both and exits with the command's status.
#
#   tests/run-under-x.sh COMMAND [ARGUMENTS...]
#
# TORVEL_X_WM=fluxbox runs fluxbox instead, a second window manager for the
# tests of where windows go (its toolbar also takes a strip of the screen);
# TORVEL_X_SCREEN sets the screen's size (default 1920x1080).
#
# Each run picks a free display number of its own, so CTest can run window
# tests in parallel; a display that another server holds (its lock file
# exists, or our server gives up on it) is skipped. Readiness is polled:
# the server must answer a client, and the window manager must have
# announced itself on the root window and then managed a window, before the
# command starts.
#
# The command runs once, and the runner exits with its status. When the
# runner cannot set up the server, it says what it could not do and exits
# with status 125 without running the command; wrong arguments or a missing
# tool give 2.
set -euo pipefail

if [ $# -eq 0 ]; then
    echo "usage: $0 COMMAND [ARGUMENTS...]" >&2
    exit 2
fi

window_manager="${TORVEL_X_WM:-openbox}"
screen_size="${TORVEL_X_SCREEN:-1920x1080}"
case "$window_manager" in
    openbox|fluxbox) ;;
    *) echo "$0: TORVEL_X_WM must be openbox or fluxbox, not '$window_manager'" >&2; exit 2 ;;
esac
if ! [[ "$screen_size" =~ ^[0-9]+x[0-9]+$ ]]; then
    echo "$0: TORVEL_X_SCREEN must be WIDTHxHEIGHT, not '$screen_size'" >&2
    exit 2
fi

for tool in Xvfb "$window_manager" xauth xdpyinfo xprop xmessage; do
    if ! command -v "$tool" >/dev/null; then
        echo "$0: $tool is missing (scripts/install-deps.sh installs it)" >&2
        exit 2
    fi
done

set_up_failed=125

# Says what the set-up could not do, and why, and ends the run.
could_not() {
    echo "$0: could not $1${2:+: $2}" >&2
    exit "$set_up_failed"
}

# Only a hung server or window manager takes this long, however busy the
# machine.
timeout_seconds="${TORVEL_X_TIMEOUT:-60}"
workdir="$(mktemp -d "${TMPDIR:-/tmp}/torvel-x.XXXXXX" 2>&1)" \
    || could_not "make a work folder in ${TMPDIR:-/tmp}" "$workdir"
xvfb_pid=""
wm_pid=""

# The window manager is killed outright: it has nothing to save (its home is
# the run's own folder), and fluxbox, stopped by a signal it handles while
# it waits for the server, can hang in its handler for good.
stop_servers() {
    if [ -n "$wm_pid" ]; then kill -KILL "$wm_pid" 2>/dev/null || true; wait "$wm_pid" 2>/dev/null || true; fi
    if [ -n "$xvfb_pid" ]; then stop_xvfb; fi
    rm -rf "$workdir"
}

# Xvfb misses a signal that comes just as it settles to wait for its
# clients, and then waits for good: it is asked again every second until it
# has gone (and after half a minute killed, leaving its lock file behind).
#
# The helper that asks is killed with SIGKILL, as is every child of the
# runner that it stops while the child may have only just been forked: such
# a child still runs the runner's own traps on a signal it can catch, and
# would stop the servers and remove the work folder under a runner that
# goes on using them (Xvfb, already gone, makes the helper's end follow its
# start at once).
stop_xvfb() {
    kill -TERM "$xvfb_pid" 2>/dev/null || true
    (
        for ((asked = 0; asked < 30; asked++)); do
            sleep 1
            kill -TERM "$xvfb_pid" 2>/dev/null || exit 0
        done
        kill -KILL "$xvfb_pid" 2>/dev/null || true
    ) >/dev/null 2>&1 &
    local asker=$!
    wait "$xvfb_pid" 2>/dev/null || true
    kill -KILL "$asker" 2>/dev/null || true
    wait "$asker" 2>/dev/null || true
}
trap stop_servers EXIT
trap 'exit 130' INT TERM

export XAUTHORITY="$workdir/Xauthority"
touch "$XAUTHORITY"
cookie="$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')"
deadline=$((SECONDS + timeout_seconds))

# Adds or removes the server's cookie: xauth add|remove DISPLAY [...].
# Only this run writes its authority file, so xauth's lock files are left
# out: they need hard links in the work folder, and one left by an xauth
# that was killed makes the next wait and give up. A write that fails is
# tried again a few times before the run gives up.
edit_cookies() {
    local output tries=0
    until output="$(xauth -i -q "$@" 2>&1)"; do
        if ((++tries >= 5)) || [ "$SECONDS" -ge "$deadline" ]; then
            could_not "$1 the X server's cookie for $2 in $XAUTHORITY" "$output"
        fi
        sleep 0.2
    done
}

# Polls until "$@" succeeds; fails when the deadline passes or the process
# with id $1 ends first.
wait_for() {
    local pid="$1"
    shift
    until "$@" >/dev/null 2>&1; do
        if ! kill -0 "$pid" 2>/dev/null || [ "$SECONDS" -ge "$deadline" ]; then
            return 1
        fi
        sleep 0.05
    done
}

# Starts Xvfb on the first free display from a random start, so parallel
# runs seldom try the same number.
display=""
start=$((100 + RANDOM % 800))
for ((i = 0; i < 100; i++)); do
    n=$((start + i))
    if [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ]; then
        continue
    fi
    edit_cookies add ":$n" . "$cookie"
    Xvfb ":$n" -auth "$XAUTHORITY" -nolisten tcp -noreset -screen 0 "${screen_size}x24" \
        >"$workdir/xvfb.log" 2>&1 &
    xvfb_pid=$!
    if wait_for "$xvfb_pid" xdpyinfo -display ":$n"; then
        display=":$n"
        break
    fi
    # Another server took the number first (or ours failed): try the next.
    stop_xvfb
    xvfb_pid=""
    edit_cookies remove ":$n"
    if [ "$SECONDS" -ge "$deadline" ]; then
        break
    fi
done

if [ -z "$display" ]; then
    cat "$workdir/xvfb.log" >&2 2>/dev/null || true
    could_not "start Xvfb" "no display from :$start to :$n answered (its log is above)"
fi

export DISPLAY="$display"

# The window manager with a home of its own: no user configuration or
# autostart.
if [ "$window_manager" = openbox ]; then
    HOME="$workdir" XDG_CONFIG_HOME="$workdir/config" openbox --sm-disable >"$workdir/wm.log" 2>&1 &
else
    # fluxbox sets the screen's wallpaper through fbsetbg, which with no
    # wallpaper program shows a message window of its own: a stand-in that
    # does nothing comes first on its PATH.
    mkdir "$workdir/bin"
    printf '#!/bin/sh\nexit 0\n' >"$workdir/bin/fbsetbg"
    chmod +x "$workdir/bin/fbsetbg"
    HOME="$workdir" PATH="$workdir/bin:$PATH" fluxbox >"$workdir/wm.log" 2>&1 &
fi
wm_pid=$!

wm_ready() {
    xprop -root -display "$DISPLAY" _NET_SUPPORTING_WM_CHECK | grep -q "window id"
}

if ! wait_for "$wm_pid" wm_ready; then
    cat "$workdir/wm.log" >&2 || true
    could_not "start $window_manager" "it did not announce itself on $DISPLAY"
fi

# openbox announces itself before it is ready: a window mapped while it is
# still starting is never managed (its requests to be sized and mapped are
# lost, and it stays unmapped at 0,0 and 1 x 1), and the busier the machine,
# the longer that lasts. So a probe window is shown, anew each time, until
# the window manager manages one; then it goes, and the command starts once
# the window manager has let it go too. The probe refuses the keyboard focus, so the command
# finds the focus where a fresh server has it.
client_list_has_windows() {
    xprop -root -display "$DISPLAY" _NET_CLIENT_LIST | grep -q "0x"
}

probe_is_managed() {
    xmessage -xrm "*input: false" -geometry 40x20+0+0 -timeout 60 probe >/dev/null 2>&1 &
    local probe=$!
    local found=1
    for ((j = 0; j < 20; j++)); do
        if client_list_has_windows; then
            found=0
            break
        fi
        sleep 0.05
    done
    kill -KILL "$probe" 2>/dev/null || true
    wait "$probe" 2>/dev/null || true
    return "$found"
}

probe_has_gone() {
    ! client_list_has_windows
}

if ! wait_for "$wm_pid" probe_is_managed || ! wait_for "$wm_pid" probe_has_gone; then
    cat "$workdir/wm.log" >&2 || true
    could_not "start $window_manager" "it did not manage a window on $DISPLAY"
fi

status=0
"$@" || status=$?
exit "$status"
