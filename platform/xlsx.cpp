#include "platform/xlsx.h"

#include <QDir>
#include <QStandardPaths>

#include <xlsxwriter.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace platform {

namespace fs = std::filesystem;

namespace {

std::string temporary_beside(const std::string &path)
{
    fs::path p(path);
    return (p.parent_path() / ("." + p.filename().string() + ".part")).string();
}

// Renames the finished temporary file into place, refusing to replace a file.
bool put_in_place(const std::string &temp, const std::string &path, std::string *reason)
{
    std::error_code ec;
    if (fs::exists(path, ec)) {
        fs::remove(temp, ec);
        *reason = "the file already exists";
        return false;
    }
    fs::rename(temp, path, ec);
    if (ec) {
        *reason = ec.message();
        fs::remove(temp, ec);
        return false;
    }
    return true;
}

std::string csv_quoted(const std::string &text)
{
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
    auto r = std::to_chars(buffer, buffer + sizeof buffer, v);
    return std::string(buffer, r.ptr);
}

bool write_xlsx(const std::string &path, const Sheet &sheet, std::string *reason)
{
    return write_xlsx(path, std::vector<Sheet>{sheet}, reason);
}

bool write_xlsx(const std::string &path, const std::vector<Sheet> &sheets, std::string *reason)
{
    std::error_code ec;
    if (fs::exists(path, ec)) {
        *reason = "the file already exists";
        return false;
    }
    std::string temp = temporary_beside(path);
    lxw_workbook_options options = {};
    options.constant_memory = LXW_FALSE;
    lxw_workbook *book = workbook_new_opt(temp.c_str(), &options);
    if (!book) {
        *reason = "cannot create the workbook";
        return false;
    }
    lxw_error err = LXW_NO_ERROR;
    for (const Sheet &sheet : sheets) {
        lxw_worksheet *ws = workbook_add_worksheet(book, sheet.name.empty() ? nullptr : sheet.name.c_str());
        if (!ws) {
            err = LXW_ERROR_SHEETNAME_ALREADY_USED;
            break;
        }
        for (size_t c = 0; c < sheet.captions.size() && err == LXW_NO_ERROR; ++c)
            if (!sheet.captions[c].empty())
                err = worksheet_write_string(ws, 0, static_cast<lxw_col_t>(c), sheet.captions[c].c_str(),
                                             nullptr);
        for (size_t r = 0; r < sheet.rows.size() && err == LXW_NO_ERROR; ++r) {
            const auto &row = sheet.rows[r];
            for (size_t c = 0; c < row.size() && err == LXW_NO_ERROR; ++c) {
                const Cell &cell = row[c];
                auto rr = static_cast<lxw_row_t>(r + 1);
                auto cc = static_cast<lxw_col_t>(c);
                if (cell.kind == Cell::Integer) {
                    err = worksheet_write_number(ws, rr, cc, static_cast<double>(cell.integer), nullptr);
                } else if (cell.kind == Cell::Number && std::isfinite(cell.number)) {
                    // The float's shortest text read as a double: 230.1f becomes 230.1.
                    std::string text = shortest_float_text(cell.number);
                    err = worksheet_write_number(ws, rr, cc, std::strtod(text.c_str(), nullptr), nullptr);
                } else if (cell.kind == Cell::Text && !cell.text.empty()) {
                    err = worksheet_write_string(ws, rr, cc, cell.text.c_str(), nullptr);
                }
            }
        }
    }
    lxw_error closed = workbook_close(book);
    if (err == LXW_NO_ERROR)
        err = closed;
    if (err != LXW_NO_ERROR) {
        *reason = lxw_strerror(err);
        fs::remove(temp, ec);
        return false;
    }
    return put_in_place(temp, path, reason);
}

bool write_csv(const std::string &path, const Sheet &sheet, std::string *reason)
{
    std::error_code ec;
    if (fs::exists(path, ec)) {
        *reason = "the file already exists";
        return false;
    }
    std::string temp = temporary_beside(path);
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) {
            *reason = "cannot create the file";
            return false;
        }
        for (size_t c = 0; c < sheet.captions.size(); ++c)
            out << (c ? "," : "") << (sheet.captions[c].empty() ? "" : csv_quoted(sheet.captions[c]));
        out << "\r\n";
        for (const auto &row : sheet.rows) {
            for (size_t c = 0; c < row.size(); ++c) {
                if (c)
                    out << ',';
                if (row[c].kind == Cell::Integer)
                    out << row[c].integer;
                else if (row[c].kind == Cell::Number)
                    out << shortest_float_text(row[c].number);
                else if (row[c].kind == Cell::Text && !row[c].text.empty())
                    out << csv_quoted(row[c].text);
            }
            out << "\r\n";
        }
        out.flush();
        if (!out) {
            *reason = "cannot write the file";
            out.close();
            fs::remove(temp, ec);
            return false;
        }
    }
    return put_in_place(temp, path, reason);
}

std::string free_path(const std::string &folder, const std::string &base,
                      const std::vector<std::string> &exts)
{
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
