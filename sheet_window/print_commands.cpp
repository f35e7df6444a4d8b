#include "sheet_window/handlers.h"

void print_button_handler() {}

void print_preview_button_handler() {}
