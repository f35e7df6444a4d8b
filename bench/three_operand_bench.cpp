// Speed of the three-operand pools: sampling, enumeration and giving up.
#include <benchmark/benchmark.h>

#include <climits>
#include <string>

#include "commands/platform_commands.h"
#include "generation/three_operand_pools.h"
#include "pool_bytes.h"
#include "progress_bench.h"

namespace {

const text_array all_operators = {"+", "-", "×", "÷"};

// A benchmark's argument 1 adds a progress callback that never stops.
void sample_pool(benchmark::State& state, const text_array& operators,
                 const generator_limits& limits, int32_t count) {
  // Every benchmark that calls this helper must register an Arg, because range(0) is read here.
  const generation_progress progress = progress_of_argument(state.range(0));
  question_pool pool;
  uint32_t seed = 1;
  for (auto _ : state) {
    // Each iteration gets its own seed, so the time is averaged over different random series. The
    // seeds restart at 1 in every run, which keeps the runs with and without the callback
    // comparable.
    cmd_set_random_seed(seed++);
    const bool filled = sample_three_operand_questions(pool, operators, limits, count, progress);
    // The result is only kept from being optimized away, not checked: the give-up benchmarks come
    // through here too, with shares that cannot fill.
    benchmark::DoNotOptimize(filled);
    benchmark::DoNotOptimize(pool.data());
  }
  // Both counters describe the pool as the last iteration left it, not a sum over the run.
  state.counters["questions"] = static_cast<double>(pool.size());
  state.counters["pool_bytes"] = pool_bytes(pool);
}

void BM_sample_all_four_0_100(benchmark::State& state) {
  sample_pool(state, all_operators,
              {.operand_min = 0, .operand_max = 100, .answer_min = 0, .answer_max = 100}, 90);
}
BENCHMARK(BM_sample_all_four_0_100)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// 10,000 of each operator: the reports over a long run.
void BM_sample_all_four_0_100_large(benchmark::State& state) {
  sample_pool(state, all_operators,
              {.operand_min = 0, .operand_max = 100, .answer_min = 0, .answer_max = 100}, 10'000);
}
BENCHMARK(BM_sample_all_four_0_100_large)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The window's largest sheet: 100,000 of each operator, operands and answers 0..99.
void BM_sample_all_four_0_99_largest_sheet(benchmark::State& state) {
  sample_pool(state, all_operators,
              {.operand_min = 0, .operand_max = 99, .answer_min = 0, .answer_max = 99}, 100'000);
}
BENCHMARK(BM_sample_all_four_0_99_largest_sheet)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The only settings here that turn both zero flags off; the other calls leave them at the defaults
// of generator_limits.
void BM_sample_all_four_1_20_no_zero(benchmark::State& state) {
  sample_pool(state, all_operators,
              {.operand_min = 1,
               .operand_max = 20,
               .answer_min = 0,
               .answer_max = 50,
               .zero_allowed_mul = 0,
               .zero_allowed_div = 0},
              90);
}
BENCHMARK(BM_sample_all_four_1_20_no_zero)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_enumerate_all_four_8_values(benchmark::State& state) {
  question_pool pool;
  for (auto _ : state) {
    // Enumeration needs no seed. Operands 0..7 give 8 × 8 × 8 = 512 triples for each choice of
    // operators, and 7×7×7 = 343 shows that answer_max 200 still cuts some off.
    enumerate_three_operand_questions(
        pool, all_operators,
        {.operand_min = 0, .operand_max = 7, .answer_min = 0, .answer_max = 200});
    benchmark::DoNotOptimize(pool.data());
  }
  state.counters["questions"] = static_cast<double>(pool.size());
  state.counters["pool_bytes"] = pool_bytes(pool);
}
BENCHMARK(BM_enumerate_all_four_8_values)->Unit(benchmark::kMillisecond);

// Settings under which shares cannot fill: how long until the call gives up.
void BM_give_up_answers_above_everything(benchmark::State& state) {
  // Three operands up to 100 reach at most 100×100×100 = 1,000,000, far below the smallest answer
  // allowed.
  sample_pool(
      state, all_operators,
      {.operand_min = 0, .operand_max = 100, .answer_min = 1000000000, .answer_max = 2000000000},
      90);
}
// Three fixed iterations use seeds 1, 2 and 3 under both arguments, and keep a slow give-up from
// being repeated to fill the usual measuring time.
BENCHMARK(BM_give_up_answers_above_everything)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

void BM_give_up_divide_without_positive_operand(benchmark::State& state) {
  // No operand is above 0, yet "+" can still succeed, as 0+0+0 = 0 is in range; a share that fills
  // stands beside one that cannot.
  sample_pool(state, {"+", "÷"},
              {.operand_min = -5, .operand_max = 0, .answer_min = 0, .answer_max = 100}, 90);
}
BENCHMARK(BM_give_up_divide_without_positive_operand)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

void BM_give_up_minus_prefixes_below_every_c(benchmark::State& state) {
  // The largest a-b is 20-10 = 10 and the smallest c is 10, so 20-10-10 = 0 is the only one of 11
  // × 11 × 11 = 1331 triples whose answer reaches 0..5.
  sample_pool(state, {"-"},
              {.operand_min = 10, .operand_max = 20, .answer_min = 0, .answer_max = 5}, 90);
}
BENCHMARK(BM_give_up_minus_prefixes_below_every_c)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// Every attempt of these shares builds and judges a full candidate before it fails.
void BM_give_up_times_beyond_32_bits(benchmark::State& state) {
  // The answer range spans all of int32_t, so the limits reject nothing that fits. The first
  // product does fit, 2000×2000 = 4,000,000, but the third factor makes at least 8,000,000,000,
  // beyond 2,147,483,647.
  sample_pool(
      state, {"×"},
      {.operand_min = 2000, .operand_max = 2100, .answer_min = INT32_MIN, .answer_max = INT32_MAX},
      90);
}
BENCHMARK(BM_give_up_times_beyond_32_bits)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

void BM_give_up_divide_share_out_of_range(benchmark::State& state) {
  // With "÷" alone the answer cannot exceed the first operand: 100÷1÷1 = 100 is the most, and 1000
  // is required.
  sample_pool(state, {"÷"},
              {.operand_min = 0, .operand_max = 100, .answer_min = 1000, .answer_max = 2000}, 90);
}
BENCHMARK(BM_give_up_divide_share_out_of_range)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace
