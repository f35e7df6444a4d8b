/*
 * Holds the sheet as one row-ordered vector of cells, with a parallel vector giving each cell the
 * index of the merge that covers it. Edits drop bad arguments silently, change these vectors in
 * place and end in note_change, which raises the counters a view compares and wakes it once until
 * its refresh resets change_pending. Cells, merge_of_cell and merges must always agree, so
 * whatever resizes or merges updates them together. Row heights must be set after the row count or
 * a clear, as both reset them.
 */
#include "platform/grid/grid.h"

#include <algorithm>
#include <charconv>

namespace {

void note_change(grid& g, bool shape) {
  ++g.revision;
  if (shape) ++g.shape_revision;
  if (!g.change_pending) {
    // Set before the call, so that a callback which refreshes at once and resets the flag is not
    // overruled afterwards.
    g.change_pending = true;
    if (g.changed) g.changed();
  }
}

// Widens before multiplying, so the product cannot overflow int32_t. With 9 columns, row 2, column
// 4 is cell 22. Callers check the bounds first.
size_t cell_index(const grid& g, int32_t row, int32_t column) {
  return static_cast<size_t>(row) * static_cast<size_t>(g.columns) + static_cast<size_t>(column);
}

bool inside(const grid& g, int32_t row, int32_t column) {
  return row >= 0 && column >= 0 && row < g.rows && column < g.columns;
}

// Clamps the last row and column to the grid; false when nothing is left to work on.
bool clamp_range(const grid& g, grid_range& range) {
  if (range.first_row < 0 || range.first_column < 0 || range.last_row < 0 || range.last_column < 0)
    return false;
  // The first row and column are not clamped: in a 32-row grid, rows 40 to 50 become 40 to 31,
  // which the test below rejects as reversed.
  range.last_row = std::min(range.last_row, g.rows - 1);
  range.last_column = std::min(range.last_column, g.columns - 1);
  return range.first_row <= range.last_row && range.first_column <= range.last_column;
}

// Takes the range by value, since clamping alters it, and gives one notice for the whole range,
// not one per cell.
template <typename Change>
void for_range(grid& g, grid_range range, Change change) {
  if (!clamp_range(g, range)) return;
  for (int32_t r = range.first_row; r <= range.last_row; ++r) {
    for (int32_t c = range.first_column; c <= range.last_column; ++c) {
      change(g.cells[cell_index(g, r, c)]);
    }
  }
  note_change(g, false);
}

// Does no bounds check: the range must lie wholly inside the grid at its present size. An index of
// -1 frees the cells.
void mark_merge(grid& g, const grid_range& range, int32_t index) {
  for (int32_t r = range.first_row; r <= range.last_row; ++r) {
    for (int32_t c = range.first_column; c <= range.last_column; ++c) {
      g.merge_of_cell[cell_index(g, r, c)] = index;
    }
  }
}

// Drops merges[index], moving the last merge into its place.
void remove_merge(grid& g, int32_t index) {
  mark_merge(g, g.merges[index], -1);
  const auto last = static_cast<int32_t>(g.merges.size()) - 1;
  // The moved merge's cells still hold its old index. With three merges, removing 0 moves merge 2
  // to 0, so its cells must change from 2 to 0 or they would point past the end.
  if (index != last) {
    g.merges[index] = g.merges[last];
    mark_merge(g, g.merges[index], index);
  }
  g.merges.pop_back();
}

// Thirteen digits hide binary rounding: 0.1 + 0.2 gives "0.3". From 1e13 on, the exponent form
// appears, as "1e+13". The longest result is far shorter than the buffer.
std::string shortest_decimal(double number) {
  char buffer[64];
  // to_chars, not printf: the decimal point must not follow the user's locale.
  auto result =
      std::to_chars(buffer, buffer + sizeof buffer, number, std::chars_format::general, 13);
  return std::string(buffer, result.ptr);
}

}  // namespace

int32_t grid_prop_row_count(const grid& g) {
  return g.rows;
}

void grid_prop_row_count(grid& g, int32_t rows) {
  if (rows <= 0) return;
  if (rows < g.rows) {
    // Merges reaching into the deleted rows go with them.
    for (auto i = static_cast<int32_t>(g.merges.size()) - 1; i >= 0; --i) {
      // Going backwards makes removal safe here: the merge moved into slot i comes from the end
      // and has already been checked. It must precede the resize, because unmarking writes to the
      // rows about to go.
      if (g.merges[i].last_row >= rows) remove_merge(g, i);
    }
  }
  const size_t size = static_cast<size_t>(rows) * static_cast<size_t>(g.columns);
  // The column count stays the same, so every kept cell keeps its index and contents.
  g.cells.resize(size);
  g.merge_of_cell.resize(size, -1);
  g.rows = rows;
  g.row_heights.assign(rows, grid_default_row_height);
  note_change(g, true);
}

int32_t grid_prop_column_count(const grid& g) {
  return g.columns;
}

void grid_clear(grid& g) {
  g.cells.assign(static_cast<size_t>(g.rows) * static_cast<size_t>(g.columns), grid_cell{});
  g.merge_of_cell.assign(g.cells.size(), -1);
  g.merges.clear();
  g.row_heights.assign(g.rows, grid_default_row_height);
  g.column_widths.assign(g.columns, grid_default_column_width);
  // Raised before the notice, so that a refresh run straight from it already sees the new sheet.
  ++g.clear_revision;
  note_change(g, true);
}

void grid_set_range_back_colour(grid& g, const grid_range& range, uint32_t colour) {
  for_range(g, range, [colour](grid_cell& cell) { cell.back_colour = colour; });
}

void grid_set_range_text_colour(grid& g, const grid_range& range, uint32_t colour) {
  for_range(g, range, [colour](grid_cell& cell) { cell.text_colour = colour; });
}

void grid_set_range_font_size(grid& g, const grid_range& range, int32_t height) {
  for_range(g, range, [height](grid_cell& cell) { cell.font_height = height; });
}

void grid_set_range_font_style(grid& g, const grid_range& range, int32_t style) {
  for_range(g, range, [style](grid_cell& cell) { cell.font_style = style; });
}

void grid_set_range_alignment(grid& g, const grid_range& range, int32_t alignment) {
  for_range(g, range, [alignment](grid_cell& cell) { cell.alignment = alignment; });
}

// Only stores the flag: grid_set_cell_content still writes to such cells, while the view's setData
// refuses to.
void grid_set_range_read_only(grid& g, const grid_range& range, bool read_only) {
  for_range(g, range, [read_only](grid_cell& cell) { cell.read_only = read_only; });
}

void grid_set_range_tab_stop(grid& g, const grid_range& range, bool tab_stop) {
  for_range(g, range, [tab_stop](grid_cell& cell) { cell.tab_stop = tab_stop; });
}

std::optional<grid_position> grid_tab_stop_from(const grid& g, grid_position from, bool forward) {
  const auto count = static_cast<int64_t>(g.cells.size());
  const auto columns = static_cast<int64_t>(g.columns);
  // Cell indices in row order, clamped to one step outside the grid on either side.
  const int64_t start = std::clamp<int64_t>(static_cast<int64_t>(from.row) * columns + from.column,
                                            int64_t{-1}, count);
  const int64_t step = forward ? 1 : -1;
  // The starting cell itself is never tested. With 9 columns, row -1 clamps to index -1 and the
  // forward search begins at 0; in an empty grid the loop never runs, so nothing divides by zero
  // columns.
  for (int64_t i = start + step; i >= 0 && i < count; i += step) {
    const grid_cell& cell = g.cells[static_cast<size_t>(i)];
    if (cell.tab_stop && !cell.read_only)
      return grid_position{static_cast<int32_t>(i / columns), static_cast<int32_t>(i % columns)};
  }
  return std::nullopt;
}

void grid_set_cell_content(grid& g, int32_t row, int32_t column, int32_t kind,
                           std::string_view text) {
  // Only text cells exist in this grid.
  if (kind != grid_text_cell || !inside(g, row, column)) return;
  g.cells[cell_index(g, row, column)].text.assign(text);
  // The view's setData also writes through here and emits no dataChanged itself; its redraw comes
  // from this notice.
  note_change(g, false);
}

void grid_set_cell_content(grid& g, int32_t row, int32_t column, int32_t kind, double number) {
  if (kind != grid_text_cell || !inside(g, row, column)) return;
  g.cells[cell_index(g, row, column)].text = shortest_decimal(number);
  note_change(g, false);
}

// An empty cell inside the grid gives an empty string, not nullopt. A cell covered by a merge
// gives its own text, which merging leaves alone.
std::optional<std::string> grid_get_cell_content(const grid& g, int32_t row, int32_t column) {
  if (!inside(g, row, column)) return std::nullopt;
  return g.cells[cell_index(g, row, column)].text;
}

void grid_merge_cells(grid& g, int32_t first_row, int32_t first_column, int32_t last_row,
                      int32_t last_column) {
  // Not clamped: a range that does not lie wholly inside the grid is not merged.
  if (first_row < 0 || first_column < 0 || first_row > last_row || first_column > last_column)
    return;
  if (!inside(g, last_row, last_column)) return;
  // A single cell is no merge, and asking for one leaves any merge already there in place.
  if (first_row == last_row && first_column == last_column) return;
  const grid_range range{first_row, first_column, last_row, last_column};
  // A new merge replaces every merge it overlaps.
  for (int32_t r = first_row; r <= last_row; ++r) {
    for (int32_t c = first_column; c <= last_column; ++c) {
      // Read afresh for each cell, as remove_merge renumbers merges and frees all cells of the old
      // one, including those outside the new range.
      const int32_t old = g.merge_of_cell[cell_index(g, r, c)];
      if (old >= 0) remove_merge(g, old);
    }
  }
  g.merges.push_back(range);
  mark_merge(g, range, static_cast<int32_t>(g.merges.size()) - 1);
  note_change(g, true);
}

void grid_set_row_height(grid& g, int32_t row, int32_t height) {
  if (row < 0 || row >= g.rows || height < 0) return;
  g.row_heights[row] = height;
  // Not a shape change: the view compares section sizes at each refresh, so it keeps its selection
  // and spans.
  note_change(g, false);
}

void grid_set_column_width(grid& g, int32_t column, int32_t width) {
  if (column < 0 || column >= g.columns || width < 0) return;
  g.column_widths[column] = width;
  note_change(g, false);
}

// The reference points into the cell vector, so a row count change or a clear can invalidate it.
// All positions outside share one default cell.
const grid_cell& grid_cell_at(const grid& g, int32_t row, int32_t column) {
  static const grid_cell outside{};
  if (!inside(g, row, column)) return outside;
  return g.cells[cell_index(g, row, column)];
}

// The pointer is good only until merges next change, since adding may reallocate the vector and
// removing may put another merge in its slot.
const grid_range* grid_merged_range_at(const grid& g, int32_t row, int32_t column) {
  if (!inside(g, row, column)) return nullptr;
  const int32_t index = g.merge_of_cell[cell_index(g, row, column)];
  return index < 0 ? nullptr : &g.merges[index];
}

int32_t grid_row_height(const grid& g, int32_t row) {
  return row >= 0 && row < g.rows ? g.row_heights[row] : 0;
}

int32_t grid_column_width(const grid& g, int32_t column) {
  return column >= 0 && column < g.columns ? g.column_widths[column] : 0;
}
