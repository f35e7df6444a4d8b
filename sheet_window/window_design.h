// The main window's design: every control's kind, name, caption, default, geometry, state
// and bound handler.
#pragma once

#include <functional>

#include "platform/ui/controls.h"

// Outer size of the window and its client area.
inline constexpr int32_t main_window_outer_width = 967;
inline constexpr int32_t main_window_outer_height = 568;
// The client area: the outer size less a frame of 3 pixels and a caption bar of 31.
inline constexpr int32_t main_window_client_width = main_window_outer_width - 6;
inline constexpr int32_t main_window_client_height = main_window_outer_height - 37;

struct application_window;
struct main_window;

// Makes a row's event handler from a handler that runs on the window object.
using handler_binding = std::function<event_handler(void (*)(application_window&))>;

// The design, with each row's handle pointing at the control of w and each handler made by
// bound: the rows need no more of the window object than its controls.
window_design main_window_design(main_window& w, const handler_binding& bound);
