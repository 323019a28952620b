#!/bin/sh
# Installs what the tests need (tools/install-deps.sh test), then builds and
# runs every test: a normal build, with the benchmarks, whose suite runs
# twice (the rasterizer's queue drained after every hand-over, then as it
# runs by default), and one under AddressSanitizer and
# UndefinedBehaviorSanitizer; then builds and runs the thread tests (label
# "threads") once more under ThreadSanitizer. Warnings are errors in all
# three. KELPAN_JOBS sets the number of parallel jobs (default: every
# processor).
set -eu
cd "$(dirname "$0")/.."
./tools/install-deps.sh test
jobs=${KELPAN_JOBS:-$(nproc 2>/dev/null || echo 4)}

# A new build folder gets Ninja where there is one: it compiles the tests
# while the libraries are still being built, where make waits for them. A
# folder configured before keeps its generator.
generator() {
    if [ ! -f "$1/CMakeCache.txt" ] && command -v ninja >/dev/null 2>&1; then
        echo "-GNinja"
    fi
}

cmake -S . -B build $(generator build) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DKELPAN_TESTS=ON -DKELPAN_BENCH=ON -DKELPAN_WERROR=ON
cmake --build build -j"$jobs"
KELPAN_RASTER_QUEUE=drain ctest --test-dir build --output-on-failure -j"$jobs"
ctest --test-dir build --output-on-failure -j"$jobs"
cmake -S . -B build-asan $(generator build-asan) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELPAN_SANITIZE=ON \
    -DKELPAN_TESTS=ON -DKELPAN_BENCH=OFF -DKELPAN_WERROR=ON
cmake --build build-asan -j"$jobs"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --test-dir build-asan --output-on-failure -j"$jobs"
cmake -S . -B build-tsan $(generator build-tsan) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELPAN_TSAN=ON \
    -DKELPAN_TESTS=ON -DKELPAN_BENCH=OFF -DKELPAN_WERROR=ON
cmake --build build-tsan -j"$jobs" --target thread_tests
TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
    ctest --test-dir build-tsan -L threads --output-on-failure -j"$jobs"
