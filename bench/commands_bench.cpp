// The generate and answers commands on the real window offscreen, handlers called
// directly and their messages answered by the hook.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <QByteArray>
#include <QtGlobal>
#include <cstdint>
#include <string>

#include "commands/platform_commands.h"
#include "platform/grid/grid.h"
#include "platform/grid/grid_view.h"
#include "platform/ui/application.h"
#include "platform/ui/controls.h"
#include "platform/ui/message_box.h"
#include "sheet_window/application_entry.h"
#include "sheet_window/handlers.h"
#include "sheet_window/main_window.h"
#include "sheet_window/sheet_constants.h"

namespace {

std::string last_message;

// One window for the whole run, as a user keeps it open between clicks: main starts it.
application_window* bench_window = nullptr;

application_window& window_for_bench() {
  return *bench_window;
}

// The process's peak resident memory so far, in MB.
double peak_rss_mb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

struct bench_settings {
  std::string count;
  std::string operand_max;
  int32_t operand_count_index;  // 0: two operands, 1: three
  bool all_operators;
  std::string answer_max = "200";
};

void enter(const bench_settings& settings) {
  main_window& w = window_for_bench().window;
  edit_box_prop_content(w.编辑框_题目数量, settings.count);
  edit_box_prop_content(w.编辑框_参数范围_小, "0");
  edit_box_prop_content(w.编辑框_参数范围_大, settings.operand_max);
  edit_box_prop_content(w.编辑框_范围_小, "0");
  edit_box_prop_content(w.编辑框_范围_大, settings.answer_max);
  combo_box_prop_current_index(w.组合框_运算元数, settings.operand_count_index);
  check_box_prop_checked(w.选择框_加, 1);
  check_box_prop_checked(w.选择框_减, settings.all_operators ? 1 : 0);
  check_box_prop_checked(w.选择框_乘, settings.all_operators ? 1 : 0);
  check_box_prop_checked(w.选择框_除, settings.all_operators ? 1 : 0);
  check_box_prop_checked(w.选择框_批卷, 0);
}

// with_view: the click as the user waits for it, the grid's view brought up to date.
void generate_click(benchmark::State& state, const bench_settings& settings, bool with_view) {
  enter(settings);
  cmd_set_random_seed(4242u);
  for (auto _ : state) {
    generate_button_handler(window_for_bench());
    if (with_view) refresh_grid_views();
  }
  state.counters["completed"] = last_message == "题目生成完毕!!!" ? 1 : 0;
  state.counters["rows"] = grid_prop_row_count(window_for_bench().window.高级表格);
  state.counters["peak_rss_MB"] = peak_rss_mb();
}

void BM_generate_90_three_operands(benchmark::State& state) {
  generate_click(state, {"90", "100", 1, true}, false);
}
BENCHMARK(BM_generate_90_three_operands)->Unit(benchmark::kMillisecond);

void BM_generate_100000_two_operands(benchmark::State& state) {
  generate_click(state, {std::to_string(max_question_count), "100", 0, false}, state.range(0) != 0);
}
BENCHMARK(BM_generate_100000_two_operands)
    ->ArgName("with_view")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// The largest three-operand sheet: operands and answers 0..99, all four operators.
void BM_generate_100000_three_operands(benchmark::State& state) {
  generate_click(state, {std::to_string(max_question_count), "99", 1, true, "99"},
                 state.range(0) != 0);
}
BENCHMARK(BM_generate_100000_three_operands)
    ->ArgName("with_view")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// Shows the answers of a full sheet, then grades them: both walks visit every question.
void answers_of_full_sheet(benchmark::State& state, const bench_settings& settings) {
  enter(settings);
  cmd_set_random_seed(4242u);
  application_window& app = window_for_bench();
  generate_button_handler(app);
  main_window& w = app.window;
  const int32_t graded = static_cast<int32_t>(state.range(0));
  check_box_prop_checked(w.选择框_批卷, graded);
  refresh_grid_views();
  for (auto _ : state) answers_button_handler(app);
  state.counters["peak_rss_MB"] = peak_rss_mb();
}

void BM_answers_100000(benchmark::State& state) {
  answers_of_full_sheet(state, {std::to_string(max_question_count), "100", 0, false});
}
BENCHMARK(BM_answers_100000)
    ->ArgName("graded")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

// The largest three-operand sheet, as generated above.
void BM_answers_100000_three_operands(benchmark::State& state) {
  answers_of_full_sheet(state, {std::to_string(max_question_count), "99", 1, true, "99"});
}
BENCHMARK(BM_answers_100000_three_operands)
    ->ArgName("graded")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  const platform_runtime toolkit = init_runtime();
  set_modal_box_hook([](const modal_box& box) { last_message = box.text; });
  const started_application started;
  bench_window = &*started;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  set_modal_box_hook(nullptr);
  return 0;
}
