#!/usr/bin/env bash
# Counts the instructions the engine spends per stereo frame in each
# benchmark scenario, with valgrind's callgrind: unlike timings, the counts
# repeat exactly on a busy machine, so they show what a change gained.
#
#   scripts/profile-engine.sh [BUILD_DIR [BLOCKS [SCENARIO...]]]
#
# BUILD_DIR defaults to build/dev (torvel_engine_profile must be built
# there); the callgrind files are left in BUILD_DIR/profile, ready for
# callgrind_annotate.
set -euo pipefail

build=${1:-build/dev}
blocks=${2:-50}
shift $(( $# > 2 ? 2 : $# ))
scenarios=("$@")
[ ${#scenarios[@]} -eq 0 ] && scenarios=(default all all96 all192 limiter asleep)

profiler="$build/bench/torvel_engine_profile"
out="$build/profile"
mkdir -p "$out"

printf '%-10s %14s %12s\n' scenario instructions "per frame"
for scenario in "${scenarios[@]}"; do
    file="$out/callgrind.$scenario"
    valgrind --tool=callgrind --toggle-collect='measureBlocks*' --callgrind-out-file="$file" \
        "$profiler" "$scenario" "$blocks" >/dev/null 2>&1
    total=$(awk '/^(summary|totals):/ { print $2; exit }' "$file")
    awk -v s="$scenario" -v t="$total" -v b="$blocks" 'BEGIN { printf "%-10s %14d %12.1f\n", s, t, t / (b * 512) }'
done
