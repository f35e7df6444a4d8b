// The progress of a long task that runs on the user-interface thread: after a short
// delay a modal dialog shows how far it has come and lets the user stop it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

class QWidget;

// A task that ends sooner shows nothing.
inline constexpr int32_t progress_dialog_delay_ms = 500;
// The most time between two refreshes of the figures, and between two looks at the
// 取消 button, while the task reports often.
inline constexpr int32_t progress_dialog_refresh_ms = 50;

// What the dialog says: its caption and the task under way.
struct progress_texts {
  const char* caption;
  const char* task;
};
inline constexpr progress_texts generation_progress_texts{"生成题目", "正在生成题目…"};
inline constexpr progress_texts print_progress_texts{"打印", "正在打印…"};

class progress_dialog {
 public:
  // The clock starts here; owner is the window that the dialog is modal over.
  explicit progress_dialog(QWidget* owner, progress_texts texts = generation_progress_texts);
  // Closes the dialog if it was shown.
  ~progress_dialog();
  progress_dialog(const progress_dialog&) = delete;
  progress_dialog& operator=(const progress_dialog&) = delete;

  // How far the task has come; false once the user has pressed 取消 (or closed the
  // dialog), and from then on. Cheap until it is time to show or refresh the dialog.
  bool report(int64_t made, int64_t total);
  // Whether the user stopped the task.
  bool cancelled() const;

 private:
  struct state;
  std::unique_ptr<state> state_;
};

// While a hook is set, no dialog is shown: whenever the dialog would open or refresh,
// the hook is handed the figures instead and returns whether 取消 is pressed.
using progress_dialog_hook = std::function<bool(int64_t made, int64_t total)>;
void set_progress_dialog_hook(progress_dialog_hook hook);
