/*
 * Writes sheets of cells either to a workbook through libxlsxwriter or to a CSV file, and also
 * picks free file names and the export folder. Both writers first refuse a name that already
 * exists. They then write everything into a temporary file beside the target and only at the end
 * give it the final name through rename_no_replace, so a name taken meanwhile is reported through
 * `taken` rather than overwritten. Cells of kind Number and Fixed go through shortest_float_text
 * or fixed_text in both formats, so the workbook stores the value the CSV prints. A hook set by
 * tests runs just before that rename.
 */
#include "platform/xlsx.h"

#include "platform/system.h"

#include <QDir>
#include <QStandardPaths>

#include <xlsxwriter.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <system_error>

namespace platform {

namespace fs = std::filesystem;

namespace {

std::string temporary_beside(const std::string &path)
{
    fs::path p(path);
    // For "/out/data.xlsx" this gives "/out/.data.xlsx.part": the same folder as the target, so
    // the final rename never crosses file systems, and the leading dot hides the file on Unix-like
    // systems.
    return (p.parent_path() / ("." + p.filename().string() + ".part")).string();
}

// Empty unless a test installs one; put_in_place calls it with the final name right before the
// rename.
std::function<void(const std::string &)> g_before_placing;

constexpr const char *kExists = "the file already exists";

// Gives the finished temporary file its final name in one step that refuses to replace a
// file: a file that took the name since it was chosen is never overwritten.
bool put_in_place(const std::string &temp, const std::string &path, std::string *reason, bool *taken)
{
    if (g_before_placing)
        g_before_placing(path);
    std::error_code ec;
    bool exists = false;
    std::string why;
    // rename_no_replace reports in `exists` whether the target was already there; that case gets
    // kExists so callers can tell a taken name from other failures.
    bool done = rename_no_replace(temp, path, &why, &exists);
    if (done)
        return true;
    // The temporary file goes on every failure; the error-code overload keeps a failed removal
    // from throwing.
    fs::remove(temp, ec);
    *reason = exists ? kExists : why;
    if (taken)
        *taken = exists;
    return false;
}

// A name already taken before anything is written.
bool refuse_existing(const std::string &path, std::string *reason, bool *taken)
{
    std::error_code ec;
    // A check that fails counts as absent here; the no-replace rename still stops an existing name
    // later.
    if (!fs::exists(path, ec))
        return false;
    *reason = kExists;
    if (taken)
        *taken = true;
    return true;
}

std::string csv_quoted(const std::string &text)
{
    // Each quote inside is doubled and the whole is wrapped: a"b becomes "a""b".
    std::string out = "\"";
    for (char c : text) {
        if (c == '"')
            out += '"';
        out += c;
    }
    return out + "\"";
}

} // namespace

std::string shortest_float_text(float v)
{
    if (!std::isfinite(v))
        return {};
    char buffer[64];
    // Without a format, std::to_chars gives the shortest text that reads back as the same float:
    // 230.1f gives "230.1", not 230.100006.
    auto r = std::to_chars(buffer, buffer + sizeof buffer, v);
    return std::string(buffer, r.ptr);
}

std::string fixed_text(double v, int decimals)
{
    if (!std::isfinite(v))
        return {};
    // Printed with %f, the largest double has 309 integer digits, so 400 chars hold any finite
    // value at up to 15 decimals; decimals are clamped, so -1 prints none and 20 prints 15.
    char buffer[400];
    std::snprintf(buffer, sizeof buffer, "%.*f", std::clamp(decimals, 0, 15), v);
    return buffer;
}

void set_before_placing_hook(std::function<void(const std::string &path)> hook)
{
    g_before_placing = std::move(hook);
}

bool write_xlsx(const std::string &path, const Sheet &sheet, std::string *reason, bool *taken)
{
    return write_xlsx(path, std::vector<Sheet>{sheet}, reason, taken);
}

bool write_xlsx(const std::string &path, const std::vector<Sheet> &sheets, std::string *reason, bool *taken)
{
    std::error_code ec;
    // Cleared first so that any failure other than a taken name leaves it false.
    if (taken)
        *taken = false;
    if (refuse_existing(path, reason, taken))
        return false;
    std::string temp = temporary_beside(path);
    // With constant memory off the library keeps the whole workbook in memory until it is closed.
    lxw_workbook_options options = {};
    options.constant_memory = LXW_FALSE;
    lxw_workbook *book = workbook_new_opt(temp.c_str(), &options);
    if (!book) {
        *reason = "cannot create the workbook";
        return false;
    }
    lxw_error err = LXW_NO_ERROR;
    // A cell format per number of decimals, "0.00" for two; made when first needed.
    std::map<int, lxw_format *> formats;
    // formats[decimals] inserts a null pointer when the count is new, so each count gets its
    // format made once and shared: 0 gives the pattern "0", 3 gives "0.000".
    auto format_of = [&](int decimals) {
        lxw_format *&f = formats[decimals];
        if (!f) {
            f = workbook_add_format(book);
            std::string pattern = decimals > 0 ? "0." + std::string(static_cast<size_t>(decimals), '0') : "0";
            format_set_num_format(f, pattern.c_str());
        }
        return f;
    };
    for (const Sheet &sheet : sheets) {
        // An empty name passes null so the library names the tab itself; any refusal is recorded
        // as a name clash and ends the loop over sheets.
        lxw_worksheet *ws = workbook_add_worksheet(book, sheet.name.empty() ? nullptr : sheet.name.c_str());
        if (!ws) {
            err = LXW_ERROR_SHEETNAME_ALREADY_USED;
            break;
        }
        // Captions fill the sheet's first row (index 0); empty ones are skipped, and every loop
        // here stops at the first error.
        for (size_t c = 0; c < sheet.captions.size() && err == LXW_NO_ERROR; ++c)
            if (!sheet.captions[c].empty())
                err = worksheet_write_string(ws, 0, static_cast<lxw_col_t>(c), sheet.captions[c].c_str(),
                                             nullptr);
        for (size_t r = 0; r < sheet.rows.size() && err == LXW_NO_ERROR; ++r) {
            const auto &row = sheet.rows[r];
            for (size_t c = 0; c < row.size() && err == LXW_NO_ERROR; ++c) {
                const Cell &cell = row[c];
                // Data rows start one below the captions, even when there are none.
                auto rr = static_cast<lxw_row_t>(r + 1);
                auto cc = static_cast<lxw_col_t>(c);
                if (cell.kind == Cell::Integer) {
                    err = worksheet_write_number(ws, rr, cc, static_cast<double>(cell.integer), nullptr);
                } else if (cell.kind == Cell::Number && std::isfinite(cell.number)) {
                    // The float's shortest text read as a double: 230.1f becomes 230.1.
                    std::string text = shortest_float_text(cell.number);
                    err = worksheet_write_number(ws, rr, cc, std::strtod(text.c_str(), nullptr), nullptr);
                } else if (cell.kind == Cell::Fixed && std::isfinite(cell.fixed)) {
                    // The value as its text has it, shown with as many decimals.
                    std::string text = fixed_text(cell.fixed, cell.decimals);
                    // 3.14159 with 2 decimals is printed "3.14", stored as the number 3.14 and
                    // shown through the "0.00" format; Empty cells, empty texts and non-finite
                    // numbers are not written at all.
                    err = worksheet_write_number(ws, rr, cc, std::strtod(text.c_str(), nullptr),
                                                 format_of(std::clamp(cell.decimals, 0, 15)));
                } else if (cell.kind == Cell::Text && !cell.text.empty()) {
                    err = worksheet_write_string(ws, rr, cc, cell.text.c_str(), nullptr);
                }
            }
        }
    }
    // workbook_close writes the actual file and frees the book, so it runs even after an error;
    // its own error counts only when nothing failed before.
    lxw_error closed = workbook_close(book);
    if (err == LXW_NO_ERROR)
        err = closed;
    if (err != LXW_NO_ERROR) {
        // Our own words: the library's texts ("Error creating output xlsx file. Usually a
        // permissions error or ...") are not for the user.
        *reason = err == LXW_ERROR_CREATING_XLSX_FILE || err == LXW_ERROR_CREATING_TMPFILE
                      ? "the file could not be created"
                      : "the workbook could not be written";
        fs::remove(temp, ec);
        return false;
    }
    return put_in_place(temp, path, reason, taken);
}

bool write_csv(const std::string &path, const Sheet &sheet, std::string *reason, bool *taken)
{
    std::error_code ec;
    if (taken)
        *taken = false;
    if (refuse_existing(path, reason, taken))
        return false;
    std::string temp = temporary_beside(path);
    {
        // Binary mode keeps the "\r\n" line ends as written on every platform.
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) {
            *reason = "cannot create the file";
            return false;
        }
        // Commas go between captions only, and an empty caption leaves nothing between them; the
        // caption line and its "\r\n" are written even when there are no captions.
        for (size_t c = 0; c < sheet.captions.size(); ++c)
            out << (c ? "," : "") << (sheet.captions[c].empty() ? "" : csv_quoted(sheet.captions[c]));
        out << "\r\n";
        for (const auto &row : sheet.rows) {
            for (size_t c = 0; c < row.size(); ++c) {
                if (c)
                    out << ',';
                // Integers and numbers are written bare and only texts are quoted, e.g.
                // 7,3.5,"a""b"; Empty cells, empty texts and non-finite numbers leave nothing
                // between the commas.
                if (row[c].kind == Cell::Integer)
                    out << row[c].integer;
                else if (row[c].kind == Cell::Number)
                    out << shortest_float_text(row[c].number);
                else if (row[c].kind == Cell::Fixed)
                    out << fixed_text(row[c].fixed, row[c].decimals);
                else if (row[c].kind == Cell::Text && !row[c].text.empty())
                    out << csv_quoted(row[c].text);
            }
            out << "\r\n";
        }
        // The flush makes a failed write show in the stream state before the check; leaving the
        // block closes the file before put_in_place renames it.
        out.flush();
        if (!out) {
            *reason = "cannot write the file";
            out.close();
            fs::remove(temp, ec);
            return false;
        }
    }
    return put_in_place(temp, path, reason, taken);
}

std::string free_path(const std::string &folder, const std::string &base,
                      const std::vector<std::string> &exts)
{
    // Tries base, base_2, base_3, ... and returns the first stem, without extension, for which no
    // extension names a file: with {".xlsx", ".csv"} and only data.csv present, "data" is taken
    // and "<folder>/data_2" is returned. A failed existence check counts as free.
    for (int n = 1;; ++n) {
        std::string stem = (fs::path(folder) / base).string();
        if (n > 1)
            stem += "_" + std::to_string(n);
        bool taken = false;
        std::error_code ec;
        for (const std::string &e : exts)
            taken = taken || fs::exists(stem + e, ec);
        if (!taken)
            return stem;
    }
}

bool export_folder(std::string *folder, std::string *reason)
{
    // A non-empty environment value wins; otherwise the documents folder is used, or the home
    // folder when Qt reports none.
    const char *env = std::getenv("ZENT4_EXPORT_DIR");
    std::string dir;
    if (env && *env) {
        dir = env;
    } else {
        QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        if (docs.isEmpty())
            docs = QDir::homePath();
        dir = QDir(docs).filePath(QStringLiteral("ZENT4")).toStdString();
    }
    std::error_code ec;
    // An existing folder is not an error for create_directories; `folder` is filled on both paths,
    // so a caller can name the folder it could not use.
    fs::create_directories(dir, ec);
    if (ec || !fs::is_directory(dir, ec)) {
        *reason = ec ? ec.message() : std::string("not a folder");
        *folder = dir;
        return false;
    }
    *folder = dir;
    return true;
}

} // namespace platform
