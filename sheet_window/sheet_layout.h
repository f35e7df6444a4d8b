// The exercise sheet's geometry in the grid: sheet pages of 32 rows (title, header, 30
// rows of three questions), numbered across the rows, then down, then on to the next sheet
// page. A sheet page is a block of grid rows, not a printed page.
#pragma once

#include <algorithm>
#include <cstdint>

struct grid;

// The rows of one sheet page: its title, its header and 30 question rows. Printing keeps
// them together on one sheet of paper.
inline constexpr int32_t sheet_page_rows = 32;
inline constexpr int32_t question_rows_per_page = 30;
inline constexpr int32_t groups_per_row = 3;
// The questions of one full sheet page.
inline constexpr int32_t questions_per_page = question_rows_per_page * groups_per_row;

// The grid row of the title of sheet page p (from 0); its header row follows it.
inline constexpr int32_t title_row(int32_t page) {
  return sheet_page_rows * page;
}

// The grid row of question row i (1 to 30) of sheet page p (from 0).
inline constexpr int32_t question_row(int32_t page, int32_t i) {
  return title_row(page) + i + 1;
}

// Where a question sits: its sheet page, its grid row and the grid columns of its group.
struct question_place {
  int32_t page;
  int32_t row;
  int32_t number_column;
  int32_t question_column;
  int32_t answer_column;
};

// The place of the k-th question (from 0) of sheet page p.
inline constexpr question_place place_in_page(int32_t page, int32_t k) {
  const int32_t group = k % groups_per_row + 1;
  return {page, question_row(page, k / groups_per_row + 1), 3 * group - 3, 3 * group - 2,
          3 * group - 1};
}

// The place of serial number s (from 1).
inline constexpr question_place place_of_serial(int32_t serial) {
  return place_in_page((serial - 1) / questions_per_page, (serial - 1) % questions_per_page);
}

// What a visit of the question walk tells it to do next.
enum class walk_step { next, next_page, stop };

// Visits the places of the serial numbers 1 to count in sheet order: across a row, down
// its sheet page, then on to the next one. visit(place) returns a walk_step: next_page
// skips the rest of the current sheet page, stop ends the walk. A count below 1 visits
// nothing.
template <typename Visit>
void walk_questions(int32_t count, Visit&& visit) {
  for (int32_t page = 0; count > 0; ++page) {
    const int32_t on_page = std::min(count, questions_per_page);
    for (int32_t k = 0; k < on_page; ++k) {
      const walk_step step = visit(place_in_page(page, k));
      if (step == walk_step::stop) return;
      if (step == walk_step::next_page) break;
    }
    // Subtracting at most what is left: no count can overflow.
    count -= on_page;
  }
}

// Empties the grid and lays out an empty sheet for n questions (one sheet page for n <= 0).
// The answer cells of the serial numbers are the grid's tab stops: in row order they run in
// serial-number order, so Tab follows the numbers.
void sheet_layout(grid& g, int32_t n);
// The title and header rows of the sheet page whose title is at row title_row, and the
// column widths.
void page_header(grid& g, int32_t title_row);
