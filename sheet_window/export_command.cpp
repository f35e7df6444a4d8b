#include "sheet_window/handlers.h"

void export_button_handler() {}
