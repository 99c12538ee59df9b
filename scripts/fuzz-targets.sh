# Sourced by scripts/run-tests, run-fuzz and fuzz-long: configures the fuzz
# build (clang, libFuzzer, AddressSanitizer, UBSan) and reads the table of
# targets in fuzz/targets.txt.
root=${root:?}
build=${FUZZ_BUILD_DIR:-$root/build-fuzz}
export QT_QPA_PLATFORM=offscreen JACK_NO_START_SERVER=1
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$root/scripts/lsan.supp}

# Precompiled headers only hit the cache with this sloppiness (see scripts/build).
export CCACHE_SLOPPINESS=${CCACHE_SLOPPINESS:+$CCACHE_SLOPPINESS,}pch_defines,time_macros

configure_fuzz_build() {
  local extra=()
  command -v ccache >/dev/null && extra+=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  # CI keeps line tables only (enough for the sanitizer reports).
  [[ "${CI:-}" == true ]] && extra+=("-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG")
  # One tree for the test suite and the fuzz targets: everything built with
  # the sanitizers, in unity batches (headers parsed once a batch).
  CC=clang-14 CXX=clang++-14 cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DSONOREL_FUZZ=ON -DSONOREL_SANITIZE=ON -DSONOREL_TESTS=ON -DSONOREL_TEST_WHOLE_PROGRAMS=ON -DSONOREL_BENCH=OFF \
    -DCMAKE_UNITY_BUILD=ON -DCMAKE_UNITY_BUILD_BATCH_SIZE=16 "${extra[@]}" >/dev/null
}

# Prints "target seeds..." lines, one per target.
fuzz_target_table() {
  grep -v '^[[:space:]]*\(#\|$\)' "$root/fuzz/targets.txt"
}

# fill_corpus TARGET SEEDS DIR: copies the seeds and the committed corpus into DIR.
fill_corpus() {
  local target=$1 seeds=$2 dir=$3 f
  mkdir -p "$dir"
  for f in $(cd "$root" && eval "ls -d $seeds" 2>/dev/null); do
    [[ -f "$root/$f" ]] && cp "$root/$f" "$dir"/
  done
  if [[ -d "$root/fuzz/corpus/$target" ]]; then cp "$root/fuzz/corpus/$target"/* "$dir"/ 2>/dev/null || true; fi
}

fuzz_dict_args() {
  [[ -f "$root/fuzz/$1.dict" ]] && echo "-dict=$root/fuzz/$1.dict"
  return 0
}
