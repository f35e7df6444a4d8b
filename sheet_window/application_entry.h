// The application's entry, its one window and the three process-wide arrays.
#pragma once

#include <cstdint>

#include "generation/pool_building.h"
#include "generation/settings_source.h"
#include "sheet_window/main_window.h"

// Starts the platform, creates the arrays, loads the window and runs the message loop
// until the window is closed; returns 0.
int32_t application_entry();

// Everything application_entry does before the message loop: after it the window exists,
// has run window_created_handler (sheet for 90, random seed from the clock) and is shown.
// For window tests: call it once from main() after making the QApplication (offscreen);
// then drive the widgets and read the model. Calling it again does nothing.
void start_application();

// The process's one main window; its controls are loaded by start_application.
main_window& the_main_window();
// The three process-wide arrays, created empty by start_application.
global_arrays& process_arrays();
// The settings as the window's controls hold them, read at every call.
settings_source& window_settings();

// Creates the arrays empty; frees them at program end (the exit routine).
void init_global_arrays();
void free_global_arrays();
