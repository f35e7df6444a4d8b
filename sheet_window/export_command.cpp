// The export button: the grid copied cell by cell, as text and centred, into a new workbook.
#include "sheet_window/export_command.h"

#include <cstdint>
#include <string>

#include "commands/platform_commands.h"
#include "platform/grid/grid.h"
#include "platform/ui/file_dialog.h"
#include "platform/ui/message_box.h"
#include "platform/workbook/excel.h"
#include "sheet_window/application_entry.h"
#include "sheet_window/handlers.h"
#include "sheet_window/sheet_layout.h"

namespace {

// Only the title rows of the first three sheet pages are merged in the workbook.
bool merged_title_row(int32_t grid_row) {
  return grid_row == title_row(0) || grid_row == title_row(1) || grid_row == title_row(2);
}

}  // namespace

void export_sheet(file_dialog& dialog, const grid& sheet, excel_application& app,
                  excel_workbook& workbook) {
  common_dialog_prop_kind(dialog, file_dialog_save_as);
  common_dialog_prop_filter(dialog, "EXCEL文件|*.xlsx");
  common_dialog_prop_default_extension(dialog, ".xlsx");
  if (cmd_common_dialog_open(dialog) == 0) return;

  copy_sheet_to_workbook(sheet, app, workbook);
  // A save that failed says so and why: reported as exported, it would send the user
  // looking for a workbook that is not there, or one that is still the old one.
  const excel_save_result saved =
      excel_sheet_save_as(workbook, common_dialog_prop_file_name(dialog));
  excel_workbook_release(workbook);
  excel_app_quit(app);
  cmd_message_box(saved.written ? "试卷导出完成..." : "试卷导出失败:" + saved.reason,
                  message_box_ok);
}

void copy_sheet_to_workbook(const grid& sheet, excel_application& app, excel_workbook& workbook) {
  excel_app_create(app);
  excel_workbook_new(workbook, app);
  excel_wb_prop_sheet_number(workbook, 1);
  const int32_t rows = grid_prop_row_count(sheet);
  for (int32_t r = 1; r <= rows; ++r) {
    const int32_t columns = grid_prop_column_count(sheet);
    for (int32_t c = 1; c <= columns; ++c) {
      const std::string letter = cmd_char_from_code(96 + c);
      const std::string row_number = cmd_to_text(r);
      if (letter == "a" && merged_title_row(r - 1)) {
        excel_wb_prop_range_start(workbook, "a" + row_number);
        excel_wb_prop_range_end(workbook, "i" + row_number);
        excel_wb_prop_number_format(workbook, "@");
        excel_range_merge(workbook);
        excel_wb_prop_cell_value(workbook,
                                 cmd_to_text(grid_get_cell_content(sheet, r - 1, 0).value_or("")));
      } else {
        const std::string reference = letter + row_number;
        excel_wb_prop_range_start(workbook, reference);
        excel_wb_prop_range_end(workbook, reference);
        excel_wb_prop_number_format(workbook, "@");
        excel_wb_prop_cell_value(
            workbook, cmd_to_text(grid_get_cell_content(sheet, r - 1, c - 1).value_or("")));
      }
      excel_wb_prop_horizontal_alignment(workbook, excel_align_centre);
      excel_wb_prop_vertical_alignment(workbook, excel_align_centre);
    }
  }
}

void export_button_handler(application_window& app) {
  main_window& window = app.window;
  export_sheet(window.通用对话框_试卷导入导出, window.高级表格, window.Excel程序_试卷导入导出,
               window.Excel工作簿_试卷导入导出);
}
