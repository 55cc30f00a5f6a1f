#!/usr/bin/env bash
# Installs what the build needs, then builds and runs the test suite through
# CTest in five passes, each in its own build folder:
#
#   regular  everything, as released (build/test)
#   asan     the engine, processor, theme, editor, soak and corpus tests under
#            AddressSanitizer and UndefinedBehaviorSanitizer (build/test-asan)
#   rtsan    the engine and processBlock under RealtimeSanitizer: no
#            allocation, lock or system call on the audio path (build/test-rtsan)
#   tsan     processBlock beside a thread that moves parameters, reads the
#            meters and saves and restores the state, the console's registry,
#            and the mixer strip on a host's thread beside JUCE's, under
#            ThreadSanitizer (build/test-tsan)
#   fuzz     the state chunk, preset and theme file fuzzers, TORVEL_FUZZ_SECONDS
#            (default 60) each (build/test-fuzz)
#
# With pass names as arguments only those run, e.g. ./scripts/test.sh regular asan.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

"$root/scripts/install-deps.sh"

jobs="$(nproc)"
passes=("$@")
if [ ${#passes[@]} -eq 0 ]; then
    passes=(regular asan rtsan tsan fuzz)
fi

# Builds and tests one pass: its folder, then extra CMake arguments.
run_pass() {
    local build="$root/build/$1"
    shift
    cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release "$@"
    cmake --build "$build" --parallel "$jobs"
    ctest --test-dir "$build" --output-on-failure --no-tests=error --parallel "$jobs"
}

# JUCE's assertions kept and logged, so that a failed one fails its test.
assertions=(-DTORVEL_LOG_ASSERTIONS=ON)

# The sanitizer passes build only the shared code and the tests they need.
sanitized=(-DCMAKE_CXX_COMPILER=clang++-22 -DTORVEL_BUILD_PLUGIN=OFF -DTORVEL_BUILD_BENCHMARKS=OFF)

for pass in "${passes[@]}"; do
    echo "==== $pass"
    case "$pass" in
        regular) run_pass test "${assertions[@]}" ;;
        asan)    run_pass test-asan "${sanitized[@]}" "${assertions[@]}" -DTORVEL_SANITIZER=address ;;
        rtsan)   run_pass test-rtsan "${sanitized[@]}" "${assertions[@]}" -DTORVEL_SANITIZER=realtime ;;
        tsan)    run_pass test-tsan "${sanitized[@]}" "${assertions[@]}" -DTORVEL_SANITIZER=thread ;;
        fuzz)    run_pass test-fuzz "${sanitized[@]}" -DTORVEL_SANITIZER=fuzzer \
                     -DTORVEL_FUZZ_SECONDS="${TORVEL_FUZZ_SECONDS:-60}" ;;
        *)       echo "unknown pass '$pass' (regular, asan, rtsan, tsan, fuzz)" >&2; exit 2 ;;
    esac
done
