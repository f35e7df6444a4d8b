// Rendering a whole sheet to PDF through the printing's page renderer, a block to a page, both
// to a file and as a print job's document in memory with its progress dialog in place; the
// check of a printed document; and the preview of a big sheet: the time to its first painted
// page and the memory it adds.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPrinter>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>

#include "platform/grid/grid.h"
#include "platform/print/grid_page_preview.h"
#include "platform/print/grid_page_renderer.h"
#include "platform/print/pdf_check.h"
#include "platform/print/print_document.h"
#include "platform/print/print_preview_dialog.h"
#include "platform/ui/progress_dialog.h"
#include "sheet_window/sheet_layout.h"

namespace {

// A sheet of n questions with texts and blue answers in every group, as after the answers
// button.
void filled_sheet(grid& g, int32_t n) {
  sheet_layout(g, n);
  for (int32_t k = 0; k < n; ++k) {
    const int32_t row = 32 * (k / 90) + (k % 90) / 3 + 2, c = 3 * (k % 3);
    grid_set_cell_content(g, row, c + 1, grid_text_cell,
                          std::to_string(k % 97) + "+" + std::to_string(k % 89) + "=");
    grid_set_cell_content(g, row, c + 2, grid_text_cell, std::to_string(k % 97 + k % 89));
    grid_set_range_text_colour(g, {row, c + 2, row, c + 2}, 0x00FF0000);
  }
}

void BM_render_sheet_to_pdf(benchmark::State& state) {
  grid g;
  filled_sheet(g, static_cast<int32_t>(state.range(0)));
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("sheet.pdf"));
  int32_t pages = 0;
  for (auto _ : state) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    if (render_grid(printer, g, sheet_page_rows) != render_result::done)
      state.SkipWithError("render failed");
    pages = plan_grid_pages(g, printer, process_print_margins(), sheet_page_rows).page_count();
  }
  state.counters["pages"] = pages;
  state.counters["pages_per_s"] =
      benchmark::Counter(static_cast<double>(pages), benchmark::Counter::kIsIterationInvariantRate);
  state.counters["pdf_bytes"] = static_cast<double>(QFileInfo(path).size());
}
BENCHMARK(BM_render_sheet_to_pdf)
    ->Arg(90)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond);

// A print job's document as printing draws it: in memory, page by page, each page reported to
// a progress dialog, which opens after its delay as it does for the user.
void BM_print_document(benchmark::State& state) {
  grid g;
  filled_sheet(g, static_cast<int32_t>(state.range(0)));
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  prepare_printer(printer);
  int32_t pages = 0;
  qsizetype bytes = 0;
  for (auto _ : state) {
    progress_dialog progress(nullptr, print_progress_texts);
    const print_document document =
        draw_print_document(printer, g, sheet_page_rows, [&](int32_t drawn, int32_t all) {
          pages = all;
          return progress.report(drawn, all);
        });
    if (document.end != document_end::whole) state.SkipWithError("no whole document");
    bytes = static_cast<qsizetype>(document.pdf.bytes().size());
  }
  state.counters["pages"] = pages;
  state.counters["pages_per_s"] =
      benchmark::Counter(static_cast<double>(pages), benchmark::Counter::kIsIterationInvariantRate);
  state.counters["pdf_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_print_document)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// What a print job adds to the rendering before it is sent: the document read back and checked
// whole.
void BM_check_printed_pdf(benchmark::State& state) {
  grid g;
  filled_sheet(g, static_cast<int32_t>(state.range(0)));
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("sheet.pdf"));
  {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    if (render_grid(printer, g, sheet_page_rows) != render_result::done)
      state.SkipWithError("render failed");
  }
  for (auto _ : state) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) state.SkipWithError("no PDF");
    const QByteArray pdf = file.readAll();
    if (!pdf_is_whole(std::string_view(pdf.constData(), static_cast<size_t>(pdf.size()))))
      state.SkipWithError("not whole");
  }
  state.counters["pdf_bytes"] = static_cast<double>(QFileInfo(path).size());
}
BENCHMARK(BM_check_printed_pdf)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The process's resident memory in bytes.
double resident_bytes() {
  long pages = 0, resident = 0;
  if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(statm);
  }
  return static_cast<double>(resident) * 4096;
}

// From opening the preview to its first page painted; the memory is what the open preview adds
// to the sheet's.
void BM_preview_first_page(benchmark::State& state) {
  grid g;
  filled_sheet(g, static_cast<int32_t>(state.range(0)));
  double added = 0;
  int pages = 0;
  for (auto _ : state) {
    const double before = resident_bytes();
    PrintPreviewDialog dialog(g, nullptr, sheet_page_rows);
    dialog.show();
    dialog.preview()->viewport()->grab();
    state.PauseTiming();
    added = std::max(added, resident_bytes() - before);
    pages = dialog.preview()->page_count();
    state.ResumeTiming();
  }
  state.counters["pages"] = pages;
  state.counters["added_MB"] = added / (1024 * 1024);
}
BENCHMARK(BM_preview_first_page)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

// Fonts and the PDF engine need an application object; no screen is needed.
int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
