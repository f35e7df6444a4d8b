#include "platform/print/grid_print.h"

#include <QApplication>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QEvent>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QThread>
#include <QWidget>

#include "platform/print/cups_job.h"
#include "platform/print/grid_page_renderer.h"
#include "platform/print/print_document.h"
#include "platform/ui/message_box.h"
#include "platform/ui/modal_window.h"
#include "platform/ui/progress_dialog.h"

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

// The print dialog over parent; false when it was cancelled. It is gone when this returns.
bool print_dialog_accepted(QPrinter& printer, QWidget* parent) {
  QPrintDialog dialog(&printer, parent);
  dialog.setOption(QAbstractPrintDialog::PrintToFile, false);
  dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
  dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
  dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
  printer.setPrintRange(QPrinter::AllPages);
  const hidden_print_choices hidden;
  return dialog.exec() == QDialog::Accepted;
}

// The pages hold the thread for a while: before they do, the windows under a dialog that has
// just closed are painted again, so that it does not seem to stay. The window system's answers
// to the closing take a moment to come back. Input waits, so no handler runs meanwhile.
void repaint_under_closed_dialog() {
  constexpr qint64 answer_ms = 50;
  QElapsedTimer clock;
  clock.start();
  do {
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    QThread::msleep(5);
  } while (clock.elapsed() < answer_ms);
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// The job's document, drawn while a progress dialog over parent shows how far it has come.
print_document drawn_with_progress(const QPrinter& printer, const grid& g, QWidget* parent,
                                   int32_t rows_kept_together) {
  progress_dialog progress(parent, print_progress_texts);
  return draw_print_document(
      printer, g, rows_kept_together,
      [&progress](int32_t drawn, int32_t pages) { return progress.report(drawn, pages); });
}

void print_error_box() {
  platform_error_box("错误", "打印表格出错,请检查打印设置或稍候重试!");
}

void no_document_box() {
  platform_error_box("错误", "打印文档无法生成:内存不足");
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

bool paper_leaves_room(const grid& g, QPrinter& printer, const QPageLayout& previous) {
  if (margins_leave_room(g, printer, process_print_margins())) return true;
  printer.setPageLayout(previous);
  margins_no_room_box();
  return false;
}

print_outcome grid_print_on(const grid& g, QPrinter& printer, QWidget* parent, QWidget* named_by,
                            int32_t rows_kept_together) {
  const QPageLayout previous = printer.pageLayout();
  if (!print_dialog_accepted(printer, parent)) return print_outcome::cancelled;
  if (!has_printer(printer)) {
    printer_error_box();
    return print_outcome::no_printer;
  }
  // The paper is the one chosen in the dialog or the printer's own, which the preview may not
  // have shown.
  prepare_printer(printer);
  if (!paper_leaves_room(g, printer, previous)) return print_outcome::no_room;
  if (!queue_accepts_jobs(printer.printerName())) {
    print_error_box();
    return print_outcome::page_failed;
  }
  repaint_under_closed_dialog();
  // The job goes to the queue only once its whole document is at hand.
  printer.setDocName(job_name(named_by != nullptr ? named_by : parent));
  const print_document document = drawn_with_progress(printer, g, parent, rows_kept_together);
  if (document.end == document_end::stopped) {
    cmd_message_box("已取消打印", message_box_ok);
    return print_outcome::stopped;
  }
  if (document.end == document_end::no_memory) {
    no_document_box();
    return print_outcome::no_document;
  }
  if (document.end != document_end::whole || !send_pdf_job(printer, document.pdf.bytes())) {
    print_error_box();
    return print_outcome::page_failed;
  }
  return print_outcome::printed;
}

void grid_print(const grid& g, QWidget* window, int32_t rows_kept_together) {
  QPrinter printer(QPrinter::HighResolution);
  grid_print_on(g, printer, window != nullptr ? window : modal_owner(), nullptr,
                rows_kept_together);
}
