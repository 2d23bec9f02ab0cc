#!/usr/bin/env bash
# Builds and runs every test: the full build and the Debian package made of
# it (installed into the machine, so run as root), then the player core, the
# windows (whose conversion and thumbnails run on worker threads) and the
# conversion's pipeline again under ThreadSanitizer, and every test but the
# three that limit the address space under AddressSanitizer with
# UndefinedBehaviorSanitizer. Fails
# as well on a source file that clang-format would change, or an FFmpeg or
# LibRaw header included outside src/media/.
set -euo pipefail
cd "$(dirname "$0")/.."
export QT_QPA_PLATFORM=offscreen

tools/setup.sh build
tools/check_sources.sh
ctest --test-dir build -j"$(nproc)" --output-on-failure
# The Debian package, installed into this machine with apt-get and purged.
tests/packaging/package_test.sh build

tsan=(-DREELCRAFT_WITH_PLATFORM=ON -DREELCRAFT_WITH_BENCH=OFF -DREELCRAFT_SANITIZE=thread)
BUILD_TARGET=player_tests tools/setup.sh build-tsan "${tsan[@]}"
BUILD_TARGET=ui_tests tools/setup.sh build-tsan "${tsan[@]}"
BUILD_TARGET=app_tests tools/setup.sh build-tsan "${tsan[@]}"
build-tsan/tests/player/player_tests
# Qt is not built with ThreadSanitizer: tools/tsan.supp lists the hand-overs
# inside Qt that it cannot see, each with its reason.
# The tests start ffmpeg and ffprobe, which forks a threaded process. Some
# ask for frames memory cannot hold, to see the message: the allocator gives
# them a null pointer, as the system's does, instead of ending the run.
export TSAN_OPTIONS="suppressions=$(pwd)/tools/tsan.supp die_after_fork=0 allocator_may_return_null=1"
build-tsan/tests/ui/ui_tests
# The conversion and its pipeline, and the preview's sound; the test that
# limits the address space stays out, as ThreadSanitizer's shadow memory
# cannot fit in it.
build-tsan/tests/app/app_tests \
  --gtest_filter='Conversion*:PhotoReader*:FramePlan*:Interrupts*:PreviewSound*:-ConversionTest.AFrameSizeMemoryCannotHoldEndsWithAMessage'

# Every test again under AddressSanitizer with UBSan, but those that limit the
# address space, where the sanitizer's shadow memory cannot fit; frames memory
# cannot hold give a null pointer here too.
export ASAN_OPTIONS=allocator_may_return_null=1
# tools/lsan.supp lists the leaks inside libraries built without it.
export LSAN_OPTIONS="suppressions=$(pwd)/tools/lsan.supp"
tools/setup.sh build-asan -DREELCRAFT_WITH_BENCH=OFF -DREELCRAFT_SANITIZE=address,undefined
ctest --test-dir build-asan -j"$(nproc)" --output-on-failure -E 'MemoryCannotHold|NotEnoughMemory'
