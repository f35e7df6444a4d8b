// The workbook in memory: what the spreadsheet operations (excel.h) build and the file
// writer (workbook_file.h) writes. A cell holds small codes, not strings: its value is a
// place in the book's one block of texts, its number format an index into the book's few
// formats, so that a cell takes 16 bytes and no allocation of its own.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct cell_range {
  int32_t first_row, first_column, last_row, last_column;  // from 0, inclusive
};

// none leaves the spreadsheet's default; left and right are horizontal only, top and
// bottom vertical only.
enum class cell_alignment : uint8_t { none, left, centre, right, top, bottom };

struct excel_cell {
  uint64_t value = 0;          // where its text starts in the book's texts; 0 is ""
  uint32_t number_format = 0;  // index into the book's number formats; 0 is the default
  cell_alignment horizontal = cell_alignment::none;
  cell_alignment vertical = cell_alignment::none;
  bool as_number = false;  // a numeric text written into a cell not formatted as text
};

struct excel_book {
  std::vector<std::vector<excel_cell>> rows;
  std::vector<cell_range> merged;  // no two overlap
  std::optional<cell_range> current;
  // Every value given, each ended by a NUL; a value given again is added again.
  std::string texts = std::string(1, '\0');
  std::vector<std::string> number_formats = {""};
};

// The cell at row and column (from 0), made with the cells before it when it is new.
excel_cell& book_cell(excel_book& book, int32_t row, int32_t column);
// The cell, or an empty one where the book holds none.
const excel_cell& book_cell_or_empty(const excel_book& book, int32_t row, int32_t column);

// Keeps value, up to its first NUL as the writer would take it, and returns its place.
uint64_t book_add_text(excel_book& book, std::string_view value);
const char* book_text(const excel_book& book, const excel_cell& cell);

// The code of a number format, added when new.
uint32_t book_number_format_code(excel_book& book, std::string_view format);
const std::string& book_number_format(const excel_book& book, const excel_cell& cell);
