// The handlers bound to the main window's events, each run on the window object it was
// bound to.
#pragma once

struct application_window;

void window_created_handler(application_window& app);
void generate_button_handler(application_window& app);
void answers_button_handler(application_window& app);
void print_button_handler(application_window& app);
void print_preview_button_handler(application_window& app);
void export_button_handler(application_window& app);
void question_count_lost_focus_handler(application_window& app);
