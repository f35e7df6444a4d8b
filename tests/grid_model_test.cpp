// The grid model without a toolkit: range clamping, no-ops, reads outside the grid, row
// count, clearing, number formatting, tab stops, merged cells and the counting of changes.
#include "platform/grid/grid.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

namespace {

// Counts the cells that a range operation gave font height 18.
int32_t count_touched(const grid& g) {
  // Cells that no call has sized have font height 0, so on a grid that starts out new, any 18
  // found here comes from the range operation under test.
  int32_t touched = 0;
  for (int32_t r = 0; r < grid_prop_row_count(g); ++r) {
    for (int32_t c = 0; c < grid_prop_column_count(g); ++c) {
      if (grid_cell_at(g, r, c).font_height == 18) ++touched;
    }
  }
  return touched;
}

// Ranges read first row, first column, last row, last column, and both ends are included: {2, 3,
// 2, 3} is one cell, and {0, 0, 31, 8} is 32 × 9 = 288 cells.
struct range_case {
  const char* name;
  grid_range range;
  int32_t touched;  // cells changed on the design grid of 32 × 9
};

// Just the last indexes are clamped. {30, 7, 1000, 1000} shrinks to rows 30 to 31 and columns 7 to
// 8, which is 4 cells. A negative index, a first index past the grid or a last index before the
// first makes the whole call a no-op, so {-1, 0, 3, 3} does not colour the part that lies inside.
TEST(GridRange, ClampsTheLastIndexAndIgnoresBadRanges) {
  const range_case cases[] = {
      {"one cell", {2, 3, 2, 3}, 1},
      {"whole grid", {0, 0, 31, 8}, 288},
      {"last row clamped", {0, 0, 32, 8}, 288},
      {"both clamped far", {30, 7, 1000, 1000}, 4},
      {"negative first row", {-1, 0, 3, 3}, 0},
      {"negative first column", {0, -1, 3, 3}, 0},
      {"negative last row", {0, 0, -1, 3}, 0},
      {"reversed rows", {5, 0, 4, 8}, 0},
      {"reversed columns", {0, 5, 3, 4}, 0},
      {"starts below the grid", {32, 0, 40, 8}, 0},
      {"starts right of the grid", {0, 9, 3, 12}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new grid for each case, because the count covers the whole grid and would include cells
    // sized by an earlier case.
    grid g;
    grid_set_range_font_size(g, c.range, 18);
    EXPECT_EQ(count_touched(g), c.touched);
  }
}

TEST(GridRange, EachOperationSetsItsOwnAttributeOnly) {
  grid g;
  grid_set_cell_content(g, 1, 1, grid_text_cell, "a");
  // The low byte of a colour is red, so this is red and 0x00FF0000 below is blue. The range covers
  // four cells but the later calls style only (1, 1), which leaves (0, 0) to show that the other
  // attributes do not spread and (2, 2) to show where the range ends.
  grid_set_range_back_colour(g, {0, 0, 1, 1}, 0x000000FF);
  grid_set_range_text_colour(g, {1, 1, 1, 1}, 0x00FF0000);
  grid_set_range_font_style(g, {1, 1, 1, 1}, grid_font_bold);
  grid_set_range_alignment(g, {1, 1, 1, 1}, grid_align_centre);
  grid_set_range_read_only(g, {1, 1, 1, 1}, true);
  const grid_cell& cell = grid_cell_at(g, 1, 1);
  EXPECT_EQ(cell.text, "a");
  EXPECT_EQ(cell.back_colour, 0x000000FFu);
  EXPECT_EQ(cell.text_colour, 0x00FF0000u);
  EXPECT_EQ(cell.font_height, 0);
  // The stored style and alignment are compared with plain numbers, which pins the values behind
  // the named constants: bold is 1 and centre is 2.
  EXPECT_EQ(cell.font_style, 1);
  EXPECT_EQ(cell.alignment, 2);
  EXPECT_TRUE(cell.read_only);
  EXPECT_EQ(grid_cell_at(g, 0, 0).back_colour, 0x000000FFu);
  EXPECT_EQ(grid_cell_at(g, 0, 0).text_colour, grid_default_text_colour);
  EXPECT_EQ(grid_cell_at(g, 2, 2).back_colour, grid_default_back_colour);
  grid_set_range_read_only(g, {1, 1, 1, 1}, false);
  EXPECT_FALSE(grid_cell_at(g, 1, 1).read_only);
  // Writing a text keeps the styles.
  grid_set_cell_content(g, 1, 1, grid_text_cell, "b");
  EXPECT_EQ(grid_cell_at(g, 1, 1).font_style, 1);
  EXPECT_TRUE(grid_cell_at(g, 1, 1).alignment == 2);
}

// Numbers keep at most 13 significant digits and lose trailing zeros. 0.1 + 0.2 is slightly more
// than 0.3 as a double and rounds back to "0.3". 1234567890123 has 13 digits and stays plain,
// while 12345678901234 has 14, so it turns to exponent form and loses its last digit.
TEST(GridContent, NumbersAreStoredAsShortestDecimals) {
  const struct {
    double number;
    const char* text;
  } cases[] = {
      {1, "1"},
      {0, "0"},
      {90, "90"},
      {35584, "35584"},
      {-7, "-7"},
      {0.1, "0.1"},
      {0.1 + 0.2, "0.3"},
      {2.5, "2.5"},
      {1.0 / 3.0, "0.3333333333333"},
      {2147483647.0, "2147483647"},
      {1234567890123.0, "1234567890123"},
      {12345678901234.0, "1.234567890123e+13"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    grid g;
    grid_set_cell_content(g, 0, 0, grid_text_cell, c.number);
    EXPECT_EQ(grid_get_cell_content(g, 0, 0), std::string(c.text));
  }
}

TEST(GridContent, TextsAreStoredUnchangedAndOutsideReadsAreAbsent) {
  grid g;
  // The last cell of the design grid, with spaces at both ends and a character outside ASCII:
  // nothing is trimmed or converted.
  grid_set_cell_content(g, 31, 8, grid_text_cell, " 3×4= ");
  EXPECT_EQ(grid_get_cell_content(g, 31, 8), std::string(" 3×4= "));
  // An unwritten cell inside the grid reads as an empty string, which differs from the absent
  // value given for a position outside it.
  EXPECT_EQ(grid_get_cell_content(g, 0, 0), std::string());
  const struct {
    int32_t row, column;
  } outside[] = {{-1, 0}, {0, -1}, {32, 0}, {0, 9}, {1000000, 1000000}};
  for (const auto& c : outside) {
    SCOPED_TRACE(testing::Message() << c.row << "," << c.column);
    // Both the text and the number form of the call have to ignore a position outside the grid.
    grid_set_cell_content(g, c.row, c.column, grid_text_cell, "x");
    grid_set_cell_content(g, c.row, c.column, grid_text_cell, 5.0);
    EXPECT_EQ(grid_get_cell_content(g, c.row, c.column), std::nullopt);
  }
  // Only kind 1 writes.
  grid_set_cell_content(g, 0, 0, 0, "x");
  EXPECT_EQ(grid_get_cell_content(g, 0, 0), std::string());
}

TEST(GridShape, RowCountWritesResetHeightsAndDropRows) {
  grid g;
  EXPECT_EQ(grid_prop_row_count(g), 32);
  EXPECT_EQ(grid_prop_column_count(g), 9);
  grid_set_row_height(g, 0, 40);
  grid_set_cell_content(g, 31, 0, grid_text_cell, "last");
  grid_set_range_back_colour(g, {31, 0, 31, 0}, 0x000000FF);

  // With a second argument the same name sets the count. Growing keeps the old rows' contents but
  // puts row heights back to the default, even for row 0, which existed before.
  grid_prop_row_count(g, 64);
  EXPECT_EQ(grid_prop_row_count(g), 64);
  EXPECT_EQ(grid_row_height(g, 0), grid_default_row_height);
  EXPECT_EQ(grid_get_cell_content(g, 31, 0), std::string("last"));
  EXPECT_EQ(grid_get_cell_content(g, 63, 8), std::string());
  // Added rows start with default styles; the colour of the former last row is not carried down.
  EXPECT_EQ(grid_cell_at(g, 40, 0).back_colour, grid_default_back_colour);

  // A count of zero or less is ignored entirely. The height of 40 set in each round survives,
  // whereas an accepted count would have reset it.
  for (int32_t ignored : {0, -1, -64}) {
    SCOPED_TRACE(ignored);
    grid_set_row_height(g, 5, 40);
    grid_prop_row_count(g, ignored);
    EXPECT_EQ(grid_prop_row_count(g), 64);
    EXPECT_EQ(grid_row_height(g, 5), 40);
  }

  // Valid rows are now 0 to 30, so the text in row 31 is dropped and reads there become absent.
  grid_prop_row_count(g, 31);
  EXPECT_EQ(grid_get_cell_content(g, 31, 0), std::nullopt);
  EXPECT_EQ(grid_row_height(g, 5), grid_default_row_height);
  // A row that comes back is empty, with the default styles.
  grid_prop_row_count(g, 32);
  EXPECT_EQ(grid_get_cell_content(g, 31, 0), std::string());
  EXPECT_EQ(grid_cell_at(g, 31, 0).back_colour, grid_default_back_colour);
}

TEST(GridShape, RowHeightAndColumnWidthOutsideTheGridDoNothing) {
  grid g;
  grid_set_row_height(g, 32, 40);
  grid_set_row_height(g, -1, 40);
  grid_set_column_width(g, 9, 10);
  grid_set_column_width(g, -1, 10);
  // Every row and column is checked, so an index that was wrongly clamped to the nearest edge
  // would show up too.
  for (int32_t r = 0; r < 32; ++r) EXPECT_EQ(grid_row_height(g, r), grid_default_row_height);
  for (int32_t c = 0; c < 9; ++c) EXPECT_EQ(grid_column_width(g, c), grid_default_column_width);
  grid_set_column_width(g, 8, 50);
  EXPECT_EQ(grid_column_width(g, 8), 50);
}

TEST(GridShape, ClearReappliesTheDesignValues) {
  grid g;
  // Twice the design count, so that clearing is also tested on added rows such as 32 and 40. The
  // count itself survives the clear.
  grid_prop_row_count(g, 64);
  grid_merge_cells(g, 32, 0, 32, 8);
  grid_set_cell_content(g, 40, 2, grid_text_cell, "x");
  grid_set_range_back_colour(g, {0, 0, 63, 8}, 0x000000FF);
  grid_set_range_read_only(g, {0, 0, 63, 8}, true);
  grid_set_range_tab_stop(g, {0, 2, 63, 2}, true);
  grid_set_row_height(g, 32, 40);
  grid_set_column_width(g, 1, 150);
  grid_clear(g);
  EXPECT_FALSE(grid_cell_at(g, 10, 2).tab_stop);
  EXPECT_EQ(grid_prop_row_count(g), 64);
  EXPECT_EQ(grid_prop_column_count(g), 9);
  EXPECT_EQ(grid_merged_range_at(g, 32, 4), nullptr);
  EXPECT_TRUE(g.merges.empty());
  EXPECT_EQ(grid_get_cell_content(g, 40, 2), std::string());
  EXPECT_EQ(grid_cell_at(g, 10, 1).back_colour, grid_default_back_colour);
  EXPECT_FALSE(grid_cell_at(g, 10, 1).read_only);
  EXPECT_EQ(grid_row_height(g, 32), grid_default_row_height);
  EXPECT_EQ(grid_column_width(g, 1), grid_default_column_width);
}

// Tab stops are the editable cells marked as such, in row order; every other cell, a
// marked read-only one included, is passed over.
TEST(GridTabStop, TheNextAndPreviousEditableTabStopsInRowOrder) {
  grid g;
  // After these calls (1, 2) and (3, 0) are the stops that can be reached: (1, 5) is marked but
  // read-only, and (31, 8) is marked and then unmarked.
  grid_set_range_tab_stop(g, {1, 2, 1, 2}, true);
  grid_set_range_tab_stop(g, {1, 5, 1, 5}, true);
  grid_set_range_read_only(g, {1, 5, 1, 5}, true);
  grid_set_range_tab_stop(g, {3, 0, 3, 0}, true);
  grid_set_range_tab_stop(g, {31, 8, 31, 8}, true);
  grid_set_range_tab_stop(g, {31, 8, 31, 8}, false);
  const struct {
    const char* name;
    // The search leaves out this position itself. It may lie just outside the grid, as row -1 or
    // row 32, to search from either end.
    grid_position from;
    bool forward;
    // Empty when no stop is left in that direction; the search does not wrap round.
    std::optional<grid_position> to;
  } cases[] = {
      {"from before the grid", {-1, 0}, true, grid_position{1, 2}},
      {"past a read-only tab stop", {1, 2}, true, grid_position{3, 0}},
      {"from a cell that is no tab stop", {1, 3}, true, grid_position{3, 0}},
      {"after the last", {3, 0}, true, std::nullopt},
      {"from after the grid", {32, 0}, false, grid_position{3, 0}},
      {"back past a read-only tab stop", {3, 0}, false, grid_position{1, 2}},
      {"back from a cell that is no tab stop", {2, 7}, false, grid_position{1, 2}},
      {"before the first", {1, 2}, false, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(grid_tab_stop_from(g, c.from, c.forward), c.to);
  }
  EXPECT_EQ(grid_tab_stop_from(grid{}, {-1, 0}, true), std::nullopt);
}

TEST(GridMerge, MergedRangesCoverTheirCellsAndGoWithTheirRows) {
  grid g;
  grid_prop_row_count(g, 64);
  grid_merge_cells(g, 0, 0, 0, 8);
  grid_merge_cells(g, 32, 0, 32, 8);
  // The pointer refers to a range held by the grid, so it is read before the next merge, and later
  // checks look the range up again.
  const grid_range* first = grid_merged_range_at(g, 0, 5);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->first_row, 0);
  EXPECT_EQ(first->last_column, 8);
  EXPECT_EQ(grid_merged_range_at(g, 1, 0), nullptr);

  // Not clamped: a range reaching out of the grid, or reversed, is not merged.
  const grid_range refused[] = {{0, 0, 64, 8}, {1, 0, 1, 9}, {-1, 0, 1, 1}, {3, 3, 2, 4}};
  for (const auto& r : refused) {
    grid_merge_cells(g, r.first_row, r.first_column, r.last_row, r.last_column);
  }
  EXPECT_EQ(g.merges.size(), 2u);

  // A merge that overlaps earlier ones replaces them.
  grid_merge_cells(g, 0, 4, 2, 5);
  // The new range touches the title merge at (0, 4) and (0, 5). That merge goes as a whole instead
  // of being trimmed, so (0, 0) is no longer merged and the count stays at 2 - 1 + 1 = 2.
  EXPECT_EQ(g.merges.size(), 2u);
  EXPECT_EQ(grid_merged_range_at(g, 0, 0), nullptr);
  ASSERT_NE(grid_merged_range_at(g, 2, 5), nullptr);
  EXPECT_EQ(grid_merged_range_at(g, 2, 5)->first_column, 4);
  ASSERT_NE(grid_merged_range_at(g, 32, 8), nullptr);

  // Cutting the rows drops the merges that reach past the new end.
  grid_prop_row_count(g, 32);
  EXPECT_EQ(g.merges.size(), 1u);
  grid_prop_row_count(g, 64);
  // Adding the rows again does not bring their merge back.
  EXPECT_EQ(grid_merged_range_at(g, 32, 0), nullptr);
  EXPECT_NE(grid_merged_range_at(g, 1, 4), nullptr);
}

// The revision rises once for each call that takes effect, not once for each cell. The callback
// runs only when no change is pending, so several changes before a refresh give one announcement.
TEST(GridRevision, ChangesAreCountedAndTheFirstOneIsAnnounced) {
  grid g;
  int announced = 0;
  g.changed = [&announced] { ++announced; };
  const uint64_t before = g.revision;
  grid_set_cell_content(g, 0, 0, grid_text_cell, "a");
  grid_set_range_font_size(g, {0, 0, 3, 3}, 18);
  grid_set_range_font_size(g, {-1, 0, 3, 3}, 18);  // a no-op changes nothing
  // One text and one range of 16 cells make two changes; the refused range adds none.
  EXPECT_EQ(g.revision, before + 2);
  EXPECT_EQ(announced, 1);
  g.change_pending = false;  // what a view does when it has refreshed
  grid_prop_row_count(g, 40);
  EXPECT_EQ(announced, 2);
}

}  // namespace
