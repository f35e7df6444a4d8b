// The sheet's layout in the grid model: pages, serial numbers, fixed texts, styles, and
// that nothing of an earlier sheet remains.
#include "sheet_window/sheet_layout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/grid/grid.h"

namespace {

// The marker keeps a cell outside the grid distinct from an empty cell inside it.
std::string text_at(const grid& g, int32_t row, int32_t column) {
  return grid_get_cell_content(g, row, column).value_or("<outside>");
}

// The serial number of a number cell, 0 when the cell holds none; every other question
// row cell must be empty and editable with the default styles.
void expect_question_rows(const grid& g, int32_t n) {
  // The loop follows the grid's own row count, so a sheet with too few rows would pass here; the
  // callers check the count themselves.
  for (int32_t r = 0; r < grid_prop_row_count(g); ++r) {
    const int32_t p = r / 32;
    const int32_t i = r % 32 - 1;
    // A sheet page has 32 rows. Here i is -1 on the title row and 0 on the heading row, which
    // expect_page_headers covers, and 1 to 30 on the question rows.
    if (i < 1) continue;
    for (int32_t c = 0; c < 9; ++c) {
      SCOPED_TRACE(testing::Message() << "row " << r << " column " << c);
      // Three questions share a row, each with three columns. Row 34, column 3 gives p = 1 and i =
      // 1, so the serial is 90 + 0 + 1 + 1 = 92.
      const int32_t serial = 90 * p + 3 * (i - 1) + c / 3 + 1;
      const grid_cell& cell = grid_cell_at(g, r, c);
      EXPECT_EQ(cell.back_colour, 0x00FFFFFFu);
      EXPECT_EQ(cell.text_colour, 0x00000000u);
      EXPECT_EQ(cell.font_style, 0);
      EXPECT_EQ(grid_merged_range_at(g, r, c), nullptr);
      // Only answer cells of numbered questions are tab stops. With n = 91, row 34 has one in
      // column 2 and none in column 5.
      EXPECT_EQ(cell.tab_stop, c % 3 == 2 && serial <= n);
      if (c % 3 == 0 && serial <= n) {
        EXPECT_EQ(cell.text, std::to_string(serial));
        EXPECT_EQ(cell.font_height, 18);
        EXPECT_EQ(cell.alignment, 2);
        EXPECT_TRUE(cell.read_only);
      } else {
        // Cells past the last serial number fall in this branch as well, so an unused number cell
        // must be blank and editable.
        EXPECT_EQ(cell.text, "");
        EXPECT_EQ(cell.font_height, 0);
        EXPECT_EQ(cell.alignment, 0);
        EXPECT_FALSE(cell.read_only);
      }
    }
  }
}

void expect_page_headers(const grid& g) {
  const char* headers[] = {"序号", "题目", "答案"};
  const int32_t widths[] = {40, 150, 50, 40, 150, 50, 40, 150, 50};
  for (int32_t c = 0; c < 9; ++c) EXPECT_EQ(grid_column_width(g, c), widths[c]) << c;
  for (int32_t r = 0; r < grid_prop_row_count(g); ++r) {
    SCOPED_TRACE(testing::Message() << "row " << r);
    EXPECT_EQ(grid_row_height(g, r), r % 32 == 0 ? 40 : 33);
    if (r % 32 == 0) {
      // Asking at column 4 checks that the merge is found from a covered cell, not just from its
      // first one.
      const grid_range* title = grid_merged_range_at(g, r, 4);
      // A failed ASSERT leaves this helper before the null pointer is read, but the calling test
      // runs on.
      ASSERT_NE(title, nullptr);
      EXPECT_EQ(title->first_row, r);
      EXPECT_EQ(title->last_row, r);
      EXPECT_EQ(title->first_column, 0);
      EXPECT_EQ(title->last_column, 8);
      const grid_cell& cell = grid_cell_at(g, r, 0);
      EXPECT_EQ(cell.text, "小学数学题题库");
      EXPECT_EQ(cell.font_height, 26);
      EXPECT_EQ(cell.font_style, 1);
      EXPECT_EQ(cell.alignment, 2);
      EXPECT_TRUE(cell.read_only);
      EXPECT_FALSE(cell.tab_stop);
    } else if (r % 32 == 1) {
      for (int32_t c = 0; c < 9; ++c) {
        const grid_cell& cell = grid_cell_at(g, r, c);
        EXPECT_EQ(cell.text, headers[c % 3]);
        EXPECT_EQ(cell.font_height, 18);
        EXPECT_EQ(cell.font_style, 0);
        EXPECT_EQ(cell.alignment, 2);
        EXPECT_TRUE(cell.read_only);
        EXPECT_FALSE(cell.tab_stop);
        EXPECT_EQ(grid_merged_range_at(g, r, c), nullptr);
      }
    }
  }
}

// The lists cells and texts run in parallel, so texts needs an entry for each cell; the test
// indexes both by the same k.
struct layout_case {
  int32_t n;
  int32_t rows;
  std::vector<std::pair<int32_t, int32_t>> cells;  // (row, column) of a few serial numbers
  std::vector<std::string> texts;
};

class SheetLayout : public testing::TestWithParam<layout_case> {};

TEST_P(SheetLayout, LaysOutPagesNumbersAndStyles) {
  const layout_case& c = GetParam();
  grid g;
  sheet_layout(g, c.n);
  EXPECT_EQ(grid_prop_row_count(g), c.rows);
  EXPECT_EQ(grid_prop_column_count(g), 9);
  expect_page_headers(g);
  expect_question_rows(g, c.n);
  for (size_t k = 0; k < c.cells.size(); ++k) {
    EXPECT_EQ(text_at(g, c.cells[k].first, c.cells[k].second), c.texts[k]);
  }
}

// Rows come in whole sheet pages of 32: 180 questions fill two pages, 64 rows, and 181 open a
// third, 96 rows. Counts of 0 and -5 still give one page with title and headings but no numbers.
// For 100, the tenth question of page two sits three rows below 91, at row 37.
INSTANTIATE_TEST_SUITE_P(
    Counts, SheetLayout,
    testing::Values(
        layout_case{
            90, 32, {{2, 0}, {2, 3}, {2, 6}, {31, 0}, {31, 6}}, {"1", "2", "3", "88", "90"}},
        layout_case{1, 32, {{2, 0}, {2, 3}}, {"1", ""}},
        layout_case{
            91, 64, {{32, 0}, {33, 0}, {34, 0}, {34, 3}}, {"小学数学题题库", "序号", "91", ""}},
        layout_case{100, 64, {{34, 6}, {36, 6}, {37, 0}, {37, 3}}, {"93", "99", "100", ""}},
        layout_case{180, 64, {{63, 6}}, {"180"}},
        layout_case{181, 96, {{66, 0}, {66, 3}}, {"181", ""}},
        layout_case{0, 32, {{2, 0}, {1, 0}}, {"", "序号"}},
        layout_case{-5, 32, {{2, 0}, {0, 0}}, {"", "小学数学题题库"}}),
    [](const testing::TestParamInfo<layout_case>& param) {
      // A test name cannot hold a minus sign, so -5 becomes minus5 and 90 becomes n90.
      const int32_t n = param.param.n;
      return (n < 0 ? std::string("minus") : std::string("n")) + std::to_string(n < 0 ? -n : n);
    });

TEST(SheetLayoutAgain, NothingOfAnEarlierSheetRemains) {
  grid g;
  sheet_layout(g, 360);
  // 360 questions take four pages of 32 rows. The later write to row 100 relies on them, so the
  // test stops here if they are missing.
  ASSERT_EQ(grid_prop_row_count(g), 128);
  // What a generation and grading leave behind.
  grid_set_cell_content(g, 2, 1, grid_text_cell, "3+4=");
  grid_set_range_back_colour(g, {2, 2, 2, 2}, 0x000000FF);
  grid_set_range_text_colour(g, {2, 5, 2, 5}, 0x00FF0000);
  grid_set_range_read_only(g, {3, 1, 3, 1}, true);
  grid_set_range_font_size(g, {3, 1, 3, 1}, 18);
  // This row is on the fourth page, which the smaller sheet drops; the colour must not return when
  // the rows do.
  grid_set_range_back_colour(g, {100, 2, 100, 2}, 0x000000FF);
  grid_merge_cells(g, 5, 1, 6, 2);

  sheet_layout(g, 90);
  EXPECT_EQ(grid_prop_row_count(g), 32);
  // One page has one merge, its title. The titles of the dropped pages and the merge made among
  // the questions must all be gone.
  EXPECT_EQ(g.merges.size(), 1u);
  expect_page_headers(g);
  expect_question_rows(g, 90);
  EXPECT_EQ(grid_get_cell_content(g, 32, 0), std::nullopt);
  // Rows that come back later are new, empty rows.
  grid_prop_row_count(g, 128);
  EXPECT_EQ(grid_merged_range_at(g, 96, 0), nullptr);
  EXPECT_EQ(grid_cell_at(g, 100, 2).back_colour, 0x00FFFFFFu);
  // This cell held 91 in the first sheet.
  EXPECT_EQ(text_at(g, 34, 0), "");
}

// ---- The place of a serial number and the walk in sheet order ----

TEST(SheetGeometry, SerialNumbersSitWhereTheSheetNumbersThem) {
  // Pages count from 0 and rows run through the whole grid. For 100000, 99999 = 1111×90 + 9, so
  // the question is on page 1111, three rows below that page's first question row: 1111×32 + 2 + 3
  // = 35557.
  const struct {
    int32_t serial;
    question_place place;
  } cases[] = {
      {1, {0, 2, 0, 1, 2}},   {2, {0, 2, 3, 4, 5}},    {3, {0, 2, 6, 7, 8}},
      {4, {0, 3, 0, 1, 2}},   {90, {0, 31, 6, 7, 8}},  {91, {1, 34, 0, 1, 2}},
      {95, {1, 35, 3, 4, 5}}, {181, {2, 66, 0, 1, 2}}, {100000, {1111, 35557, 0, 1, 2}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.serial);
    const question_place at = place_of_serial(c.serial);
    EXPECT_EQ(at.page, c.place.page);
    EXPECT_EQ(at.row, c.place.row);
    EXPECT_EQ(at.number_column, c.place.number_column);
    EXPECT_EQ(at.question_column, c.place.question_column);
    EXPECT_EQ(at.answer_column, c.place.answer_column);
  }
}

// Serial numbers visited, with the visit's answer chosen per serial number.
// Tab goes from answer cell to answer cell in serial-number order, on across the sheet
// pages, and back the same way.
TEST(SheetGeometry, TabStopsRunInSerialOrder) {
  grid g;
  const int32_t n = 181;  // ends in the first group of a third sheet page
  sheet_layout(g, n);
  std::vector<grid_position> forward;
  // Row -1 lies before the sheet, as the row count lies after it in the backward walk, so the
  // first and last stops are found like the others.
  for (auto at = grid_tab_stop_from(g, {-1, 0}, true); at; at = grid_tab_stop_from(g, *at, true))
    forward.push_back(*at);
  std::vector<grid_position> backward;
  for (auto at = grid_tab_stop_from(g, {grid_prop_row_count(g), 0}, false); at;
       at = grid_tab_stop_from(g, *at, false))
    backward.insert(backward.begin(), *at);
  std::vector<grid_position> answers;
  for (int32_t s = 1; s <= n; ++s)
    answers.push_back({place_of_serial(s).row, place_of_serial(s).answer_column});
  EXPECT_EQ(forward, answers);
  EXPECT_EQ(backward, answers);
}

std::vector<int32_t> walked(int32_t count, walk_step (*answer)(int32_t serial)) {
  std::vector<int32_t> serials;
  walk_questions(count, [&](const question_place& at) {
    // The inverse of place_of_serial, worked out here from the place alone. Page 1, row 35, column
    // 3 gives 90 + 3×(35-32-2) + 1 + 1 = 95.
    const int32_t serial = questions_per_page * at.page + 3 * (at.row - title_row(at.page) - 2) +
                           at.number_column / 3 + 1;
    // Recorded before the answer is given, so the serial number that stops the walk is in the list
    // too.
    serials.push_back(serial);
    return answer(serial);
  });
  return serials;
}

// Both ends are included.
std::vector<int32_t> range(int32_t first, int32_t last) {
  std::vector<int32_t> serials;
  for (int32_t s = first; s <= last; ++s) serials.push_back(s);
  return serials;
}

TEST(SheetGeometry, TheWalkVisitsSerialNumbersInOrderAndObeysItsVisit) {
  const auto always_next = [](int32_t) { return walk_step::next; };
  EXPECT_EQ(walked(0, always_next), std::vector<int32_t>{});
  EXPECT_EQ(walked(-7, always_next), std::vector<int32_t>{});
  EXPECT_EQ(walked(5, always_next), range(1, 5));
  EXPECT_EQ(walked(181, always_next), range(1, 181));

  // 5 ends its sheet page: the walk goes on at 91.
  std::vector<int32_t> skipping = range(1, 5);
  const std::vector<int32_t> second_page = range(91, 100);
  skipping.insert(skipping.end(), second_page.begin(), second_page.end());
  EXPECT_EQ(walked(100, [](int32_t s) { return s == 5 ? walk_step::next_page : walk_step::next; }),
            skipping);
  // A stop ends the walk, even of the largest count.
  EXPECT_EQ(
      walked(2147483647, [](int32_t s) { return s == 93 ? walk_step::stop : walk_step::next; }),
      range(1, 93));
  // Every sheet page skipped at once: the walk still ends with the count.
  EXPECT_EQ(walked(200, [](int32_t) { return walk_step::next_page; }),
            (std::vector<int32_t>{1, 91, 181}));
}

}  // namespace
