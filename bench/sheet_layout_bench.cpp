// The sheet layout on the grid model with its table view attached: the layout itself and
// the one refresh of the view that follows it.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QApplication>
#include <QWidget>
#include <cstdlib>

#include "platform/grid/grid.h"
#include "platform/grid/grid_view.h"
#include "sheet_window/sheet_layout.h"

namespace {

long peak_rss_kib() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

void BM_sheet_layout(benchmark::State& state) {
  const auto n = static_cast<int32_t>(state.range(0));
  QWidget top;
  top.resize(744, 528);
  grid g;
  QWidget* view = create_grid_view(g, &top);
  view->resize(744, 528);
  top.show();
  for (auto _ : state) {
    sheet_layout(g, n);
    refresh_grid_views();
    benchmark::DoNotOptimize(g.revision);
  }
  state.SetComplexityN(n);
  state.counters["rows"] = grid_prop_row_count(g);
  state.counters["cell_bytes"] =
      static_cast<double>(g.cells.capacity() * sizeof(grid_cell) + g.merge_of_cell.capacity() * 4);
  state.counters["peak_rss_kib"] = static_cast<double>(peak_rss_kib());
  // Back to a small sheet, so that the next size starts from what a user would have.
  sheet_layout(g, 90);
  refresh_grid_views();
}

BENCHMARK(BM_sheet_layout)
    ->Arg(90)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

}  // namespace

int main(int argc, char** argv) {
  if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
