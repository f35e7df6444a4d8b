// The export of the exercise sheet to a workbook.
#pragma once

struct file_dialog;
struct grid;
struct excel_application;
struct excel_workbook;

// Asks for a file name, then writes every cell of the grid as text into a new workbook and
// saves it there; tells the user whether the file was written. Cancel does nothing.
void export_sheet(file_dialog& dialog, const grid& sheet, excel_application& app,
                  excel_workbook& workbook);
