// The number boxes of the preview's dialogs, typed into as a user does: the key goes to
// the widget that has the focus, and a box that got the focus as its dialog opened, or by
// Tab, has its text replaced by what is typed, and a number out of range becomes the nearest
// one in range.
#include "platform/ui/number_box.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <array>
#include <string>
#include <vector>

#include "modal_driver.h"
#include "platform/grid/grid.h"
#include "platform/print/grid_page_preview.h"
#include "platform/print/grid_page_renderer.h"
#include "platform/print/print_preview_dialog.h"
#include "platform/ui/message_box.h"
#include "sheet_window/sheet_layout.h"

namespace {

QPushButton* button_named(QWidget* parent, const char* caption) {
  for (QPushButton* b : parent->findChildren<QPushButton*>())
    if (b->text() == QString::fromUtf8(caption)) return b;
  ADD_FAILURE() << "no button " << caption;
  return nullptr;
}

// Keys for the dialog's focused widget: a text to type, or a key to press; or a button of
// the dialog pressed as its shortcut does, which leaves the focus where it is.
struct key_step {
  const char* text = nullptr;
  Qt::Key key = Qt::Key_unknown;
  Qt::KeyboardModifiers modifiers = Qt::NoModifier;
  const char* button = nullptr;
};

// The dialog takes the focus when the window system makes it active, which may come a few
// events after it is shown: the keys wait for it, as a user's would.
void press(QWidget* modal, const std::vector<key_step>& keys) {
  ASSERT_TRUE(QTest::qWaitForWindowActive(modal)) << "the dialog never became active";
  ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::focusWidget() != nullptr; }));
  for (const key_step& step : keys) {
    QWidget* focused = QApplication::focusWidget();
    ASSERT_NE(focused, nullptr) << "nothing has the focus";
    if (step.button != nullptr) {
      button_named(modal, step.button)->click();
    } else if (step.text != nullptr) {
      QTest::keyClicks(focused, QString::fromUtf8(step.text));
    } else {
      QTest::keyClick(focused, step.key, step.modifiers);
    }
  }
}

const key_step tab{nullptr, Qt::Key_Tab};
const key_step back_tab{nullptr, Qt::Key_Backtab, Qt::ShiftModifier};
const key_step enter{nullptr, Qt::Key_Return};
const key_step ok_by_shortcut{nullptr, Qt::Key_unknown, Qt::NoModifier, "确定(&O)"};

class PreviewDialogs : public testing::Test {
 protected:
  void SetUp() override {
    process_print_margins() = default_print_margins;
    set_modal_box_hook([this](const modal_box& box) { boxes.push_back(box.text); });
    sheet_layout(sheet, 300);
  }
  void TearDown() override {
    set_modal_box_hook(nullptr);
    process_print_margins() = default_print_margins;
  }

  grid sheet;
  std::vector<std::string> boxes;
};

TEST_F(PreviewDialogs, TypingIntoThePageJumpReplacesThePageShown) {
  struct jump_case {
    const char* name;
    std::vector<key_step> keys;
    int page;  // the page shown afterwards
  };
  const std::array<jump_case, 4> cases{{
      {"typed as it opens", {{"2"}, enter}, 2},
      {"typed after Tab and back", {tab, back_tab, {"1"}, enter}, 1},
      {"cleared and typed", {{nullptr, Qt::Key_Backspace}, {"4"}, enter}, 4},
      {"a page past the last is the last", {{"9"}, enter}, 4},
  }};
  for (const jump_case& row : cases) {
    SCOPED_TRACE(row.name);
    PrintPreviewDialog dialog(sheet, nullptr, sheet_page_rows);
    dialog.show();
    ASSERT_EQ(dialog.preview()->page_count(), 4);
    button_named(&dialog, "下页")->click();
    button_named(&dialog, "下页")->click();
    ASSERT_EQ(dialog.indicator_text(), QStringLiteral("3 / 4"));
    bool answered = false;
    when_modal_opens([&](QWidget* modal) {
      EXPECT_EQ(modal->windowTitle(), QStringLiteral("页面跳转"));
      press(modal, row.keys);
      // A refused number leaves the dialog open.
      if (modal->isVisible()) button_named(modal, "取消(&C)")->click();
      answered = true;
    });
    button_named(&dialog, "到指定页")->click();
    EXPECT_TRUE(answered);
    EXPECT_EQ(dialog.indicator_text(), QStringLiteral("%1 / 4").arg(row.page));
  }
}

// Every key typed is kept, so a number out of range is never read as a shorter one: on
// leaving the box it becomes the nearest page.
TEST_F(PreviewDialogs, APageOutOfRangeBecomesTheNearestPage) {
  grid long_sheet;
  sheet_layout(long_sheet, 100000);
  struct jump_case {
    const char* name;
    std::vector<key_step> keys;
    int page;
  };
  const std::array<jump_case, 6> cases{{
      {"far past the last page", {{"99999"}, enter}, 1112},
      {"one digit past the last page", {{"1500"}, enter}, 1112},
      {"past the last page, 确定 pressed from the box", {{"1500"}, ok_by_shortcut}, 1112},
      {"zero", {{"0"}, enter}, 1},
      {"below zero", {{"-7"}, enter}, 1},
      {"within the pages", {{"1111"}, enter}, 1111},
  }};
  for (const jump_case& row : cases) {
    SCOPED_TRACE(row.name);
    PrintPreviewDialog dialog(long_sheet, nullptr, sheet_page_rows);
    dialog.show();
    ASSERT_EQ(dialog.preview()->page_count(), 1112);
    button_named(&dialog, "下页")->click();
    ASSERT_EQ(dialog.indicator_text(), QStringLiteral("2 / 1112"));
    when_modal_opens([&](QWidget* modal) {
      press(modal, row.keys);
      if (modal->isVisible()) {
        ADD_FAILURE() << "the number was refused";
        button_named(modal, "取消(&C)")->click();
      }
    });
    button_named(&dialog, "到指定页")->click();
    EXPECT_EQ(dialog.indicator_text().toStdString(), std::to_string(row.page) + " / 1112");
  }
}

TEST_F(PreviewDialogs, TypingIntoTheMarginsReplacesTheirValues) {
  struct margins_case {
    const char* name;
    std::vector<key_step> keys;
    print_margins kept;
  };
  const std::array<margins_case, 6> cases{{
      {"top typed as it opens", {{"300"}, enter}, {300, 60, 40, 40, 20, 20, 20}},
      {"a top past the largest margin", {{"3000"}, enter}, {2000, 60, 40, 40, 20, 20, 20}},
      {"a footer past the largest margin, 确定 pressed from the box",
       {tab, tab, tab, tab, tab, {"99999"}, ok_by_shortcut},
       {60, 60, 40, 40, 20, 2000, 20}},
      {"a header below nothing", {tab, tab, tab, tab, {"-15"}, enter}, {60, 60, 40, 40, 0, 20, 20}},
      {"bottom and left after Tab",
       {tab, {"100"}, tab, {"250"}, enter},
       {60, 100, 250, 40, 20, 20, 20}},
      {"the gap after Tabs, top after Backtabs",
       {tab,
        tab,
        tab,
        tab,
        tab,
        tab,
        {"35"},
        back_tab,
        back_tab,
        back_tab,
        back_tab,
        back_tab,
        back_tab,
        {"90"},
        enter},
       {90, 60, 40, 40, 20, 20, 35}},
  }};
  for (const margins_case& row : cases) {
    SCOPED_TRACE(row.name);
    process_print_margins() = default_print_margins;
    PrintPreviewDialog dialog(sheet, nullptr, sheet_page_rows);
    dialog.show();
    when_modal_opens([&](QWidget* modal) {
      EXPECT_EQ(modal->windowTitle(), QStringLiteral("页边距设置(单位: 0.1毫米)"));
      press(modal, row.keys);
      if (modal->isVisible()) button_named(modal, "取消(&C)")->click();
    });
    button_named(&dialog, "页边距")->click();
    EXPECT_EQ(process_print_margins(), row.kept);
    EXPECT_TRUE(boxes.empty());
  }
}

// A click places the cursor where it falls, as in any box: nothing is selected.
TEST(NumberBox, AClickSelectsNothing) {
  QWidget window;
  auto* first = new QPushButton(QStringLiteral("first"), &window);
  QSpinBox* box = new_number_box(0, 2000, 60);
  box->setParent(&window);
  box->move(0, 40);
  window.show();
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  ASSERT_TRUE(first->hasFocus());
  auto* text = box->findChild<QLineEdit*>();
  QTest::mouseClick(text, Qt::LeftButton, Qt::NoModifier, text->rect().center());
  ASSERT_TRUE(box->hasFocus());
  EXPECT_FALSE(text->hasSelectedText());
}

}  // namespace
