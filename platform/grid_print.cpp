#include "platform/grid_print.h"

#include <cups/cups.h>

#include <QApplication>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QWidget>
#include <cstring>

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

// The print system's own view of a queue: a queue that refuses jobs (cupsreject) is still listed.
bool queue_accepts_jobs(const QString& name) {
  cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, name.toLocal8Bit().constData(), nullptr);
  if (dest == nullptr) return false;
  const char* accepting =
      cupsGetOption("printer-is-accepting-jobs", dest->num_options, dest->options);
  const bool accepts = accepting == nullptr || std::strcmp(accepting, "false") != 0;
  cupsFreeDests(1, dest);
  return accepts;
}

// Qt hands the job to the print system when the painter ends and drops the answer; the answer
// is still the thread's last one from the print system.
bool job_refused() {
  return cupsLastError() >= IPP_STATUS_ERROR_BAD_REQUEST;
}

void print_error_box() {
  platform_error_box("错误", "打印表格出错,请检查打印设置或稍候重试!");
}

// Hides, in every dialog that shows, the group of page range choices and the group of margin
// fields; found by the names Qt gives them.
class choices_filter : public QObject {
 public:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->isWindow()) {
      auto* window = static_cast<QWidget*>(watched);
      if (auto* range = window->findChild<QWidget*>(QStringLiteral("gbPrintRange"))) range->hide();
      if (auto* top = window->findChild<QDoubleSpinBox*>(QStringLiteral("topMargin")))
        top->parentWidget()->hide();
    }
    return false;
  }
};

}  // namespace

hidden_print_choices::hidden_print_choices() : filter_(std::make_unique<choices_filter>()) {
  QApplication::instance()->installEventFilter(filter_.get());
}

hidden_print_choices::~hidden_print_choices() {
  QApplication::instance()->removeEventFilter(filter_.get());
}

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
  {
    const hidden_print_choices hidden;
    if (dialog.exec() != QDialog::Accepted) return print_outcome::cancelled;
  }
  if (!has_printer(printer)) {
    printer_error_box();
    return print_outcome::no_printer;
  }
  if (!queue_accepts_jobs(printer.printerName())) {
    print_error_box();
    return print_outcome::page_failed;
  }
  printer.setDocName(job_name(named_by != nullptr ? named_by : parent));
  switch (render_grid(printer, g, rows_kept_together)) {
    case render_result::done:
      if (!job_refused()) return print_outcome::printed;
      break;
    case render_result::no_device:
      printer_error_box();
      return print_outcome::no_printer;
    case render_result::page_failed:
      break;
  }
  print_error_box();
  return print_outcome::page_failed;
}

void grid_print(const grid& g, QWidget* window, int32_t rows_kept_together) {
  QPrinter printer(QPrinter::HighResolution);
  grid_print_on(g, printer, window != nullptr ? window : QApplication::activeWindow(), nullptr,
                rows_kept_together);
}
