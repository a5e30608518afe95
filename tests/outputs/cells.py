"""Prints every cell of a workbook, sheet by sheet: coordinate, type and value (formulas as text)."""
import sys

import openpyxl

book = openpyxl.load_workbook(sys.argv[1])
for sheet in book.worksheets:
    print(f"== {sheet.title}")
    for row in sheet.iter_rows():
        for cell in row:
            if cell.value is not None:
                print(f"{cell.coordinate}\t{cell.data_type}\t{cell.number_format}\t{cell.value!r}")
