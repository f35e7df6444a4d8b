/*
 * Turns the grid into an empty exercise sheet. sheet_layout clears it and sets the row count, has
 * page_header write each sheet page's title and column headers, then walks the questions to number
 * them and blank their cells. Question text, its font and its read-only state come later, from the
 * generate command.
 */
#include "sheet_window/sheet_layout.h"

#include "platform/grid/grid.h"

namespace {

// Three groups of 240 make 720, within the grid's width of 744 in the window design.
constexpr int32_t column_widths[9] = {40, 150, 50, 40, 150, 50, 40, 150, 50};
constexpr const char* header_texts[9] = {"序号", "题目", "答案", "序号", "题目",
                                         "答案", "序号", "题目", "答案"};

}  // namespace

void page_header(grid& g, int32_t r) {
  grid_merge_cells(g, r, 0, r, 8);
  grid_set_cell_content(g, r, 0, grid_text_cell, "小学数学题题库");
  grid_set_range_alignment(g, {r, 0, r, 0}, grid_align_centre);
  grid_set_range_font_style(g, {r, 0, r, 0}, grid_font_bold);
  grid_set_range_font_size(g, {r, 0, r, 0}, 26);
  grid_set_row_height(g, r, 40);
  grid_set_range_read_only(g, {r, 0, r, 0}, true);
  // Column widths hold for the whole grid, so repeating them for each sheet page changes nothing.
  for (int32_t c = 0; c < 9; ++c) grid_set_column_width(g, c, column_widths[c]);
  for (int32_t c = 0; c < 9; ++c)
    grid_set_cell_content(g, r + 1, c, grid_text_cell, header_texts[c]);
  grid_set_range_font_size(g, {r + 1, 0, r + 1, 8}, 18);
  grid_set_range_alignment(g, {r + 1, 0, r + 1, 8}, grid_align_centre);
  grid_set_range_read_only(g, {r + 1, 0, r + 1, 8}, true);
}

void sheet_layout(grid& g, int32_t n) {
  grid_prop_row_count(g, sheet_page_rows);
  grid_clear(g);
  grid_set_range_back_colour(g, {0, 0, sheet_page_rows, 8}, 0x00FFFFFF);
  // Written once: every write of the row count puts the title rows back to 33 pixels.
  const int32_t pages = n <= questions_per_page ? 1 : (n - 1) / questions_per_page + 1;
  // 91 questions give (91 - 1) / 90 + 1 = 2 pages, 64 rows; for -100 that formula would give 0
  // pages.
  grid_prop_row_count(g, sheet_page_rows * pages);
  for (int32_t p = 0; p < pages; ++p) page_header(g, title_row(p));
  int32_t serial = 0;
  // The walk runs in serial order, so a plain counter suffices: number 4 lands in row 3, column 0.
  walk_questions(n, [&](const question_place& at) {
    const int32_t r = at.row;
    const int32_t c = at.number_column;
    grid_set_cell_content(g, r, c, grid_text_cell, static_cast<double>(++serial));
    grid_set_range_font_size(g, {r, c, r, c}, 18);
    grid_set_range_read_only(g, {r, c, r, c}, true);
    grid_set_range_alignment(g, {r, c, r, c}, grid_align_centre);
    grid_set_cell_content(g, r, at.question_column, grid_text_cell, "");
    grid_set_cell_content(g, r, at.answer_column, grid_text_cell, "");
    grid_set_range_tab_stop(g, {r, at.answer_column, r, at.answer_column}, true);
    return walk_step::next;
  });
}
