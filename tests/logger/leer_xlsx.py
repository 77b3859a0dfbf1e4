# Prints every cell of the first sheet of an .xlsx workbook as JSON rows: the export
# test reads the file back with a reader of its own.
import json
import sys

import openpyxl

book = openpyxl.load_workbook(sys.argv[1])
sheet = book.worksheets[0]
rows = [[c.value for c in row] for row in sheet.iter_rows()]
print(json.dumps({"rows": rows, "max_column": sheet.max_column}, ensure_ascii=False))
