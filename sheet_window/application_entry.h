// The application's entry and its one window object.
#pragma once

#include <cstdint>
#include <memory>

#include "generation/global_arrays.h"
#include "platform/ui/controls.h"
#include "sheet_window/main_window.h"
#include "sheet_window/window_settings.h"

// The main window with its controls, its three arrays (operators, pools) and the settings source
// that reads the controls: everything a handler works on. The design's handlers are bound
// to this object. It holds no widgets of its own: started_application loads and deletes them.
struct application_window {
  // The arrays are created empty (init_global_arrays); the window is not loaded yet.
  application_window();
  application_window(const application_window&) = delete;
  application_window& operator=(const application_window&) = delete;

  main_window window;
  global_arrays arrays;
  // Kept: its rows are what the controls were made from, and what the settings source reads.
  window_design design;
  window_settings_source settings{design};
};

// The window object with its window loaded and shown, as start-up leaves it for the message
// loop: the arrays are empty and window_created_handler has run (a sheet for 90 questions,
// the random generator seeded from the clock). The program and the window tests start the
// window through this alone; each makes a fresh, independent window. The toolkit must run
// (init_runtime). Destroying it deletes the widgets, then the object.
class started_application {
 public:
  started_application();
  ~started_application();
  started_application(const started_application&) = delete;
  started_application& operator=(const started_application&) = delete;

  application_window& operator*() const { return *app_; }
  application_window* operator->() const { return app_.get(); }

  // Deletes the widgets, which must go while the toolkit runs, and hands over the window
  // object with its arrays, which the program frees at program end.
  std::unique_ptr<application_window> unload();

 private:
  std::unique_ptr<application_window> app_;
};

// Starts the toolkit, starts the window, registers the exit routine that frees the arrays and
// the window object at program end, and runs the message loop until the window is closed;
// the widgets and then the toolkit end before it returns 0.
int32_t application_entry();
