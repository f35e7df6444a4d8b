#include "platform/ui/progress_dialog.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QProgressDialog>
#include <QString>
#include <algorithm>
#include <utility>

#include "platform/ui/modal_window.h"

namespace {

progress_dialog_hook& hook() {
  static progress_dialog_hook installed;
  return installed;
}

// The bar counts the share done in tenths of a percent and shows it as a percentage: the
// task's own figures count its inner stages, which are not the sheet's questions.
constexpr int bar_steps = 1000;

int share_done(int64_t made, int64_t total) {
  if (total <= 0) return 0;
  const double share =
      static_cast<double>(std::clamp<int64_t>(made, 0, total)) / static_cast<double>(total);
  return static_cast<int>(share * bar_steps);
}

}  // namespace

struct progress_dialog::state {
  QPointer<QWidget> owner;
  progress_texts texts{};
  QElapsedTimer clock;
  qint64 last_refresh = -1;  // ms on the clock; -1 until the dialog opens
  std::unique_ptr<QProgressDialog> dialog;
  bool cancelled = false;

  void open() {
    dialog = std::make_unique<QProgressDialog>(QString::fromUtf8(texts.task),
                                               QStringLiteral("取消"), 0, bar_steps, owner.data());
    dialog->setWindowTitle(QString::fromUtf8(texts.caption));
    prepare_modal_window(*dialog);
    dialog->setAutoClose(false);
    dialog->setAutoReset(false);
    dialog->setMinimumDuration(0);
    dialog->show();
  }

  void refresh(int64_t made, int64_t total) {
    dialog->setValue(share_done(made, total));
    // The task holds the thread: this is when the dialog paints and the click on 取消
    // arrives. The dialog is modal, so no other window takes input meanwhile.
    QCoreApplication::processEvents();
    cancelled = dialog->wasCanceled();
  }
};

progress_dialog::progress_dialog(QWidget* owner, progress_texts texts)
    : state_(std::make_unique<state>()) {
  state_->owner = owner;
  state_->texts = texts;
  state_->clock.start();
}

progress_dialog::~progress_dialog() = default;

bool progress_dialog::report(int64_t made, int64_t total) {
  state& s = *state_;
  if (s.cancelled) return false;
  const qint64 now = s.clock.elapsed();
  if (now < progress_dialog_delay_ms) return true;
  if (s.last_refresh >= 0 && now - s.last_refresh < progress_dialog_refresh_ms) return true;
  s.last_refresh = now;
  if (hook()) {
    s.cancelled = hook()(made, total);
    return !s.cancelled;
  }
  // Before the toolkit runs there is nothing to show a dialog on.
  if (QApplication::instance() == nullptr) return true;
  if (!s.dialog) s.open();
  s.refresh(made, total);
  return !s.cancelled;
}

bool progress_dialog::cancelled() const {
  return state_->cancelled;
}

void set_progress_dialog_hook(progress_dialog_hook hook_to_set) {
  hook() = std::move(hook_to_set);
}
