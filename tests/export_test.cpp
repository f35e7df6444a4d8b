// The export command on sheets laid out by sheet_layout, the file dialog driven as a user
// does, each workbook read back with openpyxl.
#include "sheet_window/export_command.h"

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <set>
#include <thread>

#include "commands/platform_commands.h"
#include "modal_driver.h"
#include "platform/controls.h"
#include "platform/excel.h"
#include "platform/file_dialog.h"
#include "platform/grid.h"
#include "platform/message_box.h"
#include "platform/temporary_file.h"
#include "sheet_window/application_entry.h"
#include "sheet_window/main_window.h"
#include "sheet_window/sheet_layout.h"
#include "workbook_reader.h"

namespace fs = std::filesystem;

namespace {

const std::string completed = "试卷导出完成...";
const std::string failed = "试卷导出失败:";
const std::string title = "小学数学题题库";
const char* const headers[] = {"序号", "题目", "答案"};

std::string file_bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string reference(int32_t row, int32_t column) {  // 1-based, upper case as readers show it
  std::string ref(1, static_cast<char>('A' + column - 1));
  ref += std::to_string(row);
  return ref;
}

// What the dialog showed when it opened.
struct dialog_seen {
  bool opened = false;
  bool save_mode = false;
  bool asks_before_overwrite = true;
  QStringList filters;
  QString start;  // the file it started with
};

// Answers the next file dialog: types name (when given) into its file name box and accepts,
// or cancels when name is nullopt.
void answer_file_dialog(std::optional<std::string> name, dialog_seen& seen) {
  when_modal_opens([name, &seen](QWidget* modal) {
    auto* box = qobject_cast<QFileDialog*>(modal);
    if (box == nullptr) {
      ADD_FAILURE() << "not a file dialog";
      modal->close();
      return;
    }
    seen.opened = true;
    seen.save_mode = box->acceptMode() == QFileDialog::AcceptSave;
    seen.asks_before_overwrite = !box->testOption(QFileDialog::DontConfirmOverwrite);
    seen.filters = box->nameFilters();
    const QStringList selected = box->selectedFiles();
    seen.start = selected.isEmpty() ? QString() : selected.first();
    if (!name) {
      box->reject();
      return;
    }
    auto* edit = box->findChild<QLineEdit*>("fileNameEdit");
    if (edit == nullptr) {
      ADD_FAILURE() << "no file name box";
      box->reject();
      return;
    }
    if (!name->empty()) edit->setText(QString::fromStdString(*name));
    static_cast<QDialog*>(box)->accept();  // as the Save button does
  });
}

class ExportCommand : public testing::Test {
 protected:
  void SetUp() override {
    std::string name = (fs::temp_directory_path() / "export_test-XXXXXX").string();
    folder = mkdtemp(name.data());
    set_modal_box_hook([this](const modal_box& box) { messages.push_back(box.text); });
  }
  void TearDown() override {
    set_modal_box_hook(nullptr);
    fs::remove_all(folder);
  }

  // Exports sheet through the dialog answered with name; the dialog and the two Excel
  // controls are the fixture's, kept from one export to the next.
  dialog_seen export_as(const grid& sheet, std::optional<std::string> name) {
    dialog_seen seen;
    answer_file_dialog(std::move(name), seen);
    export_sheet(dialog, sheet, app, workbook);
    EXPECT_TRUE(seen.opened);
    EXPECT_FALSE(workbook.book) << "the workbook control holds nothing after an export";
    return seen;
  }

  std::string path_of(const std::string& file) const { return (folder / file).string(); }
  std::set<std::string> files() const {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.insert(e.path().filename());
    return names;
  }

  fs::path folder;
  std::vector<std::string> messages;
  file_dialog dialog;
  excel_application app;
  excel_workbook workbook;
};

// Every grid cell has its worksheet cell: text format, centred both ways; cells covered by
// a merge show through its first cell.
void expect_every_cell_text_and_centred(const read_workbook& read, int32_t rows,
                                        const std::set<int32_t>& merged_rows) {
  for (int32_t r = 1; r <= rows; ++r) {
    for (int32_t c = 1; c <= 9; ++c) {
      if (c > 1 && merged_rows.count(r)) continue;
      const std::string ref = reference(r, c);
      SCOPED_TRACE(ref);
      auto found = read.cells.find(ref);
      ASSERT_NE(found, read.cells.end());
      const read_cell& cell = found->second;
      EXPECT_EQ(cell.number_format, "@");
      EXPECT_EQ(cell.horizontal, "center");
      EXPECT_EQ(cell.vertical, "center");
      EXPECT_TRUE(cell.value == "null" || cell.type == "s") << cell.value;
      // Nothing of the grid's look is carried over.
      EXPECT_EQ(cell.bold, "False");
      EXPECT_EQ(cell.fill, "None");
      EXPECT_EQ(cell.size, "11.0");
      EXPECT_EQ(cell.colour, "theme");  // the workbook's default text colour
    }
  }
}

}  // namespace

// The start-up sheet, exported with the button of the real window.
TEST_F(ExportCommand, startup_sheet_through_the_button) {
  const started_application made;
  main_window& window = made->window;
  const std::string path = path_of("startup.xlsx");
  dialog_seen seen;
  answer_file_dialog(path, seen);
  QTest::mouseClick(window.按钮_导出试卷.widget, Qt::LeftButton);
  ASSERT_TRUE(seen.opened);
  EXPECT_TRUE(seen.save_mode);
  EXPECT_FALSE(seen.asks_before_overwrite);
  EXPECT_EQ(seen.filters, QStringList{QStringLiteral("EXCEL文件 (*.xlsx)")});
  EXPECT_EQ(messages, std::vector<std::string>{completed});
  EXPECT_EQ(common_dialog_prop_file_name(window.通用对话框_试卷导入导出), path);
  EXPECT_FALSE(window.Excel工作簿_试卷导入导出.book);

  const read_workbook read = read_back(path);
  ASSERT_TRUE(read.ok) << (read.sheets.empty() ? "" : read.sheets.back());
  EXPECT_EQ(read.sheets, std::vector<std::string>{"Sheet1"});
  EXPECT_EQ(read.max_row, 32);
  EXPECT_EQ(read.max_column, 9);
  EXPECT_EQ(read.merged, std::vector<std::string>{"A1:I1"});
  EXPECT_TRUE(read.widths.empty());
  EXPECT_TRUE(read.heights.empty());
  expect_every_cell_text_and_centred(read, 32, {1});

  struct row {
    std::string ref, value;
  };
  std::vector<row> rows = {{"A1", quoted(title)}, {"A3", quoted("1")},   {"D3", quoted("2")},
                           {"G3", quoted("3")},   {"G32", quoted("90")}, {"B3", "null"},
                           {"C3", "null"},        {"H32", "null"},       {"I32", "null"}};
  for (int32_t c = 1; c <= 9; ++c) rows.push_back({reference(2, c), quoted(headers[(c - 1) % 3])});
  for (const row& r : rows) {
    SCOPED_TRACE(r.ref);
    EXPECT_EQ(read.cells.at(r.ref).value, r.value);
  }
}

TEST_F(ExportCommand, a_sheet_of_300_questions_merges_only_the_first_three_titles) {
  grid sheet;
  sheet_layout(sheet, 300);
  ASSERT_EQ(grid_prop_row_count(sheet), 128);
  const std::string path = path_of("300.xlsx");
  export_as(sheet, path);
  EXPECT_EQ(messages, std::vector<std::string>{completed});

  const read_workbook read = read_back(path);
  ASSERT_TRUE(read.ok);
  EXPECT_EQ(read.max_row, 128);
  EXPECT_EQ(read.merged, (std::vector<std::string>{"A1:I1", "A33:I33", "A65:I65"}));
  expect_every_cell_text_and_centred(read, 128, {1, 33, 65});
  const std::pair<std::string, std::string> rows[] = {
      {"A33", quoted(title)}, {"A65", quoted(title)},  {"A97", quoted(title)},
      {"B97", "null"},        {"I97", "null"},         {"A98", quoted("序号")},
      {"A99", quoted("271")}, {"A108", quoted("298")}, {"G108", quoted("300")},
      {"B108", "null"},       {"A109", "null"},        {"I128", "null"},
  };
  for (const auto& [ref, value] : rows) {
    SCOPED_TRACE(ref);
    EXPECT_EQ(read.cells.at(ref).value, value);
  }
}

// Answers as the answers command writes them (numbers in blue), a graded cell in red and
// text typed by a pupil: all of it goes out as the texts the grid shows, and nothing of the
// look.
TEST_F(ExportCommand, answers_export_as_the_texts_shown) {
  grid sheet;
  sheet_layout(sheet, 90);
  struct row {
    int32_t grid_row, grid_column;
    std::string question;
    std::optional<double> number;  // written as a number, else as the typed text
    std::string typed, expected;
  };
  const row rows[] = {
      {2, 1, "3+4=", 7.0, "", "7"},
      {2, 4, "1÷3=", std::nullopt, cmd_to_text(1.0f / 3), "0.333333"},
      {2, 7, "1000×1000=", std::nullopt, cmd_to_text(1e6f), "1e+06"},
      {3, 1, "5-7=", -2.0, "", "-2"},
      {3, 4, "2×3=", std::nullopt, "007", "007"},
      {3, 7, "8÷2=", std::nullopt, "四", "四"},
  };
  for (const row& r : rows) {
    grid_set_cell_content(sheet, r.grid_row, r.grid_column, grid_text_cell, r.question);
    if (r.number)
      grid_set_cell_content(sheet, r.grid_row, r.grid_column + 1, grid_text_cell, *r.number);
    else
      grid_set_cell_content(sheet, r.grid_row, r.grid_column + 1, grid_text_cell, r.typed);
  }
  grid_set_range_text_colour(sheet, {2, 0, 31, 8}, 0x00FF0000);
  grid_set_range_back_colour(sheet, {3, 2, 3, 2}, 0x000000FF);
  grid_set_range_font_size(sheet, {2, 0, 31, 8}, 26);
  grid_set_range_font_style(sheet, {2, 0, 31, 8}, grid_font_bold);
  grid_set_row_height(sheet, 5, 80);
  const std::string path = path_of("answers.xlsx");
  export_as(sheet, path);

  const read_workbook read = read_back(path);
  ASSERT_TRUE(read.ok);
  expect_every_cell_text_and_centred(read, 32, {1});
  EXPECT_TRUE(read.widths.empty());
  EXPECT_TRUE(read.heights.empty());
  for (const row& r : rows) {
    SCOPED_TRACE(r.question);
    const read_cell& question = read.cells.at(reference(r.grid_row + 1, r.grid_column + 1));
    EXPECT_EQ(question.value, quoted(r.question));
    const read_cell& answer = read.cells.at(reference(r.grid_row + 1, r.grid_column + 2));
    EXPECT_EQ(answer.type, "s");
    EXPECT_EQ(answer.value, quoted(r.expected));
  }
}

TEST_F(ExportCommand, cancel_writes_nothing_and_shows_nothing) {
  grid sheet;
  sheet_layout(sheet, 90);
  export_as(sheet, std::nullopt);
  EXPECT_TRUE(messages.empty());
  EXPECT_TRUE(files().empty());
  EXPECT_FALSE(app.instance) << "no Excel is started";
  EXPECT_EQ(common_dialog_prop_file_name(dialog), "");
}

TEST_F(ExportCommand, the_next_export_starts_with_the_path_chosen_last) {
  grid sheet;
  sheet_layout(sheet, 90);
  const std::string first = path_of("first.xlsx");
  const dialog_seen opened_first = export_as(sheet, first);
  EXPECT_TRUE(opened_first.start.isEmpty() || !opened_first.start.endsWith(".xlsx"));

  grid_set_cell_content(sheet, 2, 1, grid_text_cell, std::string("1+1="));
  const dialog_seen opened_second = export_as(sheet, "");  // accepted as it opened
  EXPECT_EQ(opened_second.start.toStdString(), first);
  EXPECT_EQ(messages, (std::vector<std::string>{completed, completed}));
  EXPECT_EQ(files(), std::set<std::string>{"first.xlsx"});
  const read_workbook read = read_back(first);
  ASSERT_TRUE(read.ok);
  EXPECT_EQ(read.cells.at("B3").value, quoted("1+1="));
}

TEST_F(ExportCommand, a_name_typed_without_extension_gets_xlsx) {
  grid sheet;
  sheet_layout(sheet, 90);
  export_as(sheet, path_of("试卷"));
  EXPECT_EQ(messages, std::vector<std::string>{completed});
  EXPECT_EQ(files(), std::set<std::string>{"试卷.xlsx"});
  EXPECT_EQ(common_dialog_prop_file_name(dialog), path_of("试卷.xlsx"));
  EXPECT_TRUE(read_back(path_of("试卷.xlsx")).ok);
}

TEST_F(ExportCommand, an_unwritable_target_shows_the_failure_and_writes_nothing) {
  const fs::path kept = folder / "kept.txt";
  std::ofstream(kept, std::ios::binary) << "kept as it was";
  grid sheet;
  sheet_layout(sheet, 90);
  const std::pair<const char*, std::string> rows[] = {
      {"missing folder", path_of("no_such_folder/a.xlsx")},
      {"a file where a folder should be", (kept / "a.xlsx").string()},
  };
  for (const auto& [name, path] : rows) {
    SCOPED_TRACE(name);
    messages.clear();
    export_as(sheet, path);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].rfind(failed, 0), 0u) << messages[0];
    EXPECT_GT(messages[0].size(), failed.size()) << "a reason follows";
    EXPECT_EQ(files(), std::set<std::string>{"kept.txt"});
    EXPECT_EQ(file_bytes(kept), "kept as it was");
  }
}

namespace {

// The largest sheet the generate command lays out, every question and answer cell filled.
const grid& sheet_of_100000_questions() {
  static const grid sheet = [] {
    grid g;
    sheet_layout(g, 100000);
    for (int32_t row = 0; row < grid_prop_row_count(g); ++row) {
      if (row % 32 < 2) continue;
      for (int32_t column = 1; column < 9; column += 3) {
        grid_set_cell_content(g, row, column, grid_text_cell,
                              cmd_to_text(row) + "+" + cmd_to_text(column) + "=");
        grid_set_cell_content(g, row, column + 1, grid_text_cell,
                              static_cast<double>(row + column));
      }
    }
    return g;
  }();
  return sheet;
}

// What a child process said and how it ended.
struct child_report {
  int status = 0;  // as waitpid gives it
  std::string said;
};

// Runs body in a child process, so that its limits, mounts and user stay there; what it
// returns comes back through a pipe. after_start runs in the parent meanwhile and may kill
// the child.
child_report in_child(const std::function<std::string()>& body,
                      const std::function<void(pid_t)>& after_start = {}) {
  child_report report;
  int ends[2];
  if (pipe(ends) != 0) return report;
  const pid_t child = fork();
  if (child == 0) {
    close(ends[0]);
    const std::string said = body();
    for (size_t at = 0; at < said.size();) {
      const ssize_t n = write(ends[1], said.data() + at, said.size() - at);
      if (n <= 0) break;
      at += static_cast<size_t>(n);
    }
    _exit(0);
  }
  close(ends[1]);
  if (after_start) after_start(child);
  char buffer[4096];
  ssize_t n = 0;
  while ((n = read(ends[0], buffer, sizeof buffer)) > 0) report.said.append(buffer, n);
  close(ends[0]);
  waitpid(child, &report.status, 0);
  return report;
}

// A file system of the given size at folder, seen by this process alone: a private mount
// namespace, so root only. Empty when made, else why not.
std::string mount_small_file_system(const fs::path& folder, const std::string& size) {
  if (geteuid() != 0) return "a private mount needs root";
  if (unshare(CLONE_NEWNS) != 0) return std::string("unshare: ") + std::strerror(errno);
  if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
    return std::string("private mounts: ") + std::strerror(errno);
  std::error_code ignored;
  fs::create_directories(folder, ignored);
  if (mount("tmpfs", folder.c_str(), "tmpfs", 0, ("size=" + size).c_str()) != 0)
    return std::string("tmpfs: ") + std::strerror(errno);
  return {};
}

const std::string skip_mark = "skip: ";

}  // namespace

// Tests that mount file systems of their own or act as other users: root only.
class ExportCommandAsRoot : public ExportCommand {};

namespace {

// A good workbook of the start-up sheet at path, written without the dialog, so that the
// dialog does not start with its name; its bytes.
std::string old_workbook(const std::string& path) {
  grid sheet;
  sheet_layout(sheet, 90);
  excel_application app;
  excel_workbook workbook;
  copy_sheet_to_workbook(sheet, app, workbook);
  EXPECT_TRUE(excel_sheet_save_as(workbook, path).written);
  excel_workbook_release(workbook);
  return file_bytes(path);
}

// The names in a folder, the target marked as holding the old bytes or others.
std::string contents(const fs::path& folder, const std::string& target, const std::string& old) {
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) {
    std::string name = e.path().filename();
    if (name == target) name += file_bytes(e.path()) == old ? " (old)" : " (new)";
    names.insert(name);
  }
  std::string listed;
  for (const auto& name : names) listed += (listed.empty() ? "" : ", ") + name;
  return listed;
}

std::string joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& line : lines) text += line + "\n";
  return text;
}

}  // namespace

// libxlsxwriter does not notice a cut temporary file and zips what it holds: the finished
// file is checked before it may replace the old one.
TEST_F(ExportCommand, a_file_size_limit_fails_and_keeps_the_old_file) {
  const grid& big = sheet_of_100000_questions();
  const std::string path = path_of("sheet.xlsx");
  const std::string old = old_workbook(path);

  const child_report report = in_child([&] {
    signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{1000 * 1024, 1000 * 1024};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return skip_mark + "setrlimit";
    export_as(big, path);
    return joined(messages);
  });
  ASSERT_TRUE(WIFEXITED(report.status));
  EXPECT_EQ(report.said.rfind(failed, 0), 0u) << report.said;
  EXPECT_GT(report.said.size(), failed.size() + 1) << "a reason follows";
  EXPECT_EQ(contents(folder, "sheet.xlsx", old), "sheet.xlsx (old)");
}

TEST_F(ExportCommandAsRoot, a_full_disk_fails_with_its_reason_and_keeps_the_old_file) {
  const grid& big = sheet_of_100000_questions();
  const std::string old = old_workbook(path_of("old.xlsx"));
  fs::remove(path_of("old.xlsx"));

  const fs::path full = folder / "full";
  const child_report report = in_child([&] {
    const std::string not_made = mount_small_file_system(full, "512k");
    if (!not_made.empty()) return skip_mark + not_made;
    std::ofstream(full / "sheet.xlsx", std::ios::binary) << old;
    export_as(big, (full / "sheet.xlsx").string());
    return joined(messages) + contents(full, "sheet.xlsx", old);
  });
  ASSERT_TRUE(WIFEXITED(report.status));
  if (report.said.rfind(skip_mark, 0) == 0) GTEST_SKIP() << report.said;
  EXPECT_EQ(report.said, failed + "磁盘空间不足\nsheet.xlsx (old)");
}

// libxlsxwriter leaves the temporary file of a part it failed to zip open: a failed export
// must not keep a file open, nor the space of a deleted file in the user's folder.
TEST_F(ExportCommandAsRoot, a_failed_export_keeps_no_file_open_nor_its_space) {
  const grid& big = sheet_of_100000_questions();
  const fs::path full = folder / "full";
  const child_report report = in_child([&] {
    const std::string not_made = mount_small_file_system(full, "4m");
    if (!not_made.empty()) return skip_mark + not_made;
    // What the library left open stays as a descriptor of /dev/null, which holds nothing.
    const auto open_files = [] {
      return std::count_if(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator{},
                           [](const fs::directory_entry& e) {
                             std::error_code gone;
                             return fs::read_symlink(e.path(), gone) != "/dev/null";
                           });
    };
    const auto free_blocks = [&] {
      struct statvfs info {};
      return statvfs(full.c_str(), &info) == 0 ? info.f_bfree : 0;
    };
    // The first dialog opens files of its own for good: a small export opens it first.
    grid small;
    sheet_layout(small, 90);
    export_as(small, (full / "small.xlsx").string());
    fs::remove(full / "small.xlsx");
    const auto files_before = open_files();
    const auto free_before = free_blocks();
    std::string said;
    for (int attempt = 1; attempt <= 3; ++attempt) {
      messages.clear();
      export_as(big, (full / "sheet.xlsx").string());
      said += "attempt " + std::to_string(attempt) + ": " + joined(messages);
      said += "  open files " + std::to_string(open_files() - files_before) +
              " more, free blocks " +
              std::to_string(static_cast<long long>(free_blocks()) -
                             static_cast<long long>(free_before)) +
              " more\n";
    }
    return said;
  });
  ASSERT_TRUE(WIFEXITED(report.status));
  if (report.said.rfind(skip_mark, 0) == 0) GTEST_SKIP() << report.said;
  std::string expected;
  for (int attempt = 1; attempt <= 3; ++attempt)
    expected += "attempt " + std::to_string(attempt) + ": " + failed +
                "磁盘空间不足\n  open files 0 more, free blocks 0 more\n";
  EXPECT_EQ(report.said, expected);
}

// The library's own temporary files go beside the workbook, not into the system's
// temporary folder.
TEST_F(ExportCommandAsRoot, a_full_temporary_folder_does_not_spoil_the_workbook) {
  grid sheet;
  sheet_layout(sheet, 300);
  grid_set_cell_content(sheet, 127, 8, grid_text_cell, std::string("last"));
  const fs::path temporary = folder / "tmp";
  fs::create_directory(temporary);
  const std::string path = path_of("sheet.xlsx");
  const child_report report = in_child([&] {
    const std::string not_made = mount_small_file_system(temporary, "32k");
    if (!not_made.empty()) return skip_mark + not_made;
    setenv("TMPDIR", temporary.c_str(), 1);
    export_as(sheet, path);
    return joined(messages);
  });
  ASSERT_TRUE(WIFEXITED(report.status));
  if (report.said.rfind(skip_mark, 0) == 0) GTEST_SKIP() << report.said;
  EXPECT_EQ(report.said, completed + "\n");
  const read_workbook read = read_back(path);
  ASSERT_TRUE(read.ok) << (read.sheets.empty() ? "" : read.sheets.back());
  EXPECT_EQ(read.max_row, 128);
  expect_every_cell_text_and_centred(read, 128, {1, 33, 65});
  EXPECT_EQ(read.cells.at("I128").value, quoted("last"));
}

// Killed at any moment, the export leaves the old file as it was or the whole new one,
// and nothing else.
TEST_F(ExportCommand, a_killed_export_leaves_the_old_file_or_the_new_one) {
  const grid& big = sheet_of_100000_questions();
  const std::string path = path_of("sheet.xlsx");
  const std::string old = old_workbook(path);

  const auto run = [&](std::optional<std::chrono::microseconds> kill_after) {
    return in_child(
        [&] {
          export_as(big, path);
          return joined(messages);
        },
        [&](pid_t child) {
          if (!kill_after) return;
          std::this_thread::sleep_for(*kill_after);
          kill(child, SIGKILL);
        });
  };
  // Untouched, the whole export takes this long; the kills fall across it.
  const auto start = std::chrono::steady_clock::now();
  const child_report whole = run(std::nullopt);
  const auto took = std::chrono::duration_cast<std::chrono::microseconds>(
      std::chrono::steady_clock::now() - start);
  ASSERT_TRUE(WIFEXITED(whole.status));
  ASSERT_EQ(whole.said, completed + "\n");

  for (const double share : {1.0, 0.2, 0.4, 0.6, 0.7, 0.8, 0.85, 0.9, 0.95, 0.98}) {
    SCOPED_TRACE(share);
    if (share < 1.0) {
      std::ofstream(path, std::ios::binary | std::ios::trunc) << old;
      run(std::chrono::microseconds(
          static_cast<int64_t>(static_cast<double>(took.count()) * share)));
    }
    const std::string now = contents(folder, "sheet.xlsx", old);
    if (now == "sheet.xlsx (old)") continue;
    ASSERT_EQ(now, "sheet.xlsx (new)");
    const read_workbook read = read_back(path, true);
    ASSERT_TRUE(read.ok) << (read.sheets.empty() ? "" : read.sheets.back());
    EXPECT_EQ(read.rows, grid_prop_row_count(big));
  }
}

// The workbook goes into the file that the link names, and the link stays a link.
TEST_F(ExportCommand, a_link_as_target_writes_the_file_it_names) {
  fs::create_directory(folder / "sub");
  grid sheet;
  sheet_layout(sheet, 90);
  grid_set_cell_content(sheet, 2, 1, grid_text_cell, std::string("1+1="));
  struct row {
    const char* name;
    std::vector<std::pair<std::string, std::string>> links;  // link, what it holds
    std::string real;
  };
  const row rows[] = {
      {"relative link", {{"link.xlsx", "real.xlsx"}}, "real.xlsx"},
      {"absolute link into another folder",
       {{"link.xlsx", (folder / "sub" / "real.xlsx").string()}},
       "sub/real.xlsx"},
      {"chain of links",
       {{"link.xlsx", "middle.xlsx"}, {"middle.xlsx", "sub/real.xlsx"}},
       "sub/real.xlsx"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    std::ofstream(folder / r.real, std::ios::binary) << "an older file";
    for (const auto& [link, held] : r.links) fs::create_symlink(held, folder / link);
    messages.clear();
    export_as(sheet, path_of("link.xlsx"));
    EXPECT_EQ(messages, std::vector<std::string>{completed});
    for (const auto& [link, held] : r.links) {
      EXPECT_TRUE(fs::is_symlink(folder / link)) << link;
      EXPECT_EQ(fs::read_symlink(folder / link), held);
    }
    const read_workbook read = read_back((folder / r.real).string());
    ASSERT_TRUE(read.ok);
    EXPECT_EQ(read.cells.at("B3").value, quoted("1+1="));
    std::set<std::string> expected{"sub"};
    for (const auto& link : r.links) expected.insert(link.first);
    if (r.real.find('/') == std::string::npos) expected.insert(r.real);
    EXPECT_EQ(files(), expected);
    EXPECT_EQ(fs::is_empty(folder / "sub"), r.real.find('/') == std::string::npos);
    for (const auto& e : fs::directory_iterator(folder))
      if (e.path().filename() != "sub") fs::remove(e.path());
    fs::remove_all(folder / "sub");
    fs::create_directory(folder / "sub");
  }
}

// Saving over a file the user may not write is refused, though the folder would allow the
// rename. Root may write any file, so then the export runs as the unprivileged user "nobody".
TEST_F(ExportCommand, a_read_only_target_is_not_replaced) {
  grid sheet;
  sheet_layout(sheet, 90);
  const fs::path target = folder / "sheet.xlsx";
  std::ofstream(target, std::ios::binary) << "an older file";
  fs::permissions(target, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  fs::permissions(folder, fs::perms::all);
  const child_report report = in_child([&] {
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
      return skip_mark + "cannot become an unprivileged user";
    export_as(sheet, target.string());
    return joined(messages);
  });
  ASSERT_TRUE(WIFEXITED(report.status));
  if (report.said.rfind(skip_mark, 0) == 0) GTEST_SKIP() << report.said;
  EXPECT_EQ(report.said, failed + "没有写入该文件的权限\n");
  EXPECT_EQ(contents(folder, "sheet.xlsx", "an older file"), "sheet.xlsx (old)");
}

namespace {

const std::string not_a_file = "该路径不是一个文件";

// A workbook of the start-up sheet with a question that tells it from an older one.
grid marked_sheet() {
  grid sheet;
  sheet_layout(sheet, 90);
  grid_set_cell_content(sheet, 2, 1, grid_text_cell, std::string("1+1="));
  return sheet;
}

bool holds_marked_sheet(const fs::path& path) {
  const read_workbook read = read_back(path.string());
  return read.ok && read.cells.count("B3") != 0 && read.cells.at("B3").value == quoted("1+1=");
}

}  // namespace

// A FIFO or a socket is no file to save into: it stays as it was, and the FIFO is never
// opened, which would block until a reader came.
TEST_F(ExportCommand, a_target_that_is_not_a_file_is_left_alone) {
  const grid sheet = marked_sheet();
  struct row {
    const char* name;
    std::function<void(const fs::path&)> make;
    fs::file_type type;
  };
  const row rows[] = {
      {"FIFO", [](const fs::path& p) { ASSERT_EQ(mkfifo(p.c_str(), 0666), 0); },
       fs::file_type::fifo},
      {"socket",
       [](const fs::path& p) {
         const int s = socket(AF_UNIX, SOCK_STREAM, 0);
         sockaddr_un address{};
         address.sun_family = AF_UNIX;
         ASSERT_LT(p.string().size(), sizeof address.sun_path);
         std::strcpy(address.sun_path, p.c_str());
         ASSERT_EQ(bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
         close(s);
       },
       fs::file_type::socket},
      {"link to a FIFO",
       [](const fs::path& p) {
         ASSERT_EQ(mkfifo((p.parent_path() / "fifo").c_str(), 0666), 0);
         fs::create_symlink("fifo", p);
       },
       fs::file_type::fifo},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    const fs::path target = folder / "target.xlsx";
    r.make(target);
    const std::set<std::string> before = files();
    messages.clear();
    export_as(sheet, target.string());
    EXPECT_EQ(messages, std::vector<std::string>{failed + not_a_file});
    EXPECT_EQ(fs::status(target).type(), r.type);
    EXPECT_EQ(files(), before);
    for (const auto& e : fs::directory_iterator(folder)) fs::remove(e.path());
  }
}

// Both names of a hard-linked file show the new workbook: it is still one file.
TEST_F(ExportCommand, a_hard_linked_target_changes_under_both_names) {
  const fs::path first = folder / "h1.xlsx", second = folder / "h2.xlsx";
  std::ofstream(first, std::ios::binary) << "an older file";
  fs::create_hard_link(first, second);
  export_as(marked_sheet(), first.string());
  EXPECT_EQ(messages, std::vector<std::string>{completed});
  EXPECT_TRUE(holds_marked_sheet(first));
  EXPECT_TRUE(holds_marked_sheet(second));
  EXPECT_TRUE(fs::equivalent(first, second));
  EXPECT_EQ(fs::hard_link_count(first), 2u);
  EXPECT_EQ(files(), (std::set<std::string>{"h1.xlsx", "h2.xlsx"}));
}

// A device node stays the node it was: as root, exporting onto /dev/null must not replace it.
TEST_F(ExportCommandAsRoot, a_device_node_is_left_alone) {
  if (geteuid() != 0) GTEST_SKIP() << "making a device node needs root";
  const fs::path node = folder / "null.xlsx";
  ASSERT_EQ(mknod(node.c_str(), S_IFCHR | 0666, makedev(1, 3)), 0) << std::strerror(errno);
  export_as(marked_sheet(), node.string());
  EXPECT_EQ(messages, std::vector<std::string>{failed + not_a_file});
  EXPECT_EQ(fs::status(node).type(), fs::file_type::character);
  EXPECT_EQ(files(), std::set<std::string>{"null.xlsx"});
}

// A file in a shared folder stays its owner's: owner, group and mode are kept, whether the
// exporter may give them to a new file (root) or not (a member of the group, or anyone in a
// sticky folder, who may write the file but not replace its name).
TEST_F(ExportCommandAsRoot, another_users_file_keeps_its_owner_group_and_mode) {
  if (geteuid() != 0) GTEST_SKIP() << "files of other users and other exporters need root";
  const passwd* daemon_user = getpwnam("daemon");
  const passwd* nobody_user = getpwnam("nobody");
  const group* staff_group = getgrnam("staff");
  if (daemon_user == nullptr || nobody_user == nullptr || staff_group == nullptr)
    GTEST_SKIP() << "needs the users daemon and nobody and the group staff";
  const uid_t daemon_uid = daemon_user->pw_uid, nobody_uid = nobody_user->pw_uid;
  const gid_t staff = staff_group->gr_gid, nobody_gid = nobody_user->pw_gid;
  const grid sheet = marked_sheet();
  struct row {
    const char* name;
    mode_t folder_mode, file_mode;
    bool as_root, in_staff;
  };
  const row rows[] = {
      {"as root", 0775, 0664, true, false},
      {"as a member of the group", 02775, 0664, false, true},
      {"in a sticky folder", 01777, 0666, false, false},
  };
  ASSERT_EQ(chmod(folder.c_str(), 0755), 0);
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    const fs::path shared = folder / "shared";
    fs::create_directory(shared);
    ASSERT_EQ(chown(shared.c_str(), 0, staff), 0);
    ASSERT_EQ(chmod(shared.c_str(), r.folder_mode), 0);
    const fs::path target = shared / "class.xlsx";
    std::ofstream(target, std::ios::binary) << "an older file";
    ASSERT_EQ(chown(target.c_str(), daemon_uid, staff), 0);
    ASSERT_EQ(chmod(target.c_str(), r.file_mode), 0);
    const child_report report = in_child([&] {
      if (!r.as_root) {
        const std::vector<gid_t> groups =
            r.in_staff ? std::vector<gid_t>{staff} : std::vector<gid_t>{};
        if (setgroups(groups.size(), groups.data()) != 0 || setgid(nobody_gid) != 0 ||
            setuid(nobody_uid) != 0)
          return skip_mark + "cannot become nobody";
      }
      export_as(sheet, target.string());
      return joined(messages);
    });
    ASSERT_TRUE(WIFEXITED(report.status));
    if (report.said.rfind(skip_mark, 0) == 0) GTEST_SKIP() << report.said;
    EXPECT_EQ(report.said, completed + "\n");
    struct stat info {};
    ASSERT_EQ(stat(target.c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, daemon_uid);
    EXPECT_EQ(info.st_gid, staff);
    EXPECT_EQ(info.st_mode & 07777, r.file_mode);
    EXPECT_TRUE(holds_marked_sheet(target));
    EXPECT_EQ(fs::directory_iterator(shared)->path().filename(), "class.xlsx");
    EXPECT_EQ(std::distance(fs::directory_iterator(shared), fs::directory_iterator{}), 1);
    fs::remove_all(shared);
  }
}

// The folder takes no new file, so the checked workbook is copied into the old file itself;
// the disk fills half way through that copy, and the old content is put back.
TEST_F(ExportCommandAsRoot, a_copy_in_place_that_fails_half_way_restores_the_old_file) {
  const grid& big = sheet_of_100000_questions();
  const std::string old = old_workbook(path_of("old.xlsx"));
  fs::remove(path_of("old.xlsx"));
  const fs::path small = folder / "small";
  ASSERT_EQ(chmod(folder.c_str(), 0755), 0);
  const child_report report = in_child([&] {
    const std::string not_made = mount_small_file_system(small, "1m");
    if (!not_made.empty()) return skip_mark + not_made;
    std::ofstream(small / "sheet.xlsx", std::ios::binary) << old;
    chmod((small / "sheet.xlsx").c_str(), 0666);
    chmod(small.c_str(), 0755);  // nobody may write the file, not the folder
    if (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0)
      return skip_mark + "cannot become nobody";
    export_as(big, (small / "sheet.xlsx").string());
    return joined(messages) + contents(small, "sheet.xlsx", old);
  });
  ASSERT_TRUE(WIFEXITED(report.status));
  if (report.said.rfind(skip_mark, 0) == 0) GTEST_SKIP() << report.said;
  EXPECT_EQ(report.said, failed + "磁盘空间不足\nsheet.xlsx (old)");
}

namespace {

// The names in a folder other than the workbook's.
std::vector<std::string> left_beside(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(folder))
    if (e.path().filename() != "sheet.xlsx") names.push_back(e.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace

// Without unnamed files (a USB stick's file system), a killed export leaves its hidden file;
// the next export into the folder removes it, and only files of that pattern whose process
// is gone.
TEST_F(ExportCommand, a_killed_export_without_unnamed_files_is_cleaned_up_by_the_next) {
  const grid& big = sheet_of_100000_questions();
  const std::string path = path_of("sheet.xlsx");
  const struct named_only {
    named_only() { temporary_files_named_only(true); }
    ~named_only() { temporary_files_named_only(false); }
  } without_unnamed_files;
  pid_t killed = 0;
  const child_report report = in_child(
      [&] {
        export_as(big, path);
        return joined(messages);
      },
      [&](pid_t child) {
        killed = child;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (left_beside(folder).empty() && std::chrono::steady_clock::now() < deadline)
          std::this_thread::sleep_for(std::chrono::milliseconds(1));
        kill(child, SIGKILL);
      });
  ASSERT_TRUE(WIFSIGNALED(report.status));
  // The new version, and the folder of the library's own files once it is made.
  const std::vector<std::string> left = left_beside(folder);
  ASSERT_GE(left.size(), 1u);
  ASSERT_LE(left.size(), 2u) << testing::PrintToString(left);
  const std::string own_prefix = ".tabrino-export-" + std::to_string(killed) + "-";
  for (const auto& name : left) EXPECT_EQ(name.rfind(own_prefix, 0), 0u) << name;

  const std::string dead = std::to_string(killed), alive = std::to_string(getppid());
  const std::vector<std::string> kept = {
      ".tabrino-export-" + alive + "-aB3dE6",  // its process runs
      ".tabrino-export-" + dead + "-aB3dE",    // another pattern
      ".tabrino-export-" + dead + "-aB3dE6.xlsx", ".tabrino-export--aB3dE6",
      "tabrino-export-" + dead + "-aB3dE6",       ".export-aB3dE6",
  };
  for (const auto& name : kept) std::ofstream(folder / name) << "someone else's";
  // A folder of the pattern goes when it holds only the library's files, as a killed
  // export leaves it; one that holds anything else stays.
  const fs::path writers = folder / (".tabrino-export-" + dead + "-wR1t3r");
  const fs::path other = folder / (".tabrino-export-" + dead + "-f0ld3r");
  fs::create_directory(writers);
  std::ofstream(writers / "tmp.AbCdE12345") << "the library's";
  fs::create_directory(other);
  std::ofstream(other / "tmp.AbCdE1234") << "someone else's";
  export_as(marked_sheet(), path);
  EXPECT_EQ(messages, std::vector<std::string>{completed});
  EXPECT_TRUE(holds_marked_sheet(path));
  std::vector<std::string> expected = kept;
  expected.push_back(other.filename());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(left_beside(folder), expected);
  for (const auto& name : kept) EXPECT_EQ(file_bytes(folder / name), "someone else's") << name;
  EXPECT_EQ(file_bytes(other / "tmp.AbCdE1234"), "someone else's");
}

// A failed export closes what libxlsxwriter left open and nothing else: a deleted file that
// another thread opened in the same folder during the export stays open.
TEST_F(ExportCommandAsRoot, a_failed_export_closes_no_file_of_another_thread) {
  const grid& big = sheet_of_100000_questions();
  const fs::path full = folder / "full";
  const child_report report = in_child([&] {
    const std::string not_made = mount_small_file_system(full, "4m");
    if (!not_made.empty()) return skip_mark + not_made;
    std::atomic<bool> exported{false}, held_during_export{false};
    int held = -1;
    std::thread holder([&] {
      // Once the library's first temporary file is open, the write has begun.
      const std::string library_file = (full / "tmp.").string();
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
      for (bool begun = false; !begun && std::chrono::steady_clock::now() < deadline;) {
        for (const auto& e : fs::directory_iterator("/proc/self/fd")) {
          std::error_code ignored;
          if (fs::read_symlink(e.path(), ignored).string().rfind(library_file, 0) == 0)
            begun = true;
        }
      }
      // A number that nothing held before the export, as a new file of a busy process gets.
      const int opened = open((full / "held").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
      held = fcntl(opened, F_DUPFD_CLOEXEC, 500);
      close(opened);
      if (held >= 0 && write(held, "held", 4) == 4) unlink((full / "held").c_str());
      held_during_export = !exported;
    });
    export_as(big, (full / "sheet.xlsx").string());
    exported = true;
    holder.join();
    char bytes[8] = {};
    const bool open =
        held >= 0 && pread(held, bytes, sizeof bytes, 0) == 4 && std::string(bytes, 4) == "held";
    return joined(messages) + (held_during_export ? "opened during the export, " : "too late, ") +
           (open ? "still open" : "closed");
  });
  ASSERT_TRUE(WIFEXITED(report.status));
  if (report.said.rfind(skip_mark, 0) == 0) GTEST_SKIP() << report.said;
  EXPECT_EQ(report.said, failed + "磁盘空间不足\nopened during the export, still open");
}

namespace {

// The file in which Qt's file dialog keeps its history for the user, found as Qt finds it.
fs::path users_dialog_settings() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  const char* home = std::getenv("HOME");
  if (config != nullptr && *config != '\0') return fs::path(config) / "QtProject.conf";
  return fs::path(home != nullptr ? home : "") / ".config" / "QtProject.conf";
}

}  // namespace

// The dialog's history and last folder of a test run stay out of the user's own settings: the
// second dialog starts in the test's folder, which the dialog notes as the last one. Only
// that folder's name is looked for, as other programs of the user may write the file.
TEST_F(ExportCommand, exporting_through_the_dialog_leaves_the_users_settings_alone) {
  export_as(marked_sheet(), path_of("sheet.xlsx"));
  export_as(marked_sheet(), path_of("again.xlsx"));
  EXPECT_EQ(messages, (std::vector<std::string>{completed, completed}));
  const fs::path settings = users_dialog_settings();
  std::error_code absent;
  if (fs::exists(settings, absent)) {
    EXPECT_EQ(file_bytes(settings).find(folder.filename().string()), std::string::npos) << settings;
  }
}
