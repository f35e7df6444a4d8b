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

// Starts the workbook and writes the sheet into it, every cell as centred text, with the
// title rows of the first three sheet pages merged across the nine columns; the workbook is left
// open.
void copy_sheet_to_workbook(const grid& sheet, excel_application& app, excel_workbook& workbook);
