#include "platform/message_box.h"

#include <QApplication>
#include <QMessageBox>
#include <QString>
#include <cstdio>

namespace {

modal_box_hook& hook() {
  static modal_box_hook installed;
  return installed;
}

void show_box(const modal_box& box) {
  if (hook()) {
    hook()(box);
    return;
  }
  if (QApplication::instance() == nullptr) {
    // Before the toolkit runs there is nothing to show a box on.
    std::fprintf(stderr, "%s: %s\n", box.caption.c_str(), box.text.c_str());
    return;
  }
  // No owner: the box blocks every window of the application until it is closed.
  QMessageBox message(box.error_icon ? QMessageBox::Critical : QMessageBox::NoIcon,
                      QString::fromStdString(box.caption), QString::fromStdString(box.text),
                      QMessageBox::Ok);
  message.setWindowModality(Qt::ApplicationModal);
  message.exec();
}

}  // namespace

void cmd_message_box(const std::string& text, int32_t /*flags*/) {
  show_box({"信息：", text, false});
}

void platform_error_box(const std::string& caption, const std::string& text) {
  show_box({caption, text, true});
}

void set_modal_box_hook(modal_box_hook hook_to_set) {
  hook() = std::move(hook_to_set);
}
