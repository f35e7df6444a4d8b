#include "platform/grid_print.h"

#include <QApplication>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QWidget>

#include "platform/grid_page_renderer.h"
#include "platform/message_box.h"

namespace {

// The job is named after the first non-empty caption among the windows above the grid.
QString job_name(QWidget* window) {
  for (QWidget* w = window; w != nullptr; w = w->parentWidget())
    if (!w->windowTitle().isEmpty()) return w->windowTitle();
  return {};
}

// Without a printer Qt quietly falls back to a PDF file; that is no printer to us.
bool has_printer(const QPrinter& printer) {
  return printer.outputFormat() == QPrinter::NativeFormat && !printer.printerName().isEmpty() &&
         QPrinterInfo::availablePrinterNames().contains(printer.printerName());
}

}  // namespace

void printer_error_box() {
  platform_error_box("错误", "打印机初始化出错,请检查打印设置!");
}

print_outcome grid_print_on(const grid& g, QPrinter& printer, QWidget* parent, QWidget* named_by,
                            int32_t rows_kept_together) {
  QPrintDialog dialog(&printer, parent);
  dialog.setOption(QAbstractPrintDialog::PrintToFile, false);
  dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
  dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
  dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
  printer.setPrintRange(QPrinter::AllPages);
  if (dialog.exec() != QDialog::Accepted) return print_outcome::cancelled;
  if (!has_printer(printer)) {
    printer_error_box();
    return print_outcome::no_printer;
  }
  printer.setDocName(job_name(named_by != nullptr ? named_by : parent));
  switch (render_grid(printer, g, rows_kept_together)) {
    case render_result::done:
      return print_outcome::printed;
    case render_result::no_device:
      printer_error_box();
      return print_outcome::no_printer;
    case render_result::page_failed:
      break;
  }
  platform_error_box("错误", "打印表格出错,请检查打印设置或稍候重试!");
  return print_outcome::page_failed;
}

void grid_print(const grid& g, QWidget* window, int32_t rows_kept_together) {
  QPrinter printer(QPrinter::HighResolution);
  grid_print_on(g, printer, window != nullptr ? window : QApplication::activeWindow(), nullptr,
                rows_kept_together);
}
