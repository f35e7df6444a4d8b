// The export command on sheets laid out by sheet_layout, the file dialog driven as a user
// does, each workbook read back with openpyxl.
#include "sheet_window/export_command.h"

#include <gtest/gtest.h>

#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>

#include "modal_driver.h"
#include "platform/commands/platform_commands.h"
#include "platform/controls.h"
#include "platform/excel.h"
#include "platform/file_dialog.h"
#include "platform/grid.h"
#include "platform/message_box.h"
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
  const std::unique_ptr<application_window> made = start_application();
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
    grid_set_cell_content(sheet, r.grid_row, r.grid_column, 1, r.question);
    if (r.number)
      grid_set_cell_content(sheet, r.grid_row, r.grid_column + 1, 1, *r.number);
    else
      grid_set_cell_content(sheet, r.grid_row, r.grid_column + 1, 1, r.typed);
  }
  grid_set_range_text_colour(sheet, 2, 0, 31, 8, 0x00FF0000);
  grid_set_range_back_colour(sheet, 3, 2, 3, 2, 0x000000FF);
  grid_set_range_font_size(sheet, 2, 0, 31, 8, 26);
  grid_set_range_font_style(sheet, 2, 0, 31, 8, 1);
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

  grid_set_cell_content(sheet, 2, 1, 1, std::string("1+1="));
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
