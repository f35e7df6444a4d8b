#include "platform/grid_print.h"
#include "sheet_window/application_entry.h"
#include "sheet_window/handlers.h"
#include "sheet_window/sheet_layout.h"

// Both keep each block of the sheet, its title and header with its questions, on one sheet of
// paper.
void print_button_handler() {
  main_window& window = the_main_window();
  grid_print(window.高级表格, window.窗口.widget, sheet_page_rows);
}

void print_preview_button_handler() {
  main_window& window = the_main_window();
  grid_print_preview(window.高级表格, window.窗口.widget, sheet_page_rows);
}
