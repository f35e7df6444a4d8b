#include "platform/print/grid_print.h"
#include "sheet_window/application_entry.h"
#include "sheet_window/handlers.h"
#include "sheet_window/sheet_layout.h"

// Both keep each sheet page, its title and header with its questions, on one sheet of paper.
void print_button_handler(application_window& app) {
  grid_print(app.window.高级表格, app.window.窗口.widget, sheet_page_rows);
}

void print_preview_button_handler(application_window& app) {
  grid_print_preview(app.window.高级表格, app.window.窗口.widget, sheet_page_rows);
}
