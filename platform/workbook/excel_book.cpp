// The workbook's storage: rows of small cells, one block of texts, a short list of formats.
#include "platform/workbook/excel_book.h"

#include <algorithm>

excel_cell& book_cell(excel_book& book, int32_t row, int32_t column) {
  if (static_cast<size_t>(row) >= book.rows.size()) book.rows.resize(row + 1);
  auto& cells = book.rows[row];
  if (static_cast<size_t>(column) >= cells.size()) {
    // Sheets are filled row by row: a new row takes the width of the row before it at once
    // rather than growing cell by cell. One wide row widens only the next.
    if (cells.empty() && row > 0) cells.reserve(book.rows[row - 1].size());
    cells.resize(column + 1);
  }
  return cells[column];
}

const excel_cell& book_cell_or_empty(const excel_book& book, int32_t row, int32_t column) {
  static const excel_cell empty_cell;
  if (row >= std::ssize(book.rows) || column >= std::ssize(book.rows[row])) return empty_cell;
  return book.rows[row][column];
}

uint64_t book_add_text(excel_book& book, std::string_view value) {
  value = value.substr(0, value.find('\0'));
  if (value.empty()) return 0;
  const uint64_t at = book.texts.size();
  book.texts.append(value);
  book.texts.push_back('\0');
  return at;
}

const char* book_text(const excel_book& book, const excel_cell& cell) {
  return book.texts.c_str() + cell.value;
}

uint32_t book_number_format_code(excel_book& book, std::string_view format) {
  auto& formats = book.number_formats;
  const auto found = std::find(formats.begin(), formats.end(), format);
  if (found != formats.end()) return static_cast<uint32_t>(found - formats.begin());
  formats.emplace_back(format);
  return static_cast<uint32_t>(formats.size() - 1);
}

const std::string& book_number_format(const excel_book& book, const excel_cell& cell) {
  return book.number_formats[cell.number_format];
}
