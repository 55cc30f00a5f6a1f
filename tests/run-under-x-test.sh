#!/usr/bin/env bash
# Checks the X runner (run-under-x.sh) where setting up its server meets
# trouble, with stand-ins for its tools that fail first:
#
#   tests/run-under-x-test.sh CASE
#
#   displays-taken     Xvfb gives up on its first displays at once, as when
#                      another server takes each number first: the runner
#                      goes on to the next and runs the command.
#   cookie-write-once  xauth fails its first write: the runner writes the
#                      cookie again and runs the command.
#   cookie-never       xauth always fails: the runner says it could not
#                      write the cookie and why, exits 125 and never runs
#                      the command.
#   command-fails      the command itself fails: it ran once, and the
#                      runner exits with its status.
#
# In every case the runner leaves no work folder behind.
set -euo pipefail

if [ $# -ne 1 ]; then
    echo "usage: $0 CASE" >&2
    exit 2
fi

runner="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/run-under-x.sh"
scratch="$(mktemp -d "${TMPDIR:-/tmp}/torvel-x-test.XXXXXX")"
trap 'rm -rf "$scratch"' EXIT
mkdir "$scratch/bin" "$scratch/tmp"

# Puts a stand-in for the tool $1 first on the runner's PATH: its first $2
# runs print $3 and fail, the later ones run the real tool.
stand_in() {
    local tool="$1" failures="$2" message="$3"
    local real
    real="$(command -v "$tool")"
    cat >"$scratch/bin/$tool" <<EOF
#!/bin/sh
runs=\$((\$(cat "$scratch/$tool.runs" 2>/dev/null || echo 0) + 1))
echo "\$runs" >"$scratch/$tool.runs"
if [ "\$runs" -le $failures ]; then
    echo "$message" >&2
    exit 1
fi
exec "$real" "\$@"
EOF
    chmod +x "$scratch/bin/$tool"
}

# Runs the runner with a command that counts its runs, talks to the server
# and exits with status $1; sets `status` and `command_runs`.
run_runner() {
    status=0
    PATH="$scratch/bin:$PATH" TMPDIR="$scratch/tmp" "$runner" \
        sh -c 'echo run >>"$1" && xdpyinfo >/dev/null && exit "$2"' sh "$scratch/command.runs" "$1" \
        >"$scratch/output" 2>&1 || status=$?
    command_runs=0
    if [ -f "$scratch/command.runs" ]; then
        command_runs="$(wc -l <"$scratch/command.runs")"
    fi
}

failures=0
fail() {
    echo "FAILED: $*" >&2
    failures=$((failures + 1))
}

expect_run() {
    local expected_status="$1"
    [ "$status" -eq "$expected_status" ] || fail "the runner exited $status, not $expected_status"
    [ "$command_runs" -eq 1 ] || fail "the command ran $command_runs times, not once"
}

lock_error="xauth:  error in locking authority file"

case "$1" in
    displays-taken)
        stand_in Xvfb 5 "(EE) Server is already active for display"
        run_runner 0
        expect_run 0
        ;;
    cookie-write-once)
        stand_in xauth 1 "$lock_error"
        run_runner 0
        expect_run 0
        ;;
    cookie-never)
        stand_in xauth 1000 "$lock_error"
        run_runner 0
        [ "$status" -eq 125 ] || fail "the runner exited $status, not 125"
        [ "$command_runs" -eq 0 ] || fail "the command ran $command_runs times"
        grep -q "could not add the X server's cookie.*: $lock_error" "$scratch/output" \
            || fail "the runner did not say what it could not do and why"
        ;;
    command-fails)
        run_runner 3
        expect_run 3
        ;;
    *)
        echo "$0: unknown case '$1'" >&2
        exit 2
        ;;
esac

if [ -n "$(ls -A "$scratch/tmp")" ]; then
    fail "the runner left $(ls -A "$scratch/tmp") behind"
fi

if [ "$failures" -gt 0 ]; then
    echo "--- the runner said:" >&2
    cat "$scratch/output" >&2
    exit 1
fi
