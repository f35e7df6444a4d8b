// The handlers bound to the main window's events.
#pragma once

void window_created_handler();
void generate_button_handler();
void answers_button_handler();
void print_button_handler();
void print_preview_button_handler();
void export_button_handler();
void question_count_lost_focus_handler();
