#include "sheet_window/sheet_layout.h"

#include "platform/grid.h"
#include "sheet_window/application_entry.h"

namespace {

constexpr int32_t column_widths[9] = {40, 150, 50, 40, 150, 50, 40, 150, 50};
constexpr const char* header_texts[9] = {"序号", "题目", "答案", "序号", "题目",
                                         "答案", "序号", "题目", "答案"};

}  // namespace

void page_header(grid& g, int32_t r) {
  grid_merge_cells(g, r, 0, r, 8);
  grid_set_cell_content(g, r, 0, 1, "小学数学题题库");
  grid_set_range_alignment(g, r, 0, r, 0, 2);
  grid_set_range_font_style(g, r, 0, r, 0, 1);
  grid_set_range_font_size(g, r, 0, r, 0, 26);
  grid_set_row_height(g, r, 40);
  grid_set_range_read_only(g, r, 0, r, 0, true);
  for (int32_t c = 0; c < 9; ++c) grid_set_column_width(g, c, column_widths[c]);
  for (int32_t c = 0; c < 9; ++c) grid_set_cell_content(g, r + 1, c, 1, header_texts[c]);
  grid_set_range_font_size(g, r + 1, 0, r + 1, 8, 18);
  grid_set_range_alignment(g, r + 1, 0, r + 1, 8, 2);
  grid_set_range_read_only(g, r + 1, 0, r + 1, 8, true);
}

void sheet_layout(grid& g, int32_t n) {
  grid_prop_row_count(g, sheet_page_rows);
  grid_clear(g);
  grid_set_range_back_colour(g, 0, 0, 32, 8, 0x00FFFFFF);
  // Written once: every write of the row count puts the title rows back to 33 pixels.
  const int32_t pages = n <= questions_per_page ? 1 : (n - 1) / questions_per_page + 1;
  grid_prop_row_count(g, sheet_page_rows * pages);
  for (int32_t p = 0; p < pages; ++p) {
    const int32_t m = n - questions_per_page * p;
    page_header(g, sheet_page_rows * p);
    for (int32_t i = 1; i <= 30; ++i) {
      const int32_t r = question_row(p, i);
      for (int32_t group = 1; group <= 3; ++group) {
        if (3 * (i - 1) + group > m) return;
        const int32_t c = 3 * (group - 1);
        grid_set_cell_content(g, r, c, 1,
                              static_cast<double>(questions_per_page * p + 3 * (i - 1) + group));
        grid_set_range_font_size(g, r, c, r, c, 18);
        grid_set_range_read_only(g, r, c, r, c, true);
        grid_set_range_alignment(g, r, c, r, c, 2);
        grid_set_cell_content(g, r, c + 1, 1, "");
        grid_set_cell_content(g, r, c + 2, 1, "");
      }
    }
  }
}

void sheet_layout(int32_t n) {
  sheet_layout(the_main_window().高级表格, n);
}
