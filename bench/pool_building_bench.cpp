// Generation with the window's defaults, and draws from a large random pool.
#include <benchmark/benchmark.h>

#include <string>

#include "commands/platform_commands.h"
#include "generation/pool_building.h"
#include "generation/question_drawing.h"
#include "tests/support/fixed_settings_source.h"

namespace {

// One click of the generate button with the window's defaults: 36 sums, 90 draws.
void BM_defaults_generate_and_90_draws(benchmark::State& state) {
  cmd_set_random_seed(20240u);
  global_arrays arrays;
  init_global_arrays(arrays);
  arrays.selected_operators = {"+"};
  fixed_settings_source source;
  source.recording = false;
  for (auto _ : state) {
    generate_question_pools(arrays, source);
    for (int32_t i = 0; i < 90; ++i) benchmark::DoNotOptimize(draw_question(arrays, source));
  }
  free_global_arrays(arrays);
}
BENCHMARK(BM_defaults_generate_and_90_draws)->Unit(benchmark::kMicrosecond);

// 400,000 random entries: four operators, 100,000 each.
const question_pool& large_pool() {
  // Built on the first call and kept until exit, so both benchmarks below share one pool. Call it
  // before the timed loop, or the first caller's time includes the generation.
  static const question_pool pool = [] {
    cmd_set_random_seed(7u);
    global_arrays arrays;
    init_global_arrays(arrays);
    arrays.selected_operators = {"+", "-", "×", "÷"};
    fixed_settings_source source({"2", "0", "100", "0", "10000", "100000", 0});
    generate_question_pools(arrays, source);
    // The lambda returns by value, so the entries outlive the local arrays.
    return arrays.two_operand_pool.remaining_entries();
  }();
  return pool;
}

// The first draw after a refill builds the index over the pool; it is timed too.
void BM_draws_from_400000(benchmark::State& state) {
  const auto draws = static_cast<int32_t>(state.range(0));
  const question_pool& pool = large_pool();
  global_arrays arrays;
  init_global_arrays(arrays);
  fixed_settings_source source;
  source.recording = false;
  // Has to follow large_pool(), whose first call seeds the same generator with 7 and draws from
  // it; seeding before that call would make the first run's draws differ from later ones.
  cmd_set_random_seed(99u);
  for (auto _ : state) {
    state.PauseTiming();
    // Draws take entries out, so each iteration starts from a full copy; copying 400,000 entries
    // stays out of the timing.
    arrays.two_operand_pool = pool;
    state.ResumeTiming();
    for (int32_t i = 0; i < draws; ++i) benchmark::DoNotOptimize(draw_question(arrays, source));
  }
  state.SetItemsProcessed(state.iterations() * draws);
  state.counters["pool_entries"] = static_cast<double>(pool.size());
  state.counters["index_bytes"] = static_cast<double>(arrays.two_operand_pool.index_bytes());
  // An inverted rate is the time per draw: 100,000 draws in 0.02 s are 5,000,000 per second,
  // inverted 200 ns.
  state.counters["ns_per_draw"] =
      benchmark::Counter(static_cast<double>(state.iterations() * draws),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  free_global_arrays(arrays);
}
BENCHMARK(BM_draws_from_400000)->Arg(1'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

// What a draw costs when it moves every later entry down, for comparison.
void BM_remove_and_shift_from_400000(benchmark::State& state) {
  const auto draws = static_cast<int32_t>(state.range(0));
  const question_pool& pool = large_pool();
  cmd_set_random_seed(99u);
  for (auto _ : state) {
    state.PauseTiming();
    question_pool copy = pool;
    state.ResumeTiming();
    for (int32_t i = 0; i < draws; ++i) {
      const int32_t position = cmd_random_number(1, static_cast<int32_t>(copy.size()));
      // Copied out first, because erase moves the next entry into this slot.
      std::string drawn = copy[static_cast<std::size_t>(position - 1)];
      copy.erase(copy.begin() + (position - 1));
      benchmark::DoNotOptimize(drawn);
    }
  }
  state.SetItemsProcessed(state.iterations() * draws);
}
// An erase at a random position moves about 200,000 entries on average, so 100 draws already move
// some 20 million.
BENCHMARK(BM_remove_and_shift_from_400000)->Arg(100)->Unit(benchmark::kMillisecond);

}  // namespace
