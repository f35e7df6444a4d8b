// The application's entry and its one window object.
#pragma once

#include <cstdint>
#include <memory>

#include "generation/global_arrays.h"
#include "platform/controls.h"
#include "sheet_window/main_window.h"
#include "sheet_window/window_settings.h"

// The main window with its controls, its three arrays (operators, pools) and the settings source
// that reads the controls: everything a handler works on. The design's handlers are bound
// to this object; destroying it deletes the window's widgets.
struct application_window {
  // The arrays are created empty (init_global_arrays); the window is not loaded yet.
  application_window();
  ~application_window();
  application_window(const application_window&) = delete;
  application_window& operator=(const application_window&) = delete;

  main_window window;
  global_arrays arrays;
  // Kept: its rows are what the controls were made from, and what the settings source reads.
  window_design design;
  window_settings_source settings{design};
};

// Starts the platform, makes the window object, registers the exit routine that frees the
// arrays and the object, loads the window and runs the message loop until the window is
// closed; returns 0.
int32_t application_entry();

// Everything application_entry does before the message loop, except the exit routine: the
// returned window exists, has run window_created_handler (sheet for 90, random seed from
// the clock) and is shown. For window tests, after making the QApplication (offscreen):
// each call makes a fresh, independent window.
std::unique_ptr<application_window> start_application();
