#include "sheet_window/application_entry.h"

#include "platform/application.h"
#include "platform/commands/platform_commands.h"
#include "platform/visual_style.h"
#include "sheet_window/handlers.h"
#include "sheet_window/sheet_layout.h"
#include "sheet_window/window_design.h"
#include "sheet_window/window_settings.h"

main_window& the_main_window() {
  static main_window w;
  return w;
}

global_arrays& process_arrays() {
  static global_arrays arrays;
  return arrays;
}

settings_source& window_settings() {
  static window_settings_source source(the_main_window());
  return source;
}

void init_global_arrays() {
  init_global_arrays(process_arrays());
}

void free_global_arrays() {
  free_global_arrays(process_arrays());
}

void window_created_handler() {
  apply_visual_style(3);
  sheet_layout(90);
  cmd_set_random_seed();
}

void start_application() {
  static bool started = false;
  if (started) return;
  started = true;
  init_runtime();
  init_global_arrays();
  register_exit_routine(free_global_arrays);
  // The design is kept: its rows are what the controls were made from.
  static window_design design = main_window_design(the_main_window());
  load_startup_window(the_main_window().窗口, design);
}

int32_t application_entry() {
  start_application();
  run_message_loop();
  return 0;
}
