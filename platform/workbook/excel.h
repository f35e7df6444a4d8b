// The spreadsheet automation layer: a workbook kept in memory and written as .xlsx.
// An operation on a control that holds nothing does nothing.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/workbook/workbook_file.h"

struct excel_instance;
struct excel_book;

struct excel_application {
  std::shared_ptr<excel_instance> instance;  // empty: holds no application
};

struct excel_workbook {
  std::shared_ptr<excel_book> book;  // empty: holds no workbook
  std::string range_start;
  std::string range_end;
};

// The spreadsheet's alignment constants.
inline constexpr int32_t excel_align_general = 1;
inline constexpr int32_t excel_align_left = -4131;
inline constexpr int32_t excel_align_centre = -4108;
inline constexpr int32_t excel_align_right = -4152;
inline constexpr int32_t excel_align_top = -4160;
inline constexpr int32_t excel_align_bottom = -4107;

void excel_app_create(excel_application& app);
void excel_workbook_new(excel_workbook& workbook, excel_application& app);
void excel_wb_prop_sheet_number(excel_workbook& workbook, int32_t sheet);
void excel_wb_prop_range_start(excel_workbook& workbook, std::string_view reference);
void excel_wb_prop_range_end(excel_workbook& workbook, std::string_view reference);
void excel_wb_prop_number_format(excel_workbook& workbook, std::string_view format);
void excel_range_merge(excel_workbook& workbook);
void excel_wb_prop_cell_value(excel_workbook& workbook, std::string_view value);
void excel_wb_prop_horizontal_alignment(excel_workbook& workbook, int32_t alignment);
void excel_wb_prop_vertical_alignment(excel_workbook& workbook, int32_t alignment);

excel_save_result excel_sheet_save_as(excel_workbook& workbook, std::string_view path);
void excel_workbook_release(excel_workbook& workbook);
void excel_app_quit(excel_application& app);
