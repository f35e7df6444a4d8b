#include "sheet_window/application_entry.h"

#include <utility>

#include "commands/platform_commands.h"
#include "platform/application.h"
#include "platform/visual_style.h"
#include "sheet_window/handlers.h"
#include "sheet_window/sheet_layout.h"
#include "sheet_window/window_design.h"

application_window::application_window() : design(main_window_design(*this)) {
  init_global_arrays(arrays);
}

// The widgets go first: the grid's view refers to the grid model of the window.
application_window::~application_window() {
  unload_window(window.窗口);
}

void window_created_handler(application_window& app) {
  apply_visual_style(visual_style_standard);
  sheet_layout(app.window.高级表格, 90);
  cmd_set_random_seed();
}

namespace {

std::unique_ptr<application_window> make_window_object() {
  init_runtime();
  return std::make_unique<application_window>();
}

}  // namespace

std::unique_ptr<application_window> start_application() {
  std::unique_ptr<application_window> app = make_window_object();
  load_startup_window(app->window.窗口, app->design);
  return app;
}

int32_t application_entry() {
  std::shared_ptr<application_window> app = make_window_object();
  // The object lives until program end, when the exit routine frees the arrays, then it.
  register_exit_routine([app]() mutable {
    free_global_arrays(app->arrays);
    app.reset();
  });
  load_startup_window(app->window.窗口, app->design);
  run_message_loop();
  // The widgets go while the toolkit is whole: at program end its statics may be gone.
  unload_window(app->window.窗口);
  return 0;
}
