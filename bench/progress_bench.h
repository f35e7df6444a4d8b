// A progress callback that never stops a generation and costs what the window's does:
// one read of the clock.
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>

#include "generation/generation_progress.h"

inline generation_progress never_stopping_progress() {
  return [](int64_t, int64_t) {
    benchmark::DoNotOptimize(std::chrono::steady_clock::now());
    return true;
  };
}

// A benchmark argument of 1 times the run with that callback, 0 the run without one.
inline generation_progress progress_of_argument(int64_t argument) {
  return argument != 0 ? never_stopping_progress() : generation_progress();
}
