// The document of a print job: the grid's pages drawn one by one as PDF into memory, so that
// printing needs no folder and leaves no file behind, whatever ends the program.
#pragma once

#include <QByteArray>
#include <cstdint>
#include <functional>

class QPrinter;
struct grid;

// Called before each page with the pages drawn so far and the pages in all; false stops the
// drawing.
using page_progress = std::function<bool(int32_t drawn, int32_t pages)>;

enum class document_end { whole, stopped, failed };
struct print_document {
  document_end end = document_end::failed;
  QByteArray pdf;  // the whole document; empty unless end is whole
};

// The pages as the printer would print them (its paper, resolution, colour mode, document name
// and creator), with the process's margins; rows_kept_together as for plan_grid_pages. A
// document that did not come out whole is failed.
print_document draw_print_document(const QPrinter& printer, const grid& g,
                                   int32_t rows_kept_together, const page_progress& progress);
