// The platform's start-up, the loading of the start-up window and the message loop.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/ui/controls.h"

class QApplication;

// The toolkit's application object, from init_runtime to the end of this value's life. Every
// window must be gone before then: widgets need the application object.
class platform_runtime {
 public:
  explicit platform_runtime(std::unique_ptr<QApplication> made);
  ~platform_runtime();
  platform_runtime(const platform_runtime&) = delete;
  platform_runtime& operator=(const platform_runtime&) = delete;

 private:
  std::unique_ptr<QApplication> made_;
};

// Starts the toolkit, loads Qt's translations for the system's locale, sets the window's font
// and the current directory to the program's own directory. The program and the test
// programs start it here, once. Where the toolkit runs already, the result leaves it running.
[[nodiscard]] platform_runtime init_runtime();
// The routine runs at program end, after the message loop and the toolkit have ended.
void register_exit_routine(void (*routine)());
// Creates the window and every control of the design, fills their handles, runs the
// created handler and shows the window. A window that can't be made ends the process
// with "载入启动窗口失败".
void load_startup_window(top_level_window& w, window_design& design);
// Deletes the window with the widgets of its controls and empties every handle of the design.
void unload_window(top_level_window& w, window_design& design);
// Dispatches events until the last window is closed.
int32_t run_message_loop();
// Ends the process through the platform's error box.
[[noreturn]] void platform_fatal_error(std::string_view text);
