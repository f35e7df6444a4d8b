// The grid control's model: cells, merged ranges, row heights and column widths,
// with no Qt. Rows and columns count from 0. Colours are 0x00BBGGRR values.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

inline constexpr uint32_t grid_default_back_colour = 0x00FFFFFF;
inline constexpr uint32_t grid_default_text_colour = 0x00000000;

// A cell's alignment: the grid centres every cell vertically.
inline constexpr int32_t grid_align_default = 0;  // left
inline constexpr int32_t grid_align_centre = 2;
inline constexpr int32_t grid_align_right = 3;
// A cell's font style: a sum of these bits.
inline constexpr int32_t grid_font_bold = 1;
inline constexpr int32_t grid_font_italic = 2;
inline constexpr int32_t grid_font_underline = 4;
inline constexpr int32_t grid_font_strike_out = 8;
// The kind of cell grid_set_cell_content makes; a text cell is the only kind.
inline constexpr int32_t grid_text_cell = 1;

struct grid_cell {
  std::string text;
  uint32_t back_colour = grid_default_back_colour;
  uint32_t text_colour = grid_default_text_colour;
  int32_t font_height = 0;  // 0: the grid's default cell font
  int32_t font_style = 0;   // grid_font_* bits
  int32_t alignment = grid_align_default;
  bool read_only = false;
  // Tab and Shift+Tab stop at this cell while it is editable; they skip every other one.
  bool tab_stop = false;
};

struct grid_range {
  int32_t first_row, first_column, last_row, last_column;
};

// The grid's design values.
inline constexpr int32_t grid_design_row_count = 32;
inline constexpr int32_t grid_design_column_count = 9;
inline constexpr int32_t grid_default_row_height = 33;
inline constexpr int32_t grid_default_column_width = 60;
// The height in pixels of the default cell font, used where a cell's font_height is 0.
inline constexpr int32_t grid_default_font_height = 14;

struct grid {
  int32_t rows = grid_design_row_count;
  int32_t columns = grid_design_column_count;
  std::vector<grid_cell> cells = std::vector<grid_cell>(rows * columns);  // row by row
  std::vector<int32_t> row_heights = std::vector<int32_t>(rows, grid_default_row_height);
  std::vector<int32_t> column_widths = std::vector<int32_t>(columns, grid_default_column_width);
  std::vector<grid_range> merges;
  // Per cell, the index into merges of the merged range that covers it, or -1.
  std::vector<int32_t> merge_of_cell = std::vector<int32_t>(rows * columns, -1);

  // A view redraws once after a burst of changes, not once per operation: every change
  // bumps revision (and shape_revision when rows, columns or merges change), and the first
  // change after the view's refresh calls changed, which schedules that refresh.
  uint64_t revision = 0;
  uint64_t shape_revision = 0;
  // Bumped by grid_clear: a cleared grid is a new sheet, which its view shows from the top.
  uint64_t clear_revision = 0;
  bool change_pending = false;
  std::function<void()> changed;
};

// Reading and writing the shape. A written row count of 0 or less is ignored; every row
// then has the default height.
int32_t grid_prop_row_count(const grid& g);
void grid_prop_row_count(grid& g, int32_t rows);
int32_t grid_prop_column_count(const grid& g);
void grid_clear(grid& g);

// Range operations: inclusive bounds; the last row and column are clamped to the grid;
// nothing happens for a negative index or a reversed or empty range.
void grid_set_range_back_colour(grid& g, const grid_range& range, uint32_t colour);
void grid_set_range_text_colour(grid& g, const grid_range& range, uint32_t colour);
void grid_set_range_font_size(grid& g, const grid_range& range, int32_t height);
void grid_set_range_font_style(grid& g, const grid_range& range, int32_t style);
void grid_set_range_alignment(grid& g, const grid_range& range, int32_t alignment);
void grid_set_range_read_only(grid& g, const grid_range& range, bool read_only);
void grid_set_range_tab_stop(grid& g, const grid_range& range, bool tab_stop);

// Kind grid_text_cell: a text cell; another kind does nothing. A number is stored as its shortest
// decimal form of up to 13 significant digits. Colours, font, alignment and read-only state stay.
void grid_set_cell_content(grid& g, int32_t row, int32_t column, int32_t kind,
                           std::string_view text);
void grid_set_cell_content(grid& g, int32_t row, int32_t column, int32_t kind, double number);
// A cell's text; std::nullopt for a cell outside the grid.
std::optional<std::string> grid_get_cell_content(const grid& g, int32_t row, int32_t column);

void grid_merge_cells(grid& g, int32_t first_row, int32_t first_column, int32_t last_row,
                      int32_t last_column);
void grid_set_row_height(grid& g, int32_t row, int32_t height);
void grid_set_column_width(grid& g, int32_t column, int32_t width);

// Where Tab goes from a cell: the next editable tab stop in row order (forward) or the one
// before it, or nothing past the first and the last. A row of -1 stands before the grid's
// first cell and a row of the row count after its last.
struct grid_position {
  int32_t row, column;
  bool operator==(const grid_position&) const = default;
};
std::optional<grid_position> grid_tab_stop_from(const grid& g, grid_position from, bool forward);

// For the view, the printing and tests.
const grid_cell& grid_cell_at(const grid& g, int32_t row, int32_t column);
const grid_range* grid_merged_range_at(const grid& g, int32_t row, int32_t column);
int32_t grid_row_height(const grid& g, int32_t row);
int32_t grid_column_width(const grid& g, int32_t column);
