#!/usr/bin/env bash
# Builds and runs every test: the full build, then the player core again
# under ThreadSanitizer, and the effects and the player core under
# AddressSanitizer with UndefinedBehaviorSanitizer. Fails as well on a source
# file that clang-format would change, or an FFmpeg or LibRaw header included
# outside src/media/.
set -euo pipefail
cd "$(dirname "$0")/.."
export QT_QPA_PLATFORM=offscreen

tools/setup.sh build
tools/check_sources.sh
ctest --test-dir build -j"$(nproc)" --output-on-failure

BUILD_TARGET=player_tests tools/setup.sh build-tsan -DREELCRAFT_WITH_PLATFORM=OFF \
  -DREELCRAFT_SANITIZE=thread
build-tsan/tests/player/player_tests

tools/setup.sh build-asan -DREELCRAFT_WITH_PLATFORM=OFF -DREELCRAFT_SANITIZE=address,undefined
ctest --test-dir build-asan -j"$(nproc)" --output-on-failure
