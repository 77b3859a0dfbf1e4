// A small spreadsheet writer: one sheet of text captions and number rows, saved as an
// .xlsx workbook (libxlsxwriter) and as CSV, each through a temporary file renamed into
// place so that a failure never leaves half a file.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// One cell: an integer, a number, a text, or empty. Numbers are single-precision values
// and are written in the shortest decimal form that reads back as the same float (230.1,
// not 230.100006); fixed numbers are written with their number of decimals, as a table
// that shows them so ("%.2f") has them (the value rounded there, and a workbook cell
// format of as many decimals). NaN and infinities are written as empty cells. Texts are
// UTF-8.
struct Cell {
    enum Kind { Empty, Integer, Number, Fixed, Text } kind = Empty;
    long long integer = 0;
    float number = 0;
    double fixed = 0;
    int decimals = 0;
    std::string text;
    static Cell of_int(long long v)
    {
        Cell c;
        c.kind = Integer;
        c.integer = v;
        return c;
    }
    static Cell of_float(float v)
    {
        Cell c;
        c.kind = Number;
        c.number = v;
        return c;
    }
    static Cell of_fixed(double v, int decimals)
    {
        Cell c;
        c.kind = Fixed;
        c.fixed = v;
        c.decimals = decimals;
        return c;
    }
    static Cell of_text(std::string t)
    {
        Cell c;
        c.kind = Text;
        c.text = std::move(t);
        return c;
    }
};

// The text of a fixed number: "%.<decimals>f" ("" for NaN/Inf).
std::string fixed_text(double v, int decimals);

struct Sheet {
    std::vector<std::string> captions;   // row 1, UTF-8 text (empty captions leave the cell empty)
    std::vector<std::vector<Cell>> rows; // from row 2
    std::string name;                    // the sheet's tab ("" the spreadsheet's own: Sheet1, ...)
};

// The shortest decimal text of a float that reads back as the same float ("" for NaN/Inf).
std::string shortest_float_text(float v);

// Writes the workbook to `path`: a temporary file beside it, then given the final name in
// one step that refuses to replace a file (a file that takes the name meanwhile is never
// overwritten). False with `reason` filled on failure, and `taken` (when given) set when
// the failure is that the name exists; nothing is left behind then.
bool write_xlsx(const std::string &path, const Sheet &sheet, std::string *reason, bool *taken = nullptr);
// A workbook of several sheets, in order.
bool write_xlsx(const std::string &path, const std::vector<Sheet> &sheets, std::string *reason,
                bool *taken = nullptr);
// The same sheet as CSV: UTF-8, ',' between cells, '.' as decimal mark, captions quoted.
bool write_csv(const std::string &path, const Sheet &sheet, std::string *reason, bool *taken = nullptr);
// Tests: runs `hook` with the final name just before a finished file is given it (an empty
// hook removes it), so that a test can take the name in between.
void set_before_placing_hook(std::function<void(const std::string &path)> hook);

// The first of "<folder>/<base><ext>", "<folder>/<base>_2<ext>", ... for which none of
// the extensions in `exts` names an existing file: files that belong together keep one
// name and none is overwritten.
std::string free_path(const std::string &folder, const std::string &base,
                      const std::vector<std::string> &exts);

// The folder exports go to: the environment variable ZENT4_EXPORT_DIR when set, else the
// "ZENT4" folder in the user's documents folder. Created when missing; false with
// `reason` when it cannot be.
bool export_folder(std::string *folder, std::string *reason);

} // namespace platform
