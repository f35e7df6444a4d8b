// Every modal box of the application goes through here, so that tests can answer them
// without a box on the screen.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

// The flags of a box with one OK button, the only box there is.
inline constexpr int32_t message_box_ok = 0;

// A modal box with one OK button and the caption "信息："; returns when it is closed.
void cmd_message_box(const std::string& text, int32_t flags);
// A modal box with an error icon and one OK button.
void platform_error_box(const std::string& caption, const std::string& text);

struct modal_box {
  std::string caption;
  std::string text;
  bool error_icon = false;
};
// While a hook is set, boxes are handed to it instead of being shown.
using modal_box_hook = std::function<void(const modal_box&)>;
void set_modal_box_hook(modal_box_hook hook);
