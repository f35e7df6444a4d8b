// The exercise sheet's layout in the grid: blocks of 32 rows (title, header, 30 rows of
// three questions), numbered across the rows, then down, then on to the next block.
#pragma once

#include <cstdint>

struct grid;

// The rows of one block: its title, its header and 30 question rows. Printing keeps them together.
inline constexpr int32_t sheet_page_rows = 32;
// The questions of one full block: 30 rows of three.
inline constexpr int32_t questions_per_page = 90;

// The grid row of question row i (1 to 30) of block p (from 0).
inline constexpr int32_t question_row(int32_t page, int32_t i) {
  return sheet_page_rows * page + i + 1;
}

// Empties the grid and lays out an empty sheet for n questions (one block for n <= 0).
void sheet_layout(grid& g, int32_t n);
// The title and header rows of the block whose title is at row title_row, and the widths.
void page_header(grid& g, int32_t title_row);
// The same on the main window's grid.
void sheet_layout(int32_t n);
