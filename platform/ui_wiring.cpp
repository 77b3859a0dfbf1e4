// The user-interface layer: what the user does with a control, delivered to the program.
#include "platform/ui.h"
#include "platform/ui_internal.h"
#include "platform/ui_widgets.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMainWindow>
#include <QProgressBar>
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

// ---------------------------------------------------------------- controls

ControlKind kind_of(QWidget *w)
{
    // The order of tests matters because later classes are bases of earlier ones. A TimerControl
    // or StripChart is a QWidget, and a ToggleSwitch is a QCheckBox. Each of these must be
    // recognised before any broader test could claim it.
    if (qobject_cast<TimerControl *>(w))
        return KIND_TIMER;
    if (qobject_cast<StripChart *>(w))
        return KIND_STRIP;
    // Must stay above the check box test: a ToggleSwitch is also a QCheckBox and would otherwise
    // be taken as KIND_CHECK_BOX.
    if (qobject_cast<ToggleSwitch *>(w))
        return KIND_TOGGLE;
    if (qobject_cast<QCheckBox *>(w))
        return KIND_CHECK_BOX;
    // A NumericDisplay is a QLabel, so this test has to come before the label test at the end.
    // Spin boxes share the numeric kind with the read-out.
    if (qobject_cast<NumericDisplay *>(w) || qobject_cast<QSpinBox *>(w) || qobject_cast<QDoubleSpinBox *>(w))
        return KIND_NUMERIC;
    if (qobject_cast<QLineEdit *>(w))
        return KIND_STRING;
    if (qobject_cast<QComboBox *>(w))
        return KIND_RING;
    if (qobject_cast<QListWidget *>(w))
        return KIND_LIST_BOX;
    if (qobject_cast<QPushButton *>(w))
        return KIND_COMMAND_BUTTON;
    if (qobject_cast<QTableWidget *>(w))
        return KIND_TABLE;
    if (qobject_cast<QGroupBox *>(w))
        return KIND_DECORATION;
    if (qobject_cast<QProgressBar *>(w))
        return KIND_PROGRESS;
    // A remaining label is a picture only when its form sets the property kind to exactly
    // "picture"; any other value, or none, gives a text message.
    if (auto *l = qobject_cast<QLabel *>(w))
        return l->property("kind").toString() == QLatin1String("picture") ? KIND_PICTURE : KIND_TEXT_MESSAGE;
    return KIND_UNKNOWN;
}

// Item values of rings and lists: the form's `values` property, else 0, 1, 2, ...
QList<int> form_values(QWidget *w, int count)
{
    QList<int> out;
    QVariant v = w->property("values");
    // A string list is taken as it is; a plain string is split on runs of commas and whitespace,
    // so "3, 5 7" gives the parts 3, 5 and 7.
    QStringList parts =
        v.typeId() == QMetaType::QStringList
            ? v.toStringList()
            : v.toString().split(QRegularExpression(QStringLiteral("[,\\s]+")), Qt::SkipEmptyParts);
    for (int i = 0; i < count; ++i) {
        bool ok = false;
        // An item with no part, or whose part is no integer, gets its own index: with values "10
        // x" and count 3 the result is 10, 1, 2.
        int value = i < parts.size() ? parts[i].toInt(&ok) : 0;
        out.append(ok ? value : i);
    }
    return out;
}

// The caption of a control that does not carry its own text: a label whose buddy it is.
QLabel *buddy_label(QWidget *control)
{
    // Searches every label under the control's window and returns the first whose buddy is the
    // control; null for a null control or when no label names it.
    QWidget *top = control ? control->window() : nullptr;
    if (!top)
        return nullptr;
    const auto labels = top->findChildren<QLabel *>();
    for (QLabel *l : labels)
        if (l->buddy() == control)
            return l;
    return nullptr;
}

// A control with a callback gets every event queued for it. One without a callback only passes on
// a commit, through post_user_commit, and its other events are dropped. An unknown panel or
// control is ignored.
void user_input(int panel, int control, int event, int d1, int d2)
{
    ControlRec *c = control_rec(panel, control);
    if (!c)
        return;
    if (c->callback)
        post_event(Target::Control, panel, control, event, d1, d2);
    else if (event == EVENT_COMMIT)
        post_user_commit(panel, control);
}

// The value change is always queued before the commit, so a callback sees them in that order; a
// control without a callback acts only on the second.
void user_changed_and_committed(int panel, int control, int d1, int d2)
{
    user_input(panel, control, EVENT_VAL_CHANGED, d1, d2);
    user_input(panel, control, EVENT_COMMIT, d1, d2);
}

// Prepares a control for the layer and connects what the user does to the dispatch.
void wire_control(PanelRec *p, int id)
{
    // Each lambda captures the panel handle and control id, not the record, and user_input looks
    // the control up again when it fires, so a control gone by then makes the call do nothing. The
    // widget is the connection context, so the connections end with it.
    ControlRec &c = p->controls[id];
    QWidget *w = c.widget;
    int h = p->handle;
    switch (c.kind) {
    case KIND_COMMAND_BUTTON:
        QObject::connect(static_cast<QPushButton *>(w), &QPushButton::clicked, w,
                         [h, id] { user_input(h, id, EVENT_COMMIT); });
        break;
    case KIND_CHECK_BOX:
    case KIND_TOGGLE:
        // clicked comes from the user or click(), not from setChecked, so the program setting the
        // box raises no event.
        QObject::connect(static_cast<QCheckBox *>(w), &QCheckBox::clicked, w,
                         [h, id] { user_changed_and_committed(h, id); });
        break;
    case KIND_NUMERIC:
        if (auto *s = qobject_cast<QSpinBox *>(w)) {
            // Without keyboard tracking, valueChanged waits until typing ends (Enter or focus
            // loss), so a typed number gives one change-and-commit instead of one per keystroke.
            s->setKeyboardTracking(false);
            QObject::connect(s, &QSpinBox::valueChanged, w, [h, id] { user_changed_and_committed(h, id); });
        } else if (auto *d = qobject_cast<QDoubleSpinBox *>(w)) {
            d->setKeyboardTracking(false);
            QObject::connect(d, &QDoubleSpinBox::valueChanged, w,
                             [h, id] { user_changed_and_committed(h, id); });
        }
        break;
    case KIND_STRING: {
        auto *e = static_cast<QLineEdit *>(w);
        // textEdited comes only from user edits, not setText, so each keystroke is a value change
        // but no commit.
        QObject::connect(e, &QLineEdit::textEdited, w, [h, id] { user_input(h, id, EVENT_VAL_CHANGED); });
        QObject::connect(e, &QLineEdit::editingFinished, w, [h, id, e] {
            // editingFinished also comes on focus loss with nothing typed. The modified flag, set
            // by user edits and cleared here, lets only a real edit commit, once per edit.
            if (!e->isModified())
                return;
            e->setModified(false);
            user_input(h, id, EVENT_COMMIT);
        });
        break;
    }
    case KIND_RING: {
        auto *r = static_cast<QComboBox *>(w);
        // When zent4_values_set is true the item data is left as it stands; otherwise each item's
        // data becomes its form value.
        if (!r->property("zent4_values_set").toBool()) {
            QList<int> values = form_values(r, r->count());
            for (int i = 0; i < r->count(); ++i)
                r->setItemData(i, values[i]);
        }
        // activated comes only from a user choice, not from setCurrentIndex.
        QObject::connect(r, &QComboBox::activated, w, [h, id] { user_changed_and_committed(h, id); });
        break;
    }
    case KIND_LIST_BOX: {
        auto *l = static_cast<QListWidget *>(w);
        // Unlike a ring, a list box always has its item data taken from the form here, under
        // Qt::UserRole.
        QList<int> values = form_values(l, l->count());
        for (int i = 0; i < l->count(); ++i)
            l->item(i)->setData(Qt::UserRole, values[i]);
        // A click is only a value change; activating an item is the commit.
        QObject::connect(l, &QListWidget::itemClicked, w, [h, id] { user_input(h, id, EVENT_VAL_CHANGED); });
        QObject::connect(l, &QListWidget::itemActivated, w, [h, id] { user_input(h, id, EVENT_COMMIT); });
        break;
    }
    case KIND_TABLE: {
        auto *t = static_cast<QTableWidget *>(w);
        // The delegate is parented to the table; it finds the formats property and column range
        // through that parent.
        t->setItemDelegate(new CellDelegate(t));
        // `stretchColumns`: the columns share the table's width, so all of them are in view.
        if (t->property("stretchColumns").toBool())
            t->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
        // `hiddenRows` ("4 5", from 1): rows that hold cells but are not shown.
        for (const QString &r :
             t->property("hiddenRows").toString().split(QLatin1Char(' '), Qt::SkipEmptyParts))
            if (int row = r.toInt(); row >= 1 && row <= t->rowCount())
                t->setRowHidden(row - 1, true);
        // Rows and columns reach the program counted from 1: row 0, column 2 arrives as d1 = 1, d2
        // = 3.
        QObject::connect(t, &QTableWidget::cellChanged, w, [h, id](int row, int column) {
            user_changed_and_committed(h, id, row + 1, column + 1);
        });
        QObject::connect(t, &QTableWidget::cellDoubleClicked, w, [h, id](int row, int column) {
            user_input(h, id, EVENT_DOUBLE_CLICK, row + 1, column + 1);
        });
        break;
    }
    case KIND_TIMER:
        // A tick goes straight to post_event, with or without a callback, unlike user_input, and
        // carries no data.
        QObject::connect(static_cast<TimerControl *>(w), &TimerControl::tick, w,
                         [h, id] { post_event(Target::Control, h, id, EVENT_TIMER_TICK); });
        break;
    default:
        break;
    }
}

namespace {

// The control of a panel named by a top-level property of its form (0 when none).
int named_control(PanelRec *p, const char *property, const char *fallback)
{
    // A property present on the form wins even when empty, which means no control; only an absent
    // property falls back to the given name. The first control with that name is returned.
    QVariant v = p->widget ? p->widget->property(property) : QVariant();
    QString name = v.isValid() ? v.toString() : QString::fromLatin1(fallback ? fallback : "");
    if (name.isEmpty())
        return 0;
    for (auto &[id, c] : p->controls)
        if (c.name == name)
            return id;
    return 0;
}

bool available(PanelRec *p, int control)
{
    // Available means the control exists, is enabled and would be visible were its panel shown;
    // isVisibleTo ignores whether the panel itself is on screen.
    ControlRec *c = control_rec(p->handle, control);
    return c && c->widget && c->widget->isEnabled() && c->widget->isVisibleTo(p->widget);
}

// The close box or Esc on a panel with an exit control: press it, or while it is dimmed
// the stop control. True when the panel has an exit control (the event is taken).
bool act_as_exit(PanelRec *p)
{
    // The exit control comes from exitControl, else from the fallback name given here; with
    // neither the caller lets the event through.
    int exit = named_control(p, "exitControl", "SALIR");
    if (!exit)
        return false;
    if (available(p, exit)) {
        user_commit(p->handle, exit);
    } else {
        // The stop control has no fallback name. Even when neither control can be pressed, true is
        // returned, so the close or Esc is still taken.
        int stop = named_control(p, "stopControl", nullptr);
        if (stop && available(p, stop))
            user_commit(p->handle, stop);
    }
    return true;
}

QPushButton *default_button(QWidget *top)
{
    // findChildren also reaches nested windows; the window check keeps only buttons whose own top
    // level is this panel.
    const auto buttons = top->findChildren<QPushButton *>();
    for (QPushButton *b : buttons)
        if (b->isDefault() && b->isEnabled() && b->isVisible() && b->window() == top)
            return b;
    return nullptr;
}

class KeyWatcher : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *obj, QEvent *ev) override
    {
        // One filter serves every panel; each panel widget carries its handle in zent4_handle, and
        // events on any other object pass through.
        PanelRec *p = panel_rec(obj->property("zent4_handle").toInt());
        if (!p || obj != p->widget)
            return false;
        if (ev->type() == QEvent::Close) {
            // A panel being discarded, or one without an exit control, lets the close go on;
            // otherwise the close is refused and becomes a press of the exit or stop control.
            if (p->discarding || !act_as_exit(p))
                return false; // the panel callback gets the close event
            ev->ignore();
            return true;
        }
        if (ev->type() != QEvent::KeyPress)
            return false;
        auto *k = static_cast<QKeyEvent *>(ev);
        // Any modifier but the keypad one leaves the key to the widgets, so Ctrl+Enter is not
        // taken; keypad Enter counts as Enter.
        if (k->modifiers() & ~Qt::KeypadModifier)
            return false;
        if (k->key() == Qt::Key_Escape) {
            // Only the exact string "false" turns off Esc handling.
            if (p->widget->property("escape").toString() == QLatin1String("false"))
                return false;
            // Without an exit control, Esc becomes a close event posted to the panel, not a Qt
            // close.
            if (!act_as_exit(p))
                post_event(Target::Panel, p->handle, 0, EVENT_CLOSE);
            return true;
        }
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            // Return presses the default button only when an enabled, visible one exists;
            // otherwise the key goes on to the focused widget.
            if (QPushButton *b = default_button(p->widget)) {
                b->click();
                return true;
            }
        }
        return false;
    }
};

} // namespace

void wire_keyboard(PanelRec *p)
{
    // Created on the first call and parented to the application, it is shared by all panels.
    static KeyWatcher *keys = new KeyWatcher(qApp);
    // Installed after the panel's own watcher, so it sees the close box first.
    if (p->widget)
        p->widget->installEventFilter(keys);
}

} // namespace detail

// ---------------------------------------------------------------- keyboard and menus

int set_default_button(int panel, int control)
{
    ControlRec *c = nullptr;
    if (int e = check(panel, control, &c))
        return e;
    // Only a push button can be the default; any other kind is reported through misuse as
    // ERR_WRONG_KIND.
    auto *b = qobject_cast<QPushButton *>(c->widget.data());
    if (!b)
        return misuse(ERR_WRONG_KIND, __func__, panel, control);
    b->setDefault(true);
    return 0;
}

int set_menu_item_text(int panel, int menuItem, const char *text)
{
    QAction *a = nullptr;
    if (int e = check_menu_item(panel, menuItem, &a))
        return e;
    a->setText(from_program(text));
    return 0;
}

int set_submenu_title(int panel, int menuItem, const char *text)
{
    QAction *a = nullptr;
    if (int e = check_menu_item(panel, menuItem, &a))
        return e;
    // The submenu is found among the objects associated with the action; an item without one gives
    // ERR_BAD_INDEX.
    for (QObject *o : a->associatedObjects()) {
        if (auto *m = qobject_cast<QMenu *>(o)) {
            m->setTitle(from_program(text));
            return 0;
        }
    }
    return ERR_BAD_INDEX;
}

std::string submenu_title(int panel, int menuItem)
{
    QAction *a = menu_action(panel, menuItem);
    if (!a)
        return {};
    // An unknown item and an item without a submenu both give an empty string, as does an empty
    // title.
    for (QObject *o : a->associatedObjects())
        if (auto *m = qobject_cast<QMenu *>(o))
            return to_program(m->title());
    return {};
}

std::string menu_item_text(int panel, int menuItem)
{
    QAction *a = menu_action(panel, menuItem);
    return a ? to_program(a->text()) : std::string();
}

void copy_to_clipboard(const char *text)
{
    // Without a QGuiApplication there is no clipboard: copying does nothing and reading gives an
    // empty string.
    if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        app->clipboard()->setText(from_program(text));
}

std::string clipboard_text()
{
    auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
    return app ? to_program(app->clipboard()->text()) : std::string();
}

int set_menu_item_checked(int panel, int menuItem, bool checked)
{
    QAction *a = nullptr;
    if (int e = check_menu_item(panel, menuItem, &a))
        return e;
    // The item is made checkable first, so any menu item can take a check mark.
    a->setCheckable(true);
    a->setChecked(checked);
    return 0;
}

bool menu_item_checked(int panel, int menuItem)
{
    QAction *a = menu_action(panel, menuItem);
    return a && a->isChecked();
}

int user_key(int panel, Key key)
{
    PanelRec *p = panel_rec(panel);
    if (!p || !p->widget)
        return ERR_BAD_PANEL;
    QWidget *target = p->widget->focusWidget() ? p->widget->focusWidget() : p->widget.data();
    // Any key other than KEY_ESCAPE is sent as Return, to the focused widget or else the panel.
    int code = key == KEY_ESCAPE ? Qt::Key_Escape : Qt::Key_Return;
    QKeyEvent press(QEvent::KeyPress, code, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
    return 0;
}

// ---------------------------------------------------------------- acting as the user

int user_commit(int panel, int control)
{
    ControlRec *c = nullptr;
    if (int e = check(panel, control, &c))
        return e;
    QWidget *w = c->widget;
    if (!w->isEnabled())
        return 0; // a dimmed control takes no input
    // Buttons, check boxes and toggles included, are clicked, so the clicked handlers from
    // wire_control raise the events; other kinds get a change and commit directly.
    if (auto *b = qobject_cast<QAbstractButton *>(w)) {
        b->click();
        return 0;
    }
    user_changed_and_committed(panel, control);
    return 0;
}

int user_close(int panel)
{
    PanelRec *p = panel_rec(panel);
    if (!p || !p->widget)
        return ERR_BAD_PANEL;
    // close() sends a Close event, which KeyWatcher may refuse and turn into an exit press, as
    // with the close box.
    p->widget->close();
    return 0;
}

int user_menu(int panel, int menuItem)
{
    QAction *a = nullptr;
    if (int e = check_menu_item(panel, menuItem, &a))
        return e;
    // trigger() acts as a user choice of the item, toggling it first when it is checkable.
    a->trigger();
    return 0;
}

} // namespace ui
