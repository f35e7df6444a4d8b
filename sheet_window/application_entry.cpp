#include "sheet_window/application_entry.h"

#include <utility>

#include "commands/platform_commands.h"
#include "platform/ui/application.h"
#include "platform/ui/visual_style.h"
#include "sheet_window/handlers.h"
#include "sheet_window/sheet_layout.h"
#include "sheet_window/window_design.h"

application_window::application_window()
    : design(main_window_design(window, [this](void (*handler)(application_window&)) {
        return event_handler([this, handler] { handler(*this); });
      })) {
  init_global_arrays(arrays);
}

void window_created_handler(application_window& app) {
  apply_visual_style(visual_style_standard);
  sheet_layout(app.window.高级表格, 90);
  cmd_set_random_seed();
}

started_application::started_application() : app_(std::make_unique<application_window>()) {
  load_startup_window(app_->window.窗口, app_->design);
}

// The widgets go first, then the object: the grid's view refers to the object's grid model.
started_application::~started_application() {
  const std::unique_ptr<application_window> unloaded = unload();
}

std::unique_ptr<application_window> started_application::unload() {
  if (app_ != nullptr) unload_window(app_->window.窗口, app_->design);
  return std::move(app_);
}

namespace {

// The program's window object once its widgets are gone, until the exit routine frees it.
// Constant-initialised, so it is destroyed only after the exit routine has run.
std::unique_ptr<application_window> program_window;

void free_program_window() {
  if (program_window == nullptr) return;
  free_global_arrays(program_window->arrays);
  program_window.reset();
}

}  // namespace

int32_t application_entry() {
  const platform_runtime toolkit = init_runtime();
  register_exit_routine(free_program_window);
  started_application started;
  run_message_loop();
  // The widgets go while the toolkit runs; the arrays stay until program end.
  program_window = started.unload();
  return 0;
}
