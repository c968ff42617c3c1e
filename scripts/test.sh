#!/usr/bin/env bash
# Sets everything up (packages, release, checked and fuzzing builds) and runs the whole
# test suite in the first two builds, then each fuzzing target for 25 seconds. The
# window tests start their own virtual X server.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh --checked --tests
echo "== tests, release build"
ctest --test-dir build --output-on-failure -j 2
echo "== tests, checked build (AddressSanitizer, UndefinedBehaviorSanitizer, bounds checks)"
# The round trips through SPARTA and the validation runs, long under the sanitizers, run
# once, in the release build.
ASAN_OPTIONS=detect_leaks=1 ctest --test-dir build-checked --output-on-failure -j 2 -LE release_only
echo "== the threaded time step under ThreadSanitizer"
TSAN_OPTIONS=halt_on_error=1 build-tsan/kolv_tests --gtest_filter='ParallelStep*:Processors.*:BackgroundTask.*:*SameFlow*Threads*:*ThreadPool*:OutputStep.*:*FailedRenameIsReportedByTheWait*:*EveryDueMolecule*:*CollisionsOn*'
echo "== fuzzing the readers of KOLV.CFG, KOLV.DAT, VESKD.DAT and the restart files, and KOLV.DAT through the set-up (25 s each)"
ctest --test-dir build-fuzz --output-on-failure -j 2
