// The common file dialog control: its properties and the modal open.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// A dialog's kind: Save As; any other kind opens an existing file.
inline constexpr int32_t file_dialog_save_as = 1;

struct file_dialog {
  int32_t kind = 0;               // file_dialog_save_as or an open dialog
  std::string filter;             // "description|pattern", one entry
  std::string default_extension;  // added to a name typed without one
  std::string file_name;          // the path chosen last; the next open starts with it
};

void common_dialog_prop_kind(file_dialog& dialog, int32_t kind);
void common_dialog_prop_filter(file_dialog& dialog, std::string_view filter);
void common_dialog_prop_default_extension(file_dialog& dialog, std::string_view extension);
std::string common_dialog_prop_file_name(const file_dialog& dialog);
void common_dialog_prop_file_name(file_dialog& dialog, std::string_view file_name);
// 1 when the user confirmed a file name (stored in file_name), 0 otherwise.
int32_t cmd_common_dialog_open(file_dialog& dialog);
