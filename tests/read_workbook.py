"""Reads an exported workbook back with openpyxl and prints what the tests check.

One line per item, fields separated by tabs:
  sheets  <name>...
  size    <max row> <max column>
  merged  <range>...            (sorted)
  widths  <column>=<width>...   (custom column widths only)
  heights <row>=<height>...     (custom row heights only)
  cell    <ref> <type> <number format> <horizontal> <vertical> <bold> <size> <colour> <fill> <value>
The value is JSON: a string in quotes, a number bare, null for a blank cell.

With --rows first, it reads every row of a large sheet without keeping them and prints
  sheets  <name>...
  rows    <number of rows> <JSON of the last row's values>
"""
import json
import sys

import openpyxl
from openpyxl.cell.cell import MergedCell


def main(path):
    book = openpyxl.load_workbook(path)
    print("\t".join(["sheets"] + book.sheetnames))
    sheet = book.worksheets[0]
    print(f"size\t{sheet.max_row}\t{sheet.max_column}")
    print("\t".join(["merged"] + sorted(str(r) for r in sheet.merged_cells.ranges)))
    widths = [f"{k}={d.width}" for k, d in sorted(sheet.column_dimensions.items()) if d.customWidth]
    print("\t".join(["widths"] + widths))
    heights = [f"{k}={d.height}" for k, d in sorted(sheet.row_dimensions.items()) if d.customHeight]
    print("\t".join(["heights"] + heights))
    for row in sheet.iter_rows():
        for cell in row:
            # The cells covered by a merge show the first one: the reader keeps nothing of them.
            if isinstance(cell, MergedCell) or (cell.value is None and not cell.has_style):
                continue
            colour = "none"
            if cell.font.color is not None:
                colour = cell.font.color.rgb if cell.font.color.type == "rgb" else cell.font.color.type
            print("\t".join([
                "cell", cell.coordinate, cell.data_type, cell.number_format,
                str(cell.alignment.horizontal), str(cell.alignment.vertical),
                str(bool(cell.font.b)), str(cell.font.sz), str(colour),
                str(cell.fill.patternType), json.dumps(cell.value, ensure_ascii=False),
            ]))


def rows(path):
    book = openpyxl.load_workbook(path, read_only=True)
    print("\t".join(["sheets"] + book.sheetnames))
    count, last = 0, []
    for values in book.worksheets[0].iter_rows(values_only=True):
        count, last = count + 1, list(values)
    print(f"rows\t{count}\t{json.dumps(last, ensure_ascii=False)}")


if __name__ == "__main__":
    if sys.argv[1] == "--rows":
        rows(sys.argv[2])
    else:
        main(sys.argv[1])
