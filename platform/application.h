// The platform's start-up, the loading of the start-up window and the message loop.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "platform/controls.h"

// Starts the toolkit (reusing an application object that a test made already), loads Qt's
// translations for the system's locale, and sets the current directory to the program's own
// directory.
void init_runtime();
// The routine runs once at program end, after the message loop has ended.
void register_exit_routine(std::function<void()> routine);
// Creates the window and every control of the design, fills their handles, runs the
// created handler and shows the window. A window that can't be made ends the process
// with "载入启动窗口失败".
void load_startup_window(top_level_window& w, window_design& design);
// Deletes the window with the widgets of its controls.
void unload_window(top_level_window& w);
// Dispatches events until the last window is closed.
int32_t run_message_loop();
// Ends the process through the platform's error box.
[[noreturn]] void platform_fatal_error(std::string_view text);
