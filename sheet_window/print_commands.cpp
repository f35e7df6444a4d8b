#include "platform/grid_print.h"
#include "sheet_window/application_entry.h"
#include "sheet_window/handlers.h"

void print_button_handler() {
  main_window& window = the_main_window();
  grid_print(window.高级表格, window.窗口.widget);
}

void print_preview_button_handler() {
  main_window& window = the_main_window();
  grid_print_preview(window.高级表格, window.窗口.widget);
}
