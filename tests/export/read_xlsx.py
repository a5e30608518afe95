#!/usr/bin/env python3
"""Prints what a spreadsheet program reads from an .xlsx file, as JSON, for the export tests.

Per sheet: every non-empty cell (value, openpyxl data type, number format, the cached result of a
formula), the rows' outline levels, the frozen pane, the autofilter range and whether summary
rows stand below their groups; and the document's title, author ("creator") and the
application named in docProps/app.xml.
"""
import datetime
import io
import json
import re
import sys
import zipfile

import openpyxl


def plain(value):
    if isinstance(value, (datetime.datetime, datetime.date, datetime.time)):
        return value.isoformat()
    return value


def main(path):
    # Read from memory: openpyxl refuses a file name without the .xlsx extension.
    with open(path, "rb") as f:
        data = f.read()
    formulas = openpyxl.load_workbook(io.BytesIO(data))
    cached = openpyxl.load_workbook(io.BytesIO(data), data_only=True)
    sheets = []
    for sheet in formulas.worksheets:
        values = cached[sheet.title]
        cells = {}
        for row in sheet.iter_rows():
            for cell in row:
                if cell.value is None:
                    continue
                cells[cell.coordinate] = {
                    "value": plain(cell.value),
                    "type": cell.data_type,
                    "format": cell.number_format,
                    "cached": plain(values[cell.coordinate].value),
                    "bold": bool(cell.font and cell.font.b),
                    "link": cell.hyperlink.target if cell.hyperlink else None,
                }
        levels = {str(index): dim.outline_level
                  for index, dim in sheet.row_dimensions.items() if dim.outline_level}
        sheets.append({
            "name": sheet.title,
            "cells": cells,
            "maxRow": sheet.max_row,
            "outline": levels,
            "freeze": sheet.freeze_panes,
            "autofilter": sheet.auto_filter.ref,
            "summaryBelow": sheet.sheet_properties.outlinePr.summaryBelow
            if sheet.sheet_properties.outlinePr is not None else None,
            "widths": {key: dim.width for key, dim in sheet.column_dimensions.items()},
        })
    with zipfile.ZipFile(io.BytesIO(data)) as package:
        app = package.read("docProps/app.xml").decode("utf-8")
    application = re.search(r"<Application>([^<]*)</Application>", app)
    properties = {
        "title": formulas.properties.title,
        "creator": formulas.properties.creator,
        "application": application.group(1) if application else None,
    }
    json.dump({"sheets": sheets, "properties": properties}, sys.stdout, ensure_ascii=False)


if __name__ == "__main__":
    main(sys.argv[1])
