// The document of a print job: the grid's pages drawn one by one as PDF into memory, so that
// printing needs no folder and leaves no file behind, whatever ends the program.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/print/grid_page_renderer.h"

class QPrinter;
struct grid;

// The bytes of a document in memory, mapped rather than copied so that the document is held
// once; unmapped when this goes.
class mapped_pdf {
 public:
  mapped_pdf() = default;
  mapped_pdf(const void* data, size_t size) : data_(data), size_(size) {}
  ~mapped_pdf();
  mapped_pdf(mapped_pdf&& other) noexcept;
  mapped_pdf& operator=(mapped_pdf&& other) noexcept;

  std::string_view bytes() const { return {static_cast<const char*>(data_), size_}; }

 private:
  const void* data_ = nullptr;
  size_t size_ = 0;
};

// no_memory: the document could not be made for lack of memory (or of the file size that the
// process may have); failed: it did not come out whole for another reason.
enum class document_end { whole, stopped, no_memory, failed };
struct print_document {
  document_end end = document_end::failed;
  mapped_pdf pdf;  // the whole document; empty unless end is whole
};

// The pages as the printer would print them (its paper, resolution, colour mode, document name
// and creator), with the process's margins; rows_kept_together as for plan_grid_pages.
print_document draw_print_document(const QPrinter& printer, const grid& g,
                                   int32_t rows_kept_together, const page_progress& progress);
