// Qt's own dialogs in the desktop's language, the window's design as it is. CTest runs this
// program once per desktop language, with LANG and LC_ALL set as a session sets them.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDialog>
#include <QGuiApplication>
#include <QMessageBox>
#include <QString>
#include <QTest>
#include <QWidget>
#include <cstdlib>
#include <functional>
#include <string>

#include "modal_driver.h"
#include "platform/ui/message_box.h"
#include "window_driver.h"

namespace {

struct language {
  const char* locale;  // the start of LC_ALL, LC_MESSAGES or LANG
  const char* save_as_title;
  const char* print_title;
  const char* ok_button;
};

// C is what the dialogs said before any translation was loaded.
const language languages[] = {
    {"zh_CN", "另存为", "打印", "确定"},
    {"ar", "احفظ كَ\u200D", "اطبع", "حسنًا"},
    {"C", "Save As", "Print", "OK"},
};

// The desktop's language as the C library reads it from the environment.
std::string desktop_locale() {
  for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value != nullptr && *value != '\0') return value;
  }
  return "C";
}

const language* desktop_language() {
  const std::string locale = desktop_locale();
  for (const language& row : languages)
    if (locale.starts_with(row.locale)) return &row;
  return nullptr;
}

class DialogLanguage : public WindowCommandTest {};

TEST_F(DialogLanguage, StandardDialogsAndButtonsFollowTheDesktop) {
  const language* expected = desktop_language();
  ASSERT_NE(expected, nullptr) << "no expectation for " << desktop_locale();

  struct dialog_row {
    const char* name;
    std::function<void()> open;
    std::function<QString(QWidget*)> text_of;
    const char* expected;
  };
  const auto title = [](QWidget* modal) { return modal->windowTitle(); };
  const dialog_row rows[] = {
      {"export's save dialog",
       [] { QTest::mouseClick(window().按钮_导出试卷.widget, Qt::LeftButton); }, title,
       expected->save_as_title},
      {"print dialog", [] { QTest::mouseClick(window().按钮_打印.widget, Qt::LeftButton); }, title,
       expected->print_title},
      {"message box",
       [] {
         set_modal_box_hook(nullptr);  // the real box, not the fixture's record of it
         cmd_message_box("试卷导出完成...", message_box_ok);
       },
       [](QWidget* modal) {
         auto* box = qobject_cast<QMessageBox*>(modal);
         QAbstractButton* ok = box != nullptr ? box->button(QMessageBox::Ok) : nullptr;
         return ok != nullptr ? ok->text() : QStringLiteral("(no OK button)");
       },
       expected->ok_button},
  };
  for (const dialog_row& row : rows) {
    SCOPED_TRACE(row.name);
    QString seen;
    when_modal_opens([&](QWidget* modal) {
      seen = row.text_of(modal);
      static_cast<QDialog*>(modal)->reject();
    });
    row.open();
    EXPECT_EQ(seen.toStdString(), row.expected);
  }
  EXPECT_TRUE(messages.empty()) << "a cancelled dialog says nothing";
}

// A right-to-left language translates the dialogs but mirrors nothing of the window.
TEST_F(DialogLanguage, WindowStaysLeftToRight) {
  QCoreApplication::sendPostedEvents();  // the language change the translation announced
  EXPECT_EQ(QGuiApplication::layoutDirection(), Qt::LeftToRight);
  EXPECT_TRUE(window().窗口.widget->isLeftToRight());
}

}  // namespace
