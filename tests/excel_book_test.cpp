// The workbook in memory: its block of texts, its format codes, its rows, and what the
// spreadsheet operations leave in it.
#include "platform/workbook/excel_book.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/workbook/excel.h"

namespace {

TEST(ExcelBook, TextsKeepTheirPlacesAsTheBlockGrows) {
  struct row {
    std::string value;
    std::string kept;
  };
  const row rows[] = {
      {"", ""},
      {"1", "1"},
      {"小学数学题题库", "小学数学题题库"},
      {std::string("ab\0cd", 5), "ab"},  // the writer takes a text up to its NUL
      {std::string("\0x", 2), ""},
      {std::string(100000, 'x'), std::string(100000, 'x')},
      {"1", "1"},
  };
  excel_book book;
  std::vector<excel_cell> cells;
  for (const row& r : rows) cells.push_back({.value = book_add_text(book, r.value)});
  for (size_t i = 0; i < std::size(rows); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(book_text(book, cells[i]), rows[i].kept);
  }
  EXPECT_EQ(cells[0].value, 0u);
  EXPECT_EQ(cells[4].value, 0u);
}

TEST(ExcelBook, EachNumberFormatHasOneCode) {
  excel_book book;
  const char* const formats[] = {"@", "0.00", "", "@", "0.00", "yyyy-mm-dd"};
  const uint32_t expected[] = {1, 2, 0, 1, 2, 3};
  for (size_t i = 0; i < std::size(formats); ++i) {
    SCOPED_TRACE(formats[i]);
    const excel_cell cell{.number_format = book_number_format_code(book, formats[i])};
    EXPECT_EQ(cell.number_format, expected[i]);
    EXPECT_EQ(book_number_format(book, cell), formats[i]);
  }
}

TEST(ExcelBook, CellsAreMadeUpToTheOneAskedForAndKeepWhatTheyHold) {
  excel_book book;
  book_cell(book, 0, 8).horizontal = cell_alignment::centre;
  book_cell(book, 3, 1).value = book_add_text(book, "x");
  book_cell(book, 0, 20).vertical = cell_alignment::top;  // a row grows past the widest
  ASSERT_EQ(book.rows.size(), 4u);
  EXPECT_EQ(book.rows[0].size(), 21u);
  EXPECT_EQ(book.rows[1].size(), 0u);
  EXPECT_EQ(book.rows[3].size(), 2u);
  EXPECT_EQ(book_cell_or_empty(book, 0, 8).horizontal, cell_alignment::centre);
  EXPECT_STREQ(book_text(book, book_cell_or_empty(book, 3, 1)), "x");
  struct place {
    int32_t row, column;
  };
  for (const place p : {place{1, 0}, place{3, 2}, place{9, 0}, place{0, 21}}) {
    SCOPED_TRACE(std::to_string(p.row) + "," + std::to_string(p.column));
    const excel_cell& cell = book_cell_or_empty(book, p.row, p.column);
    EXPECT_EQ(cell.value, 0u);
    EXPECT_EQ(cell.number_format, 0u);
    EXPECT_EQ(cell.horizontal, cell_alignment::none);
  }
}

// Rows take the width of the one before them at once, but one row as wide as the sheet
// does not make every later row as wide.
TEST(ExcelBook, AWideRowDoesNotWidenAllTheRowsAfterIt) {
  excel_book book;
  book_cell(book, 0, 16383);
  for (int32_t row = 1; row < 10; ++row) book_cell(book, row, 0);
  EXPECT_LT(book.rows[9].capacity(), 100u);
}

// A value given to a range reaches each of its cells; each reads it as a number or as text
// by the format it has when the value comes.
TEST(ExcelBook, AValueReachesEveryCellOfTheRangeAsItsFormatSays) {
  excel_application app;
  excel_workbook wb;
  excel_app_create(app);
  excel_workbook_new(wb, app);
  excel_wb_prop_range_start(wb, "a1");
  excel_wb_prop_range_end(wb, "a2");
  excel_wb_prop_number_format(wb, "@");
  excel_wb_prop_range_start(wb, "a1");
  excel_wb_prop_range_end(wb, "b2");
  excel_wb_prop_cell_value(wb, "42");
  excel_wb_prop_range_start(wb, "b2");
  excel_wb_prop_range_end(wb, "b2");
  excel_wb_prop_number_format(wb, "@");  // after the value: it stays a number
  excel_wb_prop_range_start(wb, "c1");
  excel_wb_prop_range_end(wb, "c1");
  excel_wb_prop_cell_value(wb, "4 2");

  struct row {
    int32_t row, column;
    const char* text;
    const char* format;
    bool as_number;
  };
  const row rows[] = {
      {0, 0, "42", "@", false}, {1, 0, "42", "@", false}, {0, 1, "42", "", true},
      {1, 1, "42", "@", true},  {0, 2, "4 2", "", false},
  };
  const excel_book& book = *wb.book;
  for (const row& r : rows) {
    SCOPED_TRACE(std::to_string(r.row) + "," + std::to_string(r.column));
    const excel_cell& cell = book_cell_or_empty(book, r.row, r.column);
    EXPECT_STREQ(book_text(book, cell), r.text);
    EXPECT_EQ(book_number_format(book, cell), r.format);
    EXPECT_EQ(cell.as_number, r.as_number);
  }
  excel_workbook_release(wb);
  excel_app_quit(app);
}

}  // namespace
