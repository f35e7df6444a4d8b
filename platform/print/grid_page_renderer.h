// The grid model drawn page by page on a printer: the printing, the preview and the
// tests all go through here, so that what is previewed is what prints.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

class QPainter;
class QPrinter;
struct grid;

// Page margins in tenths of a millimetre.
struct print_margins {
  int32_t top = 60;
  int32_t bottom = 60;
  int32_t left = 40;
  int32_t right = 40;
  int32_t header = 20;
  int32_t footer = 20;
  int32_t heading_gap = 20;  // between the table's heading and the table
  bool operator==(const print_margins&) const = default;
};
inline constexpr print_margins default_print_margins{};

// The margins of every print and preview until the program ends.
print_margins& process_print_margins();

// The whole paper is ours: margins are measured from its edges.
void prepare_printer(QPrinter& printer);

// Where the pages break and how large a grid pixel is on paper. rows_kept_together > 0 asks
// for blocks of that many rows (0 to n - 1, n to 2n - 1, ...) each on one page: the scale then
// also fits the tallest block between the table's top and the footer, and a block that does
// not fit in the rest of a page starts the next one. 0 keeps no rows together.
struct grid_page_plan {
  double scale = 1;                // device units per grid pixel
  double left = 0, table_top = 0;  // device units from the paper's corner
  double footer_top = 0, footer_height = 0, paper_width = 0;
  std::vector<int32_t> first_rows;  // the first grid row of every page; one page at least
  int32_t row_count = 0;
  int32_t page_count() const { return static_cast<int32_t>(first_rows.size()); }
};
grid_page_plan plan_grid_pages(const grid& g, const QPrinter& printer, const print_margins& m,
                               int32_t rows_kept_together = 0);

// The same pages measured in another unit: factor of them to a device unit of the printer. A
// preview draws with it rather than by scaling its painter, under which Qt draws glyphs as
// outlines and drops the bold that it makes up for fonts without a bold face.
grid_page_plan scaled_plan(grid_page_plan plan, double factor);

// Draws one page (0-based) with its footer, in the plan's units from the paper's corner.
void render_grid_page(QPainter& painter, const grid& g, const grid_page_plan& plan, int32_t page);
// How many pages render_grid_page has drawn in this process, to show that a preview draws only
// the pages it shows.
int64_t grid_pages_drawn();

// Whether the margins leave room on the printer's paper for the table's width and, below the
// table's top, for its footer and its tallest row at the scale that the width gives the table.
bool margins_leave_room(const grid& g, const QPrinter& printer, const print_margins& m);

// Called before each page with the pages drawn so far and the pages in all; false stops the
// drawing.
using page_progress = std::function<bool(int32_t drawn, int32_t pages)>;

enum class render_result { done, no_device, page_failed, stopped };
// Every page in order on a printer that no painter is active on yet, until progress, where
// given, says to stop.
render_result render_grid(QPrinter& printer, const grid& g, int32_t rows_kept_together = 0,
                          const page_progress& progress = {});
