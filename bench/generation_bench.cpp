// Speed of the question core: evaluation, the two-operand enumeration and sampling.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "commands/platform_commands.h"
#include "generation/question_text.h"
#include "generation/two_operand_pools.h"
#include "pool_bytes.h"
#include "progress_bench.h"

namespace {

constexpr uint32_t fixed_seed = 12345;
const text_array all_operators = {"+", "-", "×", "÷"};

void evaluate_texts(benchmark::State& state, const std::vector<std::string>& texts,
                    int32_t operand_count) {
  size_t i = 0;
  for (auto _ : state) {
    std::string text = texts[i];
    benchmark::DoNotOptimize(evaluate_question(text, operand_count));
    i = (i + 1) % texts.size();
  }
}

void BM_evaluate_two_operands(benchmark::State& state) {
  evaluate_texts(state, {"12+7=", "36÷4=", "85-27=", "9×8=", "-3-2=", "4×-2="}, 2);
}
BENCHMARK(BM_evaluate_two_operands);

void BM_evaluate_three_operands(benchmark::State& state) {
  evaluate_texts(state, {"2+3×4=", "9-6÷3=", "8÷2÷2=", "10-4-3=", "7÷2×4=", "3--2×4="}, 3);
}
BENCHMARK(BM_evaluate_three_operands);

// 25 operand values, the largest range the pool building enumerates.
void BM_enumerate_four_operators_25_values(benchmark::State& state) {
  question_pool pool;
  for (auto _ : state) {
    enumerate_two_operand_questions(
        pool, all_operators,
        {.operand_min = -12, .operand_max = 12, .answer_min = -200, .answer_max = 200});
    benchmark::DoNotOptimize(pool.data());
  }
  state.counters["texts"] = static_cast<double>(pool.size());
  state.counters["pool_bytes"] = pool_bytes(pool);
}
BENCHMARK(BM_enumerate_four_operators_25_values)->Unit(benchmark::kMicrosecond);

// The second argument 1 adds a progress callback that never stops; it reads the clock,
// as the window's does.
void BM_sample_four_operators(benchmark::State& state) {
  const auto count = static_cast<int32_t>(state.range(0));
  const generation_progress progress = progress_of_argument(state.range(1));
  cmd_set_random_seed(fixed_seed);
  question_pool pool;
  for (auto _ : state) {
    benchmark::DoNotOptimize(sample_two_operand_questions(
        pool, all_operators,
        {.operand_min = 0, .operand_max = 100, .answer_min = 0, .answer_max = 100}, count,
        progress));
  }
  state.counters["texts"] = static_cast<double>(pool.size());
  state.counters["pool_bytes"] = pool_bytes(pool);
}
BENCHMARK(BM_sample_four_operators)
    ->ArgsProduct({{90, 100'000}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);

// "÷" shares that never qualify: the time until the share is given up.
void sample_give_up(benchmark::State& state, const generator_limits& limits) {
  const generation_progress progress = progress_of_argument(state.range(0));
  cmd_set_random_seed(fixed_seed);
  question_pool pool;
  for (auto _ : state) {
    benchmark::DoNotOptimize(sample_two_operand_questions(pool, {"÷"}, limits, 90, progress));
  }
}

// Operands -100..0 are all 0, and nothing divides by 0.
void BM_sample_give_up(benchmark::State& state) {
  sample_give_up(state,
                 {.operand_min = -100, .operand_max = 0, .answer_min = 0, .answer_max = 100});
}
BENCHMARK(BM_sample_give_up)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The same with a real span of operands, so every attempt makes two random draws.
void BM_sample_give_up_drawing(benchmark::State& state) {
  sample_give_up(state,
                 {.operand_min = 1, .operand_max = 100, .answer_min = 1000, .answer_max = 2000});
}
BENCHMARK(BM_sample_give_up_drawing)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Operands 0..100000: every operand is a wide draw of two 15-bit values.
void BM_sample_wide_operands(benchmark::State& state) {
  cmd_set_random_seed(fixed_seed);
  question_pool pool;
  for (auto _ : state) {
    benchmark::DoNotOptimize(sample_two_operand_questions(
        pool, {"+"},
        {.operand_min = 0, .operand_max = 100000, .answer_min = 0, .answer_max = 200000}, 100'000));
  }
  state.SetItemsProcessed(state.iterations() * 100'000);
}
BENCHMARK(BM_sample_wide_operands)->Unit(benchmark::kMillisecond);

}  // namespace
