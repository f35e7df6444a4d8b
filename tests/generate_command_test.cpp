// The generate button, driven on the real window offscreen; the sheet is read from the
// grid model.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "commands/platform_commands.h"
#include "generation/drawable_pool.h"
#include "generation/pool_building.h"
#include "modal_driver.h"
#include "platform/grid/grid.h"
#include "platform/grid/grid_view.h"
#include "platform/print/grid_page_renderer.h"
#include "platform/print/print_preview_dialog.h"
#include "platform/ui/controls.h"
#include "platform/ui/message_box.h"
#include "platform/ui/progress_dialog.h"
#include "sheet_window/application_entry.h"
#include "sheet_window/main_window.h"
#include "sheet_window/sheet_constants.h"
#include "sheet_window/sheet_layout.h"
#include "window_driver.h"

namespace {

const std::string completed = "题目生成完毕!!!";
const std::string gave_up = "当前条件下无法生成足够的题目,请放宽运算范围或答案范围";

// findText gives -1 for a text that is not in the list, and setCurrentIndex(-1) then clears the
// selection, so count must match an entry exactly.
void choose_operand_count(const std::string& count) {
  QComboBox* list = qobject_cast<QComboBox*>(window().组合框_运算元数.widget);
  list->setCurrentIndex(list->findText(QString::fromStdString(count)));
}

// The defaults describe a small exhaustive case: operands 0 to 5 with + alone give 6 * 6 = 36
// sums, each at most 10 and so inside the answer range. The 90 questions asked for are more than
// that. Numbers are strings because they are typed into edit boxes.
struct settings_row {
  std::string count = "90";
  std::string operand_min = "0", operand_max = "5";
  std::string answer_min = "0", answer_max = "200";
  std::string operand_count = "2";
  std::array<bool, 4> operators = {true, false, false, false};  // 加 减 乘 除
};

// Each control that settings_row covers is written on each call, so a test that loops over rows
// carries nothing over from the row before.
void enter_settings(const settings_row& row) {
  main_window& w = window();
  type_into(w.编辑框_题目数量, row.count);
  type_into(w.编辑框_参数范围_小, row.operand_min);
  type_into(w.编辑框_参数范围_大, row.operand_max);
  type_into(w.编辑框_范围_小, row.answer_min);
  type_into(w.编辑框_范围_大, row.answer_max);
  choose_operand_count(row.operand_count);
  tick(w.选择框_加, row.operators[0]);
  tick(w.选择框_减, row.operators[1]);
  tick(w.选择框_乘, row.operators[2]);
  tick(w.选择框_除, row.operators[3]);
}

// The sizes are asserted before the loop because both cell lists are read with one index. A failed
// ASSERT leaves this helper but not the test that called it. Merges are compared by number alone,
// not by place.
void expect_same_sheet(const grid& before, const grid& after) {
  ASSERT_EQ(before.rows, after.rows);
  ASSERT_EQ(before.cells.size(), after.cells.size());
  for (size_t i = 0; i < before.cells.size(); ++i) {
    ASSERT_TRUE(same_cell(before.cells[i], after.cells[i])) << "cell " << i;
  }
  EXPECT_EQ(before.row_heights, after.row_heights);
  EXPECT_EQ(before.merges.size(), after.merges.size());
}

// Styling does not depend on a question being there: tests also call this for groups whose
// question is empty. The question must be read-only, while the answer cell stays open to typing
// and starts empty.
void expect_question_styled(int32_t serial) {
  const cell_place at = place_of(serial);
  const grid_cell& question = grid_cell_at(sheet(), at.row, at.question_column);
  const grid_cell& answer = grid_cell_at(sheet(), at.row, at.answer_column);
  EXPECT_EQ(question.font_height, 18) << serial;
  EXPECT_EQ(question.alignment, 2) << serial;
  EXPECT_TRUE(question.read_only) << serial;
  EXPECT_EQ(answer.font_height, 18) << serial;
  EXPECT_EQ(answer.alignment, 2) << serial;
  EXPECT_FALSE(answer.read_only) << serial;
  EXPECT_EQ(answer.text, "") << serial;
}

// A group past the count keeps the layout's defaults.
void expect_group_untouched(int32_t serial) {
  const cell_place at = place_of(serial);
  for (int32_t column : {at.question_column, at.answer_column}) {
    const grid_cell& cell = grid_cell_at(sheet(), at.row, column);
    EXPECT_EQ(cell.text, "") << serial;
    EXPECT_EQ(cell.font_height, 0) << serial;
    EXPECT_EQ(cell.alignment, 0) << serial;
    EXPECT_FALSE(cell.read_only) << serial;
  }
}

// The marker "<outside>" keeps a place beyond the grid apart from an empty cell, so a comparison
// with "" fails when the sheet is too short.
std::string question_at(int32_t serial) {
  const cell_place at = place_of(serial);
  return grid_get_cell_content(sheet(), at.row, at.question_column).value_or("<outside>");
}

class GenerateCommand : public WindowCommandTest {
 protected:
  void SetUp() override {
    // The base fixture is set up first, as the settings are then entered into its window.
    WindowCommandTest::SetUp();
    enter_settings(settings_row{});
    // A fixed seed, set after the settings are in, gives each test the same starting point for its
    // draws.
    cmd_set_random_seed(20240601u);
  }

  void click_generate() {
    // Cleared before the click, so that messages holds what this one click showed and tests can
    // compare the whole list.
    messages.clear();
    QTest::mouseClick(window().按钮_生成题目.widget, Qt::LeftButton);
  }
};

TEST_F(GenerateCommand, DefaultsGiveTheThirtySixSumsInRandomOrder) {
  click_generate();
  EXPECT_EQ(messages, std::vector<std::string>{completed});
  // Rows follow the 90 questions asked for, not the 36 found: one page of 32 rows.
  EXPECT_EQ(grid_prop_row_count(sheet()), 32);

  std::vector<std::string> drawn;
  for (int32_t s = 1; s <= 36; ++s) drawn.push_back(question_at(s));
  std::vector<std::string> sums;
  for (int32_t a = 0; a <= 5; ++a) {
    for (int32_t b = 0; b <= 5; ++b)
      sums.push_back(std::to_string(a) + "+" + std::to_string(b) + "=");
  }
  // Compared before sorting, since the sorted copies below lose the order that this line is about.
  EXPECT_NE(drawn, sums) << "drawn in enumeration order";
  std::vector<std::string> sorted_drawn = drawn, sorted_sums = sums;
  std::sort(sorted_drawn.begin(), sorted_drawn.end());
  std::sort(sorted_sums.begin(), sorted_sums.end());
  // Equal sorted lists mean that each of the 36 sums was drawn exactly once: a repeated sum would
  // push another one out.
  EXPECT_EQ(sorted_drawn, sorted_sums);

  // Asking for 90 when 36 exist is no failure. Groups 37 to 90 stay empty but are styled like the
  // rest, because they lie within the count.
  for (int32_t s = 37; s <= 90; ++s) EXPECT_EQ(question_at(s), "") << s;
  for (int32_t s = 1; s <= 90; ++s) expect_question_styled(s);
}

// Each refused click leaves the sheet, the pools and the operator list as they were.
struct refusal_row {
  const char* name;
  settings_row settings;
  std::string message;
};

void PrintTo(const refusal_row& row, std::ostream* out) {
  *out << row.name;
}

class GenerateRefusal : public GenerateCommand, public testing::WithParamInterface<refusal_row> {};

// A successful click comes first, so there is a filled sheet, a pool and an operator list that a
// refused click could damage. Comparing against a blank window would prove much less.
TEST_P(GenerateRefusal, ShowsOneMessageAndChangesNothing) {
  click_generate();
  ASSERT_EQ(messages, std::vector<std::string>{completed});
  // Both are copies, taken before the second click; a reference would follow the change and
  // compare the state with itself.
  const grid before = sheet();
  const global_arrays arrays_before = window_arrays();

  enter_settings(GetParam().settings);
  click_generate();
  EXPECT_EQ(messages, std::vector<std::string>{GetParam().message});
  expect_same_sheet(before, sheet());
  const global_arrays& after = window_arrays();
  EXPECT_EQ(after.selected_operators, arrays_before.selected_operators);
  EXPECT_EQ(after.two_operand_pool.remaining_entries(),
            arrays_before.two_operand_pool.remaining_entries());
  EXPECT_EQ(after.three_operand_pool.remaining_entries(),
            arrays_before.three_operand_pool.remaining_entries());
}

// The answer range comes before the operand range here, the reverse of settings_row, and the
// arguments are all strings, so a swapped pair would still compile.
settings_row refused(std::string answer_min, std::string answer_max, std::string operand_min,
                     std::string operand_max, std::string count = "90") {
  settings_row row;
  row.answer_min = std::move(answer_min);
  row.answer_max = std::move(answer_max);
  row.operand_min = std::move(operand_min);
  row.operand_max = std::move(operand_max);
  row.count = std::move(count);
  row.operators = {false, true, true, true};  // would change the operator list
  row.operand_count = "3";                    // would fill the other pool
  return row;
}

const std::string answer_range_message = "答案范围最小值不能比最大值大";
const std::string operand_range_message = "运算范围最小值不能比最大值大";
const std::string count_message = "题目数量不能大于100000";

// Rows with two faults fix the order of the checks: answer range 5 to 3 together with operand
// range 9 to 1 must report the answer range, and a bad operand range wins over the count 100001.
// The count 2147483647 is the largest int32_t, so adding even 1 to it to round up to pages would
// overflow.
INSTANTIATE_TEST_SUITE_P(
    Cases, GenerateRefusal,
    testing::Values(
        refusal_row{"answer_range", refused("5", "3", "0", "5"), answer_range_message},
        refusal_row{"negative_answer_range", refused("-1", "-2", "0", "5"), answer_range_message},
        refusal_row{"operand_range", refused("0", "200", "9", "1"), operand_range_message},
        refusal_row{"both_ranges_answer_first", refused("5", "3", "9", "1"), answer_range_message},
        refusal_row{"count_above_limit", refused("0", "200", "0", "5", "100001"), count_message},
        refusal_row{"ranges_before_count", refused("0", "200", "9", "1", "100001"),
                    operand_range_message},
        refusal_row{"huge_count", refused("0", "200", "0", "5", "2147483647"), count_message}),
    [](const testing::TestParamInfo<refusal_row>& row) { return std::string(row.param.name); });

// Settings that give no question: every group of the sheet is styled and empty, and the
// message says whether that was a failure.
struct empty_sheet_row {
  const char* name;
  settings_row settings;
  // The list expected after the click: unlike a refused click, one that ends with an empty sheet
  // does update the operators.
  text_array selected_operators;
  std::string message;
};

void PrintTo(const empty_sheet_row& row, std::ostream* out) {
  *out << row.name;
}

class GenerateEmptySheet : public GenerateCommand,
                           public testing::WithParamInterface<empty_sheet_row> {};

// The loop runs to 90 because the rows of this suite leave count at its default, which is one full
// page.
TEST_P(GenerateEmptySheet, StylesEveryGroupAndSaysWhy) {
  enter_settings(GetParam().settings);
  click_generate();
  EXPECT_EQ(messages, std::vector<std::string>{GetParam().message});
  EXPECT_EQ(window_arrays().selected_operators, GetParam().selected_operators);
  for (int32_t s = 1; s <= 90; ++s) {
    EXPECT_EQ(question_at(s), "") << s;
    expect_question_styled(s);
  }
}

// Designated initialisers leave the other settings at their defaults. In the random case the
// largest sum is 100 + 100 = 200, so the answer minimum of 1000 is out of reach and the message is
// the one for giving up.
INSTANTIATE_TEST_SUITE_P(
    Cases, GenerateEmptySheet,
    testing::Values(
        // Equal bounds pass; 2+2 is not 7, and an empty exhaustive pool is no failure.
        empty_sheet_row{
            "equal_bounds",
            {.operand_min = "2", .operand_max = "2", .answer_min = "7", .answer_max = "7"},
            {"+"},
            completed},
        empty_sheet_row{"no_operator", {.operators = {false, false, false, false}}, {}, completed},
        // Operands 0..100 make a random pool; no sum of two of them reaches 1000.
        empty_sheet_row{"impossible_random_settings",
                        {.operand_max = "100", .answer_min = "1000", .answer_max = "2000"},
                        {"+"},
                        gave_up}),
    [](const testing::TestParamInfo<empty_sheet_row>& row) { return std::string(row.param.name); });

// The count decides the pages and which groups are filled; a pool of 441 sums is enough,
// and the largest count draws from a random pool.
struct count_row {
  std::string count;
  std::string operand_max;
  // Whole pages of 32 rows, so 91 questions already need 64.
  int32_t rows;
  // Differs from count where count is negative: -7 fills nothing, yet one page is still laid out.
  int32_t filled;   // serial numbers 1..filled hold a question
  bool enumerated;  // the pool holds each question once, so none is drawn twice
};

void PrintTo(const count_row& row, std::ostream* out) {
  *out << "count " << row.count;
}

class GenerateCount : public GenerateCommand, public testing::WithParamInterface<count_row> {};

TEST_P(GenerateCount, FillsAndStylesExactlyTheCountedGroups) {
  settings_row row;
  row.count = GetParam().count;
  row.operand_max = GetParam().operand_max;
  enter_settings(row);
  click_generate();
  EXPECT_EQ(messages, std::vector<std::string>{completed});
  ASSERT_EQ(grid_prop_row_count(sheet()), GetParam().rows);
  // Each 32 rows hold 90 groups, so 64 rows give 180. With a count of 91, the groups 92 to 180 are
  // then checked as untouched.
  const int32_t laid_out_groups = GetParam().rows / 32 * 90;
  std::set<std::string> seen;
  for (int32_t s = 1; s <= laid_out_groups; ++s) {
    SCOPED_TRACE(s);
    if (s <= GetParam().filled) {
      const std::string question = question_at(s);
      EXPECT_NE(question, "");
      if (GetParam().enumerated) {
        // insert reports false for a text already in the set, which would mean that an enumerated
        // pool gave the same question twice.
        EXPECT_TRUE(seen.insert(question).second) << "drawn twice: " << question;
      }
      expect_question_styled(s);
    } else {
      expect_group_untouched(s);
    }
  }
}

// The counts sit on both sides of the page edges: 90 fits one page, 91 needs two and 181 needs
// three. The last row rounds up in the same way: for a limit of 100000, (100000 + 89) / 90 is 1112
// pages, or 35584 rows. Its questions come from a random pool, where repeats are possible, so
// enumerated is false.
INSTANTIATE_TEST_SUITE_P(
    Cases, GenerateCount,
    testing::Values(count_row{"90", "20", 32, 90, true}, count_row{"91", "20", 64, 91, true},
                    count_row{"95", "20", 64, 95, true}, count_row{"181", "20", 96, 181, true},
                    count_row{"1", "20", 32, 1, true}, count_row{"0", "20", 32, 0, true},
                    count_row{"-7", "20", 32, 0, true},
                    count_row{std::to_string(max_question_count), "100",
                              (max_question_count + 89) / 90 * 32, max_question_count, false}));

TEST_F(GenerateCommand, SerialNinetyOneSitsOnTheSecondPage) {
  settings_row row;
  row.count = "95";
  row.operand_max = "20";
  enter_settings(row);
  click_generate();
  // Three groups share a row, so row 34 holds serials 91 to 93 and row 35 holds 94 to 96. Serial
  // 95 is therefore in column 4 of row 35, and column 7 beside it belongs to 96, past the count.
  // Each fallback is chosen to fail its check when the cell lies outside the grid: "" where text
  // is expected, "x" where none is.
  EXPECT_NE(grid_get_cell_content(sheet(), 34, 1).value_or(""), "");
  EXPECT_NE(grid_get_cell_content(sheet(), 35, 4).value_or(""), "");
  EXPECT_EQ(grid_get_cell_content(sheet(), 35, 7).value_or("x"), "");
  EXPECT_EQ(grid_get_cell_content(sheet(), 34, 0).value_or(""), "91");
}

TEST_F(GenerateCommand, SelectedOperatorsFollowTheFixedOrder) {
  const std::array<std::string, 4> symbols = {"+", "-", "×", "÷"};
  // The four low bits of pattern stand for the four tick boxes, so the loop covers each
  // combination. Pattern 5, binary 0101, ticks + and ×, and the expected list is built in the
  // order of symbols. Pattern 0 ticks nothing and still ends with the completed message.
  for (int pattern = 0; pattern < 16; ++pattern) {
    SCOPED_TRACE(pattern);
    settings_row row;
    text_array expected;
    for (int k = 0; k < 4; ++k) {
      row.operators[k] = (pattern >> k & 1) != 0;
      if (row.operators[k]) expected.push_back(symbols[k]);
    }
    enter_settings(row);
    click_generate();
    EXPECT_EQ(window_arrays().selected_operators, expected);
    EXPECT_EQ(messages, std::vector<std::string>{completed});
  }
}

// The progress dialog's hook stands for the user: it records each time the dialog would
// open or refresh, and presses 取消 once press_when holds.
class GenerateProgress : public GenerateCommand {
 protected:
  void SetUp() override {
    GenerateCommand::SetUp();
    // The hook reads press_when at each call, so a test may replace it after SetUp. Its return
    // value is the press: true cancels the generation.
    set_progress_dialog_hook([this](int64_t made, int64_t total) {
      shown.emplace_back(made, total);
      return press_when(made);
    });
  }
  void TearDown() override {
    // The hook captures this fixture, so it is taken away before the fixture is destroyed; a later
    // call would otherwise use a dead object.
    set_progress_dialog_hook(nullptr);
    GenerateCommand::TearDown();
  }

  std::function<bool(int64_t made)> press_when = [](int64_t) { return false; };
  std::vector<std::pair<int64_t, int64_t>> shown;
};

// The rows cover an exhaustive pool and larger operand ranges with four operators. shown is not
// cleared between rows, so a dialog in one row also fails those after it.
TEST_F(GenerateProgress, FastGenerationsShowNoDialog) {
  const struct {
    const char* name;
    settings_row settings;
  } rows[] = {
      {"defaults", {}},
      {"two_operands_of_0_to_100",
       {.count = "2000", .operand_max = "100", .operators = {true, true, true, true}}},
      {"three_operands_of_0_to_100",
       {.operand_max = "100", .operand_count = "3", .operators = {true, true, true, true}}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    enter_settings(row.settings);
    click_generate();
    EXPECT_EQ(messages, std::vector<std::string>{completed});
    EXPECT_TRUE(shown.empty());
  }
}

// Sums up to 150 of operands up to 32767: about one attempt in 90,000 qualifies, so
// 9,000 questions take many seconds. 取消 keeps the questions made so far: they fill the
// sheet, and the box says the generation was cancelled and how many questions it holds.
TEST_F(GenerateProgress, CancelFillsWhatWasMadeAndSaysSo) {
  settings_row row;
  row.count = "9000";
  row.operand_max = "32767";
  row.answer_max = "150";
  enter_settings(row);
  std::vector<modal_box> boxes;
  // messages holds texts alone. This hook keeps the whole box, so that the caption and the icon
  // can be checked too.
  set_modal_box_hook([&boxes](const modal_box& box) { boxes.push_back(box); });
  // Waiting for the first question avoids cancelling with nothing made, which would leave the
  // sheet checks below with nothing to look at.
  press_when = [](int64_t made) { return made > 0; };
  click_generate();

  ASSERT_FALSE(shown.empty());
  // The press ends the generation, so the last pair recorded is the one at which it was cancelled.
  const int64_t made = shown.back().first;
  EXPECT_EQ(shown.back().second, 9000);
  ASSERT_GT(made, 0);
  // A count of 9000 here would mean that the generation had finished and that the cancel was not
  // tested.
  ASSERT_LT(made, 9000);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, "信息：");
  EXPECT_EQ(boxes[0].text, "已取消生成,试卷上保留已生成的 " + std::to_string(made) + " 道题");
  EXPECT_FALSE(boxes[0].error_icon);
  // Pages are rounded up from the questions made, not from the 9000 asked for: 91 made would give
  // 180 / 90 = 2 pages, or 64 rows.
  EXPECT_EQ(grid_prop_row_count(sheet()), (made + 89) / 90 * 32);
  for (int32_t s = 1; s <= made; ++s) {
    SCOPED_TRACE(s);
    EXPECT_FALSE(question_at(s).empty());
    expect_question_styled(s);
  }
}

// The preview of the sheet on screen, opened with its button: its page indicator, and the
// footer of its last page printed to a PDF file as pdftotext reads it.
struct previewed_pages {
  std::string indicator;
  std::string last_footer;
};

// Fields that could not be read stay empty, so an early return shows up as a failed comparison in
// the caller. The indicator comes from the dialog on screen, the footer from a separate print of
// the same sheet.
previewed_pages preview_of_sheet() {
  previewed_pages seen;
  // Registered before the click, because the click does not return while the modal dialog is open.
  // The callback has to close whatever opened, or the test would hang there.
  when_modal_opens([&seen](QWidget* modal) {
    auto* preview = dynamic_cast<PrintPreviewDialog*>(modal);
    if (preview == nullptr) {
      ADD_FAILURE() << "no print preview opened";
      modal->close();
      return;
    }
    seen.indicator = preview->indicator_text().toStdString();
    preview->reject();
  });
  QTest::mouseClick(window().按钮_打印预览.widget, Qt::LeftButton);

  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("sheet.pdf"));
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(path);
  prepare_printer(printer);
  // Planned with the same printer and rows per page as the print below, so the number is that of
  // the PDF's last page, the one page pdftotext is asked for.
  const int32_t pages =
      plan_grid_pages(sheet(), printer, process_print_margins(), sheet_page_rows).page_count();
  if (render_grid(printer, sheet(), sheet_page_rows) != render_result::done) return seen;
  QProcess pdftotext;
  const QString last = QString::number(pages);
  pdftotext.start(QStringLiteral("pdftotext"),
                  {QStringLiteral("-raw"), QStringLiteral("-f"), last, QStringLiteral("-l"), last,
                   path, QStringLiteral("-")});
  // False when the program could not be started or took more than 60 seconds; the footer then
  // stays empty.
  if (!pdftotext.waitForFinished(60000)) return seen;
  const QString text = QString::fromUtf8(pdftotext.readAllStandardOutput());
  const QRegularExpression footer(QStringLiteral("第 \\d+ 页 / 共 \\d+ 页"));
  // captured() with no match is an empty string, so a missing footer is not mistaken for a page.
  seen.last_footer = footer.match(text).captured().toStdString();
  return seen;
}

// 取消 after some 2,602 of 100,000 questions: the sheet is the one that asking for the
// questions made would have given, with the questions in the order they were drawn, and the
// preview and the printed footers count its pages. The pool made is read as the dialog is
// cancelled, and the draws that follow start from a seed of the test's.
TEST_F(GenerateProgress, ACancelledSheetIsLaidOutForTheQuestionsMade) {
  settings_row row;
  row.count = "100000";
  row.operand_max = "32767";
  row.answer_max = "400";
  enter_settings(row);
  constexpr uint32_t draw_seed = 4711;
  text_array made_pool;
  press_when = [&made_pool](int64_t made) {
    if (made < 2602) return false;
    // Copied at the press, before questions are drawn from the pool for the sheet, because
    // remaining_entries would then no longer list what was made.
    made_pool = window_arrays().two_operand_pool.remaining_entries();
    // Reseeding at the press makes the draws for the sheet repeatable. The replay below matches as
    // long as nothing else takes a random number between this point and the first draw.
    cmd_set_random_seed(draw_seed);
    return true;
  };
  click_generate();

  ASSERT_FALSE(shown.empty());
  // The pool's size gives the number made, and the next line checks that the dialog was told the
  // same.
  const auto made = static_cast<int32_t>(made_pool.size());
  ASSERT_EQ(shown.back().first, made);
  ASSERT_LT(made, 100000);
  EXPECT_EQ(messages, std::vector<std::string>{"已取消生成,试卷上保留已生成的 " +
                                               std::to_string(made) + " 道题"});

  // Rounded up to whole pages. With 90 questions per page, 2602 made gives 2691 / 90 = 29 pages,
  // whose last one has 8 groups to spare.
  const int32_t pages = (made + questions_per_page - 1) / questions_per_page;
  EXPECT_EQ(grid_prop_row_count(sheet()), pages * sheet_page_rows);
  // Drawing from the same entries with the same seed repeats the sheet's draws, so each serial
  // number can be compared with its exact question and not merely checked for having one.
  drawable_pool pool(made_pool);
  cmd_set_random_seed(draw_seed);
  for (int32_t s = 1; s <= made; ++s) {
    SCOPED_TRACE(s);
    std::string drawn;
    pool.draw(drawn);
    ASSERT_EQ(question_at(s), drawn);
    const cell_place at = place_of(s);
    ASSERT_EQ(grid_get_cell_content(sheet(), at.row, at.number_column), std::to_string(s));
    expect_question_styled(s);
  }
  // The rest of the last sheet page is as a layout for that count leaves it.
  const cell_place after = place_of(made + 1);
  // Pages count from 0 here. If the questions made fill the last page exactly, the next serial
  // number falls on a page that was not laid out, and there is no spare group to check.
  if (after.page < pages) {
    EXPECT_EQ(grid_get_cell_content(sheet(), after.row, after.number_column), "");
    expect_group_untouched(made + 1);
  }

  const previewed_pages preview = preview_of_sheet();
  // The total is the pages of the questions made; a layout kept for the 100,000 asked for would
  // show a far larger number.
  EXPECT_EQ(preview.indicator, "1 / " + std::to_string(pages));
  EXPECT_EQ(preview.last_footer,
            "第 " + std::to_string(pages) + " 页 / 共 " + std::to_string(pages) + " 页");
}

// A new sheet shows from its title row, wherever the last one was scrolled to.
TEST_F(GenerateCommand, ANewSheetIsShownFromItsTitleRow) {
  auto* view = window().窗口.widget->findChild<QTableView*>();
  ASSERT_NE(view, nullptr);
  settings_row row;
  // The default operands still give just 36 questions, but the rows follow the count: (3000 + 89)
  // / 90 = 34 pages, or 1088 rows, enough to scroll.
  row.count = "3000";
  enter_settings(row);
  click_generate();
  // The view is refreshed and pending events are run before the key press, so that scrolling works
  // on the new sheet's rows.
  refresh_grid_views();
  QApplication::processEvents();
  view->setFocus();
  QTest::keyClick(view, Qt::Key_End, Qt::ControlModifier);
  // rowAt(0) is the row at the top edge of the view. This proves that Ctrl+End scrolled past the
  // first page; without it the checks for row 0 could pass on a view that had not moved.
  ASSERT_GT(view->rowAt(0), 32);

  // The first turn shrinks the sheet from 1088 rows to 32 and the second grows it again, so both
  // directions are tried from a scrolled view.
  for (const char* count : {"90", "3000"}) {
    SCOPED_TRACE(count);
    row.count = count;
    enter_settings(row);
    click_generate();
    refresh_grid_views();
    QApplication::processEvents();
    EXPECT_EQ(view->rowAt(0), 0);
    EXPECT_EQ(messages, std::vector<std::string>{completed});
    // Scrolls to the end again, so that the next turn does not start from the title row.
    QTest::keyClick(view, Qt::Key_End, Qt::ControlModifier);
  }
}

}  // namespace
