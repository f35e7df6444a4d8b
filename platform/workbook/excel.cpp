// The spreadsheet automation layer: the operations on a workbook kept in memory as rows of
// cells (excel_book.h). Saving hands the book to the file writer (workbook_file).
#include "platform/workbook/excel.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <optional>
#include <vector>

#include "platform/workbook/excel_book.h"
#include "platform/workbook/workbook_file.h"

struct excel_instance {
  bool quit = false;
};

namespace {

// The largest sheet a workbook can hold.
constexpr int32_t last_sheet_row = 1048575;
constexpr int32_t last_sheet_column = 16383;

// A cell's row and column from 0; -1 for a reference to no cell.
struct cell_place {
  int32_t row = -1, column = -1;
};

// "a1", "I33", "aa100": column letters then a row number, both counted from 1.
cell_place parse_reference(std::string_view reference) {
  size_t i = 0;
  int64_t column = 0;
  while (i < reference.size() && i < 3) {
    char ch = reference[i];
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
    if (ch < 'A' || ch > 'Z') break;
    column = column * 26 + (ch - 'A' + 1);
    ++i;
  }
  if (i == 0 || i == reference.size()) return {};
  int64_t row = 0;
  for (; i < reference.size(); ++i) {
    const char ch = reference[i];
    if (ch < '0' || ch > '9' || row > last_sheet_row + 1) return {};
    row = row * 10 + (ch - '0');
  }
  if (row < 1 || row > last_sheet_row + 1 || column > last_sheet_column + 1) return {};
  return {static_cast<int32_t>(row - 1), static_cast<int32_t>(column - 1)};
}

template <typename Change>
void for_current_range(excel_workbook& workbook, Change change) {
  if (!workbook.book || !workbook.book->current) return;
  const cell_range r = *workbook.book->current;
  for (int32_t row = r.first_row; row <= r.last_row; ++row)
    for (int32_t column = r.first_column; column <= r.last_column; ++column)
      change(book_cell(*workbook.book, row, column));
}

// Excel reads a value typed into a cell that is not text-formatted as a number when it is one.
bool is_number(const char* start) {
  const std::string_view text(start);
  if (text.empty() || std::isspace(static_cast<unsigned char>(text.front())) ||
      std::isspace(static_cast<unsigned char>(text.back())))
    return false;
  char* end = nullptr;
  const double number = std::strtod(start, &end);
  if (end != start + text.size() || number - number != 0) return false;
  for (const char ch : text)
    if (ch == 'x' || ch == 'X' || ch == 'n' || ch == 'N') return false;  // hex, nan, inf
  return true;
}

std::optional<cell_alignment> horizontal_alignment(int32_t excel_constant) {
  switch (excel_constant) {
    case excel_align_general:
      return cell_alignment::none;
    case excel_align_left:
      return cell_alignment::left;
    case excel_align_centre:
      return cell_alignment::centre;
    case excel_align_right:
      return cell_alignment::right;
    default:
      return std::nullopt;
  }
}

std::optional<cell_alignment> vertical_alignment(int32_t excel_constant) {
  switch (excel_constant) {
    case excel_align_top:
      return cell_alignment::top;
    case excel_align_centre:
      return cell_alignment::centre;
    case excel_align_bottom:
      return cell_alignment::bottom;
    default:
      return std::nullopt;
  }
}

bool overlaps(const cell_range& a, const cell_range& b) {
  return a.first_row <= b.last_row && b.first_row <= a.last_row &&
         a.first_column <= b.last_column && b.first_column <= a.last_column;
}

}  // namespace

void excel_app_create(excel_application& app) {
  app.instance = std::make_shared<excel_instance>();
}

void excel_workbook_new(excel_workbook& workbook, excel_application& app) {
  excel_workbook_release(workbook);
  if (!app.instance || app.instance->quit) return;
  workbook.book = std::make_shared<excel_book>();
}

// A new workbook has the one sheet; any other sheet number selects nothing new.
void excel_wb_prop_sheet_number(excel_workbook& workbook, int32_t sheet) {
  (void)workbook;
  (void)sheet;
}

void excel_wb_prop_range_start(excel_workbook& workbook, std::string_view reference) {
  if (!workbook.book) return;
  workbook.range_start = reference;
}

void excel_wb_prop_range_end(excel_workbook& workbook, std::string_view reference) {
  if (!workbook.book) return;
  workbook.range_end = reference;
  const auto first = parse_reference(workbook.range_start);
  const auto last = parse_reference(workbook.range_end);
  if (first.row < 0 || last.row < 0) {
    workbook.book->current.reset();
    return;
  }
  workbook.book->current =
      cell_range{std::min(first.row, last.row), std::min(first.column, last.column),
                 std::max(first.row, last.row), std::max(first.column, last.column)};
}

void excel_wb_prop_number_format(excel_workbook& workbook, std::string_view format) {
  if (!workbook.book) return;
  const uint32_t code = book_number_format_code(*workbook.book, format);
  for_current_range(workbook, [code](excel_cell& cell) { cell.number_format = code; });
}

void excel_range_merge(excel_workbook& workbook) {
  if (!workbook.book || !workbook.book->current) return;
  cell_range range = *workbook.book->current;
  if (range.first_row == range.last_row && range.first_column == range.last_column) return;
  // Merging over an earlier merge takes it in, so each cell is in one merged range at most.
  auto& merged = workbook.book->merged;
  for (auto it = merged.begin(); it != merged.end();) {
    if (overlaps(*it, range)) {
      range = {
          std::min(range.first_row, it->first_row), std::min(range.first_column, it->first_column),
          std::max(range.last_row, it->last_row), std::max(range.last_column, it->last_column)};
      it = merged.erase(it);
    } else {
      ++it;
    }
  }
  merged.push_back(range);
}

// The range's cells share the one copy of the value. Whether it reads as a number is worked
// out only for a cell not formatted as text, and once.
void excel_wb_prop_cell_value(excel_workbook& workbook, std::string_view value) {
  if (!workbook.book) return;
  excel_book& book = *workbook.book;
  const uint64_t text = book_add_text(book, value);
  std::optional<bool> number;
  for_current_range(workbook, [&](excel_cell& cell) {
    cell.value = text;
    cell.as_number = false;
    if (book_number_format(book, cell) == "@") return;
    // The text as stored, which the writer reads again.
    if (!number) number = is_number(book_text(book, cell));
    cell.as_number = *number;
  });
}

void excel_wb_prop_horizontal_alignment(excel_workbook& workbook, int32_t alignment) {
  const auto align = horizontal_alignment(alignment);
  if (!align) return;
  for_current_range(workbook, [align](excel_cell& cell) { cell.horizontal = *align; });
}

void excel_wb_prop_vertical_alignment(excel_workbook& workbook, int32_t alignment) {
  const auto align = vertical_alignment(alignment);
  if (!align) return;
  for_current_range(workbook, [align](excel_cell& cell) { cell.vertical = *align; });
}

excel_save_result excel_sheet_save_as(excel_workbook& workbook, std::string_view path) {
  if (!workbook.book) return {false, "没有打开的工作簿"};
  return write_workbook_file(*workbook.book, path);
}

void excel_workbook_release(excel_workbook& workbook) {
  workbook.book.reset();
  workbook.range_start.clear();
  workbook.range_end.clear();
}

void excel_app_quit(excel_application& app) {
  if (app.instance) app.instance->quit = true;
}
