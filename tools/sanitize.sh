#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer into build-asan and runs
# the whole CTest suite there; any report aborts the program, so its test fails.
#   tools/sanitize.sh [-j N]     N: build and test jobs (default: nproc)
# SD_SANITIZE_NO_TESTS=1 stops after the build.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build-asan"
jobs="$(nproc)"
if [[ "${1:-}" == "-j" && -n "${2:-}" ]]; then jobs="$2"; fi

# UBSan prints and goes on by default, and the test would pass. A float converted to an integer
# it does not fit is undefined too, but not part of gcc's "undefined" set. The library's own
# bounds checks (operator[], front() of an empty vector) see what ASan cannot: a read past
# size() but within capacity().
flags="-fno-sanitize-recover=all -fsanitize=float-cast-overflow -D_GLIBCXX_ASSERTIONS"
# -O1 without NDEBUG: the engine's asserts are on, and the build is quicker than with -O2.
# Line tables (-g1) are all a report's stack needs, and keep the build folder much smaller.
opt="-O1 -g1"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:halt_on_error=1:strict_string_checks=1:check_initialization_order=1:strict_init_order=1:detect_stack_use_after_return=0:detect_odr_violation=2"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

# Closing the last GL window makes SDL unload Mesa, whose allocations then show as leaks from an
# unknown module that no suppression can name. Linking the EGL vendor library and the driver
# keeps them mapped to the end, where LeakSanitizer still sees their memory as reachable.
linkflags=""
lib=/usr/lib/x86_64-linux-gnu
if [[ -e $lib/libEGL_mesa.so.0 && -e $lib/dri/swrast_dri.so ]]; then
  keep="$build/keep-mesa"
  mkdir -p "$keep"
  # the driver's own name (soname) is libgallium_dri.so; the loader knows the file by its inode
  ln -sf "$lib/dri/swrast_dri.so" "$keep/libgallium_dri.so"
  linkflags="-Wl,--push-state,--no-as-needed $keep/libgallium_dri.so $lib/libEGL_mesa.so.0 -Wl,--pop-state -Wl,-rpath,$keep"
fi

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=gcc -DCMAKE_CXX_COMPILER=g++ \
  -DSCHOOLDAY_SANITIZE=ON -DSCHOOLDAY_BENCH=OFF \
  "-DCMAKE_C_FLAGS=$flags" "-DCMAKE_CXX_FLAGS=$flags" "-DCMAKE_EXE_LINKER_FLAGS=$linkflags" \
  "-DCMAKE_C_FLAGS_RELWITHDEBINFO=$opt" "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=$opt"

# Test discovery runs each test program during the build, under the options above.
start=$(date +%s)
cmake --build "$build" -j "$jobs"
echo "sanitize: build took $(( $(date +%s) - start )) s"
[[ "${SD_SANITIZE_NO_TESTS:-0}" == 1 ]] && exit 0

start=$(date +%s)
rc=0
# Programs under ASan run 2-5 times slower; tests without a timeout of their own get more time.
ctest --test-dir "$build" --output-on-failure -j "$jobs" --timeout 1200 || rc=$?
echo "sanitize: tests took $(( $(date +%s) - start )) s"
exit $rc
