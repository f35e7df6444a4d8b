// The spreadsheet automation layer. The workbook lives in memory as rows of cells and is
// written with libxlsxwriter only when it is saved, into a new file beside the target that
// replaces it only once it has been read back whole.
#include "platform/excel.h"

#include <dirent.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <xlsxwriter.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <tuple>
#include <vector>

#include "platform/file_error_reason.h"
#include "platform/file_replacement.h"
#include "platform/xlsx_check.h"

namespace {

struct cell_range {
  int32_t first_row, first_column, last_row, last_column;
};

struct excel_cell {
  std::string value;
  std::string number_format;
  lxw_format_alignments horizontal = LXW_ALIGN_NONE;
  lxw_format_alignments vertical = LXW_ALIGN_NONE;
  bool as_number = false;  // a numeric text written into a cell not formatted as text
  double number = 0;
};

// The largest sheet a workbook can hold.
constexpr int32_t last_sheet_row = 1048575;
constexpr int32_t last_sheet_column = 16383;

}  // namespace

struct excel_instance {
  bool quit = false;
};

struct excel_book {
  std::vector<std::vector<excel_cell>> rows;
  std::vector<cell_range> merged;
  std::optional<cell_range> current;
};

namespace {

// "a1", "I33", "aa100": column letters then a row number, both counted from 1.
std::optional<std::pair<int32_t, int32_t>> parse_reference(std::string_view reference) {
  size_t i = 0;
  int64_t column = 0;
  while (i < reference.size() && i < 3) {
    char ch = reference[i];
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
    if (ch < 'A' || ch > 'Z') break;
    column = column * 26 + (ch - 'A' + 1);
    ++i;
  }
  if (i == 0 || i == reference.size()) return std::nullopt;
  int64_t row = 0;
  for (; i < reference.size(); ++i) {
    const char ch = reference[i];
    if (ch < '0' || ch > '9' || row > last_sheet_row + 1) return std::nullopt;
    row = row * 10 + (ch - '0');
  }
  if (row < 1 || row > last_sheet_row + 1 || column > last_sheet_column + 1) return std::nullopt;
  return std::pair{static_cast<int32_t>(row - 1), static_cast<int32_t>(column - 1)};
}

excel_cell& cell_at(excel_book& book, int32_t row, int32_t column) {
  if (static_cast<size_t>(row) >= book.rows.size()) book.rows.resize(row + 1);
  auto& cells = book.rows[row];
  if (static_cast<size_t>(column) >= cells.size()) cells.resize(column + 1);
  return cells[column];
}

template <typename Change>
void for_current_range(excel_workbook& workbook, Change change) {
  if (!workbook.book || !workbook.book->current) return;
  const cell_range r = *workbook.book->current;
  for (int32_t row = r.first_row; row <= r.last_row; ++row)
    for (int32_t column = r.first_column; column <= r.last_column; ++column)
      change(cell_at(*workbook.book, row, column));
}

// Excel reads a value typed into a cell that is not text-formatted as a number when it is one.
std::optional<double> as_number(const std::string& text) {
  if (text.empty() || std::isspace(static_cast<unsigned char>(text.front())) ||
      std::isspace(static_cast<unsigned char>(text.back())))
    return std::nullopt;
  const char* start = text.c_str();
  char* end = nullptr;
  const double number = std::strtod(start, &end);
  if (end != start + text.size() || number - number != 0) return std::nullopt;
  for (const char ch : text)
    if (ch == 'x' || ch == 'X' || ch == 'n' || ch == 'N') return std::nullopt;  // hex, nan, inf
  return number;
}

std::optional<lxw_format_alignments> horizontal_alignment(int32_t excel_constant) {
  switch (excel_constant) {
    case excel_align_general:
      return LXW_ALIGN_NONE;
    case excel_align_left:
      return LXW_ALIGN_LEFT;
    case excel_align_centre:
      return LXW_ALIGN_CENTER;
    case excel_align_right:
      return LXW_ALIGN_RIGHT;
    default:
      return std::nullopt;
  }
}

std::optional<lxw_format_alignments> vertical_alignment(int32_t excel_constant) {
  switch (excel_constant) {
    case excel_align_top:
      return LXW_ALIGN_VERTICAL_TOP;
    case excel_align_centre:
      return LXW_ALIGN_VERTICAL_CENTER;
    case excel_align_bottom:
      return LXW_ALIGN_VERTICAL_BOTTOM;
    default:
      return std::nullopt;
  }
}

bool overlaps(const cell_range& a, const cell_range& b) {
  return a.first_row <= b.last_row && b.first_row <= a.last_row &&
         a.first_column <= b.last_column && b.first_column <= a.last_column;
}

// One format per combination of number format and alignment.
class format_cache {
 public:
  explicit format_cache(lxw_workbook* workbook) : workbook_(workbook) {}
  lxw_format* get(const excel_cell& cell) {
    if (cell.number_format.empty() && cell.horizontal == LXW_ALIGN_NONE &&
        cell.vertical == LXW_ALIGN_NONE)
      return nullptr;
    const auto key = std::make_tuple(cell.number_format, cell.horizontal, cell.vertical);
    auto found = formats_.find(key);
    if (found != formats_.end()) return found->second;
    lxw_format* format = workbook_add_format(workbook_);
    if (!cell.number_format.empty()) format_set_num_format(format, cell.number_format.c_str());
    if (cell.horizontal != LXW_ALIGN_NONE) format_set_align(format, cell.horizontal);
    if (cell.vertical != LXW_ALIGN_NONE) format_set_align(format, cell.vertical);
    formats_.emplace(key, format);
    return format;
  }

 private:
  lxw_workbook* workbook_;
  std::map<std::tuple<std::string, int, int>, lxw_format*> formats_;
};

// True when the file holds the cell: a value or a format that libxlsxwriter took.
bool write_cell(lxw_worksheet* sheet, int32_t row, int32_t column, const excel_cell& cell,
                lxw_format* format) {
  const auto r = static_cast<lxw_row_t>(row);
  const auto c = static_cast<lxw_col_t>(column);
  if (cell.as_number)
    return worksheet_write_number(sheet, r, c, cell.number, format) == LXW_NO_ERROR;
  if (!cell.value.empty())
    return worksheet_write_string(sheet, r, c, cell.value.c_str(), format) == LXW_NO_ERROR;
  return format != nullptr && worksheet_write_blank(sheet, r, c, format) == LXW_NO_ERROR;
}

const excel_cell& cell_or_empty(const excel_book& book, int32_t row, int32_t column) {
  static const excel_cell empty_cell;
  if (row >= std::ssize(book.rows) || column >= std::ssize(book.rows[row])) return empty_cell;
  return book.rows[row][column];
}

// Why libxlsxwriter's close failed. errno still holds the cause of a failed file or zip
// operation when the call returns.
std::string close_failure(lxw_error error, int cause) {
  if (error == LXW_ERROR_MEMORY_MALLOC_FAILED) return "内存不足";
  if (error >= LXW_ERROR_CREATING_XLSX_FILE && error <= LXW_ERROR_ZIP_CLOSE && cause != 0)
    return file_error_reason(cause);
  return std::string("写入文件时出错,原因不明 (") + lxw_strerror(error) + ")";
}

struct xlsx_written {
  std::string failure;  // empty when libxlsxwriter reported success
  xlsx_expectation expected;
};

// The descriptors open in this process.
std::set<int> open_descriptors() {
  std::set<int> open;
  DIR* listing = opendir("/proc/self/fd");
  if (listing == nullptr) return open;
  const int own = dirfd(listing);
  while (const dirent* entry = readdir(listing)) {
    char* end = nullptr;
    const long fd = std::strtol(entry->d_name, &end, 10);
    if (end != entry->d_name && *end == '\0' && fd != own) open.insert(static_cast<int>(fd));
  }
  closedir(listing);
  return open;
}

// libxlsxwriter returns from a failed zip write without closing the temporary file of the
// part it was adding. That file is already deleted, so the descriptor alone keeps its space
// in the user's folder until the application ends. Closed here: the descriptors opened during
// the write that are deleted regular files on the folder's device. Its FILE stays allocated,
// but the library holds no pointer to it any more.
void close_lost_temporary_files(const std::set<int>& open_before, const std::string& folder) {
  struct stat folder_info {};
  if (stat(folder.c_str(), &folder_info) != 0) return;
  for (const int fd : open_descriptors()) {
    if (open_before.count(fd) != 0) continue;
    struct stat info {};
    if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_nlink == 0 &&
        info.st_dev == folder_info.st_dev)
      close(fd);
  }
}

// Writes the book as an .xlsx file at path, with libxlsxwriter's temporary files in
// temporary_folder. The rows go out one by one in order (libxlsxwriter's constant memory
// mode), which halves the memory of a large sheet; a row once left can no longer be written.
xlsx_written write_library_xlsx(const excel_book& book, const std::string& path,
                                const std::string& temporary_folder) {
  lxw_workbook_options options{};
  options.constant_memory = LXW_TRUE;
  options.tmpdir = const_cast<char*>(temporary_folder.c_str());
  xlsx_written result;
  lxw_workbook* workbook = workbook_new_opt(path.c_str(), &options);
  if (workbook == nullptr) return {"内存不足", {}};
  errno = 0;
  lxw_worksheet* sheet = workbook_add_worksheet(workbook, nullptr);
  if (sheet == nullptr) {
    // Its temporary file could not be made.
    const int cause = errno;
    workbook_close(workbook);
    return {cause != 0 ? file_error_reason(cause) : "内存不足", {}};
  }
  format_cache formats(workbook);

  int32_t row_count = static_cast<int32_t>(book.rows.size());
  for (const auto& m : book.merged) row_count = std::max(row_count, m.last_row + 1);
  std::vector<const cell_range*> in_row;
  for (int32_t row = 0; row < row_count; ++row) {
    int32_t columns = row < std::ssize(book.rows) ? static_cast<int32_t>(book.rows[row].size()) : 0;
    in_row.clear();
    for (const auto& m : book.merged)
      if (m.first_row <= row && row <= m.last_row) {
        in_row.push_back(&m);
        columns = std::max(columns, m.last_column + 1);
      }
    bool row_written = false;  // the file holds the row only when one of its cells is written
    for (int32_t column = 0; column < columns; ++column) {
      const cell_range* merge = nullptr;
      for (const cell_range* m : in_row)
        if (m->first_column <= column && column <= m->last_column) merge = m;
      if (merge == nullptr || (merge->first_row == row && merge->first_column == column)) {
        const excel_cell& cell = cell_or_empty(book, row, column);
        row_written |= write_cell(sheet, row, column, cell, formats.get(cell));
      } else {
        // A merged range shows its first cell; the others are blanks in its format.
        const excel_cell& first = cell_or_empty(book, merge->first_row, merge->first_column);
        lxw_format* format = formats.get(first);
        if (format != nullptr)
          row_written |=
              worksheet_write_blank(sheet, static_cast<lxw_row_t>(row),
                                    static_cast<lxw_col_t>(column), format) == LXW_NO_ERROR;
      }
    }
    if (row_written) {
      ++result.expected.sheet_rows;
      result.expected.last_row = row + 1;
    }
    // A merge is recorded in its last row, the row being written; its cells in the rows
    // already left were written above, and writing them again there is dropped.
    for (const cell_range* m : in_row) {
      if (m->last_row != row) continue;
      const excel_cell& first = cell_or_empty(book, m->first_row, m->first_column);
      lxw_format* format = formats.get(first);
      worksheet_merge_range(
          sheet, static_cast<lxw_row_t>(m->first_row), static_cast<lxw_col_t>(m->first_column),
          static_cast<lxw_row_t>(m->last_row), static_cast<lxw_col_t>(m->last_column),
          first.as_number ? "" : first.value.c_str(), format);
      if (first.as_number) write_cell(sheet, m->first_row, m->first_column, first, format);
    }
  }

  errno = 0;
  const lxw_error error = workbook_close(workbook);
  if (error != LXW_NO_ERROR) result.failure = close_failure(error, errno);
  return result;
}

// The caller's own descriptor of the file at path was open before the write, so it stays.
xlsx_written write_xlsx(const excel_book& book, const std::string& path,
                        const std::string& temporary_folder) {
  const std::set<int> open_before = open_descriptors();
  xlsx_written written = write_library_xlsx(book, path, temporary_folder);
  if (!written.failure.empty()) close_lost_temporary_files(open_before, temporary_folder);
  return written;
}

// Reads the written file back; empty when it is whole.
std::optional<std::string> written_file_problem(int fd, const xlsx_expectation& expected) {
  struct stat info {};
  if (fstat(fd, &info) != 0 || info.st_size <= 0) return "nothing written";
  const auto size = static_cast<size_t>(info.st_size);
  void* mapped = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
  if (mapped == MAP_FAILED) return "cannot read it back";
  auto problem = xlsx_problem({static_cast<const unsigned char*>(mapped), size}, expected);
  munmap(mapped, size);
  return problem;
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
  if (!first || !last) {
    workbook.book->current.reset();
    return;
  }
  workbook.book->current =
      cell_range{std::min(first->first, last->first), std::min(first->second, last->second),
                 std::max(first->first, last->first), std::max(first->second, last->second)};
}

void excel_wb_prop_number_format(excel_workbook& workbook, std::string_view format) {
  for_current_range(workbook, [format](excel_cell& cell) { cell.number_format = format; });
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

void excel_wb_prop_cell_value(excel_workbook& workbook, std::string_view value) {
  const std::string text(value);
  const auto number = as_number(text);
  for_current_range(workbook, [&](excel_cell& cell) {
    cell.value = text;
    cell.as_number = number.has_value() && cell.number_format != "@";
    cell.number = cell.as_number ? *number : 0;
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
  file_replacement file(path);
  if (!file.failure().empty()) return {false, file.failure()};
  // libxlsxwriter's temporary files go beside the target, so that they fail where it would.
  const xlsx_written written = write_xlsx(*workbook.book, file.write_path(), file.folder());
  if (!written.failure.empty()) return {false, written.failure};
  // libxlsxwriter reports no failed write into its temporary files: a cut one is only seen
  // in the file it made from them.
  if (written_file_problem(file.descriptor(), written.expected))
    return {false, "文件没有完整写入,原因不明"};
  std::string failure = file.commit();
  if (!failure.empty()) return {false, failure};
  return {true, {}};
}

void excel_workbook_release(excel_workbook& workbook) {
  workbook.book.reset();
  workbook.range_start.clear();
  workbook.range_end.clear();
}

void excel_app_quit(excel_application& app) {
  if (app.instance) app.instance->quit = true;
}
