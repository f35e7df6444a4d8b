// The grid control's own printing and its modal print preview.
#pragma once

#include <cstdint>
#include <memory>

class QObject;
class QPageLayout;
class QPrinter;
class QWidget;
struct grid;

// The print dialog, then every page, with a progress dialog while they take long; failures are
// reported in error boxes, and a print stopped with 取消 says so. window is the
// one the grid sits in (the active window when null): the dialogs belong to it and the job
// is named after its caption. rows_kept_together > 0 prints every block of that many rows on
// one page (see plan_grid_pages).
void grid_print(const grid& g, QWidget* window = nullptr, int32_t rows_kept_together = 0);
// A modal preview window of the same pages; returns when the user closes it.
void grid_print_preview(const grid& g, QWidget* window = nullptr, int32_t rows_kept_together = 0);

// What became of one print, for the preview's own print button and for tests. cancelled is the
// print dialog's; stopped is 取消 while the pages were drawn, before anything was sent.
// page_failed is also a document that could not be made whole and a job that the print system
// refused; no_room is margins that leave the table no room on the job's paper; no_document is a
// document that could not be made for lack of memory.
enum class print_outcome {
  cancelled,
  no_printer,
  no_room,
  no_document,
  page_failed,
  stopped,
  printed
};
// grid_print on a given printer; the dialog belongs to parent, and the job is named after
// named_by's window (parent's when null).
print_outcome grid_print_on(const grid& g, QPrinter& printer, QWidget* parent,
                            QWidget* named_by = nullptr, int32_t rows_kept_together = 0);
// The error box of a printer that cannot be had.
void printer_error_box();
// The error box of margins that leave the table no room on the paper.
void margins_no_room_box();
// Whether the margins leave the table room on the printer's paper; where not, says so and puts
// back the paper that the printer had before (previous), so that a refused paper is not kept.
bool paper_leaves_room(const grid& g, QPrinter& printer, const QPageLayout& previous);

// While one lives, the print dialogs that open (the print dialog, its printer properties and the
// page set-up) offer no page range or selection, since every page prints, and no margin fields,
// since the pages are laid out with the margin dialog's margins alone.
class hidden_print_choices {
 public:
  hidden_print_choices();
  ~hidden_print_choices();
  hidden_print_choices(const hidden_print_choices&) = delete;
  hidden_print_choices& operator=(const hidden_print_choices&) = delete;

 private:
  std::unique_ptr<QObject> filter_;
};
