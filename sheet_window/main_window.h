// The application's one window: every setting of a generation lives in its controls, the
// exercise sheet in its grid.
#pragma once

#include "platform/grid/grid.h"
#include "platform/ui/controls.h"
#include "platform/ui/file_dialog.h"
#include "platform/workbook/excel.h"

struct main_window {
  top_level_window 窗口;
  grid 高级表格;
  group_box 分组框_生成条件;
  label 透明标签_题目数量;
  edit_box 编辑框_题目数量;
  label 透明标签_运算元数;
  combo_box 组合框_运算元数;
  label 透明标签_参数范围;
  edit_box 编辑框_参数范围_小;
  label 透明标签_参数范围_至;
  edit_box 编辑框_参数范围_大;
  label 透明标签_答案范围;
  edit_box 编辑框_范围_小;
  label 透明标签_至;
  edit_box 编辑框_范围_大;
  label 透明标签_运算符;
  check_box 选择框_加;
  check_box 选择框_减;
  check_box 选择框_乘;
  check_box 选择框_除;
  button 按钮_生成题目;
  button 按钮_答案;
  check_box 选择框_乘除;
  check_box 选择框_批卷;
  button 按钮_打印;
  button 按钮_打印预览;
  button 按钮_导出试卷;
  button 按钮_导入试卷;
  label 透明标签_说明;
  // Windowless: they serve the export alone.
  file_dialog 通用对话框_试卷导入导出;
  excel_application Excel程序_试卷导入导出;
  excel_workbook Excel工作簿_试卷导入导出;
};
