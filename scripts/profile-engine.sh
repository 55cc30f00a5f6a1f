#!/usr/bin/env bash
# Counts the instructions the engine spends per stereo frame in each
# benchmark scenario, with valgrind's callgrind: unlike timings, the counts
# repeat exactly on a busy machine, so they show what a change gained.
#
#   scripts/profile-engine.sh [BUILD_DIR [BLOCKS [SCENARIO...]]]
#
# BUILD_DIR defaults to build/dev (torvel_engine_profile must be built
# there); the callgrind files are left in BUILD_DIR/profile, ready for
# callgrind_annotate. The scenarios "processor" and "automated" count the
# plug-in's processBlock in 64-sample blocks (torvel_processor_bench): the
# default, the all-stages one with automation and, as "steady", the same
# without automation; BLOCKS are engine blocks of 512 frames there too.
# Their last column leaves out what the benchmark does as the host (setting
# the automated parameters, filling the buffer): processBlock's own
# instructions per frame.
set -euo pipefail

build=${1:-build/dev}
blocks=${2:-50}
shift $(( $# > 2 ? 2 : $# ))
scenarios=("$@")
[ ${#scenarios[@]} -eq 0 ] && scenarios=(default all all96 all192 limiter asleep processor automated steady)

profiler="$build/bench/torvel_engine_profile"
out="$build/profile"
mkdir -p "$out"

printf '%-10s %14s %12s %18s\n' scenario instructions "per frame" "processBlock alone"
for scenario in "${scenarios[@]}"; do
    file="$out/callgrind.$scenario"
    case "$scenario" in
        processor|automated|steady)
            which=$([ "$scenario" = processor ] && echo default || echo "$scenario")
            valgrind --tool=callgrind --toggle-collect='*measureProcessorBlocks*' --callgrind-out-file="$file" \
                "$build/bench/torvel_processor_bench" profile "$which" $((blocks * 8)) >/dev/null 2>&1 ;;
        *)
            valgrind --tool=callgrind --toggle-collect='*measureBlocks*' --callgrind-out-file="$file" \
                "$profiler" "$scenario" "$blocks" >/dev/null 2>&1 ;;
    esac
    total=$(awk '/^(summary|totals):/ { print $2; exit }' "$file")
    own=""
    case "$scenario" in
        processor|automated|steady)
            own=$(callgrind_annotate --inclusive=yes "$file" 2>/dev/null \
                  | awk '/TorvelAudioProcessor::processBlock\(/ { gsub(",", "", $1); print $1; exit }') ;;
    esac
    awk -v s="$scenario" -v t="$total" -v o="$own" -v b="$blocks" \
        'BEGIN { printf "%-10s %14d %12.1f", s, t, t / (b * 512); if (o != "") printf " %18.1f", o / (b * 512); printf "\n" }'
done
