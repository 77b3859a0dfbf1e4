// The user-interface layer: control values, attributes, timers, pictures and menus.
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
#include <QFontMetrics>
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
#include <QTableWidget>
#include <QTextStream>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace ui {

using namespace detail;

namespace detail {

// The cache is keyed by the path as given. A path whose file is missing at its first lookup is
// stored as a null icon, and later calls return that cached result without checking the file
// again.
QIcon cached_icon(const QString &path)
{
    static std::map<QString, QIcon> cache;
    auto it = cache.find(path);
    if (it != cache.end())
        return it->second;
    QIcon icon;
    if (QFileInfo::exists(path))
        icon = QIcon(path);
    cache[path] = icon;
    return icon;
}

} // namespace detail

// ---------------------------------------------------------------- values

int set_int(int panel, int control, int value)
{
    ControlRec *c = nullptr;
    if (int e = check(panel, control, &c))
        return e;
    QWidget *w = c->widget;
    // Signals are blocked so the change made from code emits no Qt value-change signal.
    QSignalBlocker block(w);
    switch (c->kind) {
    case KIND_NUMERIC:
        note_set_value(w, value);
        if (auto *s = qobject_cast<QSpinBox *>(w))
            s->setValue(value);
        else if (auto *d = qobject_cast<QDoubleSpinBox *>(w))
            d->setValue(value);
        else if (auto *n = qobject_cast<NumericDisplay *>(w))
            n->setValue(value);
        return 0;
    case KIND_CHECK_BOX:
    case KIND_TOGGLE:
        static_cast<QCheckBox *>(w)->setChecked(value != 0);
        return 0;
    case KIND_RING: {
        auto *r = static_cast<QComboBox *>(w);
        // A ring is set by the value stored with its items, not by position. When no item holds
        // that value, ERR_BAD_INDEX is returned and the selection is unchanged.
        int i = r->findData(value);
        if (i < 0)
            return ERR_BAD_INDEX;
        r->setCurrentIndex(i);
        return 0;
    }
    case KIND_LIST_BOX: {
        auto *l = static_cast<QListWidget *>(w);
        // The first list item whose Qt::UserRole value matches becomes current.
        for (int i = 0; i < l->count(); ++i) {
            if (l->item(i)->data(Qt::UserRole).toInt() == value) {
                l->setCurrentRow(i);
                return 0;
            }
        }
        return ERR_BAD_INDEX;
    }
    default:
        return misuse(ERR_WRONG_KIND, __func__, panel, control);
    }
}

int set_double(int panel, int control, double value)
{
    ControlRec *c = nullptr;
    if (int e = check(panel, control, &c))
        return e;
    QWidget *w = c->widget;
    QSignalBlocker block(w);
    note_set_value(w, value);
    // A QSpinBox gets the value rounded to the nearest integer, so 2.5 becomes 3.
    if (auto *s = qobject_cast<QSpinBox *>(w))
        s->setValue(static_cast<int>(std::lround(value)));
    else if (auto *d = qobject_cast<QDoubleSpinBox *>(w))
        d->setValue(value);
    else if (auto *n = qobject_cast<NumericDisplay *>(w))
        n->setValue(value);
    else
        return misuse(ERR_WRONG_KIND, __func__, panel, control);
    return 0;
}

namespace {

// A caption on one line wider than this is cut: half the room on the screen, at most the
// width of 80 average characters (far more than any caption of the language file needs).
int caption_limit(QWidget *w)
{
    QFontMetrics fm(w->font());
    int room = room_on_screen(w->window()).width();
    // Half the screen room, capped at 80 average characters, and never below 120 pixels. With 1920
    // pixels of room and a 7-pixel average character, the cap is min(960, 560), which gives 560.
    return std::max(120, std::min(room / 2, fm.averageCharWidth() * 80));
}

// The text `w` shows for the caption `t`: a caption too wide for its panel (a long
// translation, a damaged language file) is cut with an ellipsis, the whole text in the
// tooltip, so that no window grows past its screen because of a text.
QString fitted_caption(QWidget *w, const QString &t)
{
    QFontMetrics fm(w->font());
    int limit = caption_limit(w);
    // Captions with a line break are never cut; only single-line text wider than the limit is.
    bool cut = !t.contains(QLatin1Char('\n')) && fm.horizontalAdvance(t) > limit;
    if (cut) {
        // `zent4_cut_tip` records that this function set the tooltip, so a later caption that fits
        // clears only that tooltip and leaves tooltips set elsewhere alone.
        w->setProperty("zent4_full_text", t);
        w->setProperty("zent4_cut_tip", true);
        w->setToolTip(t);
        return fm.elidedText(t, Qt::ElideRight, limit);
    }
    if (w->property("zent4_cut_tip").toBool()) {
        w->setToolTip(QString());
        w->setProperty("zent4_cut_tip", QVariant());
        w->setProperty("zent4_full_text", QVariant());
    }
    return t;
}

// The caption as given, also when it shows cut.
QString whole_caption(QWidget *w, const QString &shown)
{
    // `zent4_full_text` is set only while a caption is shown cut; otherwise the text as shown is
    // already the whole caption.
    QVariant v = w->property("zent4_full_text");
    return v.isValid() ? v.toString() : shown;
}

} // namespace

int set_text(int panel, int control, const char *text)
{
    ControlRec *c = nullptr;
    if (int e = check(panel, control, &c))
        return e;
    QWidget *w = c->widget;
    QSignalBlocker block(w);
    if (c->kind == KIND_STRING) {
        // A text rewritten only in its case (upper-casing what the user types) keeps the
        // cursor where the user is typing.
        auto *e = static_cast<QLineEdit *>(w);
        QString nuevo = from_program(text);
        int cursor = e->cursorPosition();
        // A case-insensitive match means only the case changed, for example "abc" becoming "ABC".
        // Only then is the cursor put back where it was after setText.
        bool mismo = QString::compare(e->text(), nuevo, Qt::CaseInsensitive) == 0;
        e->setText(nuevo);
        if (mismo)
            e->setCursorPosition(cursor);
    } else if (c->kind == KIND_TEXT_MESSAGE) {
        auto *l = static_cast<QLabel *>(w);
        QString t = from_program(text);
        // A word-wrapping label can grow downwards, so only labels without word wrap are fitted.
        l->setText(l->wordWrap() ? t : fitted_caption(l, t));
    } else {
        return misuse(ERR_WRONG_KIND, __func__, panel, control);
    }
    return 0;
}

namespace {

// The number a spin box (what is typed in it taken first) or a numeric display shows;
// false for any other widget.
bool numeric_value(QWidget *w, double *v)
{
    if (auto *s = qobject_cast<QSpinBox *>(w)) {
        // interpretText commits what the user has typed but not yet confirmed, so the value read
        // matches the text shown.
        s->interpretText();
        *v = s->value();
    } else if (auto *d = qobject_cast<QDoubleSpinBox *>(w)) {
        d->interpretText();
        *v = d->value();
    } else if (auto *n = qobject_cast<NumericDisplay *>(w)) {
        *v = n->value();
    } else {
        return false;
    }
    return true;
}

} // namespace

int get_int(int panel, int control, int *value)
{
    ControlRec *c = nullptr;
    if (int e = check(panel, control, &c))
        return e;
    QWidget *w = c->widget;
    int v = 0;
    switch (c->kind) {
    case KIND_NUMERIC: {
        double d = 0;
        // The value is rounded with lround. A numeric control whose widget is none of the known
        // kinds reads as 0.
        if (numeric_value(w, &d))
            v = static_cast<int>(std::lround(d));
        break;
    }
    case KIND_CHECK_BOX:
    case KIND_TOGGLE:
        v = static_cast<QCheckBox *>(w)->isChecked() ? 1 : 0;
        break;
    case KIND_RING: {
        auto *r = static_cast<QComboBox *>(w);
        if (r->currentIndex() < 0)
            return ERR_BAD_INDEX;
        // A ring answers with its current item's stored value, not its position.
        v = r->currentData().toInt();
        break;
    }
    case KIND_LIST_BOX: {
        auto *l = static_cast<QListWidget *>(w);
        if (!l->currentItem())
            return ERR_BAD_INDEX;
        v = l->currentItem()->data(Qt::UserRole).toInt();
        break;
    }
    default:
        return misuse(ERR_WRONG_KIND, __func__, panel, control);
    }
    if (value)
        *value = v;
    return 0;
}

int get_double(int panel, int control, double *value)
{
    ControlRec *c = nullptr;
    if (int e = check(panel, control, &c))
        return e;
    QWidget *w = c->widget;
    double v = 0;
    if (!numeric_value(w, &v))
        return misuse(ERR_WRONG_KIND, __func__, panel, control);
    if (value)
        *value = v;
    return 0;
}

int get_text(int panel, int control, std::string *text)
{
    ControlRec *c = nullptr;
    if (int e = check(panel, control, &c))
        return e;
    QWidget *w = c->widget;
    QString t;
    if (c->kind == KIND_STRING)
        t = static_cast<QLineEdit *>(w)->text();
    else if (c->kind == KIND_TEXT_MESSAGE)
        t = whole_caption(w, static_cast<QLabel *>(w)->text());
    else if (c->kind == KIND_RING)
        t = static_cast<QComboBox *>(w)->currentText();
    else if (c->kind == KIND_LIST_BOX && static_cast<QListWidget *>(w)->currentItem())
        t = static_cast<QListWidget *>(w)->currentItem()->text();
    else
        return misuse(ERR_WRONG_KIND, __func__, panel, control);
    if (text)
        *text = to_program(t);
    return 0;
}

// ---------------------------------------------------------------- attributes

int set_label(int panel, int control, const char *text)
{
    ControlRec *c = nullptr;
    if (int e = check(panel, control, &c))
        return e;
    QWidget *w = c->widget;
    QString t = from_program(text);
    // The checks go in a fixed order: button, group box, buddy label, text message. label() tests
    // the same order, so a caption set here is read back from the same place.
    if (auto *b = qobject_cast<QAbstractButton *>(w)) {
        b->setText(fitted_caption(b, t));
        // A new caption can change the button's preferred size, so the layout is asked to
        // recompute it.
        b->updateGeometry();
    } else if (auto *g = qobject_cast<QGroupBox *>(w)) {
        g->setTitle(fitted_caption(g, t));
    } else if (QLabel *l = buddy_label(w)) {
        l->setText(l->wordWrap() ? t : fitted_caption(l, t));
    } else if (c->kind == KIND_TEXT_MESSAGE) {
        auto *l = static_cast<QLabel *>(w);
        l->setText(l->wordWrap() ? t : fitted_caption(l, t));
    } else {
        // No caption on the panel: keep it, so label() still answers.
        w->setProperty("zent4_label", t);
    }
    return 0;
}

std::string label(int panel, int control)
{
    ControlRec *c = control_rec(panel, control);
    if (!c || !c->widget)
        return {};
    QWidget *w = c->widget;
    if (auto *b = qobject_cast<QAbstractButton *>(w))
        return to_program(whole_caption(b, b->text()));
    if (auto *g = qobject_cast<QGroupBox *>(w))
        return to_program(whole_caption(g, g->title()));
    if (QLabel *l = buddy_label(w))
        return to_program(whole_caption(l, l->text()));
    if (c->kind == KIND_TEXT_MESSAGE)
        return to_program(whole_caption(w, static_cast<QLabel *>(w)->text()));
    return to_program(w->property("zent4_label").toString());
}

int set_tooltip(int panel, int control, const char *text)
{
    ControlRec *c = nullptr;
    if (int e = check(panel, control, &c))
        return e;
    // A caption cut with an ellipsis keeps its whole text in the tooltip, ahead of this one.
    QString t = from_program(text ? text : "");
    QVariant whole = c->widget->property("zent4_full_text");
    // The whole text of a cut caption comes first, then a line break and the given text. An empty
    // text leaves only the whole caption.
    if (whole.isValid())
        t = t.isEmpty() ? whole.toString() : whole.toString() + QLatin1Char('\n') + t;
    set_program_tip(c->widget, t);
    return 0;
}

std::string tooltip(int panel, int control)
{
    ControlRec *c = control_rec(panel, control);
    return c && c->widget ? to_program(c->widget->toolTip()) : std::string();
}

int set_dimmed(int panel, int control, bool isDimmed)
{
    ControlRec *c = nullptr;
    if (int e = check(panel, control, &c))
        return e;
    // For a timer, dimming means stopping it and undimming means running it.
    if (c->kind == KIND_TIMER)
        return set_timer_enabled(panel, control, !isDimmed);
    c->widget->setEnabled(!isDimmed);
    // A buddy label follows its control's enabled state.
    if (QLabel *l = buddy_label(c->widget))
        l->setEnabled(!isDimmed);
    return 0;
}

bool dimmed(int panel, int control)
{
    ControlRec *c = control_rec(panel, control);
    if (!c || !c->widget)
        return false;
    if (c->kind == KIND_TIMER)
        return !timer_enabled(panel, control);
    return !c->widget->isEnabled();
}

int set_visible(int panel, int control, bool isVisible)
{
    ControlRec *c = nullptr;
    if (int e = check(panel, control, &c))
        return e;
    // Timers have nothing to show, so changing their visibility succeeds and does nothing.
    if (c->kind == KIND_TIMER)
        return 0;
    c->widget->setVisible(isVisible);
    if (QLabel *l = buddy_label(c->widget))
        l->setVisible(isVisible);
    return 0;
}

bool visible(int panel, int control)
{
    ControlRec *c = control_rec(panel, control);
    // isHidden reflects this control's own state, not whether its window is on screen. Timers
    // always read as not visible.
    return c && c->widget && c->kind != KIND_TIMER && !c->widget->isHidden();
}

int set_timer_enabled(int panel, int control, bool enabled)
{
    ControlRec *c = nullptr;
    if (int e = check(panel, control, &c))
        return e;
    auto *t = qobject_cast<TimerControl *>(c->widget.data());
    if (!t)
        return misuse(ERR_WRONG_KIND, __func__, panel, control);
    t->setActive(enabled);
    return 0;
}

bool timer_enabled(int panel, int control)
{
    auto *t = widget_as<TimerControl>(panel, control);
    return t && t->active();
}

int set_timer_interval(int panel, int control, double seconds)
{
    ControlRec *c = nullptr;
    if (int e = check(panel, control, &c))
        return e;
    auto *t = qobject_cast<TimerControl *>(c->widget.data());
    if (!t)
        return misuse(ERR_WRONG_KIND, __func__, panel, control);
    // Written as !(seconds > 0) so that NaN is rejected along with zero and negative values.
    if (!(seconds > 0))
        return ERR_BAD_INDEX;
    t->setInterval(seconds);
    return 0;
}

double timer_interval(int panel, int control)
{
    auto *t = widget_as<TimerControl>(panel, control);
    return t ? t->interval() : 0.0;
}

int reset_timer(int panel, int control)
{
    ControlRec *c = nullptr;
    if (int e = check(panel, control, &c))
        return e;
    auto *t = qobject_cast<TimerControl *>(c->widget.data());
    if (!t)
        return misuse(ERR_WRONG_KIND, __func__, panel, control);
    t->restart();
    return 0;
}

// ---------------------------------------------------------------- pictures and menus

int set_picture(int panel, int control, const char *imageFile)
{
    ControlRec *c = nullptr;
    if (int e = check(panel, control, &c))
        return e;
    auto *l = qobject_cast<QLabel *>(c->widget.data());
    if (!l || c->kind != KIND_PICTURE)
        return misuse(ERR_WRONG_KIND, __func__, panel, control);
    // A file that cannot be loaded returns ERR_NO_FILE and leaves the picture that is showing
    // unchanged.
    QIcon icon = cached_icon(resolve(imageFile));
    if (icon.isNull())
        return ERR_NO_FILE;
    // The name is stored as the caller gave it, before resolving, so picture() returns the same
    // text.
    l->setProperty("zent4_picture", QString::fromUtf8(imageFile));
    QSize size = l->property("iconSize").toSize();
    // `iconSize` may hold a QSize or a single side length. Without either, the picture is drawn at
    // 32 by 32 pixels.
    if (!size.isValid() || size.isEmpty()) {
        int side = l->property("iconSize").toInt();
        size = side > 0 ? QSize(side, side) : QSize(32, 32);
    }
    l->setPixmap(icon.pixmap(size));
    return 0;
}

std::string picture(int panel, int control)
{
    ControlRec *c = nullptr;
    if (check(panel, control, &c) || c->kind != KIND_PICTURE)
        return {};
    return c->widget->property("zent4_picture").toString().toStdString();
}

namespace detail {

QAction *menu_action(int panel, int menuItem)
{
    PanelRec *p = panel_rec(panel);
    if (!p)
        return nullptr;
    auto it = p->menus.find(menuItem);
    // Menu items are looked up by number in the panel's menu map. An unknown number gives nullptr.
    return it == p->menus.end() ? nullptr : it->second.action.data();
}

int check_menu_item(int panel, int menuItem, QAction **out, const char *function)
{
    // A bad panel returns ERR_BAD_PANEL without reporting a misuse. An unknown menu item on a
    // valid panel is reported as a misuse.
    if (!panel_rec(panel))
        return ERR_BAD_PANEL;
    *out = menu_action(panel, menuItem);
    return *out ? 0 : misuse(ERR_BAD_CONTROL, function, panel, menuItem);
}

} // namespace detail

int set_menu_item_dimmed(int panel, int menuItem, bool isDimmed)
{
    QAction *a = nullptr;
    if (int e = check_menu_item(panel, menuItem, &a))
        return e;
    a->setEnabled(!isDimmed);
    return 0;
}

bool menu_item_dimmed(int panel, int menuItem)
{
    QAction *a = menu_action(panel, menuItem);
    // An unknown panel or menu item reads as not dimmed.
    return a && !a->isEnabled();
}

} // namespace ui
