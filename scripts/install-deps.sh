#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need. Quick when they
# are already there: apt-get runs only for what is missing.
set -euo pipefail

packages=(
    build-essential cmake pkg-config
    # Applies cmake/patches/ to a copy of a JUCE module at configure time.
    patch
    juce-modules-source
    libfreetype-dev libfontconfig1-dev
    libx11-dev libxrandr-dev libxinerama-dev libxcursor-dev libxext-dev
    libgtest-dev libbenchmark-dev
    # Editor tests: tests/run-under-x.sh runs the window tests under Xvfb
    # with openbox, and polls them with xdpyinfo and xprop (x11-utils);
    # without fonts JUCE draws no text at all.
    xvfb xauth x11-utils openbox fonts-dejavu-core
    # A second window manager for the tests of where windows go.
    fluxbox
    # ...and press, drag and type in them through the server's XTEST
    # extension.
    libxtst-dev
    # The sanitizer and fuzzing passes of scripts/test.sh.
    clang-22 libclang-rt-22-dev
)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
    sudo_cmd=(sudo)
fi

export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -q
"${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
