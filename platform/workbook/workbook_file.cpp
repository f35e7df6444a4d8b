// The file writer: libxlsxwriter writes the book into the new version that a
// file_replacement prepares, with its own temporary files beside it; the finished file is
// read back before it may take the target's place.
#include "platform/workbook/workbook_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <xlsxwriter.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <span>
#include <string_view>
#include <tuple>
#include <vector>

#include "platform/files/file_error_reason.h"
#include "platform/files/file_replacement.h"
#include "platform/workbook/excel_book.h"
#include "platform/workbook/xlsx_check.h"

namespace {

lxw_format_alignments horizontal_of(cell_alignment alignment) {
  switch (alignment) {
    case cell_alignment::left:
      return LXW_ALIGN_LEFT;
    case cell_alignment::centre:
      return LXW_ALIGN_CENTER;
    case cell_alignment::right:
      return LXW_ALIGN_RIGHT;
    default:
      return LXW_ALIGN_NONE;
  }
}

lxw_format_alignments vertical_of(cell_alignment alignment) {
  switch (alignment) {
    case cell_alignment::top:
      return LXW_ALIGN_VERTICAL_TOP;
    case cell_alignment::centre:
      return LXW_ALIGN_VERTICAL_CENTER;
    case cell_alignment::bottom:
      return LXW_ALIGN_VERTICAL_BOTTOM;
    default:
      return LXW_ALIGN_NONE;
  }
}

// One format per combination of number format and alignment.
class format_cache {
 public:
  format_cache(lxw_workbook* workbook, const excel_book& book) : workbook_(workbook), book_(book) {}
  lxw_format* get(const excel_cell& cell) {
    if (cell.number_format == 0 && cell.horizontal == cell_alignment::none &&
        cell.vertical == cell_alignment::none)
      return nullptr;
    const auto key = std::make_tuple(cell.number_format, cell.horizontal, cell.vertical);
    auto found = formats_.find(key);
    if (found != formats_.end()) return found->second;
    lxw_format* format = workbook_add_format(workbook_);
    if (cell.number_format != 0)
      format_set_num_format(format, book_number_format(book_, cell).c_str());
    if (cell.horizontal != cell_alignment::none)
      format_set_align(format, horizontal_of(cell.horizontal));
    if (cell.vertical != cell_alignment::none) format_set_align(format, vertical_of(cell.vertical));
    formats_.emplace(key, format);
    return format;
  }

 private:
  lxw_workbook* workbook_;
  const excel_book& book_;
  std::map<std::tuple<uint32_t, cell_alignment, cell_alignment>, lxw_format*> formats_;
};

// True when the file holds the cell: a value or a format that libxlsxwriter took.
bool write_cell(lxw_worksheet* sheet, int32_t row, int32_t column, const excel_book& book,
                const excel_cell& cell, lxw_format* format) {
  const auto r = static_cast<lxw_row_t>(row);
  const auto c = static_cast<lxw_col_t>(column);
  const char* text = book_text(book, cell);
  if (cell.as_number)
    return worksheet_write_number(sheet, r, c, std::strtod(text, nullptr), format) == LXW_NO_ERROR;
  if (*text != '\0') return worksheet_write_string(sheet, r, c, text, format) == LXW_NO_ERROR;
  return format != nullptr && worksheet_write_blank(sheet, r, c, format) == LXW_NO_ERROR;
}

// Why libxlsxwriter's close failed. errno still holds the cause of a failed file or zip
// operation when the call returns.
std::string close_failure(lxw_error error, int cause) {
  if (error == LXW_ERROR_MEMORY_MALLOC_FAILED) return file_error_reason(ENOMEM);
  if (error >= LXW_ERROR_CREATING_XLSX_FILE && error <= LXW_ERROR_ZIP_CLOSE && cause != 0)
    return file_error_reason(cause);
  // The library's own text is English: the user gets its number to pass on.
  return "写入文件时出错,原因不明 (错误代码 " + std::to_string(static_cast<int>(error)) + ")";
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

// Whether a file name is one of libxlsxwriter's temporary files: "tmp." and ten letters or
// digits, as its tmpfileplus names them.
bool is_library_temporary_file_name(std::string_view name) {
  constexpr std::string_view start = "tmp.";
  constexpr size_t random_part = 10;
  return name.starts_with(start) && name.size() == start.size() + random_part &&
         std::all_of(name.begin() + start.size(), name.end(),
                     [](char ch) { return std::isalnum(static_cast<unsigned char>(ch)) != 0; });
}

// Whether a /proc/self/fd link names one of libxlsxwriter's temporary files, deleted, in
// folder: "<folder>/tmp.…".
bool names_library_temporary_file(std::string_view link, std::string_view folder) {
  constexpr std::string_view deleted = " (deleted)";
  if (!link.starts_with(folder) || !link.ends_with(deleted)) return false;
  link.remove_prefix(folder.size());
  link.remove_suffix(deleted.size());
  return link.starts_with('/') && is_library_temporary_file_name(link.substr(1));
}

// libxlsxwriter returns from a failed zip write without closing the temporary file into
// which, in constant memory mode, it wrote the worksheet's rows. That file is already
// deleted, so the descriptor alone keeps its space in the user's folder until the
// application ends, and its FILE stays open with unwritten rows in its buffer, which the C
// library writes out at exit. Each descriptor opened during the write that names one of the
// library's temporary files in the folder it was given is made a descriptor of /dev/null:
// the space is freed, and that last write goes nowhere. Closed instead, the number would be
// given to the next file the application opens, and the rows written into it. A file that
// another thread opened meanwhile is not touched, unless it has the library's name and place.
void disarm_lost_temporary_files(const std::set<int>& open_before, const std::string& folder) {
  char* resolved = realpath(folder.c_str(), nullptr);  // as the kernel shows it in the links
  if (resolved == nullptr) return;
  // The root folder's files show as "/tmp.…", with no second slash.
  const std::string real_folder = std::string_view(resolved) == "/" ? "" : resolved;
  std::free(resolved);
  const int nothing = open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (nothing < 0) return;
  for (const int fd : open_descriptors()) {
    if (open_before.count(fd) != 0 || fd == nothing) continue;
    std::string link(PATH_MAX + 32, '\0');
    const ssize_t length =
        readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), link.data(), link.size());
    if (length <= 0 || static_cast<size_t>(length) >= link.size()) continue;
    link.resize(static_cast<size_t>(length));
    struct stat info {};
    if (names_library_temporary_file(link, real_folder) && fstat(fd, &info) == 0 &&
        S_ISREG(info.st_mode) && info.st_nlink == 0)
      dup3(nothing, fd, O_CLOEXEC);
  }
  close(nothing);
}

// libxlsxwriter's workbook with its one worksheet, or why there is none.
struct library_workbook {
  lxw_workbook* workbook = nullptr;
  lxw_worksheet* sheet = nullptr;
  std::string failure;
};

// The workbook for path, with libxlsxwriter's temporary files in temporary_folder. The rows
// go out one by one in order (libxlsxwriter's constant memory mode), which halves the memory
// of a large sheet; a row once left can no longer be written.
library_workbook open_library_workbook(const std::string& path,
                                       const std::string& temporary_folder) {
  lxw_workbook_options options{};
  options.constant_memory = LXW_TRUE;
  options.tmpdir = const_cast<char*>(temporary_folder.c_str());
  lxw_workbook* workbook = workbook_new_opt(path.c_str(), &options);
  if (workbook == nullptr) return {nullptr, nullptr, file_error_reason(ENOMEM)};
  errno = 0;
  lxw_worksheet* sheet = workbook_add_worksheet(workbook, nullptr);
  if (sheet == nullptr) {
    // Its temporary file could not be made.
    const int cause = errno;
    workbook_close(workbook);
    return {nullptr, nullptr, file_error_reason(cause != 0 ? cause : ENOMEM)};
  }
  return {workbook, sheet, {}};
}

// The merged ranges that reach into each row, asked for in rising row order.
class merges_by_row {
 public:
  explicit merges_by_row(const std::vector<cell_range>& merged) {
    for (const cell_range& m : merged) {
      by_first_row_.push_back(&m);
      row_count_ = std::max(row_count_, m.last_row + 1);
    }
    std::sort(by_first_row_.begin(), by_first_row_.end(),
              [](const cell_range* a, const cell_range* b) { return a->first_row < b->first_row; });
  }
  // The rows up to the last merged one.
  int32_t row_count() const { return row_count_; }

  // In the book's order, in which libxlsxwriter is given the merges.
  const std::vector<const cell_range*>& in(int32_t row) {
    std::erase_if(in_row_, [row](const cell_range* m) { return m->last_row < row; });
    const size_t kept = in_row_.size();
    while (next_ < by_first_row_.size() && by_first_row_[next_]->first_row <= row)
      in_row_.push_back(by_first_row_[next_++]);
    if (in_row_.size() != kept) std::sort(in_row_.begin(), in_row_.end());
    return in_row_;
  }

 private:
  std::vector<const cell_range*> by_first_row_;
  size_t next_ = 0;
  std::vector<const cell_range*> in_row_;
  int32_t row_count_ = 0;
};

// Hands one row to libxlsxwriter: its cells, and in a merged range the first cell as itself
// and the others as blanks in its format. True when the file holds the row, that is when one
// of its cells was written.
bool write_row(lxw_worksheet* sheet, const excel_book& book, int32_t row,
               const std::vector<const cell_range*>& in_row, format_cache& formats) {
  int32_t columns = row < std::ssize(book.rows) ? static_cast<int32_t>(book.rows[row].size()) : 0;
  for (const cell_range* m : in_row) columns = std::max(columns, m->last_column + 1);
  bool written = false;
  for (int32_t column = 0; column < columns; ++column) {
    const cell_range* merge = nullptr;
    for (const cell_range* m : in_row)
      if (m->first_column <= column && column <= m->last_column) merge = m;
    if (merge == nullptr || (merge->first_row == row && merge->first_column == column)) {
      const excel_cell& cell = book_cell_or_empty(book, row, column);
      written |= write_cell(sheet, row, column, book, cell, formats.get(cell));
      continue;
    }
    lxw_format* format =
        formats.get(book_cell_or_empty(book, merge->first_row, merge->first_column));
    if (format != nullptr)
      written |= worksheet_write_blank(sheet, static_cast<lxw_row_t>(row),
                                       static_cast<lxw_col_t>(column), format) == LXW_NO_ERROR;
  }
  return written;
}

// A merge is recorded in its last row, the row being written; its cells in the rows already
// left were written with them, and writing them again there is dropped.
void record_merges_ending_in(lxw_worksheet* sheet, const excel_book& book, int32_t row,
                             const std::vector<const cell_range*>& in_row, format_cache& formats) {
  for (const cell_range* m : in_row) {
    if (m->last_row != row) continue;
    const excel_cell& first = book_cell_or_empty(book, m->first_row, m->first_column);
    lxw_format* format = formats.get(first);
    worksheet_merge_range(
        sheet, static_cast<lxw_row_t>(m->first_row), static_cast<lxw_col_t>(m->first_column),
        static_cast<lxw_row_t>(m->last_row), static_cast<lxw_col_t>(m->last_column),
        first.as_number ? "" : book_text(book, first), format);
    if (first.as_number) write_cell(sheet, m->first_row, m->first_column, book, first, format);
  }
}

// Closing writes the file; why it failed, or empty.
std::string close_library_workbook(lxw_workbook* workbook) {
  errno = 0;
  const lxw_error error = workbook_close(workbook);
  return error == LXW_NO_ERROR ? std::string() : close_failure(error, errno);
}

// Writes the book as an .xlsx file at path, with libxlsxwriter's temporary files in
// temporary_folder, and says what its worksheet must then hold.
xlsx_written write_library_xlsx(const excel_book& book, const std::string& path,
                                const std::string& temporary_folder) {
  const library_workbook library = open_library_workbook(path, temporary_folder);
  if (!library.failure.empty()) return {library.failure, {}};
  format_cache formats(library.workbook, book);
  merges_by_row merges(book.merged);
  xlsx_written result;
  const int32_t row_count = std::max(static_cast<int32_t>(book.rows.size()), merges.row_count());
  for (int32_t row = 0; row < row_count; ++row) {
    const auto& in_row = merges.in(row);
    if (write_row(library.sheet, book, row, in_row, formats)) {
      ++result.expected.sheet_rows;
      result.expected.last_row = row + 1;
    }
    record_merges_ending_in(library.sheet, book, row, in_row, formats);
  }
  result.failure = close_library_workbook(library.workbook);
  return result;
}

// The caller's own descriptor of the file at path was open before the write, so it stays.
// One write at a time in the process: the clean-up after a failed one takes every library
// file opened meanwhile in the folder for its own, and another export's live file there
// must not be among them.
xlsx_written write_xlsx(const excel_book& book, const std::string& path,
                        const std::string& temporary_folder) {
  static std::mutex writing;
  const std::lock_guard<std::mutex> one_at_a_time(writing);
  const std::set<int> open_before = open_descriptors();
  xlsx_written written = write_library_xlsx(book, path, temporary_folder);
  if (!written.failure.empty()) disarm_lost_temporary_files(open_before, temporary_folder);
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

excel_save_result write_workbook_file(const excel_book& book, std::string_view path) {
  file_replacement file(path, is_library_temporary_file_name);
  if (!file.failure().empty()) return {false, file.failure()};
  // libxlsxwriter's temporary files go beside the target, so that they fail where it would.
  const xlsx_written written = write_xlsx(book, file.write_path(), file.folder());
  if (!written.failure.empty()) return {false, written.failure};
  // libxlsxwriter reports no failed write into its temporary files: a cut one is only seen
  // in the file it made from them.
  if (written_file_problem(file.descriptor(), written.expected))
    return {false, "文件没有完整写入,原因不明"};
  std::string failure = file.commit();
  if (!failure.empty()) return {false, failure};
  return {true, {}};
}
