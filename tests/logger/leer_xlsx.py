# Prints every cell of one sheet of an .xlsx workbook as JSON rows, with the names of all
# its sheets: the export test reads the file back with a reader of its own.
#   leer_xlsx.py BOOK [SHEET]   (without SHEET: the records sheet "Sheet1", else the first)
import json
import sys

import openpyxl

book = openpyxl.load_workbook(sys.argv[1])
name = sys.argv[2] if len(sys.argv) > 2 else ("Sheet1" if "Sheet1" in book.sheetnames else None)
sheet = book[name] if name else book.worksheets[0]
rows = [[c.value for c in row] for row in sheet.iter_rows()]
print(json.dumps({"rows": rows, "max_column": sheet.max_column, "sheets": book.sheetnames}, ensure_ascii=False))
