// The answers button, driven on the real window offscreen: showing and grading the
// answers of the sheet in the grid model.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "commands/platform_commands.h"
#include "generation/pool_building.h"
#include "platform/grid/grid.h"
#include "platform/grid/grid_view.h"
#include "platform/ui/controls.h"
#include "platform/ui/message_box.h"
#include "sheet_window/application_entry.h"
#include "sheet_window/main_window.h"
#include "sheet_window/sheet_constants.h"
#include "sheet_window/sheet_layout.h"
#include "window_driver.h"

namespace {

// Types into a grid cell as a pupil does: click it, F2, replace the text, press Enter.
void type_into_cell(int32_t row, int32_t column, const std::string& text) {
  refresh_grid_views();
  auto* view = window().窗口.widget->findChild<QAbstractItemView*>();
  ASSERT_NE(view, nullptr);
  const QModelIndex index = view->model()->index(row, column);
  // An index outside the visible part has a rectangle outside the viewport, so the click below
  // would miss its cell without this scroll.
  view->scrollTo(index);
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
  // A failed ASSERT leaves only this helper, not the test that called it, so a caller must check
  // the cell's text itself before relying on the edit.
  ASSERT_EQ(view->currentIndex(), index);
  QTest::keyClick(view, Qt::Key_F2);
  auto* editor = qobject_cast<QLineEdit*>(view->indexWidget(index));
  // An editor that a delegate opens is a child of the viewport, so it can still be found there
  // when the index reports none.
  if (editor == nullptr) editor = view->viewport()->findChild<QLineEdit*>();
  ASSERT_NE(editor, nullptr) << "the cell opened no editor";
  // With the old text selected, the first typed key replaces it; otherwise the new text could be
  // added to the old.
  editor->selectAll();
  QTest::keyClicks(editor, QString::fromStdString(text));
  QTest::keyClick(editor, Qt::Key_Return);
  // The delegate commits the edit from a queued call.
  QCoreApplication::processEvents();
}

void click(button& b) {
  QTest::mouseClick(b.widget, Qt::LeftButton);
}

// Serial numbers count from 1, three questions to a row: serial 1 is answered at row 2 column 2,
// serial 5 at row 3 column 5.
const grid_cell& answer_cell(int32_t serial) {
  const cell_place at = place_of(serial);
  return grid_cell_at(sheet(), at.row, at.answer_column);
}

std::string question_of(int32_t serial) {
  const cell_place at = place_of(serial);
  return grid_cell_at(sheet(), at.row, at.question_column).text;
}

void put_question(int32_t serial, const std::string& question) {
  const cell_place at = place_of(serial);
  grid_set_cell_content(sheet(), at.row, at.question_column, grid_text_cell, question);
}

// Writes straight into the grid model, without the view and its editor; type_into_cell is the
// route through the real widgets.
void put_answer(int32_t serial, const std::string& typed) {
  const cell_place at = place_of(serial);
  grid_set_cell_content(sheet(), at.row, at.answer_column, grid_text_cell, typed);
}

// Every cell equal, except the answer cells of the serial numbers in changed.
void expect_sheet_unchanged_but(const grid& before, const std::vector<int32_t>& changed = {}) {
  // A sheet with another number of rows ends the check here, before cells are paired by their
  // index.
  ASSERT_EQ(before.rows, sheet().rows);
  std::vector<bool> may_change(before.cells.size(), false);
  for (int32_t s : changed) {
    const cell_place at = place_of(s);
    // Cells lie row after row. In a grid of 10 columns, row 2 column 5 has index 25, which the
    // failure text below turns back with 25 / 10 and 25 % 10.
    may_change[at.row * before.columns + at.answer_column] = true;
  }
  for (size_t i = 0; i < before.cells.size(); ++i) {
    if (may_change[i]) continue;
    ASSERT_TRUE(same_cell(before.cells[i], sheet().cells[i]))
        << "row " << i / before.columns << " column " << i % before.columns;
  }
}

// Both ends are included. A last below first gives an empty list, which the counts that handle
// nothing rely on: serials(1, 0).
std::vector<int32_t> serials(int32_t first, int32_t last) {
  std::vector<int32_t> result;
  for (int32_t s = first; s <= last; ++s) result.push_back(s);
  return result;
}

// Colours keep red in the lowest byte and blue in the third, the reverse of the 0xRRGGBB order.
const uint32_t white = 0x00FFFFFF;
const uint32_t blue = 0x00FF0000;
const uint32_t red = 0x000000FF;
const uint32_t black = 0x00000000;

// An evaluation of our own, in double, with × and ÷ before + and -.
double value_of(const std::string& question) {
  // The question must begin with an operand and alternate operands and operators up to the "=";
  // std::stod throws where an operand has no digits.
  std::vector<double> terms;
  std::vector<std::string> operators;
  size_t pos = 0;
  auto read_operand = [&]() {
    size_t end = pos;
    // A minus at the start of an operand is its sign. In "5--3=" the loop below takes the first
    // minus as the operator and this line takes the second.
    if (question[end] == '-') ++end;
    while (end < question.size() && question[end] >= '0' && question[end] <= '9') ++end;
    const double operand = std::stod(question.substr(pos, end - pos));
    pos = end;
    return operand;
  };
  terms.push_back(read_operand());
  while (pos < question.size() && question[pos] != '=') {
    // × and ÷ take two bytes each in UTF-8, + and - one. A wrong length would leave half a
    // character at the start of the next operand.
    const size_t length = question[pos] == '+' || question[pos] == '-' ? 1 : 2;
    operators.push_back(question.substr(pos, length));
    pos += length;
    terms.push_back(read_operand());
  }
  // Fold × and ÷ into their left term first.
  std::vector<double> sums = {terms[0]};
  // For "2+3×4=" the terms are 2, 3, 4. The + opens a new sum, giving {2, 3}, and the × multiplies
  // the last one, giving {2, 12}; adding up then yields 14.
  std::vector<std::string> signs;
  for (size_t k = 0; k < operators.size(); ++k) {
    if (operators[k] == "×") {
      sums.back() *= terms[k + 1];
    } else if (operators[k] == "÷") {
      sums.back() /= terms[k + 1];
    } else {
      signs.push_back(operators[k]);
      sums.push_back(terms[k + 1]);
    }
  }
  double value = sums[0];
  // signs[k] stands before sums[k + 1], so there is one more sum than there are signs, and the
  // first sum takes none.
  for (size_t k = 0; k < signs.size(); ++k) value += signs[k] == "+" ? sums[k + 1] : -sums[k + 1];
  return value;
}

// Each test starts from the same settings: 90 questions, operands 0 to 5, results 0 to 200,
// addition only, grading off. Tests change just what they are about, then press the answers button
// through show_answers or grade_answers.
class AnswersCommand : public WindowCommandTest {
 protected:
  void SetUp() override {
    WindowCommandTest::SetUp();
    main_window& w = window();
    type_into(w.编辑框_题目数量, "90");
    type_into(w.编辑框_参数范围_小, "0");
    type_into(w.编辑框_参数范围_大, "5");
    type_into(w.编辑框_范围_小, "0");
    type_into(w.编辑框_范围_大, "200");
    // The first entry stands for two operands; the next one down reads "3".
    qobject_cast<QComboBox*>(w.组合框_运算元数.widget)->setCurrentIndex(0);
    tick(w.选择框_加, true);
    tick(w.选择框_减, false);
    tick(w.选择框_乘, false);
    tick(w.选择框_除, false);
    tick(w.选择框_批卷, false);
    cmd_set_random_seed(777u);
    // The sheet as start-up lays it out.
    sheet_layout(sheet(), 90);
  }

  // 90 distinct sums from operands 0..20.
  void generate_ninety() {
    // Operands 0 to 5 allow only 6 × 6 = 36 different sums, too few for 90, while 0 to 20 allow 21
    // × 21 = 441. The box gets its 5 back after the generation.
    type_into(window().编辑框_参数范围_大, "20");
    click(window().按钮_生成题目);
    type_into(window().编辑框_参数范围_大, "5");
  }

  // One button serves both modes: the grading box, read when the button is pressed, decides
  // between them, so each helper sets the box first.
  void show_answers() {
    tick(window().选择框_批卷, false);
    click(window().按钮_答案);
  }
  void grade_answers() {
    tick(window().选择框_批卷, true);
    click(window().按钮_答案);
  }
};

TEST_F(AnswersCommand, StartUpSheetIsLeftAsItIs) {
  const grid before = sheet();
  show_answers();
  expect_sheet_unchanged_but(before);
  grade_answers();
  expect_sheet_unchanged_but(before);
  EXPECT_TRUE(messages.empty());
}

// The count in the box, not the generated one, bounds the walk.
struct count_row {
  // Kept as text because it is typed into the box, negative and extreme values included.
  std::string count;
  int32_t handled;  // serial numbers 1..handled are answered
};

void PrintTo(const count_row& row, std::ostream* out) {
  *out << "count " << row.count;
}

class AnswersCount : public AnswersCommand, public testing::WithParamInterface<count_row> {};

TEST_P(AnswersCount, ShowsAndGradesOnlyTheCountedQuestions) {
  generate_ninety();
  // Sums of operands from 0 to 20 are never negative, so -1 is wrong for every question and each
  // graded cell has to turn red.
  for (int32_t s = 1; s <= 90; ++s) put_answer(s, "-1");  // wrong everywhere
  // Changed only after the generation, so the sheet holds 90 questions whatever the box now says.
  type_into(window().编辑框_题目数量, GetParam().count);
  const std::vector<int32_t> handled = serials(1, GetParam().handled);

  const grid before = sheet();
  grade_answers();
  expect_sheet_unchanged_but(before, handled);
  for (int32_t s : handled) EXPECT_EQ(answer_cell(s).back_colour, red) << s;

  // The snapshot taken before grading still serves, since the cells that either mode may change
  // are left out of the comparison.
  show_answers();
  expect_sheet_unchanged_but(before, handled);
  for (int32_t s : handled) {
    SCOPED_TRACE(s);
    EXPECT_EQ(answer_cell(s).back_colour, white);
    EXPECT_EQ(answer_cell(s).text_colour, blue);
    EXPECT_DOUBLE_EQ(cmd_to_number(answer_cell(s).text), value_of(question_of(s)));
  }
  EXPECT_TRUE(messages.size() == 1);  // the generation's own
}

// Counts above 90, up to the largest int32_t, stop at the 90 questions present; zero and negative
// counts, down to the smallest int32_t, handle none.
INSTANTIATE_TEST_SUITE_P(Cases, AnswersCount,
                         testing::Values(count_row{"5", 5}, count_row{"90", 90},
                                         count_row{"100", 90}, count_row{"2147483647", 90},
                                         count_row{"0", 0}, count_row{"-3", 0},
                                         count_row{"-2147483648", 0}));

TEST_F(AnswersCommand, CountFiveTouchesRowsTwoAndThreeOnly) {
  generate_ninety();
  type_into(window().编辑框_题目数量, "5");
  show_answers();
  for (auto [row, column] : {std::pair{2, 2}, {2, 5}, {2, 8}, {3, 2}, {3, 5}}) {
    EXPECT_NE(grid_get_cell_content(sheet(), row, column).value_or(""), "") << row << column;
  }
  // Serial 6, the first beyond the count. The fallback "x" makes a cell without content fail here
  // instead of passing as empty.
  EXPECT_EQ(grid_get_cell_content(sheet(), 3, 8).value_or("x"), "");
}

TEST_F(AnswersCommand, WalkEndsAtTheFirstEmptyQuestionOfThePage) {
  // The defaults give only the 36 sums of 0..5.
  click(window().按钮_生成题目);
  ASSERT_EQ(question_of(37), "");
  put_question(40, "1+1=");  // past the empty cell: not reached
  const grid before = sheet();
  show_answers();
  expect_sheet_unchanged_but(before, serials(1, 36));
  for (int32_t s = 1; s <= 36; ++s) EXPECT_EQ(answer_cell(s).text_colour, blue) << s;
  EXPECT_EQ(answer_cell(37).text, "");
}

TEST_F(AnswersCommand, EmptyQuestionEndsOnlyItsOwnPage) {
  // Serials 1 to 90 fill the first page and 91 to 180 the second. The fixture laid out only 90, so
  // the sheet is laid out again.
  type_into(window().编辑框_题目数量, "180");
  sheet_layout(sheet(), 180);
  put_question(1, "1+1=");
  put_question(91, "2+2=");
  put_question(93, "3+3=");  // after the empty 92: not reached
  show_answers();
  EXPECT_EQ(answer_cell(1).text, "2");
  EXPECT_EQ(answer_cell(91).text, "4");
  EXPECT_EQ(answer_cell(93).text, "");
}

TEST_F(AnswersCommand, ShowingReplacesTypedTextInBlueOnWhite) {
  put_question(1, "3+4=");
  put_answer(1, "99");
  // The range is one cell, row 2 column 2, the answer cell of question 1, coloured as a wrong
  // answer would be.
  grid_set_range_back_colour(sheet(), {2, 2, 2, 2}, red);
  show_answers();
  EXPECT_EQ(answer_cell(1).text, "7");
  EXPECT_EQ(answer_cell(1).text_colour, blue);
  EXPECT_EQ(answer_cell(1).back_colour, white);
  EXPECT_EQ(question_of(1), "3+4=");
}

// What is shown for a question, and which typed answers grading accepts.
struct grading_row {
  std::string question;
  std::string shown;
  std::string typed;
  bool wrong;
};

void PrintTo(const grading_row& row, std::ostream* out) {
  *out << row.question << " typed \"" << row.typed << "\"";
}

class AnswersGrading : public AnswersCommand, public testing::WithParamInterface<grading_row> {};

// Grading comes first because showing overwrites the typed text. Grading may change only the
// background: the text stays as typed and black.
TEST_P(AnswersGrading, ComparesTheTypedNumberWithTheShownOne) {
  const grading_row& row = GetParam();
  put_question(1, row.question);
  put_answer(1, row.typed);
  grade_answers();
  EXPECT_EQ(answer_cell(1).back_colour, row.wrong ? red : white);
  EXPECT_EQ(answer_cell(1).text, row.typed);
  EXPECT_EQ(answer_cell(1).text_colour, black);
  EXPECT_EQ(question_of(1), row.question);

  show_answers();
  EXPECT_EQ(answer_cell(1).text, row.shown);
  EXPECT_EQ(answer_cell(1).back_colour, white);
  EXPECT_EQ(question_of(1), row.question);
}

// The typed number is held against the shown text, which has six significant digits: 1234567 is
// wrong against 1.23457e+06, while 1234570 is right. A difference of 0.00000001 passes and one of
// 0.001 does not. Empty text counts as 0, so it is right for "5-5=". A question that is no sum
// shows -1.
INSTANTIATE_TEST_SUITE_P(
    Cases, AnswersGrading,
    testing::Values(
        grading_row{"3+4=", "7", "7", false},
        grading_row{"3+4=", "7", "\xEF\xBC\x97", false},  // full-width ７
        grading_row{"3+4=", "7", " 7", false}, grading_row{"3+4=", "7", "7.00000001", false},
        grading_row{"3+4=", "7", "7abc", false}, grading_row{"3+4=", "7", "8", true},
        grading_row{"3+4=", "7", "7.001", true}, grading_row{"3+4=", "7", "abc", true},
        grading_row{"3+4=", "7", "", true}, grading_row{"5-5=", "0", "", false},
        grading_row{"2-7=", "-5", "-5", false}, grading_row{"7÷2=", "3.5", "3.5", false},
        grading_row{"1÷3=", "0.333333", "0.333333", false},
        grading_row{"1234567+0=", "1.23457e+06", "1234567", true},
        grading_row{"1234567+0=", "1.23457e+06", "1234570", false},
        grading_row{"2+3×4=", "14", "14", false}, grading_row{"typed", "-1", "-1", false}));

TEST_F(AnswersCommand, RedStaysAfterACorrectedAnswerUntilShown) {
  put_question(1, "3+4=");
  put_answer(1, "8");
  grade_answers();
  ASSERT_EQ(answer_cell(1).back_colour, red);
  put_answer(1, "7");
  grade_answers();
  // Grading colours wrong answers red but does not turn a right one back to white; only showing
  // the answers does that.
  EXPECT_EQ(answer_cell(1).back_colour, red);
  show_answers();
  EXPECT_EQ(answer_cell(1).back_colour, white);
  EXPECT_EQ(answer_cell(1).text_colour, blue);
  EXPECT_EQ(answer_cell(1).text, "7");
}

TEST_F(AnswersCommand, TickingTheGradingBoxAloneChangesNothing) {
  put_question(1, "3+4=");
  // A wrong answer, so that any grading set off by the tick itself would show as a red cell.
  put_answer(1, "8");
  const grid before = sheet();
  tick(window().选择框_批卷, true);
  tick(window().选择框_批卷, false);
  expect_sheet_unchanged_but(before);
}

// A user's session: three operands, all four operators, answers, then a wrong answer.
TEST_F(AnswersCommand, UserGeneratesShowsAndGrades) {
  main_window& w = window();
  QComboBox* operand_count = qobject_cast<QComboBox*>(w.组合框_运算元数.widget);
  QTest::keyClick(operand_count, Qt::Key_Down);
  ASSERT_EQ(operand_count->currentText(), "3");
  // With operands from 1 to 9 and no brackets, no divisor can be zero.
  type_into(w.编辑框_参数范围_小, "1");
  type_into(w.编辑框_参数范围_大, "9");
  type_into(w.编辑框_范围_小, "0");
  type_into(w.编辑框_范围_大, "50");
  tick(w.选择框_减, true);
  tick(w.选择框_乘, true);
  tick(w.选择框_除, true);
  click(w.按钮_生成题目);
  EXPECT_EQ(messages, std::vector<std::string>{"题目生成完毕!!!"});

  click(w.按钮_答案);
  for (int32_t s = 1; s <= 90; ++s) {
    SCOPED_TRACE(s);
    const std::string question = question_of(s);
    ASSERT_NE(question, "");
    const double shown = cmd_to_number(answer_cell(s).text);
    // Six significant digits leave four decimals for results from 10 to 50, so the shown text may
    // be off by up to 0.00005; an exact comparison would fail on quotients.
    EXPECT_NEAR(shown, value_of(question), 1e-4);
    EXPECT_GE(shown, 0);
    EXPECT_LE(shown, 50);
    EXPECT_EQ(answer_cell(s).text_colour, blue);
  }

  // The pupil overwrites the first answer with a wrong one.
  const std::string wrong = cmd_to_text(cmd_to_number(answer_cell(1).text) + 1);
  type_into_cell(2, 2, wrong);
  // Stops the test if the typing failed, since the asserts inside the helper do not end it.
  ASSERT_EQ(answer_cell(1).text, wrong);
  // The fixture left the box unticked, so one click ticks it.
  QTest::mouseClick(w.选择框_批卷.widget, Qt::LeftButton);
  click(w.按钮_答案);
  EXPECT_EQ(answer_cell(1).back_colour, red);
  // The other cells still hold the program's own rounded text, such as 0.333333 for a third, and
  // grading must accept it.
  for (int32_t s = 2; s <= 90; ++s) EXPECT_EQ(answer_cell(s).back_colour, white) << s;
}

}  // namespace
