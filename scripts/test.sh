#!/usr/bin/env bash
# Installs what the build needs, builds everything and runs the whole test
# suite through CTest.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

"$root/scripts/install-deps.sh"

jobs="$(nproc)"
cmake -S "$root" -B "$root/build/test" -DCMAKE_BUILD_TYPE=Release
cmake --build "$root/build/test" --parallel "$jobs"
ctest --test-dir "$root/build/test" --output-on-failure --parallel "$jobs"
