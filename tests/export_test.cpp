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

#include "child_process.h"
#include "commands/platform_commands.h"
#include "modal_driver.h"
#include "platform/files/temporary_file.h"
#include "platform/grid/grid.h"
#include "platform/ui/controls.h"
#include "platform/ui/file_dialog.h"
#include "platform/ui/message_box.h"
#include "platform/workbook/excel.h"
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

bool has_strace() {
  return std::system("strace -V >/dev/null 2>&1") == 0;
}

// strace over a child and its threads, doing action (a signal or an error, and when) at the
// given system calls.
std::vector<std::string> tracer_at(const std::string& calls, const std::string& action) {
  return {"strace",
          "-f",
          "-qq",
          "-o",
          "/dev/null",
          "-e",
          "trace=" + calls,
          "-e",
          "inject=" + calls + ":" + action};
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
  // The test's folder, and beside it a temporary folder that any user may write, for the
  // children that act as other users; a child works in its parent's.
  void SetUp() override {
    const std::string given = child_process::variable("TABRINO_TEST_FOLDER");
    if (!given.empty()) {
      folder = given;
      base = folder.parent_path();
    } else {
      std::string name = (fs::temp_directory_path() / "export_test-XXXXXX").string();
      base = mkdtemp(name.data());
      own_folders = true;
      folder = base / "work";
      fs::create_directory(folder);
      fs::create_directory(base / "scratch");
      chmod(base.c_str(), 0755);
      chmod((base / "scratch").c_str(), 01777);
    }
    scratch = base / "scratch";
    set_modal_box_hook([this](const modal_box& box) { messages.push_back(box.text); });
  }
  void TearDown() override {
    set_modal_box_hook(nullptr);
    if (own_folders) fs::remove_all(base);
  }

  child_process::report in_child(const std::string& body, std::vector<std::string> variables,
                                 const std::function<void(pid_t)>& after_start = {},
                                 const std::vector<std::string>& command = {});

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

  fs::path base, folder, scratch;
  bool own_folders = false;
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
TEST_F(ExportCommand, StartupSheetThroughTheButton) {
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

TEST_F(ExportCommand, ASheetOf300QuestionsMergesOnlyTheFirstThreeTitles) {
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
TEST_F(ExportCommand, AnswersExportAsTheTextsShown) {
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

TEST_F(ExportCommand, CancelWritesNothingAndShowsNothing) {
  grid sheet;
  sheet_layout(sheet, 90);
  export_as(sheet, std::nullopt);
  EXPECT_TRUE(messages.empty());
  EXPECT_TRUE(files().empty());
  EXPECT_FALSE(app.instance) << "no Excel is started";
  EXPECT_EQ(common_dialog_prop_file_name(dialog), "");
}

TEST_F(ExportCommand, TheNextExportStartsWithThePathChosenLast) {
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

TEST_F(ExportCommand, ANameTypedWithoutExtensionGetsXlsx) {
  grid sheet;
  sheet_layout(sheet, 90);
  export_as(sheet, path_of("试卷"));
  EXPECT_EQ(messages, std::vector<std::string>{completed});
  EXPECT_EQ(files(), std::set<std::string>{"试卷.xlsx"});
  EXPECT_EQ(common_dialog_prop_file_name(dialog), path_of("试卷.xlsx"));
  EXPECT_TRUE(read_back(path_of("试卷.xlsx")).ok);
}

TEST_F(ExportCommand, AnUnwritableTargetShowsTheFailureAndWritesNothing) {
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

// A file system of the given size at folder. The child runs in a mount namespace of its own
// (see private_mounts), so root only. Empty when made, else why not.
std::string mount_small_file_system(const fs::path& folder, const std::string& size) {
  if (geteuid() != 0) return "a private mount needs root";
  std::error_code ignored;
  fs::create_directories(folder, ignored);
  if (mount("tmpfs", folder.c_str(), "tmpfs", 0, ("size=" + size).c_str()) != 0)
    return std::string("tmpfs: ") + std::strerror(errno);
  return {};
}

// Makes this process the unprivileged user nobody, with only the given groups besides its
// own; empty when done, else why not.
std::string become_nobody(const std::vector<gid_t>& groups = {}) {
  const passwd* nobody = getpwnam("nobody");
  if (nobody == nullptr) return "no user nobody";
  if (setgroups(groups.size(), groups.data()) != 0 || setgid(nobody->pw_gid) != 0 ||
      setuid(nobody->pw_uid) != 0)
    return "cannot become nobody";
  return {};
}

const std::string skip_mark = "skip: ";

// The variables through which a parent tells its child what to do.
constexpr char folder_variable[] = "TABRINO_TEST_FOLDER";
constexpr char user_variable[] = "TABRINO_TEST_USER";    // "nobody", "nobody staff"
constexpr char sheet_variable[] = "TABRINO_TEST_SHEET";  // "big", else the marked sheet
constexpr char target_variable[] = "TABRINO_TEST_TARGET";
constexpr char named_only_variable[] = "TABRINO_TEST_NAMED_ONLY";
constexpr char size_limit_variable[] = "TABRINO_TEST_SIZE_LIMIT";

// Files that a child opens after a failed export: enough that one gets each number that the
// export gave up.
constexpr int later_files = 16;

// The command before a child that mounts file systems of its own: a mount namespace of its
// own, so that nothing it mounts is seen outside it.
const std::vector<std::string> private_mounts = {"unshare", "--mount", "--propagation", "private"};

}  // namespace

// The parent's side of a child: runs the test DISABLED_<body> of ExportChild in a new
// process of this program, on this fixture's folder, with its own temporary and data
// folders that any user may write.
child_process::report ExportCommand::in_child(const std::string& body,
                                              std::vector<std::string> variables,
                                              const std::function<void(pid_t)>& after_start,
                                              const std::vector<std::string>& command) {
  variables.push_back(std::string(folder_variable) + "=" + folder.string());
  variables.push_back("TMPDIR=" + scratch.string());
  variables.push_back("XDG_DATA_HOME=" + scratch.string());
  return child_process::run_test("ExportChild.DISABLED_" + body, variables, after_start, command);
}

// Tests that mount file systems of their own or act as other users: root only. Without root
// they skip here: the children that enter a mount namespace of their own would not even start.
class ExportCommandAsRoot : public ExportCommand {
 protected:
  void SetUp() override {
    ExportCommand::SetUp();
    if (geteuid() != 0) GTEST_SKIP() << "private mounts and other users need root";
  }
};

// The children's side: each runs in a process of its own, started by a test above or below,
// and tells its parent what it saw.
class ExportChild : public ExportCommand {
 protected:
  static void tell(const std::string& said) { child_process::tell_parent(said); }
};

// Becomes the user that the parent names, then exports the sheet it names to its target.
TEST_F(ExportChild, DISABLED_Export) {
  const std::string user = child_process::variable(user_variable);
  if (!user.empty()) {
    std::vector<gid_t> groups;
    if (user == "nobody staff" && getgrnam("staff") != nullptr)
      groups.push_back(getgrnam("staff")->gr_gid);
    const std::string not_become = geteuid() == 0 ? become_nobody(groups) : "";
    if (!not_become.empty()) return tell(skip_mark + not_become);
  }
  if (child_process::variable(named_only_variable) == "1") temporary_files_named_only(true);
  const std::string limit = child_process::variable(size_limit_variable);
  if (!limit.empty()) {
    signal(SIGXFSZ, SIG_IGN);
    const rlim_t bytes = std::stoull(limit);
    const rlimit to{bytes, bytes};
    if (setrlimit(RLIMIT_FSIZE, &to) != 0) return tell(skip_mark + "setrlimit");
  }
  const bool big = child_process::variable(sheet_variable) == "big";
  export_as(big ? sheet_of_100000_questions() : marked_sheet(),
            child_process::variable(target_variable));
  tell(joined(messages));
}

namespace {

// The parent's variables for an export in a child.
std::vector<std::string> export_of(const std::string& sheet, const fs::path& target,
                                   const std::string& user = "") {
  return {std::string(sheet_variable) + "=" + sheet,
          std::string(target_variable) + "=" + target.string(),
          std::string(user_variable) + "=" + user};
}

}  // namespace

// libxlsxwriter does not notice a cut temporary file and zips what it holds: the finished
// file is checked before it may replace the old one.
TEST_F(ExportCommand, AFileSizeLimitFailsAndKeepsTheOldFile) {
  const std::string path = path_of("sheet.xlsx");
  const std::string old = old_workbook(path);
  std::vector<std::string> variables = export_of("big", path);
  variables.push_back(std::string(size_limit_variable) + "=" + std::to_string(1000 * 1024));
  const child_process::report report = in_child("Export", variables);
  ASSERT_TRUE(WIFEXITED(report.status));
  if (report.said.rfind(skip_mark, 0) == 0) GTEST_SKIP() << report.said;
  EXPECT_EQ(report.said.rfind(failed, 0), 0u) << report.said;
  EXPECT_GT(report.said.size(), failed.size() + 1) << "a reason follows";
  EXPECT_EQ(contents(folder, "sheet.xlsx", old), "sheet.xlsx (old)");
}

TEST_F(ExportChild, DISABLED_ExportOntoFullDisk) {
  const fs::path full = folder / "full";
  const std::string not_made = mount_small_file_system(full, "512k");
  if (!not_made.empty()) return tell(skip_mark + not_made);
  const std::string old = file_bytes(base / "old.xlsx");
  std::ofstream(full / "sheet.xlsx", std::ios::binary) << old;
  export_as(sheet_of_100000_questions(), (full / "sheet.xlsx").string());
  tell(joined(messages) + contents(full, "sheet.xlsx", old));
}

TEST_F(ExportCommandAsRoot, AFullDiskFailsWithItsReasonAndKeepsTheOldFile) {
  old_workbook((base / "old.xlsx").string());
  const child_process::report report = in_child("ExportOntoFullDisk", {}, {}, private_mounts);
  ASSERT_TRUE(WIFEXITED(report.status));
  if (report.said.rfind(skip_mark, 0) == 0) GTEST_SKIP() << report.said;
  EXPECT_EQ(report.said, failed + "磁盘空间不足\nsheet.xlsx (old)");
}

TEST_F(ExportChild, DISABLED_FailThreeTimesOnFullDisk) {
  const fs::path full = folder / "full";
  const std::string not_made = mount_small_file_system(full, "4m");
  if (!not_made.empty()) return tell(skip_mark + not_made);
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
    export_as(sheet_of_100000_questions(), (full / "sheet.xlsx").string());
    said += "attempt " + std::to_string(attempt) + ": " + joined(messages);
    said += "  open files " + std::to_string(open_files() - files_before) + " more, free blocks " +
            std::to_string(static_cast<long long>(free_blocks()) -
                           static_cast<long long>(free_before)) +
            " more\n";
  }
  tell(said);
}

// libxlsxwriter leaves the temporary file of a part it failed to zip open: a failed export
// must not keep a file open, nor the space of a deleted file in the user's folder.
TEST_F(ExportCommandAsRoot, AFailedExportKeepsNoFileOpenNorItsSpace) {
  const child_process::report report = in_child("FailThreeTimesOnFullDisk", {}, {}, private_mounts);
  ASSERT_TRUE(WIFEXITED(report.status));
  if (report.said.rfind(skip_mark, 0) == 0) GTEST_SKIP() << report.said;
  std::string expected;
  for (int attempt = 1; attempt <= 3; ++attempt)
    expected += "attempt " + std::to_string(attempt) + ": " + failed +
                "磁盘空间不足\n  open files 0 more, free blocks 0 more\n";
  EXPECT_EQ(report.said, expected);
}

// After the failed export files are opened and written, as a program goes on to open
// files, and the program ends as a program does, flushing what the C library still holds.
TEST_F(ExportChild, DISABLED_FailThenOpenFiles) {
  const fs::path full = folder / "full";
  const std::string not_made = mount_small_file_system(full, "4m");
  if (!not_made.empty()) return tell(skip_mark + not_made);
  export_as(sheet_of_100000_questions(), (full / "sheet.xlsx").string());
  for (int i = 0; i < later_files; ++i) {
    FILE* later = std::fopen((folder / ("later-" + std::to_string(i))).c_str(), "w");
    if (later == nullptr) return tell(skip_mark + "cannot open a later file");
    std::fputs("written later\n", later);
    std::fflush(later);  // and the file stays open until the end
  }
  tell(joined(messages));
}

// The library's lost row file, should it be flushed at the program's end, writes into no
// file that the program opened after the failed export.
TEST_F(ExportCommandAsRoot, AFailedExportWritesIntoNoLaterFileAtExit) {
  const child_process::report report = in_child("FailThenOpenFiles", {}, {}, private_mounts);
  ASSERT_TRUE(WIFEXITED(report.status));
  if (report.said.rfind(skip_mark, 0) == 0) GTEST_SKIP() << report.said;
  EXPECT_EQ(report.said, failed + "磁盘空间不足\n");
  for (int i = 0; i < later_files; ++i)
    EXPECT_EQ(file_bytes(folder / ("later-" + std::to_string(i))), "written later\n") << i;
}

TEST_F(ExportChild, DISABLED_ExportWithFullTemporaryFolder) {
  const fs::path temporary = folder / "tmp";
  const std::string not_made = mount_small_file_system(temporary, "32k");
  if (!not_made.empty()) return tell(skip_mark + not_made);
  setenv("TMPDIR", temporary.c_str(), 1);
  grid sheet;
  sheet_layout(sheet, 300);
  grid_set_cell_content(sheet, 127, 8, grid_text_cell, std::string("last"));
  export_as(sheet, path_of("sheet.xlsx"));
  tell(joined(messages));
}

// The library's own temporary files go beside the workbook, not into the system's
// temporary folder.
TEST_F(ExportCommandAsRoot, AFullTemporaryFolderDoesNotSpoilTheWorkbook) {
  fs::create_directory(folder / "tmp");
  const child_process::report report =
      in_child("ExportWithFullTemporaryFolder", {}, {}, private_mounts);
  ASSERT_TRUE(WIFEXITED(report.status));
  if (report.said.rfind(skip_mark, 0) == 0) GTEST_SKIP() << report.said;
  EXPECT_EQ(report.said, completed + "\n");
  const read_workbook read = read_back(path_of("sheet.xlsx"));
  ASSERT_TRUE(read.ok) << (read.sheets.empty() ? "" : read.sheets.back());
  EXPECT_EQ(read.max_row, 128);
  expect_every_cell_text_and_centred(read, 128, {1, 33, 65});
  EXPECT_EQ(read.cells.at("I128").value, quoted("last"));
}

// Killed at any moment, the export leaves the old file as it was or the whole new one,
// and nothing else.
TEST_F(ExportCommand, AKilledExportLeavesTheOldFileOrTheNewOne) {
  const std::string path = path_of("sheet.xlsx");
  const std::string old = old_workbook(path);
  const auto run = [&](std::optional<std::chrono::microseconds> kill_after) {
    return in_child("Export", export_of("big", path), [&](pid_t child) {
      if (!kill_after) return;
      std::this_thread::sleep_for(*kill_after);
      kill(child, SIGKILL);
    });
  };
  // Untouched, the whole child takes this long; the kills fall across it.
  const auto start = std::chrono::steady_clock::now();
  const child_process::report whole = run(std::nullopt);
  const auto took = std::chrono::duration_cast<std::chrono::microseconds>(
      std::chrono::steady_clock::now() - start);
  ASSERT_TRUE(WIFEXITED(whole.status));
  ASSERT_EQ(whole.said, completed + "\n");

  for (const double share : {1.0, 0.3, 0.5, 0.6, 0.7, 0.8, 0.85, 0.9, 0.95, 0.98}) {
    SCOPED_TRACE(share);
    if (share < 1.0) {
      std::ofstream(path, std::ios::binary | std::ios::trunc) << old;
      run(std::chrono::microseconds(
          static_cast<int64_t>(static_cast<double>(took.count()) * share)));
    }
    const std::string now = contents(folder, "sheet.xlsx", old);
    if (now == "sheet.xlsx (old)") continue;
    if (now.rfind(".tabrino-export-", 0) == 0) {
      // Killed between the new version's link under its hidden name and the rename over the
      // file: the old file stands, and the next export removes that name.
      EXPECT_EQ(now.substr(now.find(", ") + 2), "sheet.xlsx (old)");
      EXPECT_EQ(in_child("Export", export_of("big", path)).said, completed + "\n");
      EXPECT_EQ(contents(folder, "sheet.xlsx", old), "sheet.xlsx (new)");
      continue;
    }
    ASSERT_EQ(now, "sheet.xlsx (new)");
    const read_workbook read = read_back(path, true);
    ASSERT_TRUE(read.ok) << (read.sheets.empty() ? "" : read.sheets.back());
    EXPECT_EQ(read.rows, grid_prop_row_count(sheet_of_100000_questions()));
  }
}

// Killed just before the rename over the file (the tracer kills at the first rename), the
// export leaves the old file whole and the new version under its hidden name, which the next
// export removes.
TEST_F(ExportCommand, AnExportKilledBeforeItsRenameIsCleanedUpByTheNext) {
  if (!has_strace()) GTEST_SKIP() << "needs strace";
  const std::string path = path_of("sheet.xlsx");
  const std::string old = old_workbook(path);
  const std::vector<std::string> tracer = tracer_at("renameat,renameat2,rename", "signal=KILL");
  EXPECT_EQ(in_child("Export", export_of("big", path), {}, tracer).said, "");
  const std::string now = contents(folder, "sheet.xlsx", old);
  EXPECT_EQ(now.rfind(".tabrino-export-", 0), 0u) << now;
  EXPECT_EQ(now.substr(now.find(", ") + 2), "sheet.xlsx (old)");
  EXPECT_EQ(in_child("Export", export_of("big", path)).said, completed + "\n");
  EXPECT_EQ(contents(folder, "sheet.xlsx", old), "sheet.xlsx (new)");
}

// The workbook goes into the file that the link names, and the link stays a link.
TEST_F(ExportCommand, ALinkAsTargetWritesTheFileItNames) {
  fs::create_directory(folder / "sub");
  const grid sheet = marked_sheet();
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
    EXPECT_TRUE(holds_marked_sheet(folder / r.real));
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

// Links that lead nowhere a file can be: a loop, and a chain longer than the kernel follows.
// The reason is the user's, in Chinese, and nothing is written.
TEST_F(ExportCommand, ALinkLoopIsRefusedWithAChineseReason) {
  fs::create_symlink("b.xlsx", folder / "a.xlsx");
  fs::create_symlink("a.xlsx", folder / "b.xlsx");
  std::vector<std::string> chain(42);
  for (size_t i = 0; i < chain.size(); ++i) chain[i] = std::to_string(i).append(".xlsx");
  for (size_t i = 0; i + 1 < chain.size(); ++i) fs::create_symlink(chain[i + 1], folder / chain[i]);
  const std::set<std::string> before = files();
  for (const char* name : {"a.xlsx", "0.xlsx"}) {
    SCOPED_TRACE(name);
    messages.clear();
    export_as(marked_sheet(), path_of(name));
    EXPECT_EQ(messages, std::vector<std::string>{failed + "符号链接太多或构成循环"});
    EXPECT_EQ(files(), before);
  }
}

// In a shared sticky folder, a link that another user made is not followed (the rule by
// which the kernel protects such folders): it could lead into a file of the exporter's own.
// Links of the exporter's own, of the folder's owner, or in a folder that is not sticky are
// followed as before.
TEST_F(ExportCommandAsRoot, ALinkThatAnotherUserPutInASharedFolderIsNotFollowed) {
  if (geteuid() != 0) GTEST_SKIP() << "links of other users need root";
  const passwd* nobody_user = getpwnam("nobody");
  if (nobody_user == nullptr) GTEST_SKIP() << "needs the user nobody";
  const uid_t nobody = nobody_user->pw_uid;
  struct row {
    const char* name;
    mode_t folder_mode;
    uid_t folder_owner, link_owner;
    bool followed;
  };
  const row rows[] = {
      {"another user's link in a sticky folder", 01777, 0, nobody, false},
      {"the exporter's own link in a sticky folder", 01777, 0, 0, true},
      {"the folder owner's link in a sticky folder", 01777, nobody, nobody, true},
      {"another user's link in a folder that is not sticky", 0777, 0, nobody, true},
      {"another user's link in a sticky folder that not all may write", 01775, 0, nobody, true},
  };
  // A file of the exporter's own, which only the exporter may read.
  const fs::path own = folder / "private";
  fs::create_directory(own);
  ASSERT_EQ(chmod(own.c_str(), 0700), 0);
  ASSERT_EQ(chmod(folder.c_str(), 0755), 0);
  const fs::path mine = own / "成绩.xlsx";
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    std::ofstream(mine, std::ios::binary) << "the exporter's own";
    ASSERT_EQ(chmod(mine.c_str(), 0600), 0);
    const fs::path shared = folder / "shared";
    fs::create_directory(shared);
    ASSERT_EQ(chown(shared.c_str(), r.folder_owner, 0), 0);
    ASSERT_EQ(chmod(shared.c_str(), r.folder_mode), 0);
    const fs::path link = shared / "作业.xlsx";
    fs::create_symlink(mine, link);
    ASSERT_EQ(lchown(link.c_str(), r.link_owner, 0), 0);
    messages.clear();
    export_as(marked_sheet(), link.string());
    EXPECT_TRUE(fs::is_symlink(link));
    if (r.followed) {
      EXPECT_EQ(messages, std::vector<std::string>{completed});
      EXPECT_TRUE(holds_marked_sheet(mine));
    } else {
      EXPECT_EQ(messages, std::vector<std::string>{
                              failed + "该路径是其他用户在共享文件夹中建立的链接,不予写入"});
      EXPECT_EQ(file_bytes(mine), "the exporter's own");
    }
    fs::remove_all(shared);
  }
}

// Saving over a file the user may not write is refused, though the folder would allow the
// rename. Root may write any file, so then the export runs as the unprivileged user "nobody".
TEST_F(ExportCommand, AReadOnlyTargetIsNotReplaced) {
  const fs::path target = folder / "sheet.xlsx";
  std::ofstream(target, std::ios::binary) << "an older file";
  fs::permissions(target, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  fs::permissions(folder, fs::perms::all);
  const child_process::report report = in_child("Export", export_of("marked", target, "nobody"));
  ASSERT_TRUE(WIFEXITED(report.status));
  if (report.said.rfind(skip_mark, 0) == 0) GTEST_SKIP() << report.said;
  EXPECT_EQ(report.said, failed + "没有写入该文件的权限\n");
  EXPECT_EQ(contents(folder, "sheet.xlsx", "an older file"), "sheet.xlsx (old)");
}

namespace {

const std::string not_a_file = "该路径不是一个文件";

}  // namespace

// A FIFO or a socket is no file to save into: it stays as it was, and the FIFO is never
// opened, which would block until a reader came.
TEST_F(ExportCommand, ATargetThatIsNotAFileIsLeftAlone) {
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
TEST_F(ExportCommand, AHardLinkedTargetChangesUnderBothNames) {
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

namespace {

// The file's access list as getfacl shows it; empty when the tool fails.
std::string access_list(const fs::path& file) {
  const std::string command = "getfacl --omit-header --absolute-names '" + file.string() + "'";
  std::string shown;
  if (FILE* tool = popen(command.c_str(), "r")) {
    char buffer[512];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, tool)) > 0;) shown.append(buffer, n);
    if (pclose(tool) != 0) shown.clear();
  }
  return shown;
}

}  // namespace

// A file whose access list lets another user write it keeps that list, and its group gains
// no right: the group's own entry stays read only although the list's mask allows writing.
TEST_F(ExportCommand, AFileWithAnAccessListKeepsIt) {
  const fs::path target = folder / "class.xlsx";
  std::ofstream(target, std::ios::binary) << "an older file";
  ASSERT_EQ(chmod(target.c_str(), 0644), 0);
  const std::string command =
      "setfacl -m user:daemon:rw-,group::r--,mask::rw- '" + target.string() + "' 2>/dev/null";
  if (std::system(command.c_str()) != 0) GTEST_SKIP() << "no access lists here";
  const std::string before = access_list(target);
  ASSERT_NE(before.find("user:daemon:rw-"), std::string::npos) << before;
  ASSERT_NE(before.find("group::r--"), std::string::npos) << before;
  export_as(marked_sheet(), target.string());
  EXPECT_EQ(messages, std::vector<std::string>{completed});
  EXPECT_TRUE(holds_marked_sheet(target));
  EXPECT_EQ(access_list(target), before);
  EXPECT_EQ(files(), std::set<std::string>{"class.xlsx"});
}

// A hard-linked file is copied in place, its old content kept in a backup beside it until the
// copy is done. Killed during the copy (the tracer kills at the second write: the first into
// the file), the backup that stays has the file's access list, so that no one gains a right
// to the old content: the group's own entry stays read only.
TEST_F(ExportCommand, ABackupKeepsTheFilesAccessList) {
  if (!has_strace()) GTEST_SKIP() << "needs strace";
  const fs::path target = folder / "class.xlsx", backup = folder / "class(备份).xlsx";
  const std::string old = old_workbook(target.string());
  fs::create_hard_link(target, folder / "other-name.xlsx");
  ASSERT_EQ(chmod(target.c_str(), 0644), 0);
  const std::string command =
      "setfacl -m user:daemon:rw-,group::r--,mask::rw- '" + target.string() + "' 2>/dev/null";
  if (std::system(command.c_str()) != 0) GTEST_SKIP() << "no access lists here";
  const std::string before = access_list(target);
  const std::vector<std::string> tracer = tracer_at("pwrite64", "signal=KILL:when=2");
  const child_process::report report = in_child("Export", export_of("big", target), {}, tracer);
  EXPECT_EQ(report.said, "") << "the export was to be killed";
  ASSERT_TRUE(fs::exists(backup));
  EXPECT_EQ(file_bytes(backup), old);
  EXPECT_EQ(access_list(backup), before);
}

// A device node stays the node it was: as root, exporting onto /dev/null must not replace it.
TEST_F(ExportCommandAsRoot, ADeviceNodeIsLeftAlone) {
  if (geteuid() != 0) GTEST_SKIP() << "making a device node needs root";
  const fs::path node = folder / "null.xlsx";
  ASSERT_EQ(mknod(node.c_str(), S_IFCHR | 0666, makedev(1, 3)), 0) << std::strerror(errno);
  export_as(marked_sheet(), node.string());
  EXPECT_EQ(messages, std::vector<std::string>{failed + not_a_file});
  EXPECT_EQ(fs::status(node).type(), fs::file_type::character);
  EXPECT_EQ(files(), std::set<std::string>{"null.xlsx"});
}

namespace {

// A colleague's workbook in a shared folder, as a school's class folder holds it.
struct shared_file_case {
  const char* name;
  mode_t folder_mode, file_mode;
  const char* exporter;  // as the user variable names it; empty for root
};

// Makes folder the shared folder (root's, group staff) holding class.xlsx of daemon, group
// staff, with the given bytes; false when the machine has not the users or group.
bool make_shared_file(const fs::path& shared, const shared_file_case& c, const std::string& bytes) {
  if (getpwnam("nobody") == nullptr) return false;
  const passwd* daemon_user = getpwnam("daemon");  // the library's own storage, used again
  const group* staff = getgrnam("staff");
  if (daemon_user == nullptr || staff == nullptr) return false;
  const uid_t daemon_uid = daemon_user->pw_uid;
  const gid_t staff_gid = staff->gr_gid;
  fs::create_directory(shared);
  const fs::path target = shared / "class.xlsx";
  std::ofstream(target, std::ios::binary | std::ios::trunc) << bytes;
  return chown(shared.c_str(), 0, staff_gid) == 0 && chmod(shared.c_str(), c.folder_mode) == 0 &&
         chown(target.c_str(), daemon_uid, staff_gid) == 0 &&
         chmod(target.c_str(), c.file_mode) == 0;
}

}  // namespace

// A file in a shared folder stays its owner's: owner, group and mode are kept, whether the
// exporter may give them to a new file (root) or not (a member of the group, or anyone in a
// sticky folder, who may write the file but not replace its name).
TEST_F(ExportCommandAsRoot, AnotherUsersFileKeepsItsOwnerGroupAndMode) {
  if (geteuid() != 0) GTEST_SKIP() << "files of other users and other exporters need root";
  const shared_file_case rows[] = {
      {"as root", 0775, 0664, ""},
      {"as a member of the group", 02775, 0664, "nobody staff"},
      {"in a sticky folder", 01777, 0666, "nobody"},
  };
  ASSERT_EQ(chmod(folder.c_str(), 0755), 0);
  for (const shared_file_case& r : rows) {
    SCOPED_TRACE(r.name);
    const fs::path shared = folder / "shared";
    if (!make_shared_file(shared, r, "an older file"))
      GTEST_SKIP() << "needs the users daemon and nobody and the group staff";
    const fs::path target = shared / "class.xlsx";
    struct stat before {};
    ASSERT_EQ(stat(target.c_str(), &before), 0);
    const child_process::report report =
        in_child("Export", export_of("marked", target, r.exporter));
    ASSERT_TRUE(WIFEXITED(report.status));
    if (report.said.rfind(skip_mark, 0) == 0) GTEST_SKIP() << report.said;
    EXPECT_EQ(report.said, completed + "\n");
    struct stat info {};
    ASSERT_EQ(stat(target.c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, before.st_uid);
    EXPECT_EQ(info.st_gid, before.st_gid);
    EXPECT_EQ(info.st_mode & 07777, r.file_mode);
    EXPECT_TRUE(holds_marked_sheet(target));
    EXPECT_EQ(fs::directory_iterator(shared)->path().filename(), "class.xlsx");
    EXPECT_EQ(std::distance(fs::directory_iterator(shared), fs::directory_iterator{}), 1);
    fs::remove_all(shared);
  }
}

TEST_F(ExportChild, DISABLED_CopyInPlaceOntoFullDisk) {
  const fs::path small = folder / "small";
  const std::string not_made = mount_small_file_system(small, "1m");
  if (!not_made.empty()) return tell(skip_mark + not_made);
  const std::string old = file_bytes(base / "old.xlsx");
  std::ofstream(small / "sheet.xlsx", std::ios::binary) << old;
  chmod((small / "sheet.xlsx").c_str(), 0666);
  chmod(small.c_str(), 0755);  // nobody may write the file, not the folder
  const std::string not_become = become_nobody();
  if (!not_become.empty()) return tell(skip_mark + not_become);
  export_as(sheet_of_100000_questions(), (small / "sheet.xlsx").string());
  tell(joined(messages) + contents(small, "sheet.xlsx", old));
}

// The folder takes no new file, so the checked workbook is copied into the old file itself;
// the disk fills half way through that copy, and the old content is put back.
TEST_F(ExportCommandAsRoot, ACopyInPlaceThatFailsHalfWayRestoresTheOldFile) {
  old_workbook((base / "old.xlsx").string());
  ASSERT_EQ(chmod(folder.c_str(), 0755), 0);
  const child_process::report report = in_child("CopyInPlaceOntoFullDisk", {}, {}, private_mounts);
  ASSERT_TRUE(WIFEXITED(report.status));
  if (report.said.rfind(skip_mark, 0) == 0) GTEST_SKIP() << report.said;
  EXPECT_EQ(report.said, failed + "磁盘空间不足\nsheet.xlsx (old)");
}

// A copy in place killed at one write after another (a tracer kills the exporter at its n-th
// write at a position, the system call with which the copies are written): under the file's
// name is always the old workbook or the new one, or the old one is whole in its backup. A
// later export of the file keeps that backup.
TEST_F(ExportCommandAsRoot, ACopyInPlaceKilledPartWayLosesNoWorkbook) {
  if (geteuid() != 0) GTEST_SKIP() << "files of other users need root";
  if (!has_strace()) GTEST_SKIP() << "needs strace";
  const std::string old = old_workbook((base / "old.xlsx").string());
  ASSERT_EQ(chmod(folder.c_str(), 0755), 0);
  // Beside the file where the folder takes a new name, else in the user's data folder,
  // which the children have in their scratch folder.
  struct row {
    shared_file_case file;
    fs::path backup_folder;
  };
  const fs::path shared = folder / "shared", target = shared / "class.xlsx";
  const row rows[] = {
      {{"a colleague's file, as a member of the group", 02775, 0664, "nobody staff"}, shared},
      {{"a hard-linked file, as root", 0755, 0644, ""}, shared},
      {{"a file in a folder that takes no new name", 0755, 0666, "nobody"},
       scratch / "tabrino" / "备份"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.file.name);
    const fs::path backup = r.backup_folder / "class(备份).xlsx";
    const bool as_root = *r.file.exporter == '\0';
    // The tracer runs as the exporter: a traced process that changes its user is no longer
    // stopped where it should be.
    std::vector<std::string> tracer;
    if (!as_root)
      tracer = {"setpriv", "--reuid=nobody",
                "--regid=" + std::to_string(getpwnam("nobody")->pw_gid),
                std::string(r.file.exporter) == "nobody" ? "--clear-groups" : "--groups=staff"};
    bool some_cut = false;
    // The backup is the first such write, the new content the next two; the fourth is none.
    for (int write = 1; write <= 4; ++write) {
      SCOPED_TRACE(write);
      if (!make_shared_file(shared, r.file, old))
        GTEST_SKIP() << "needs the users daemon and nobody and the group staff";
      if (as_root) fs::create_hard_link(target, folder / "other-name.xlsx");
      std::vector<std::string> command = tracer;
      for (const std::string& part :
           tracer_at("pwrite64", "signal=KILL:when=" + std::to_string(write)))
        command.push_back(part);
      const child_process::report report =
          in_child("Export", export_of("big", target), {}, command);
      if (report.said.rfind(skip_mark, 0) == 0) GTEST_SKIP() << report.said;
      const bool killed = report.said.empty();
      const std::string now = file_bytes(target);
      const bool whole_old = now == old, whole_new = !whole_old && read_back(target.string()).ok;
      const bool backed_up = fs::exists(backup) && file_bytes(backup) == old;
      EXPECT_TRUE(whole_old || whole_new || backed_up) << "killed: " << killed;
      struct stat kept {};
      if (backed_up && r.backup_folder == shared && stat(backup.c_str(), &kept) == 0) {
        // Beside the file, its user may read it: root gives it the file's owner, a member
        // of the group (who may not) has it in the folder's group.
        EXPECT_EQ(kept.st_uid, as_root ? getpwnam("daemon")->pw_uid : getpwnam("nobody")->pw_uid);
        EXPECT_EQ(kept.st_gid, getgrnam("staff")->gr_gid);
        EXPECT_EQ(kept.st_mode & 07777, r.file.file_mode);
      }
      if (!killed) {
        EXPECT_EQ(report.said, completed + "\n");
        EXPECT_TRUE(whole_new);
        EXPECT_FALSE(fs::exists(backup)) << "a finished copy leaves none";
      }
      if (!whole_old && !whole_new) {
        some_cut = true;
        // The next export, which finds the cut file and its backup, leaves the backup.
        const child_process::report next =
            in_child("Export", export_of("marked", target, r.file.exporter));
        EXPECT_EQ(next.said, completed + "\n");
        EXPECT_TRUE(holds_marked_sheet(target));
        EXPECT_EQ(file_bytes(backup), old);
      }
      fs::remove_all(shared);
      fs::remove(folder / "other-name.xlsx");
      fs::remove(backup);
    }
    EXPECT_TRUE(some_cut) << "no kill fell inside the copy into the file";
  }
}

// The new file is in place once renamed: a folder that then fails to be flushed (the tracer
// makes the second flush, the folder's, fail) does not turn the export into a failure.
TEST_F(ExportCommand, AFolderFlushFailingAfterTheRenameStillReportsTheExport) {
  if (!has_strace()) GTEST_SKIP() << "needs strace";
  const std::vector<std::string> tracer = tracer_at("fsync", "error=EIO:when=2");
  for (const bool exists : {false, true}) {
    SCOPED_TRACE(exists ? "over an older file" : "a new file");
    const fs::path target = folder / "sheet.xlsx";
    if (exists) std::ofstream(target, std::ios::binary) << "an older file";
    const child_process::report report =
        in_child("Export", export_of("marked", target), {}, tracer);
    EXPECT_EQ(report.said, completed + "\n");
    EXPECT_TRUE(holds_marked_sheet(target));
    EXPECT_EQ(files(), std::set<std::string>{"sheet.xlsx"});
    fs::remove(target);
  }
}

// A copy in place whose backup's folder then fails to be flushed (the tracer makes the second
// flush, that folder's, fail) leaves no backup beside the file: one the file system cannot
// flush (as some network file systems refuse) is kept as named, one that failed is given up
// for a backup elsewhere; either is removed once the file is whole.
TEST_F(ExportCommand, ABackupFolderFlushFailingLeavesNoBackupBehind) {
  if (!has_strace()) GTEST_SKIP() << "needs strace";
  const fs::path first = folder / "h1.xlsx", second = folder / "h2.xlsx";
  for (const char* error : {"EINVAL", "EIO"}) {
    SCOPED_TRACE(error);
    std::ofstream(first, std::ios::binary) << "an older file";
    fs::create_hard_link(first, second);
    const std::vector<std::string> tracer =
        tracer_at("fsync", std::string("error=") + error + ":when=2");
    const child_process::report report = in_child("Export", export_of("marked", first), {}, tracer);
    EXPECT_EQ(report.said, completed + "\n");
    EXPECT_TRUE(holds_marked_sheet(second));
    EXPECT_EQ(files(), (std::set<std::string>{"h1.xlsx", "h2.xlsx"}));
    EXPECT_FALSE(fs::exists(scratch / "tabrino" / "备份" / "h1(备份).xlsx"));
    for (const auto& e : fs::directory_iterator(folder)) fs::remove(e.path());
  }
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
TEST_F(ExportCommand, AKilledExportWithoutUnnamedFilesIsCleanedUpByTheNext) {
  const std::string path = path_of("sheet.xlsx");
  std::vector<std::string> variables = export_of("big", path);
  variables.push_back(std::string(named_only_variable) + "=1");
  pid_t killed = 0;
  const child_process::report report = in_child("Export", variables, [&](pid_t child) {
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

TEST_F(ExportChild, DISABLED_FailWhileAnotherThreadOpensAFile) {
  const fs::path full = folder / "full";
  const std::string not_made = mount_small_file_system(full, "4m");
  if (!not_made.empty()) return tell(skip_mark + not_made);
  std::ofstream(full / "held", std::ios::binary) << "held";
  std::atomic<bool> exported{false}, held_during_export{false};
  int held = -1;
  std::thread holder([&] {
    // Once the library's first temporary file is open, the write has begun.
    const std::string library_file = (full / "tmp.").string();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    for (bool begun = false; !begun && std::chrono::steady_clock::now() < deadline;) {
      for (const auto& e : fs::directory_iterator("/proc/self/fd")) {
        std::error_code ignored;
        if (fs::read_symlink(e.path(), ignored).string().rfind(library_file, 0) == 0) begun = true;
      }
    }
    // A number that nothing held before the export, as a new file of a busy process gets.
    // The file was written before, as the disk may be full by now.
    const int opened = open((full / "held").c_str(), O_RDWR | O_CLOEXEC);
    held = fcntl(opened, F_DUPFD_CLOEXEC, 500);
    close(opened);
    if (held >= 0) unlink((full / "held").c_str());
    held_during_export = !exported;
  });
  export_as(sheet_of_100000_questions(), (full / "sheet.xlsx").string());
  exported = true;
  holder.join();
  char bytes[8] = {};
  const bool open =
      held >= 0 && pread(held, bytes, sizeof bytes, 0) == 4 && std::string(bytes, 4) == "held";
  tell(joined(messages) + (held_during_export ? "opened during the export, " : "too late, ") +
       (open ? "still open" : "closed"));
}

// A failed export puts aside what libxlsxwriter left open and nothing else: a deleted file
// that another thread opened in the same folder during the export stays open.
TEST_F(ExportCommandAsRoot, AFailedExportClosesNoFileOfAnotherThread) {
  const child_process::report report =
      in_child("FailWhileAnotherThreadOpensAFile", {}, {}, private_mounts);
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
TEST_F(ExportCommand, ExportingThroughTheDialogLeavesTheUsersSettingsAlone) {
  export_as(marked_sheet(), path_of("sheet.xlsx"));
  export_as(marked_sheet(), path_of("again.xlsx"));
  EXPECT_EQ(messages, (std::vector<std::string>{completed, completed}));
  const fs::path settings = users_dialog_settings();
  std::error_code absent;
  if (fs::exists(settings, absent)) {
    EXPECT_EQ(file_bytes(settings).find(base.filename().string()), std::string::npos) << settings;
  }
}
