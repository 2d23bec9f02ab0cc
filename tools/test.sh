#!/usr/bin/env bash
# Builds and runs every test: the full build, then the effects and the player
# core again under AddressSanitizer with UndefinedBehaviorSanitizer and under
# ThreadSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
export QT_QPA_PLATFORM=offscreen

tools/setup.sh build
ctest --test-dir build -j"$(nproc)" --output-on-failure

tools/setup.sh build-asan -DREELCRAFT_WITH_PLATFORM=OFF -DREELCRAFT_SANITIZE=address,undefined
ctest --test-dir build-asan -j"$(nproc)" --output-on-failure

tools/setup.sh build-tsan -DREELCRAFT_WITH_PLATFORM=OFF -DREELCRAFT_SANITIZE=thread
ctest --test-dir build-tsan -j"$(nproc)" --output-on-failure -R 'Player|player'
