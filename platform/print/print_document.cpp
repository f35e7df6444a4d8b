#include "platform/print/print_document.h"

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QPainter>
#include <QPrinter>
#include <QString>
#include <cerrno>
#include <optional>
#include <string_view>

#include "platform/print/grid_page_renderer.h"
#include "platform/print/pdf_check.h"

namespace {

// An unnamed file in memory: it needs no folder, and it goes with its descriptor, so with the
// process however that ends.
class memory_file {
 public:
  memory_file() : fd_(::memfd_create("tabrino-print", MFD_CLOEXEC)) {}
  ~memory_file() {
    if (fd_ >= 0) ::close(fd_);
  }
  memory_file(const memory_file&) = delete;
  memory_file& operator=(const memory_file&) = delete;

  bool is_open() const { return fd_ >= 0; }
  // A path that opens the same file again, for the PDF engine, which writes only to a path.
  QString path() const { return QStringLiteral("/proc/self/fd/%1").arg(fd_); }

  std::optional<QByteArray> contents() const {
    struct stat status {};
    if (::fstat(fd_, &status) != 0) return std::nullopt;
    QByteArray bytes(static_cast<qsizetype>(status.st_size), Qt::Uninitialized);
    for (qsizetype at = 0; at < bytes.size();) {
      const ssize_t got = ::pread(fd_, bytes.data() + at, static_cast<size_t>(bytes.size() - at),
                                  static_cast<off_t>(at));
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) return std::nullopt;
      at += got;
    }
    return bytes;
  }

 private:
  int fd_;
};

}  // namespace

print_document draw_print_document(const QPrinter& printer, const grid& g,
                                   int32_t rows_kept_together, const page_progress& progress) {
  memory_file file;
  if (!file.is_open()) return {};
  QPrinter pdf(QPrinter::HighResolution);
  pdf.setOutputFormat(QPrinter::PdfFormat);
  pdf.setOutputFileName(file.path());
  pdf.setResolution(printer.resolution());
  pdf.setPageLayout(printer.pageLayout());
  pdf.setColorMode(printer.colorMode());
  pdf.setDocName(printer.docName());
  pdf.setCreator(printer.creator());
  prepare_printer(pdf);
  const grid_page_plan plan = plan_grid_pages(g, pdf, process_print_margins(), rows_kept_together);

  QPainter painter;
  if (!painter.begin(&pdf)) return {};
  for (int32_t page = 0; page < plan.page_count(); ++page) {
    if (!progress(page, plan.page_count())) {
      painter.end();
      return {document_end::stopped, {}};
    }
    if (page > 0 && !pdf.newPage()) return {};
    render_grid_page(painter, g, plan, page);
  }
  painter.end();
  // The PDF engine does not say when a write fails, so the document is judged by what it holds.
  std::optional<QByteArray> bytes = file.contents();
  if (!bytes ||
      !pdf_is_whole(std::string_view(bytes->constData(), static_cast<size_t>(bytes->size()))))
    return {};
  return {document_end::whole, std::move(*bytes)};
}
