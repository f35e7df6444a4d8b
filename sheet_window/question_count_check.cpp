#include "commands/platform_commands.h"
#include "platform/ui/controls.h"
#include "platform/ui/message_box.h"
#include "sheet_window/application_entry.h"
#include "sheet_window/handlers.h"

// No upper limit here: the generate command refuses a count too large to lay out.
void question_count_lost_focus_handler(application_window& app) {
  edit_box& box = app.window.编辑框_题目数量;
  if (cmd_to_integer(edit_box_prop_content(box)) < 1) {
    cmd_message_box("题目数量不能小于1", message_box_ok);
    edit_box_prop_content(box, "90");
  }
}
