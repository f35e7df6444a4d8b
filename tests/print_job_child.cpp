// A program that prints a sheet of as many questions as its argument says on the default
// printer, accepting the print dialog as a user would, and writes "drawing" on its output once
// the pages have held the thread long enough for the progress to show: for tests that end a
// print part way, which a fresh program lets them do.
#include <QApplication>
#include <QDialog>
#include <QPrinter>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

#include "platform/grid/grid.h"
#include "platform/print/grid_print.h"
#include "platform/ui/progress_dialog.h"
#include "sheet_window/sheet_layout.h"

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  if (argc != 2) return 2;
  grid g;
  sheet_layout(g, std::atoi(argv[1]));
  set_progress_dialog_hook([](int64_t, int64_t) {
    std::puts("drawing");
    std::fflush(stdout);
    return false;
  });
  QTimer accept;
  QObject::connect(&accept, &QTimer::timeout, [] {
    if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) dialog->accept();
  });
  accept.start(5);
  QPrinter printer(QPrinter::HighResolution);
  return grid_print_on(g, printer, nullptr, nullptr, sheet_page_rows) == print_outcome::printed ? 0
                                                                                                : 1;
}
