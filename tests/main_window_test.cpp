// The main window as start-up leaves it, the input rules of its edit boxes and the keys that
// move through and clear the grid, driven with key presses and pastes on the real widgets
// offscreen.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <string>
#include <vector>

#include "generation/settings_source.h"
#include "platform/grid/grid.h"
#include "platform/grid/grid_view.h"
#include "platform/ui/application.h"
#include "platform/ui/controls.h"
#include "platform/ui/message_box.h"
#include "sheet_window/application_entry.h"
#include "sheet_window/main_window.h"
#include "sheet_window/sheet_layout.h"
#include "window_driver.h"

namespace {

main_window& w() {
  return window();
}

class MainWindow : public WindowCommandTest {
 protected:
  void SetUp() override {
    WindowCommandTest::SetUp();
    QWidget* top = w().窗口.widget;
    top->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(top));
    // The box content when each message shows: the rewrite must come before the check.
    set_modal_box_hook([this](const modal_box& box) {
      messages_.push_back(box.caption + "|" + box.text + "|" +
                          edit_box_prop_content(w().编辑框_题目数量));
    });
  }

  std::vector<std::string> messages_;
};

struct control_row {
  const control* handle;
  const char* name;
  const char* caption;
  int left, top, width, height;
  bool enabled;
  bool in_group_box;
};

TEST_F(MainWindow, ControlsHaveTheirCaptionsGeometryAndState) {
  main_window& m = w();
  const control_row rows[] = {
      {&m.分组框_生成条件, "分组框_生成条件", "生成条件", 752, 8, 208, 520, true, false},
      {&m.透明标签_题目数量, "透明标签_题目数量", "题目数量：", 16, 16, 64, 32, true, true},
      {&m.编辑框_题目数量, "编辑框_题目数量", "90", 80, 16, 104, 24, true, true},
      {&m.透明标签_运算元数, "透明标签_运算元数", "运算元数：", 16, 53, 96, 32, true, true},
      {&m.组合框_运算元数, "组合框_运算元数", "2", 80, 56, 104, 24, true, true},
      {&m.透明标签_参数范围, "透明标签_参数范围", "参数范围：", 15, 94, 64, 32, true, true},
      {&m.编辑框_参数范围_小, "编辑框_参数范围_小", "0", 79, 94, 40, 24, true, true},
      {&m.透明标签_参数范围_至, "透明标签_参数范围_至", "至", 124, 90, 23, 32, true, true},
      {&m.编辑框_参数范围_大, "编辑框_参数范围_大", "5", 143, 94, 40, 24, true, true},
      {&m.透明标签_答案范围, "透明标签_答案范围", "答案范围：", 16, 136, 64, 32, true, true},
      {&m.编辑框_范围_小, "编辑框_范围_小", "0", 80, 136, 40, 24, true, true},
      {&m.透明标签_至, "透明标签_至", "至", 125, 132, 23, 32, true, true},
      {&m.编辑框_范围_大, "编辑框_范围_大", "200", 144, 136, 40, 24, true, true},
      {&m.透明标签_运算符, "透明标签_运算符", "运算符：", 16, 178, 96, 32, true, true},
      {&m.选择框_加, "选择框_加", "加", 40, 210, 40, 24, true, true},
      {&m.选择框_减, "选择框_减", "减", 120, 210, 40, 24, true, true},
      {&m.选择框_乘, "选择框_乘", "乘", 40, 242, 40, 24, true, true},
      {&m.选择框_除, "选择框_除", "除", 120, 242, 40, 24, true, true},
      {&m.按钮_生成题目, "按钮_生成题目", "生成题目", 16, 269, 80, 40, true, true},
      {&m.按钮_答案, "按钮_答案", "答案", 112, 269, 80, 40, true, true},
      {&m.选择框_乘除, "选择框_乘除", "乘除去零", 16, 312, 80, 24, true, true},
      {&m.选择框_批卷, "选择框_批卷", "批卷", 112, 312, 80, 24, true, true},
      {&m.按钮_打印, "按钮_打印", "打印", 16, 361, 80, 40, true, true},
      {&m.按钮_打印预览, "按钮_打印预览", "打印预览", 112, 361, 80, 40, true, true},
      {&m.按钮_导出试卷, "按钮_导出试卷", "导出试卷", 16, 424, 80, 40, true, true},
      {&m.按钮_导入试卷, "按钮_导入试卷", "导入试卷", 112, 424, 80, 40, false, true},
      {&m.透明标签_说明, "透明标签_说明", "生成三元运算时较慢,请等待...", 16, 489, 184, 32, true,
       true},
  };
  for (const control_row& row : rows) {
    SCOPED_TRACE(row.name);
    QWidget* widget = row.handle->widget;
    ASSERT_NE(widget, nullptr);
    EXPECT_EQ(widget->objectName().toStdString(), row.name);
    EXPECT_EQ(control_prop_caption(*row.handle), row.caption);
    EXPECT_EQ(widget->geometry(), QRect(row.left, row.top, row.width, row.height));
    EXPECT_TRUE(control_prop_visible(*row.handle));
    EXPECT_EQ(control_prop_enabled(*row.handle), row.enabled);
    EXPECT_EQ(widget->parentWidget(), row.in_group_box ? m.分组框_生成条件.widget : m.窗口.widget);
    const bool labelled =
        qobject_cast<QLabel*>(widget) != nullptr || qobject_cast<QGroupBox*>(widget) != nullptr;
    EXPECT_EQ(widget->focusPolicy(), labelled ? Qt::NoFocus : Qt::StrongFocus);
  }
}

TEST_F(MainWindow, StartsWithTheDesignDefaults) {
  main_window& m = w();
  QWidget* top = m.窗口.widget;
  EXPECT_EQ(top->windowTitle().toStdString(), "Tabrino2.1");
  EXPECT_EQ(top->minimumSize(), top->maximumSize());
  EXPECT_FALSE(top->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
  EXPECT_TRUE(top->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
  EXPECT_TRUE(top->windowFlags().testFlag(Qt::WindowCloseButtonHint));

  const struct {
    const check_box* box;
    int32_t checked;
  } boxes[] = {{&m.选择框_加, 1}, {&m.选择框_减, 0},   {&m.选择框_乘, 0},
               {&m.选择框_除, 0}, {&m.选择框_乘除, 0}, {&m.选择框_批卷, 0}};
  for (const auto& b : boxes) {
    SCOPED_TRACE(control_prop_caption(*b.box));
    EXPECT_EQ(check_box_prop_checked(*b.box), b.checked);
  }

  EXPECT_EQ(combo_box_item_count(m.组合框_运算元数), 2);
  EXPECT_EQ(combo_box_prop_current_index(m.组合框_运算元数), 0);
  EXPECT_EQ(cmd_combo_item_text(m.组合框_运算元数, 0), "2");
  EXPECT_EQ(cmd_combo_item_text(m.组合框_运算元数, 1), "3");
  EXPECT_EQ(cmd_combo_item_text(m.组合框_运算元数, 2), "");
  EXPECT_EQ(cmd_combo_item_text(m.组合框_运算元数, -1), "");
  EXPECT_FALSE(qobject_cast<QComboBox*>(m.组合框_运算元数.widget)->isEditable());

  auto* note = qobject_cast<QLabel*>(m.透明标签_说明.widget);
  EXPECT_TRUE(note->wordWrap());
  EXPECT_EQ(note->palette().color(QPalette::WindowText), QColor(255, 0, 0));

  // The grid, a child of the window, shows the empty sheet of 90 questions.
  QWidget* view = top->findChild<QWidget*>(QStringLiteral("高级表格"));
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->parentWidget(), top);
  EXPECT_EQ(view->geometry(), QRect(0, 0, 744, 528));
  EXPECT_TRUE(view->isVisible());
  EXPECT_EQ(view->focusPolicy(), Qt::StrongFocus);
  const grid& sheet = m.高级表格;
  EXPECT_EQ(grid_prop_row_count(sheet), 32);
  EXPECT_EQ(grid_get_cell_content(sheet, 0, 0), std::string("小学数学题题库"));
  EXPECT_EQ(grid_get_cell_content(sheet, 2, 0), std::string("1"));
  EXPECT_EQ(grid_get_cell_content(sheet, 31, 6), std::string("90"));
  EXPECT_EQ(grid_get_cell_content(sheet, 31, 7), std::string(""));
}

TEST_F(MainWindow, RendersAfterStartUp) {
  refresh_grid_views();
  const QPixmap picture = w().窗口.widget->grab();
  EXPECT_EQ(picture.size(), w().窗口.widget->size());
  // Kept beside the test program, to be looked at.
  EXPECT_TRUE(picture.save(QCoreApplication::applicationDirPath() + "/main_window.png"));
}

// Key presses of the characters; those that QTest has no key for are sent as key events
// carrying their text, as an input method would deliver them.
void type_keys(QWidget* box, const char* utf8) {
  for (QChar c : QString::fromUtf8(utf8)) {
    if (c.unicode() < 128) {
      QTest::keyClick(box, c.toLatin1());
    } else {
      QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
      QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
      QApplication::sendEvent(box, &press);
      QApplication::sendEvent(box, &release);
    }
  }
}

void clear_box(QWidget* box) {
  box->setFocus();
  QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(box, Qt::Key_Delete);
}

TEST_F(MainWindow, EditBoxesTakeOnlyDigitsAndMinusFromTheKeyboard) {
  main_window& m = w();
  const struct {
    const char* keys;
    int backspaces;
    const char* text;
  } cases[] = {
      {"12", 0, "12"},   {"a1.-b 2", 0, "1-2"}, {"abc. ", 0, ""}, {"-", 0, "-"},
      {"007", 0, "007"}, {"123", 1, "12"},      {"5-", 2, ""},    {"１２", 0, ""},
  };
  edit_box* boxes[] = {&m.编辑框_参数范围_小, &m.编辑框_参数范围_大, &m.编辑框_范围_小,
                       &m.编辑框_范围_大, &m.编辑框_题目数量};
  for (edit_box* box : boxes) {
    const std::string before = edit_box_prop_content(*box);
    for (const auto& c : cases) {
      SCOPED_TRACE(box->widget->objectName().toStdString() + " <- " + c.keys);
      clear_box(box->widget);
      type_keys(box->widget, c.keys);
      for (int i = 0; i < c.backspaces; ++i) QTest::keyClick(box->widget, Qt::Key_Backspace);
      EXPECT_EQ(edit_box_prop_content(*box), c.text);
    }
    // A letter typed with Alt, Ctrl+Alt or Meta held is dropped as well.
    clear_box(box->widget);
    const Qt::KeyboardModifiers chords[] = {Qt::AltModifier, Qt::ControlModifier | Qt::AltModifier,
                                            Qt::MetaModifier};
    for (Qt::KeyboardModifiers chord : chords) QTest::keyClick(box->widget, 'x', chord);
    EXPECT_EQ(edit_box_prop_content(*box), "");
    // Of an input method's commit, the box takes the characters it would take typed.
    QInputMethodEvent commit;
    commit.setCommitString(QString::fromUtf8("1个-2a"));
    QApplication::sendEvent(box->widget, &commit);
    EXPECT_EQ(edit_box_prop_content(*box), "1-2");
    // Pasted text is not filtered.
    clear_box(box->widget);
    QApplication::clipboard()->setText(QStringLiteral("12abc"));
    QTest::keyClick(box->widget, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(edit_box_prop_content(*box), "12abc");
    edit_box_prop_content(*box, before);
  }
}

TEST_F(MainWindow, RangeBoxesKeepTheirTextWhenLeft) {
  main_window& m = w();
  for (const char* typed : {"007", "-", "-0"}) {
    SCOPED_TRACE(typed);
    clear_box(m.编辑框_参数范围_小.widget);
    QTest::keyClicks(m.编辑框_参数范围_小.widget, typed);
    m.编辑框_范围_大.widget->setFocus();
    EXPECT_EQ(edit_box_prop_content(m.编辑框_参数范围_小), typed);
  }
  edit_box_prop_content(m.编辑框_参数范围_小, "0");
  EXPECT_TRUE(messages_.empty());
}

TEST_F(MainWindow, QuestionCountIsRewrittenThenCheckedWhenLeft) {
  main_window& m = w();
  const struct {
    const char* entered;
    bool pasted;
    const char* rewritten;  // the box's text when the focus has left, before the check
    bool refused;
  } cases[] = {
      {"007", false, "7", false},
      {"12abc", true, "12", false},
      {"99999999999", false, "2147483647", false},
      {"99999999999999999999999", false, "2147483647", false},
      {"-99999999999", false, "-2147483648", true},
      {"-5", false, "-5", true},
      {"0", false, "", true},
      {"-0", false, "", true},
      {"", false, "", true},
      {"abc", true, "", true},
      {" +8", true, "8", false},
      {"1", false, "1", false},
      {"100000", false, "100000", false},
  };
  QWidget* box = m.编辑框_题目数量.widget;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.entered);
    messages_.clear();
    clear_box(box);
    if (c.pasted) {
      QApplication::clipboard()->setText(QString::fromUtf8(c.entered));
      QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    } else {
      QTest::keyClicks(box, QString::fromUtf8(c.entered));
    }
    ASSERT_EQ(edit_box_prop_content(m.编辑框_题目数量), c.entered);
    m.编辑框_范围_小.widget->setFocus();
    ASSERT_FALSE(box->hasFocus());
    if (c.refused) {
      EXPECT_EQ(messages_,
                std::vector<std::string>{std::string("信息：|题目数量不能小于1|") + c.rewritten});
      EXPECT_EQ(edit_box_prop_content(m.编辑框_题目数量), "90");
    } else {
      EXPECT_TRUE(messages_.empty());
      EXPECT_EQ(edit_box_prop_content(m.编辑框_题目数量), c.rewritten);
    }
  }
  edit_box_prop_content(m.编辑框_题目数量, "90");
}

// Tab and Backtab select the whole text of the edit box they reach, so typing replaces it.
// The walk starts in the question-count box and turns back before the grid, which keeps Tab
// for its cells.
TEST_F(MainWindow, TabSelectsTheWholeTextOfEveryEditBox) {
  main_window& m = w();
  const std::vector<edit_box*> boxes{&m.编辑框_题目数量, &m.编辑框_参数范围_小,
                                     &m.编辑框_参数范围_大, &m.编辑框_范围_小, &m.编辑框_范围_大};
  for (edit_box* box : boxes) edit_box_prop_content(*box, "15");
  m.编辑框_题目数量.widget->setFocus();
  std::vector<QWidget*> reached;
  const auto walk = [&](Qt::Key key, QWidget* until) {
    for (int step = 0; step < 20; ++step) {
      QTest::keyClick(QApplication::focusWidget(), key,
                      key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
      auto* line = qobject_cast<QLineEdit*>(QApplication::focusWidget());
      if (line == nullptr) continue;
      SCOPED_TRACE(line->objectName().toStdString());
      EXPECT_FALSE(line->text().isEmpty());
      EXPECT_EQ(line->selectedText(), line->text());
      QTest::keyClicks(line, QStringLiteral("7"));
      EXPECT_EQ(line->text(), QStringLiteral("7"));
      reached.push_back(line);
      if (line == until) return;
    }
    ADD_FAILURE() << "not reached: " << until->objectName().toStdString();
  };
  walk(Qt::Key_Tab, m.编辑框_范围_大.widget);
  walk(Qt::Key_Backtab, m.编辑框_题目数量.widget);
  for (edit_box* box : boxes) {
    EXPECT_NE(std::find(reached.begin(), reached.end(), box->widget), reached.end())
        << box->widget->objectName().toStdString();
  }
  EXPECT_TRUE(messages_.empty());
}

// The grid on screen, with serial number s's answer cell made current: the keys below go to
// whatever has the focus, as a user's do.
class GridKeys : public MainWindow {
 protected:
  void SetUp() override {
    MainWindow::SetUp();
    view = w().窗口.widget->findChild<QTableView*>();
    ASSERT_NE(view, nullptr);
  }

  // A sheet of 180 questions, as generated, or as laid out with its question cells still
  // typeable.
  void make_sheet(bool generated) {
    if (generated) {
      edit_box_prop_content(w().编辑框_题目数量, "180");
      QTest::mouseClick(w().按钮_生成题目.widget, Qt::LeftButton);
    } else {
      sheet_layout(sheet(), 180);
    }
    refresh_grid_views();
  }

  void go_to_answer(int32_t serial) {
    const cell_place at = place_of(serial);
    view->setFocus();
    view->setCurrentIndex(view->model()->index(at.row, at.answer_column));
    ASSERT_TRUE(view->hasFocus());
  }

  // Enter closes a cell's editor from the event loop: it runs after every key.
  void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(QApplication::focusWidget(), key, modifiers);
    QApplication::processEvents();
  }

  // Key by key: the first opens the cell's editor, which takes the focus and the rest.
  void type(const char* text) {
    for (const char* c = text; *c != 0; ++c)
      QTest::keyClicks(QApplication::focusWidget(), QString(QLatin1Char(*c)));
  }

  // The serial number whose answer cell is current, 0 for any other cell.
  int32_t current_answer() const {
    const QModelIndex current = view->currentIndex();
    for (int32_t s = 1; s <= 180; ++s) {
      const cell_place at = place_of(s);
      if (current.row() == at.row && current.column() == at.answer_column) return s;
    }
    return 0;
  }

  std::string answer_text(int32_t serial) const {
    const cell_place at = place_of(serial);
    return grid_get_cell_content(sheet(), at.row, at.answer_column).value_or("<outside>");
  }

  QTableView* view = nullptr;
};

// Tab and Shift+Tab go from answer cell to answer cell in serial-number order, from one
// sheet page on to the next, past the question cells, typeable ones included.
TEST_F(GridKeys, TabAndShiftTabStepThroughTheAnswerCellsInSerialOrder) {
  const struct {
    int32_t from;
    bool back;
    int32_t to;
  } steps[] = {
      {1, false, 2}, {2, false, 3}, {3, false, 4},  {89, false, 90},  {90, false, 91},
      {2, true, 1},  {4, true, 3},  {91, true, 90}, {180, true, 179},
  };
  for (const bool generated : {false, true}) {
    make_sheet(generated);
    for (const auto& step : steps) {
      SCOPED_TRACE(std::string(generated ? "generated, " : "laid out, ") +
                   std::to_string(step.from) + (step.back ? " Shift+Tab" : " Tab"));
      go_to_answer(step.from);
      if (step.back) {
        press(Qt::Key_Backtab, Qt::ShiftModifier);
      } else {
        press(Qt::Key_Tab);
      }
      EXPECT_TRUE(view->hasFocus());
      EXPECT_EQ(current_answer(), step.to);
    }
  }
}

// Typing an answer and pressing Tab keeps the answer and goes on to the next one, so a
// pupil's answers take one Tab each.
TEST_F(GridKeys, TypedAnswersAreKeptAndTabGoesOn) {
  make_sheet(true);
  go_to_answer(1);
  for (const char* typed : {"3", "14", "5"}) {
    type(typed);
    press(Qt::Key_Tab);
  }
  EXPECT_EQ(answer_text(1), "3");
  EXPECT_EQ(answer_text(2), "14");
  EXPECT_EQ(answer_text(3), "5");
  EXPECT_EQ(current_answer(), 4);
}

// The keyboard leaves the grid: Ctrl+Tab for the control after it, Ctrl+Shift+Tab for the
// one before it, from any answer cell and while an answer is being typed; Tab past the last
// answer cell and Shift+Tab before the first as well.
TEST_F(GridKeys, CtrlTabAndTheEndsOfTheSheetLeaveTheGrid) {
  make_sheet(true);
  QWidget* after = w().编辑框_题目数量.widget;
  QWidget* before = w().按钮_导出试卷.widget;
  const struct {
    const char* name;
    int32_t from;
    const char* typed;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    QWidget* reached;
  } rows[] = {
      {"Ctrl+Tab", 50, nullptr, Qt::Key_Tab, Qt::ControlModifier, after},
      {"Ctrl+Shift+Tab", 50, nullptr, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier,
       before},
      {"Ctrl+Tab while typing", 7, "12", Qt::Key_Tab, Qt::ControlModifier, after},
      {"Ctrl+Shift+Tab while typing", 8, "9", Qt::Key_Backtab,
       Qt::ControlModifier | Qt::ShiftModifier, before},
      {"Tab from the last answer", 180, nullptr, Qt::Key_Tab, Qt::NoModifier, after},
      {"Shift+Tab from the first answer", 1, nullptr, Qt::Key_Backtab, Qt::ShiftModifier, before},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    go_to_answer(row.from);
    if (row.typed != nullptr) type(row.typed);
    press(row.key, row.modifiers);
    EXPECT_EQ(QApplication::focusWidget(), row.reached);
    if (row.typed != nullptr) {
      EXPECT_EQ(answer_text(row.from), row.typed);
    }
  }
}

// From the last control, Tab comes into the grid at the first answer cell of a new sheet.
TEST_F(GridKeys, TabFromTheControlsComesToTheFirstAnswer) {
  make_sheet(true);
  w().按钮_导出试卷.widget->setFocus();
  press(Qt::Key_Tab);
  EXPECT_TRUE(view->hasFocus());
  EXPECT_EQ(current_answer(), 1);
}

// Delete empties an answer cell as BackSpace does; neither touches a question.
TEST_F(GridKeys, DeleteAndBackspaceClearATypedAnswer) {
  make_sheet(true);
  for (const Qt::Key key : {Qt::Key_Delete, Qt::Key_Backspace}) {
    SCOPED_TRACE(key == Qt::Key_Delete ? "Delete" : "BackSpace");
    go_to_answer(20);
    type("42");
    press(Qt::Key_Return);
    ASSERT_EQ(answer_text(20), "42");
    go_to_answer(20);
    press(key);
    press(Qt::Key_Return);
    EXPECT_EQ(answer_text(20), "");

    const cell_place at = place_of(20);
    const std::string question = *grid_get_cell_content(sheet(), at.row, at.question_column);
    view->setCurrentIndex(view->model()->index(at.row, at.question_column));
    press(key);
    press(Qt::Key_Return);
    EXPECT_EQ(*grid_get_cell_content(sheet(), at.row, at.question_column), question);
  }
}

TEST_F(MainWindow, TheImportButtonCannotBeClicked) {
  main_window& m = w();
  const uint64_t before = m.高级表格.revision;
  QTest::mouseClick(m.按钮_导入试卷.widget, Qt::LeftButton);
  EXPECT_EQ(m.高级表格.revision, before);
  EXPECT_TRUE(messages_.empty());
}

TEST_F(MainWindow, TheExitRoutineEmptiesTheArrays) {
  global_arrays& arrays = window_arrays();
  arrays.selected_operators = {"+", "×"};
  arrays.two_operand_pool = text_array{"1+2=", "3+4="};
  arrays.three_operand_pool = text_array{"1+2+3="};
  free_global_arrays(arrays);
  EXPECT_TRUE(arrays.selected_operators.empty());
  EXPECT_TRUE(arrays.two_operand_pool.empty());
  EXPECT_TRUE(arrays.three_operand_pool.empty());
}

// The settings source answers every control of the design by its name, and a name that
// the window has not, or that names a control of another kind, as an empty control.
TEST_F(MainWindow, TheSettingsSourceAnswersByTheControlsNameAndKind) {
  main_window& m = w();
  edit_box_prop_content(m.编辑框_参数范围_小, "3");
  check_box_prop_checked(m.选择框_乘除, 1);
  combo_box_prop_current_index(m.组合框_运算元数, 1);
  enum class read { edit_box, check_box, combo_index, combo_text };
  const struct {
    read kind;
    const char* name;
    std::string answer;
  } rows[] = {
      {read::edit_box, "编辑框_参数范围_小", "3"},
      {read::edit_box, "编辑框_范围_大", "200"},
      {read::check_box, "选择框_乘除", "1"},
      {read::check_box, "选择框_加", "1"},
      {read::check_box, "选择框_批卷", "0"},
      {read::combo_index, "组合框_运算元数", "1"},
      {read::combo_text, "组合框_运算元数", "3"},
      // Of another kind.
      {read::edit_box, "选择框_乘除", ""},
      {read::edit_box, "组合框_运算元数", ""},
      {read::edit_box, "透明标签_参数范围", ""},
      {read::edit_box, "按钮_生成题目", ""},
      {read::edit_box, "高级表格", ""},
      {read::check_box, "编辑框_参数范围_小", "0"},
      {read::check_box, "按钮_答案", "0"},
      {read::combo_index, "编辑框_题目数量", "-1"},
      {read::combo_index, "分组框_生成条件", "-1"},
      {read::combo_text, "选择框_乘除", ""},
      // Unknown.
      {read::edit_box, "编辑框_不存在", ""},
      {read::check_box, "", "0"},
      {read::combo_index, "组合框_运算元", "-1"},
      {read::combo_text, "组合框_运算元数 ", ""},
  };
  settings_source& settings = window_object().settings;
  for (const auto& row : rows) {
    SCOPED_TRACE(std::string(row.name) + " read as kind " +
                 std::to_string(static_cast<int>(row.kind)));
    switch (row.kind) {
      case read::edit_box:
        EXPECT_EQ(settings.edit_box_prop_content(row.name), row.answer);
        break;
      case read::check_box:
        EXPECT_EQ(std::to_string(settings.check_box_prop_checked(row.name)), row.answer);
        break;
      case read::combo_index:
        EXPECT_EQ(std::to_string(settings.combo_box_prop_current_index(row.name)), row.answer);
        break;
      case read::combo_text:
        EXPECT_EQ(settings.cmd_combo_item_text(row.name, 1), row.answer);
        break;
    }
  }
}

// Closing the window asks nothing, even with the focus on an empty question-count box.
TEST_F(MainWindow, ClosingTheWindowEndsTheMessageLoop) {
  QWidget* box = w().编辑框_题目数量.widget;
  box->setFocus();
  ASSERT_TRUE(box->hasFocus());
  edit_box_prop_content(w().编辑框_题目数量, "");
  QTimer::singleShot(0, [] { window().窗口.widget->close(); });
  loop_guard guard;
  EXPECT_EQ(run_message_loop(), 0);
  EXPECT_TRUE(messages_.empty());
}

}  // namespace
