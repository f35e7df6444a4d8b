// Writing a workbook from memory as an .xlsx file in the place of a user's file, only once it
// has been written and read back whole.
#pragma once

#include <string>
#include <string_view>

struct excel_book;

struct excel_save_result {
  bool written = false;
  std::string reason;  // why not, when not written
};

excel_save_result write_workbook_file(const excel_book& book, std::string_view path);
