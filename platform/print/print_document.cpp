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
#include <utility>

#include "platform/print/grid_page_renderer.h"
#include "platform/print/pdf_check.h"

namespace {

// An unnamed file in memory: it needs no folder, and it goes with its descriptor and its
// mappings, so with the process however that ends.
class memory_file {
 public:
  memory_file() : fd_(::memfd_create("tabrino-print", MFD_CLOEXEC)), error_(fd_ < 0 ? errno : 0) {}
  ~memory_file() {
    if (fd_ >= 0) ::close(fd_);
  }
  memory_file(const memory_file&) = delete;
  memory_file& operator=(const memory_file&) = delete;

  bool is_open() const { return fd_ >= 0; }
  int open_error() const { return error_; }
  // A path that opens the same file again, for the PDF engine, which writes only to a path.
  QString path() const { return QStringLiteral("/proc/self/fd/%1").arg(fd_); }

  // The file's bytes as they are now, read-only; errno tells why when there are none.
  std::optional<mapped_pdf> mapped() const {
    struct stat status {};
    if (::fstat(fd_, &status) != 0) return std::nullopt;
    if (status.st_size == 0) return mapped_pdf{};
    const size_t size = static_cast<size_t>(status.st_size);
    void* data = ::mmap(nullptr, size, PROT_READ, MAP_SHARED, fd_, 0);
    if (data == MAP_FAILED) return std::nullopt;
    return mapped_pdf(data, size);
  }

  // Whether the file can grow no further for lack of room: of the memory that holds it, or of
  // the size that the process's files may have. The PDF engine keeps its write errors to itself,
  // so a document found cut is asked after them this way.
  bool full() const {
    struct stat status {};
    if (::fstat(fd_, &status) != 0) return errno == ENOMEM;
    static const char probe[64 * 1024] = {};
    for (size_t at = 0; at < sizeof probe;) {
      const ssize_t put = ::pwrite(fd_, probe + at, sizeof probe - at,
                                   static_cast<off_t>(status.st_size) + static_cast<off_t>(at));
      if (put < 0 && errno == EINTR) continue;
      if (put < 0) return lack_of_room(errno);
      at += static_cast<size_t>(put);
    }
    return false;
  }

  static bool lack_of_room(int error) {
    return error == ENOMEM || error == ENOSPC || error == EFBIG;
  }

 private:
  int fd_;
  int error_;
};

// The end of a document that could not be made for the error.
print_document unmade(int error) {
  return {memory_file::lack_of_room(error) ? document_end::no_memory : document_end::failed, {}};
}

// The end of a document that did not come out whole.
print_document cut(const memory_file& file) {
  return {file.full() ? document_end::no_memory : document_end::failed, {}};
}

}  // namespace

mapped_pdf::~mapped_pdf() {
  if (data_ != nullptr) ::munmap(const_cast<void*>(data_), size_);
}

mapped_pdf::mapped_pdf(mapped_pdf&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)) {}

mapped_pdf& mapped_pdf::operator=(mapped_pdf&& other) noexcept {
  if (this != &other) {
    if (data_ != nullptr) ::munmap(const_cast<void*>(data_), size_);
    data_ = std::exchange(other.data_, nullptr);
    size_ = std::exchange(other.size_, 0);
  }
  return *this;
}

print_document draw_print_document(const QPrinter& printer, const grid& g,
                                   int32_t rows_kept_together, const page_progress& progress) {
  memory_file file;
  if (!file.is_open()) return unmade(file.open_error());
  QPrinter pdf(QPrinter::HighResolution);
  pdf.setOutputFormat(QPrinter::PdfFormat);
  pdf.setOutputFileName(file.path());
  pdf.setResolution(printer.resolution());
  pdf.setPageLayout(printer.pageLayout());
  pdf.setColorMode(printer.colorMode());
  pdf.setDocName(printer.docName());
  pdf.setCreator(printer.creator());
  switch (render_grid(pdf, g, rows_kept_together, progress)) {
    case render_result::done:
      break;
    case render_result::stopped:
      return {document_end::stopped, {}};
    case render_result::no_device:
    case render_result::page_failed:
      return cut(file);
  }
  // The PDF engine does not say when a write fails, so the document is judged by what it holds.
  std::optional<mapped_pdf> document = file.mapped();
  if (!document) return unmade(errno);
  if (!pdf_is_whole(document->bytes())) return cut(file);
  return {document_end::whole, std::move(*document)};
}
