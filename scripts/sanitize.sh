#!/usr/bin/env bash
# The core library and every test that needs no window (money book, bank
# CSV reader, self-test data, platform layers, the time-zone passes), built
# with AddressSanitizer and UndefinedBehaviorSanitizer in a folder of their
# own, and run. Any report fails the run.
#   TILLORA_ASAN_BUILD_DIR (default ./build-asan)
# The two PAM tests stay out (label "pam"): pam_wrapper opens libpam with
# RTLD_DEEPBIND, which AddressSanitizer cannot run. The QML tests stay out
# too: they would only report leaks inside Qt Quick and cost much build time.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${TILLORA_ASAN_BUILD_DIR:-$root/build-asan}
sanitizers="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"

# -O1, as the sanitizers' own guides advise, and line tables only, which is
# all a report's stack needs: the build takes 40 % less time than at -O2 -g.
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" \
  -DCMAKE_CXX_FLAGS="$sanitizers" -DCMAKE_EXE_LINKER_FLAGS="$sanitizers" \
  -DTILLORA_TEST_TIME_SCALE=5 >/dev/null
cmake --build "$build" --parallel "$(nproc)" --target tillora_core_tests

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:halt_on_error=1:detect_stack_use_after_return=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
cd "$build"
ctest -L core -LE pam --output-on-failure --parallel "$(nproc)"
