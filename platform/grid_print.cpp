#include "platform/grid_print.h"

#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTemporaryFile>
#include <QWidget>
#include <optional>
#include <string_view>

#include "platform/cups_job.h"
#include "platform/grid_page_renderer.h"
#include "platform/message_box.h"
#include "platform/pdf_check.h"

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

// The job's document, drawn as the printer would draw it into a PDF file of our own in the
// temporary folder and read back; nothing when it could not be written whole.
std::optional<QByteArray> job_document(const QPrinter& printer, const grid& g,
                                       int32_t rows_kept_together) {
  QTemporaryFile file(QDir(QDir::tempPath()).filePath(QStringLiteral("tabrino-print-XXXXXX.pdf")));
  if (!file.open()) return std::nullopt;
  {
    QPrinter pdf(QPrinter::HighResolution);
    pdf.setOutputFormat(QPrinter::PdfFormat);
    pdf.setOutputFileName(file.fileName());
    pdf.setResolution(printer.resolution());
    pdf.setPageLayout(printer.pageLayout());
    pdf.setColorMode(printer.colorMode());
    pdf.setDocName(printer.docName());
    pdf.setCreator(printer.creator());
    if (render_grid(pdf, g, rows_kept_together) != render_result::done) return std::nullopt;
  }
  // The PDF engine does not say when a write fails, so the file is judged by what it holds.
  if (::fsync(file.handle()) != 0 || !file.seek(0)) return std::nullopt;
  QByteArray document = file.readAll();
  if (document.size() != file.size() ||
      !pdf_is_whole(std::string_view(document.constData(), static_cast<size_t>(document.size()))))
    return std::nullopt;
  return document;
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

void margins_no_room_box() {
  platform_error_box("错误", "页边距太大,纸上已放不下表格,请减小页边距!");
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
  // The paper is the one chosen in the dialog or the printer's own, which the preview may not
  // have shown.
  prepare_printer(printer);
  if (!margins_leave_room(g, printer, process_print_margins())) {
    margins_no_room_box();
    return print_outcome::no_room;
  }
  if (!queue_accepts_jobs(printer.printerName())) {
    print_error_box();
    return print_outcome::page_failed;
  }
  // The job goes to the queue only once its whole document is at hand.
  printer.setDocName(job_name(named_by != nullptr ? named_by : parent));
  const std::optional<QByteArray> document = job_document(printer, g, rows_kept_together);
  if (!document || !send_pdf_job(printer, *document)) {
    print_error_box();
    return print_outcome::page_failed;
  }
  return print_outcome::printed;
}

void grid_print(const grid& g, QWidget* window, int32_t rows_kept_together) {
  QPrinter printer(QPrinter::HighResolution);
  grid_print_on(g, printer, window != nullptr ? window : QApplication::activeWindow(), nullptr,
                rows_kept_together);
}
