// The user-interface layer: selection lists, rings and tables.
#include "platform/ui.h"
#include "platform/ui_internal.h"
#include "platform/ui_widgets.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QPushButton>
#include <QRegularExpression>
#include <QResource>
#include <QScreen>
#include <QSpinBox>
#include <QStyleFactory>
#include <QBrush>
#include <QColor>
#include <QFont>
#include <QScrollBar>
#include <QTableWidget>
#include <QTextStream>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace ui {

using namespace detail;

namespace {

// Rows and columns count from 1.
bool has_row(const QTableWidget *t, int row)
{
    // Rows count from 1 here, so the valid range is 1 to rowCount(); row 0 and negative rows are
    // rejected.
    return row >= 1 && row <= t->rowCount();
}

bool has_column(const QTableWidget *t, int column)
{
    // Columns count from 1, the same as rows; the Qt column index is always this value minus 1.
    return column >= 1 && column <= t->columnCount();
}

// A per-column property of the form ("types", "ranges", "formats"): a list, or one text
// with commas between the columns.
QStringList column_property(const QTableWidget *t, const char *name)
{
    // A string list is taken as it stands. Otherwise the text is split on commas, keeping the
    // empty parts so every entry stays at its column's place: "int,,double" gives three entries,
    // and the second one is empty.
    QVariant v = t->property(name);
    return v.typeId() == QMetaType::QStringList ? v.toStringList()
                                                : v.toString().split(QLatin1Char(','), Qt::KeepEmptyParts);
}

// The table a query names, or nullptr: the queries answer "nothing" instead of an error.
QTableWidget *table_or_null(int panel, int control)
{
    // A missing record or a widget of another kind both give nullptr. The read-only queries below
    // can then answer false or empty without reporting a misuse.
    ControlRec *c = control_rec(panel, control);
    return c ? qobject_cast<QTableWidget *>(c->widget.data()) : nullptr;
}

} // namespace

namespace detail {

// Returns the item at a 1-based position, or nullptr outside the table. With `create`, an empty
// position gets a new item that the table then owns.
QTableWidgetItem *cell(QTableWidget *t, int row, int column, bool create)
{
    if (!has_row(t, row) || !has_column(t, column))
        return nullptr;
    QTableWidgetItem *it = t->item(row - 1, column - 1);
    if (!it && create) {
        it = new QTableWidgetItem;
        // Inserting the item with the table's signals blocked means creating a cell on demand
        // emits no Qt signal for it.
        QSignalBlocker b(t);
        t->setItem(row - 1, column - 1, it);
    }
    return it;
}

// The type a table gives the new cells of a column: the form's `types` property
// (int, double or text per column).
QVariant column_default(QTableWidget *t, int column)
{
    // `column` is 0-based here, unlike the public calls, because insert_rows passes Qt column
    // indexes straight through.
    QStringList list = column_property(t, "types");
    QString type = column < list.size() ? list[column].trimmed() : QString();
    if (type == QLatin1String("int"))
        return QVariant(0);
    if (type == QLatin1String("double"))
        return QVariant(0.0);
    if (type == QLatin1String("text"))
        return QVariant(QString());
    // A missing or unknown type gives an invalid QVariant, and insert_rows then leaves that cell
    // without an item.
    return {};
}

// Reads a 0-based column's "lo..hi" entry from `ranges`: "0..100" sets lo 0 and hi 100 and returns
// true. A missing entry, an entry without exactly one "..", a non-number or a reversed range such
// as "5..1" returns false and leaves lo and hi untouched.
bool column_range(const QTableWidget *t, int column, double *lo, double *hi)
{
    if (!t)
        return false;
    QStringList list = column_property(t, "ranges");
    if (column < 0 || column >= list.size())
        return false;
    QStringList ends = list[column].trimmed().split(QStringLiteral(".."));
    if (ends.size() != 2)
        return false;
    bool ok_lo = false, ok_hi = false;
    double a = ends[0].trimmed().toDouble(&ok_lo);
    double b = ends[1].trimmed().toDouble(&ok_hi);
    if (!ok_lo || !ok_hi || a > b)
        return false;
    *lo = a;
    *hi = b;
    return true;
}

bool cell_differs_from_read(const QModelIndex &index)
{
    // The value stored under kCellReadRole is the snapshot written by mark_cells_as_read. A cell
    // that has no snapshot never counts as edited.
    QVariant read = index.data(kCellReadRole);
    if (!read.isValid())
        return false;
    QVariant now = index.data(Qt::EditRole);
    bool ok_now = false, ok_read = false;
    double a = now.toDouble(&ok_now), b = read.toDouble(&ok_read);
    // Two non-text values are compared as numbers, so int 3 and double 3.0 are equal. As soon as
    // either side is text, the comparison is on the text forms.
    if (ok_now && ok_read && now.typeId() != QMetaType::QString && read.typeId() != QMetaType::QString)
        return a != b;
    return now.toString() != read.toString();
}

} // namespace detail

// ---------------------------------------------------------------- lists and rings

namespace {

// A control is accepted when it is a combo box (ring) or a list widget. Exactly one of the two
// out-pointers is then set and the other is nullptr; callers branch on which one is set.
int list_check(int panel, int control, QComboBox **ring, QListWidget **list)
{
    ControlRec *c = nullptr;
    if (int e = check(panel, control, &c))
        return e;
    *ring = qobject_cast<QComboBox *>(c->widget.data());
    *list = qobject_cast<QListWidget *>(c->widget.data());
    return (*ring || *list) ? 0 : misuse(ERR_WRONG_KIND, __func__, panel, control);
}

} // namespace

int clear_list(int panel, int control)
{
    QComboBox *r;
    QListWidget *l;
    if (int e = list_check(panel, control, &r, &l))
        return e;
    // The blocker guards whichever of the two widgets is present, so clearing emits no
    // selection-change signal.
    QSignalBlocker b(r ? static_cast<QWidget *>(r) : l);
    if (r)
        r->clear();
    else
        l->clear();
    return 0;
}

// The value travels with the item as data: the ring's item data, or Qt::UserRole for a list.
// set_int and get_int later find items through this value, not through their position.
int add_list_item(int panel, int control, const char *text, int value)
{
    QComboBox *r;
    QListWidget *l;
    if (int e = list_check(panel, control, &r, &l))
        return e;
    QSignalBlocker b(r ? static_cast<QWidget *>(r) : l);
    if (r) {
        r->addItem(from_program(text), value);
    } else {
        auto *it = new QListWidgetItem(from_program(text));
        it->setData(Qt::UserRole, value);
        l->addItem(it);
        // A list gets its first item as the current one, so a non-empty list always has a
        // selection to report after items are added.
        if (!l->currentItem())
            l->setCurrentItem(it);
    }
    return 0;
}

// List positions here count from 0, unlike table rows and columns.
int delete_list_item(int panel, int control, int index)
{
    QComboBox *r;
    QListWidget *l;
    if (int e = list_check(panel, control, &r, &l))
        return e;
    int n = r ? r->count() : l->count();
    if (index < 0 || index >= n)
        return ERR_BAD_INDEX;
    QSignalBlocker b(r ? static_cast<QWidget *>(r) : l);
    if (r)
        r->removeItem(index);
    else
        delete l->takeItem(index);
    return 0;
}

int list_count(int panel, int control)
{
    QComboBox *r;
    QListWidget *l;
    if (int e = list_check(panel, control, &r, &l))
        return e;
    return r ? r->count() : l->count();
}

int set_list_item_text(int panel, int control, int index, const char *text)
{
    QComboBox *r;
    QListWidget *l;
    if (int e = list_check(panel, control, &r, &l))
        return e;
    int n = r ? r->count() : l->count();
    if (index < 0 || index >= n)
        return ERR_BAD_INDEX;
    if (r)
        r->setItemText(index, from_program(text));
    else
        l->item(index)->setText(from_program(text));
    return 0;
}

std::string list_item_text(int panel, int control, int index)
{
    QComboBox *r;
    QListWidget *l;
    // Only negative error codes turn into the empty answer here.
    if (list_check(panel, control, &r, &l) < 0)
        return {};
    int n = r ? r->count() : l->count();
    if (index < 0 || index >= n)
        return {};
    return to_program(r ? r->itemText(index) : l->item(index)->text());
}

// Returns the value stored by add_list_item. On failure the error code comes back through the same
// int, so callers must tell errors and values apart.
int list_item_value(int panel, int control, int index)
{
    QComboBox *r;
    QListWidget *l;
    if (int e = list_check(panel, control, &r, &l))
        return e;
    int n = r ? r->count() : l->count();
    if (index < 0 || index >= n)
        return ERR_BAD_INDEX;
    return r ? r->itemData(index).toInt() : l->item(index)->data(Qt::UserRole).toInt();
}

int list_index(int panel, int control)
{
    QComboBox *r;
    QListWidget *l;
    if (int e = list_check(panel, control, &r, &l))
        return e;
    // When nothing is current, Qt reports -1, and that is turned into ERR_BAD_INDEX.
    int i = r ? r->currentIndex() : l->currentRow();
    return i < 0 ? ERR_BAD_INDEX : i;
}

// ---------------------------------------------------------------- tables

namespace {

// This is the table counterpart of list_check: any widget that is not a QTableWidget is reported
// as a misuse.
int table_check(int panel, int control, QTableWidget **t)
{
    ControlRec *c = nullptr;
    if (int e = check(panel, control, &c))
        return e;
    *t = qobject_cast<QTableWidget *>(c->widget.data());
    return *t ? 0 : misuse(ERR_WRONG_KIND, __func__, panel, control);
}

} // namespace

// A negative beforeRow appends. Otherwise rows go in before that 1-based row: beforeRow 1 inserts
// at the top, rowCount()+1 appends, and 0 is rejected.
int insert_rows(int panel, int control, int beforeRow, int count)
{
    QTableWidget *t;
    if (int e = table_check(panel, control, &t))
        return e;
    if (count < 0)
        return ERR_BAD_INDEX;
    int at = beforeRow < 0 ? t->rowCount() : beforeRow - 1;
    if (at < 0 || at > t->rowCount())
        return ERR_BAD_INDEX;
    QSignalBlocker b(t);
    for (int i = 0; i < count; ++i) {
        // Rows are inserted one after another at increasing indexes, so a block of `count` rows
        // keeps its order. Each new row then gets an item of its column's type wherever `types`
        // names one.
        t->insertRow(at + i);
        for (int col = 0; col < t->columnCount(); ++col) {
            QVariant v = column_default(t, col);
            if (v.isValid()) {
                auto *it = new QTableWidgetItem;
                it->setData(Qt::EditRole, v);
                t->setItem(at + i, col, it);
            }
        }
    }
    return 0;
}

// A negative count deletes from firstRow to the end. With 10 rows, firstRow 4 and count -1, n is 7
// and rows 4 to 10 go. A firstRow of rowCount()+1 is accepted only with a count of 0.
int delete_rows(int panel, int control, int firstRow, int count)
{
    QTableWidget *t;
    if (int e = table_check(panel, control, &t))
        return e;
    if (firstRow < 1 || firstRow > t->rowCount() + 1)
        return ERR_BAD_INDEX;
    int n = count < 0 ? t->rowCount() - firstRow + 1 : count;
    if (firstRow - 1 + n > t->rowCount())
        return ERR_BAD_INDEX;
    QSignalBlocker b(t);
    // Deleting every row at once is done as a single reset rather than one removal per row.
    if (firstRow == 1 && n == t->rowCount()) {
        t->setRowCount(0);
        return 0;
    }
    for (int i = 0; i < n; ++i)
        t->removeRow(firstRow - 1);
    return 0;
}

int row_count(int panel, int control)
{
    QTableWidget *t;
    if (int e = table_check(panel, control, &t))
        return e;
    return t->rowCount();
}

int current_row(int panel, int control)
{
    QTableWidget *t;
    if (int e = table_check(panel, control, &t))
        return e;
    // Qt's -1 for "no current row" becomes 0 here, so 0 means none and 1 is the first row.
    return t->currentRow() + 1;
}

int set_current_row(int panel, int control, int row)
{
    QTableWidget *t;
    if (int e = table_check(panel, control, &t))
        return e;
    if (row < 0 || row > t->rowCount())
        return ERR_BAD_INDEX;
    // Row 0 clears the current cell, matching the 0 that current_row reports for none. Any other
    // row selects that whole row.
    if (row == 0)
        t->setCurrentCell(-1, -1);
    else
        t->selectRow(row - 1);
    return 0;
}

int set_focus_cell(int panel, int control, int row, int column)
{
    QTableWidget *t;
    if (int e = table_check(panel, control, &t))
        return e;
    if (row < 1 || row > t->rowCount() || column < 1 || column > t->columnCount())
        return ERR_BAD_INDEX;
    t->setCurrentCell(row - 1, column - 1);
    // The cell is made current and the table also takes keyboard focus, so typing goes into that
    // cell.
    t->setFocus(Qt::OtherFocusReason);
    return 0;
}

int current_column(int panel, int control)
{
    QTableWidget *t;
    if (int e = table_check(panel, control, &t))
        return e;
    return t->currentColumn() + 1;
}

int column_count(int panel, int control)
{
    QTableWidget *t;
    if (int e = table_check(panel, control, &t))
        return e;
    return t->columnCount();
}

namespace {

// The form's `formats` property: one printf format per column (empty: the default).
QStringList column_formats(const QTableWidget *t)
{
    return column_property(t, "formats");
}

// The cell is created when it is absent, so setting a value on an empty position works. The value
// is stored under EditRole with signals blocked.
int set_cell(int panel, int control, int row, int column, const QVariant &v)
{
    QTableWidget *t;
    if (int e = table_check(panel, control, &t))
        return e;
    QTableWidgetItem *it = cell(t, row, column, true);
    if (!it)
        return ERR_BAD_INDEX;
    QSignalBlocker b(t);
    it->setData(Qt::EditRole, v);
    return 0;
}

// An absent item reads as an invalid QVariant, which shows as empty text. `shown` applies the
// column's printf format, or %g for floating values and %d for integers when no format is set.
int get_cell(int panel, int control, int row, int column, QVariant *v, QString *shown)
{
    QTableWidget *t;
    if (int e = table_check(panel, control, &t))
        return e;
    if (!has_row(t, row) || !has_column(t, column))
        return ERR_BAD_INDEX;
    QTableWidgetItem *it = t->item(row - 1, column - 1);
    *v = it ? it->data(Qt::EditRole) : QVariant();
    if (shown) {
        QStringList list = column_formats(t);
        QString f = column - 1 < list.size() ? list[column - 1].trimmed() : QString();
        int type = v->typeId();
        if (type == QMetaType::Double || type == QMetaType::Float)
            *shown = format_number(f.isEmpty() ? QStringLiteral("%g") : f, v->toDouble());
        else if (type == QMetaType::Int || type == QMetaType::LongLong)
            *shown = format_number(f.isEmpty() ? QStringLiteral("%d") : f, v->toDouble());
        else
            *shown = v->toString();
    }
    return 0;
}

// A cell's value as a number (a text cell's trimmed text read as one); a cell that holds
// none is a misuse of `function`.
int get_cell_number(int panel, int control, int row, int column, double *value, const char *function)
{
    QVariant v;
    if (int e = get_cell(panel, control, row, column, &v, nullptr))
        return e;
    bool ok = false;
    *value = v.typeId() == QMetaType::QString ? v.toString().trimmed().toDouble(&ok) : v.toDouble(&ok);
    return ok ? 0 : misuse(ERR_WRONG_KIND, function, panel, control);
}

} // namespace

int set_cell_int(int panel, int control, int row, int column, int value)
{
    return set_cell(panel, control, row, column, QVariant(value));
}

int set_cell_double(int panel, int control, int row, int column, double value)
{
    return set_cell(panel, control, row, column, QVariant(value));
}

int set_cell_text(int panel, int control, int row, int column, const char *text)
{
    return set_cell(panel, control, row, column, QVariant(from_program(text)));
}

int get_cell_int(int panel, int control, int row, int column, int *value)
{
    double d = 0;
    if (int e = get_cell_number(panel, control, row, column, &d, __func__))
        return e;
    // The value is rounded to the nearest integer, with halves going away from zero: 2.5 gives 3
    // and -2.5 gives -3.
    if (value)
        *value = static_cast<int>(std::lround(d));
    return 0;
}

int get_cell_double(int panel, int control, int row, int column, double *value)
{
    double d = 0;
    if (int e = get_cell_number(panel, control, row, column, &d, __func__))
        return e;
    if (value)
        *value = d;
    return 0;
}

int get_cell_text(int panel, int control, int row, int column, std::string *text)
{
    QVariant v;
    QString shown;
    // The text given back is the formatted form from get_cell, not the raw stored value.
    if (int e = get_cell(panel, control, row, column, &v, &shown))
        return e;
    if (text)
        *text = to_program(shown);
    return 0;
}

bool cell_dimmed(int panel, int control, int row, int column)
{
    QTableWidget *t = table_or_null(panel, control);
    QTableWidgetItem *it = t ? cell(t, row, column, false) : nullptr;
    // A cell without an item has never been dimmed, so it reads as not dimmed.
    return it && !(it->flags() & Qt::ItemIsEnabled);
}

std::string row_label(int panel, int control, int row)
{
    QTableWidget *t = table_or_null(panel, control);
    if (!t || !has_row(t, row))
        return {};
    QTableWidgetItem *h = t->verticalHeaderItem(row - 1);
    // A row with no header item reports its number, so row 3 gives "3".
    return h ? to_program(h->text()) : std::to_string(row);
}

bool cell_out_of_range(int panel, int control, int row, int column)
{
    QTableWidget *t = table_or_null(panel, control);
    double lo = 0, hi = 0;
    // A column without a usable `ranges` entry never reports out of range. The 1-based column is
    // converted to the 0-based index that column_range expects.
    if (!t || !column_range(t, column - 1, &lo, &hi))
        return false;
    QTableWidgetItem *it = cell(t, row, column, false);
    if (!it)
        return false;
    QVariant v = it->data(Qt::EditRole);
    bool ok = false;
    double d = v.toDouble(&ok);
    // Only values that convert to a number are tested against the range; non-numeric cells count
    // as within range.
    return ok && (d < lo || d > hi);
}

int mark_cells_as_read(int panel, int control)
{
    QTableWidget *t;
    if (int e = table_check(panel, control, &t))
        return e;
    QSignalBlocker b(t);
    for (int r = 0; r < t->rowCount(); ++r)
        for (int c = 0; c < t->columnCount(); ++c)
            if (QTableWidgetItem *it = t->item(r, c))
                it->setData(kCellReadRole, it->data(Qt::EditRole));
    // The view is repainted after the snapshot changes.
    t->viewport()->update();
    return 0;
}

bool cell_edited(int panel, int control, int row, int column)
{
    QTableWidget *t = table_or_null(panel, control);
    QTableWidgetItem *it = t ? cell(t, row, column, false) : nullptr;
    // The item has to exist first; without it an unread or empty cell could be compared through
    // the model.
    return it && cell_differs_from_read(t->model()->index(row - 1, column - 1));
}

int set_column_label(int panel, int control, int column, const char *text)
{
    QTableWidget *t;
    if (int e = table_check(panel, control, &t))
        return e;
    if (!has_column(t, column))
        return ERR_BAD_INDEX;
    // The table takes ownership of the new header item and replaces any earlier one.
    t->setHorizontalHeaderItem(column - 1, new QTableWidgetItem(from_program(text)));
    return 0;
}

int set_cell_tooltip(int panel, int control, int row, int column, const char *text)
{
    QTableWidget *t;
    if (int e = table_check(panel, control, &t))
        return e;
    QTableWidgetItem *it = cell(t, row, column, true);
    if (!it)
        return ERR_BAD_INDEX;
    // A null text clears the tooltip instead of failing.
    it->setToolTip(from_program(text ? text : ""));
    return 0;
}

std::string cell_tooltip(int panel, int control, int row, int column)
{
    QTableWidget *t;
    if (table_check(panel, control, &t))
        return {};
    QTableWidgetItem *it = cell(t, row, column, false);
    return it ? to_program(it->toolTip()) : std::string();
}

bool table_shows_end(int panel, int control)
{
    QTableWidget *t;
    if (table_check(panel, control, &t))
        return false;
    QScrollBar *b = t->verticalScrollBar();
    // A table with no scroll bar, or one scrolled to its maximum, counts as showing the end.
    return !b || b->value() >= b->maximum();
}

int scroll_table_to_end(int panel, int control)
{
    QTableWidget *t;
    if (int e = table_check(panel, control, &t))
        return e;
    t->scrollToBottom();
    return 0;
}

std::string column_label(int panel, int control, int column)
{
    QTableWidget *t;
    if (table_check(panel, control, &t) || !has_column(t, column))
        return {};
    QTableWidgetItem *it = t->horizontalHeaderItem(column - 1);
    return it ? to_program(it->text()) : std::string();
}

bool column_visible(int panel, int control, int column)
{
    QTableWidget *t;
    if (table_check(panel, control, &t) || !has_column(t, column))
        return false;
    return !t->isColumnHidden(column - 1);
}

int set_row_label(int panel, int control, int row, const char *text)
{
    QTableWidget *t;
    if (int e = table_check(panel, control, &t))
        return e;
    if (!has_row(t, row))
        return ERR_BAD_INDEX;
    t->setVerticalHeaderItem(row - 1, new QTableWidgetItem(from_program(text)));
    return 0;
}

int set_column_visible(int panel, int control, int column, bool isVisible)
{
    QTableWidget *t;
    if (int e = table_check(panel, control, &t))
        return e;
    if (!has_column(t, column))
        return ERR_BAD_INDEX;
    t->setColumnHidden(column - 1, !isVisible);
    return 0;
}

int set_column_format(int panel, int control, int column, const char *format)
{
    QTableWidget *t;
    if (int e = table_check(panel, control, &t))
        return e;
    if (!has_column(t, column))
        return ERR_BAD_INDEX;
    QStringList list = column_formats(t);
    // The list is padded with empty entries up to the column, so writing column 5 into a
    // three-entry list keeps columns 1 to 3 and leaves column 4 empty.
    while (list.size() < column)
        list.append(QString());
    QString f = QString::fromUtf8(format ? format : "");
    // An unchanged format returns early, skipping both the property write and the repaint.
    if (list[column - 1].trimmed() == f)
        return 0;
    list[column - 1] = f;
    // The formats are stored back as one comma-joined text, which column_property splits again
    // when reading.
    t->setProperty("formats", list.join(QLatin1Char(',')));
    t->viewport()->update();
    return 0;
}

std::string column_format(int panel, int control, int column)
{
    QTableWidget *t;
    if (table_check(panel, control, &t) || !has_column(t, column))
        return {};
    QStringList list = column_formats(t);
    return column - 1 < list.size() ? list[column - 1].trimmed().toStdString() : std::string();
}

bool row_visible(int panel, int control, int row)
{
    QTableWidget *t;
    if (table_check(panel, control, &t) || !has_row(t, row))
        return false;
    return !t->isRowHidden(row - 1);
}

int set_cell_dimmed(int panel, int control, int row, int column, bool isDimmed)
{
    QTableWidget *t;
    if (int e = table_check(panel, control, &t))
        return e;
    QTableWidgetItem *it = cell(t, row, column, true);
    if (!it)
        return ERR_BAD_INDEX;
    QSignalBlocker b(t);
    Qt::ItemFlags f = it->flags();
    // Dimming only removes ItemIsEnabled and undimming only adds it, so the cell's other flags are
    // kept.
    it->setFlags(isDimmed ? (f & ~Qt::ItemIsEnabled) : (f | Qt::ItemIsEnabled));
    return 0;
}

} // namespace ui

namespace ui {

int set_row_highlighted(int panel, int control, int row, bool highlighted)
{
    QTableWidget *t;
    if (int e = table_check(panel, control, &t))
        return e;
    if (!has_row(t, row))
        return ERR_BAD_INDEX;
    QSignalBlocker b(t);
    // Cells are created where they are absent, so every column of the row gets the background and
    // the bold font.
    for (int c = 1; c <= t->columnCount(); ++c) {
        QTableWidgetItem *it = cell(t, row, c, true);
        if (!it)
            continue;
        it->setBackground(highlighted ? QBrush(QColor(255, 224, 160)) : QBrush());
        QFont f = it->font();
        f.setBold(highlighted);
        it->setFont(f);
    }
    return 0;
}

bool row_highlighted(int panel, int control, int row)
{
    QTableWidget *t = table_or_null(panel, control);
    QTableWidgetItem *it = t ? cell(t, row, 1, false) : nullptr;
    // Only column 1 is checked. A row counts as highlighted when that cell has any background
    // brush set.
    return it && it->background().style() != Qt::NoBrush;
}

} // namespace ui
