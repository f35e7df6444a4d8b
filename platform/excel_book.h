// The workbook in memory: what the spreadsheet operations (excel.h) build and the file
// writer (workbook_file.h) writes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct cell_range {
  int32_t first_row, first_column, last_row, last_column;  // from 0, inclusive
};

// none leaves the spreadsheet's default; left and right are horizontal only, top and
// bottom vertical only.
enum class cell_alignment : uint8_t { none, left, centre, right, top, bottom };

struct excel_cell {
  std::string value;
  std::string number_format;
  cell_alignment horizontal = cell_alignment::none;
  cell_alignment vertical = cell_alignment::none;
  bool as_number = false;  // a numeric text written into a cell not formatted as text
  double number = 0;
};

struct excel_book {
  std::vector<std::vector<excel_cell>> rows;
  std::vector<cell_range> merged;  // no two overlap
  std::optional<cell_range> current;
};
