// Scrolling the grid's view over a sheet of 100,000 questions: one wheel step and the
// repaint of everything the view then shows, near the top and in the last block (where the
// serial numbers have six digits).
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QScrollBar>
#include <QWheelEvent>
#include <QWidget>
#include <cstdlib>
#include <string>

#include "platform/grid/grid.h"
#include "platform/grid/grid_view.h"
#include "platform/ui/application.h"
#include "platform/ui/visual_style.h"
#include "sheet_window/sheet_layout.h"

namespace {

long peak_rss_kib() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// Every question a long three-operand text with its blue answer, as after the answers button.
void filled_sheet(grid& g, int32_t n) {
  sheet_layout(g, n);
  for (int32_t k = 0; k < n; ++k) {
    const int32_t row = question_row(k / questions_per_page, (k % questions_per_page) / 3 + 1);
    const int32_t c = 3 * (k % 3);
    grid_set_cell_content(g, row, c + 1, grid_text_cell,
                          std::to_string(k % 9973) + "×" + std::to_string(k % 997) + "+" +
                              std::to_string(k % 9941) + "=");
    grid_set_cell_content(g, row, c + 2, grid_text_cell,
                          std::to_string((k % 9973) * (k % 997) + k % 9941));
    grid_set_range_text_colour(g, {row, c + 2, row, c + 2}, 0x00FF0000);
  }
}

void wheel(QWidget* viewport, int degrees_times_8) {
  const QPointF at(viewport->width() / 2.0, viewport->height() / 2.0);
  QWheelEvent event(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, degrees_times_8),
                    Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(viewport, &event);
}

void BM_scroll_100000_questions(benchmark::State& state) {
  QWidget top;
  top.resize(744, 528);
  grid g;
  filled_sheet(g, 100000);
  auto* view = static_cast<QAbstractItemView*>(create_grid_view(g, &top));
  view->resize(744, 528);
  top.show();
  refresh_grid_views();
  QScrollBar* bar = view->verticalScrollBar();
  bar->setValue(state.range(0) != 0 ? bar->maximum() - 2000 : 0);
  view->setCurrentIndex(view->model()->index(question_row(0, 3), 2));
  QApplication::processEvents();
  bool down = true;
  for (auto _ : state) {
    // Down one step, then back up: every step scrolls and repaints the same rows.
    wheel(view->viewport(), down ? -120 : 120);
    down = !down;
    view->viewport()->repaint();
  }
  state.counters["peak_rss_kib"] = static_cast<double>(peak_rss_kib());
}

BENCHMARK(BM_scroll_100000_questions)
    ->ArgName("last_block")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  // The window's own font and look.
  const platform_runtime toolkit = init_runtime();
  apply_visual_style(visual_style_standard);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
