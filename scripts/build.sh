#!/usr/bin/env bash
# Installs what the build needs, builds Torvel.vst3 in build/release, installs
# it into ~/.vst3 and renders a short generated signal through the installed
# module as proof that it loads and processes.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

"$root/scripts/install-deps.sh"

build="$root/build/release"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DTORVEL_LOG_ASSERTIONS=OFF
cmake --build "$build" --parallel "$(nproc)" --target Torvel_VST3 torvel_host torvel_bench

bundle="$build/Torvel_artefacts/Release/VST3/Torvel.vst3"
installed="$HOME/.vst3/Torvel.vst3"
mkdir -p "$HOME/.vst3"
rm -rf "$installed"
cp -r "$bundle" "$installed"
echo "Installed $installed"

"$build/tools/torvel-host/torvel_host_artefacts/Release/torvel_host" "$installed" --seconds 2
