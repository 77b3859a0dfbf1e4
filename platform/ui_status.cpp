// The user-interface layer: the link state on every panel (status strip, stale values),
// fields read from the meter (range kept, edits marked), and misuse by program code.
#include "platform/ui.h"
#include "platform/ui_internal.h"
#include "platform/ui_widgets.h"

#include <QAbstractSpinBox>
#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QDoubleSpinBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPainter>
#include <QPointer>
#include <QSpinBox>
#include <QStyle>
#include <QTableWidget>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace ui {

using namespace detail;

namespace {

// Current link state, shared by every lamp. paintEvent uses it as an index into its four-entry
// colour table, so it must stay within that table.
LinkLight g_light = LIGHT_OFF;
// Each misuse() call appends here until clear_misuses(). misuses() hands out a copy.
std::vector<Misuse> g_misuses;

const char *kLampName = "zent4_link_lamp";
// set_status_text and status_text find the strip's text label by this name.
const char *kTextName = "zent4_status_text";

class LinkLamp;
// Every lamp there is, so a change of the light reaches them without a search through
// the panels' widgets.
std::vector<LinkLamp *> g_lamps;

// A small round lamp in the colour of the link state. It reads the state when it paints:
// a change only marks it for the next paint of its window.
class LinkLamp : public QWidget {
public:
    // Registration in g_lamps pairs with removal in the destructor, so set_link_light only reaches
    // lamps that still exist.
    explicit LinkLamp(QWidget *parent) : QWidget(parent)
    {
        setObjectName(QLatin1String(kLampName));
        setFixedSize(14, 14);
        g_lamps.push_back(this);
    }
    ~LinkLamp() override { std::erase(g_lamps, this); }
    void paintEvent(QPaintEvent *) override
    {
        static const QColor colours[] = {QColor(0x9a, 0xa5, 0xb0), QColor(0x2e, 0xa0, 0x43),
                                         QColor(0xe0, 0xa1, 0x00), QColor(0xd0, 0x31, 0x2d)};
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QColor(0x55, 0x60, 0x6b));
        // Looks up the fill colour by the current link state each time the lamp paints.
        p.setBrush(colours[g_light]);
        p.drawEllipse(QRectF(1.5, 1.5, 11, 11));
    }
};

// Null when the panel is unknown, has no widget, or never got a strip from attach_status_strip.
QWidget *strip_of(int panel)
{
    PanelRec *p = panel_rec(panel);
    return p && p->widget ? p->widget->findChild<QWidget *>(QLatin1String(kStripName)) : nullptr;
}

// Decides which controls the stale handling touches. A QLabel counts only when its "kind" property
// is the string "display".
bool is_display(QWidget *w)
{
    if (qobject_cast<NumericDisplay *>(w) || qobject_cast<QTableWidget *>(w) || qobject_cast<StripChart *>(w))
        return true;
    auto *l = qobject_cast<QLabel *>(w);
    return l && l->property("kind").toString() == QLatin1String("display");
}

// What a field holds, comparable with what was read into it.
QVariant field_value(QWidget *w)
{
    if (auto *s = qobject_cast<QSpinBox *>(w))
        return s->value();
    // An empty double spin box gives an invalid QVariant. Otherwise the value is formatted to the
    // box's decimals, so the comparison ignores digits it doesn't show: 3.14159 with 2 decimals
    // gives "3.14".
    if (auto *d = qobject_cast<QDoubleSpinBox *>(w))
        return d->cleanText().isEmpty() ? QVariant()
                                        : QVariant(QString::number(d->value(), 'f', d->decimals()));
    if (auto *e = qobject_cast<QLineEdit *>(w))
        return e->text();
    if (auto *r = qobject_cast<QComboBox *>(w))
        return r->currentIndex();
    if (auto *c = qobject_cast<QCheckBox *>(w))
        return c->isChecked();
    return {};
}

// An unchanged flag returns early and skips the repolish. A changed one is written and then
// repolished, so style rules that select on the property take effect.
void set_flag(QWidget *w, const char *name, bool on)
{
    if (w->property(name).toBool() == on)
        return;
    w->setProperty(name, on);
    repolish(w);
}

} // namespace

namespace detail {

// Prints to stderr, records the misuse and returns the error, so callers can `return misuse(...)`
// directly. Only ERR_WRONG_KIND is described as the wrong kind; every other code prints as "no
// such control".
int misuse(int error, const char *function, int panel, int control)
{
    PanelRec *p = panel_rec(panel);
    std::fprintf(stderr, "ui: %s on panel %d (%s), control %d: %s\n", function, panel,
                 p && p->widget ? qPrintable(p->widget->objectName()) : "?", control,
                 error == ERR_WRONG_KIND ? "a control of the wrong kind" : "no such control");
    g_misuses.push_back({function, panel, control, error});
    return error;
}

// Unpolishing and then polishing makes the style re-read dynamic properties, which a plain
// update() would not do.
void repolish(QWidget *w)
{
    w->style()->unpolish(w);
    w->style()->polish(w);
    w->update();
}

// The strip is skipped when the panel's "statusStrip" property is the string "false", or when
// there is no layout to hold it. For a QMainWindow it goes into the central widget.
void attach_status_strip(PanelRec *p)
{
    QWidget *top = p->widget;
    if (!top || top->property("statusStrip").toString() == QLatin1String("false"))
        return;
    if (auto *window = qobject_cast<QMainWindow *>(top))
        top = window->centralWidget();
    if (!top || !top->layout())
        return;
    auto *strip = new QFrame(top);
    strip->setObjectName(QLatin1String(kStripName));
    auto *row = new QHBoxLayout(strip);
    row->setContentsMargins(2, 4, 2, 0);
    row->setSpacing(8);
    row->addWidget(new LinkLamp(strip));
    auto *text = new QLabel(strip);
    text->setObjectName(QLatin1String(kTextName));
    text->setWordWrap(true);
    row->addWidget(text, 1);
    QLayout *l = top->layout();
    // The strip goes at the end. In a grid it takes a new row spanning every column, and at least
    // one column.
    if (auto *box = qobject_cast<QBoxLayout *>(l))
        box->addWidget(strip);
    else if (auto *grid = qobject_cast<QGridLayout *>(l))
        grid->addWidget(strip, grid->rowCount(), 0, 1, std::max(1, grid->columnCount()));
    else
        l->addWidget(strip);
}

// Acts only on spin boxes. The first call stores the form's range. Each value then sets the range
// to the stored one widened just enough to hold it, and flags it against the stored range. With a
// form range of 0..100, 150 gives 0..150 and outOfRange; a later 50 gives 0..100 again with the
// flag cleared.
void note_set_value(QWidget *w, double value)
{
    auto *spin = qobject_cast<QAbstractSpinBox *>(w);
    if (!spin)
        return;
    // The form's range is kept the first time the program sets a value.
    if (!w->property("zent4_min").isValid()) {
        if (auto *s = qobject_cast<QSpinBox *>(w)) {
            w->setProperty("zent4_min", s->minimum());
            w->setProperty("zent4_max", s->maximum());
        } else if (auto *d = qobject_cast<QDoubleSpinBox *>(w)) {
            w->setProperty("zent4_min", d->minimum());
            w->setProperty("zent4_max", d->maximum());
        }
    }
    double lo = w->property("zent4_min").toDouble();
    double hi = w->property("zent4_max").toDouble();
    bool outside = value < lo || value > hi;
    if (auto *s = qobject_cast<QSpinBox *>(w)) {
        // A QSpinBox gets the rounded value, so 150.4 widens its range to 150.
        long r = std::lround(value);
        s->setRange(static_cast<int>(std::min<double>(lo, static_cast<double>(r))),
                    static_cast<int>(std::max<double>(hi, static_cast<double>(r))));
    } else if (auto *d = qobject_cast<QDoubleSpinBox *>(w)) {
        d->setRange(std::min(lo, value), std::max(hi, value));
    }
    set_flag(w, "outOfRange", outside);
}

// Acts only on fields that mark_as_read has recorded. A field is edited when its current value
// differs from the one recorded there.
void note_user_value(QWidget *w)
{
    if (!w->property("zent4_read").isValid())
        return;
    set_flag(w, "edited", field_value(w) != w->property("zent4_read"));
}

} // namespace detail

// ---------------------------------------------------------------- link light and status

void set_link_light(LinkLight light)
{
    // An unchanged state repaints nothing. On a change, each lamp is only scheduled to repaint.
    if (light == g_light)
        return;
    g_light = light;
    for (LinkLamp *lamp : g_lamps)
        lamp->update();
}

LinkLight link_light()
{
    return g_light;
}

namespace {

// Only the most recent function passed to show_link_state_soon is kept; a later call replaces one
// still waiting.
void (*g_linkShow)() = nullptr; // waits for the next turn of the event loop

// Runs the waiting `show` when its event comes. The event is posted at high priority, so
// it runs before the paints already queued: the next paint shows the new state.
class LinkShower : public QObject {
public:
    static constexpr QEvent::Type kShow = QEvent::User;
    // True while a show event is queued, so repeated calls post at most one.
    bool posted = false;
    bool event(QEvent *e) override
    {
        if (e->type() != kShow)
            return QObject::event(e);
        // Both are cleared before `pending` runs, so a call to show_link_state_soon from inside it
        // queues a fresh event rather than being lost.
        posted = false;
        void (*pending)() = g_linkShow;
        g_linkShow = nullptr;
        if (pending)
            pending();
        return true;
    }
};

} // namespace

// Without an application object, `show` runs at once. The receiver is a child of the application,
// so the QPointer turns null when that application is destroyed and a new receiver is made for the
// next one.
void show_link_state_soon(void (*show)())
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app) {
        if (show)
            show();
        return;
    }
    // One receiver per application object: it goes with it, and its events with it.
    static QPointer<LinkShower> shower;
    if (!shower) {
        shower = new LinkShower;
        shower->setParent(app);
    }
    g_linkShow = show;
    // A null `show` cancels the waiting one without posting. When an event is already queued, it
    // picks up the newest function when it runs.
    if (shower->posted || !show)
        return;
    shower->posted = true;
    QCoreApplication::postEvent(shower, new QEvent(LinkShower::kShow), Qt::HighEventPriority);
}

// A known panel without a strip is recorded as a wrong-kind misuse with control 0. An unknown
// panel returns ERR_BAD_PANEL and records nothing.
int set_status_text(int panel, const char *text, bool warning)
{
    QWidget *strip = strip_of(panel);
    if (!strip)
        return panel_rec(panel) ? misuse(ERR_WRONG_KIND, __func__, panel, 0) : ERR_BAD_PANEL;
    auto *label = strip->findChild<QLabel *>(QLatin1String(kTextName));
    label->setText(from_program(text));
    set_flag(label, "warning", warning);
    return 0;
}

std::string status_text(int panel)
{
    QWidget *strip = strip_of(panel);
    // An empty string when the panel has no strip.
    return strip ? to_program(strip->findChild<QLabel *>(QLatin1String(kTextName))->text()) : std::string();
}

// ---------------------------------------------------------------- stale values

namespace {

// The age of a stale value in a display's tooltip, ahead of what the tooltip says of the
// value itself ("" takes it away).
void set_age_tip(QWidget *w, const QString &age)
{
    // A NumericDisplay rebuilds its own tooltip. Any other widget has its own tooltip saved in
    // zent4_own_tip while an age is shown, and restored and forgotten when the age is cleared, so
    // later changes to its own tooltip are picked up. "12 s" over "Voltage" gives "12 s\nVoltage".
    if (w->property("zent4_age_tip").toString() == age)
        return;
    w->setProperty("zent4_age_tip", age);
    if (auto *n = qobject_cast<NumericDisplay *>(w)) {
        n->refreshTip();
        return;
    }
    if (!w->property("zent4_own_tip").isValid())
        w->setProperty("zent4_own_tip", w->toolTip());
    QString own = w->property("zent4_own_tip").toString();
    if (age.isEmpty()) {
        w->setToolTip(own);
        w->setProperty("zent4_own_tip", QVariant());
    } else {
        w->setToolTip(own.isEmpty() ? age : age + QLatin1Char('\n') + own);
    }
}

// Object name of the panel's freshness timer, looked up only among the panel widget's direct
// children.
const char *kFreshName = "zent4_fresh";

// A panel's values whose good read is older than they may be: greyed, their age said.
void show_age(int panel)
{
    // Does nothing unless expect_fresh has recorded a last good read. The age is whole seconds,
    // never below 0. In the age text, %1 takes the seconds and %2 takes the time of that read.
    PanelRec *p = panel_rec(panel);
    if (!p || !p->widget)
        return;
    QWidget *w = p->widget;
    QDateTime since = w->property("zent4_fresh_since").toDateTime();
    if (!since.isValid())
        return;
    qint64 age = std::max<qint64>(0, since.secsTo(QDateTime::currentDateTime()));
    QString tip =
        w->property("zent4_age_text").toString().arg(age).arg(since.toString(QStringLiteral("HH:mm:ss")));
    for (auto &[id, c] : p->controls)
        if (c.widget && is_display(c.widget)) {
            set_flag(c.widget, "stale", true);
            set_age_tip(c.widget, tip);
        }
}

} // namespace

// Only displays can be marked. Clearing the mark also removes the age tooltip; setting it adds
// none, since only show_age writes ages.
int set_stale(int panel, int control, bool isStale)
{
    ControlRec *c = nullptr;
    if (int e = check(panel, control, &c))
        return e;
    if (!is_display(c->widget))
        return misuse(ERR_WRONG_KIND, __func__, panel, control);
    set_flag(c->widget, "stale", isStale);
    if (!isStale)
        set_age_tip(c->widget, QString());
    return 0;
}

bool stale(int panel, int control)
{
    // False for an unknown control.
    ControlRec *c = control_rec(panel, control);
    return c && c->widget && c->widget->property("stale").toBool();
}

// Only display controls change. An unknown panel returns ERR_BAD_PANEL without recording a misuse.
int set_panel_stale(int panel, bool isStale)
{
    PanelRec *p = panel_rec(panel);
    if (!p)
        return ERR_BAD_PANEL;
    for (auto &[id, c] : p->controls)
        if (c.widget && is_display(c.widget)) {
            set_flag(c.widget, "stale", isStale);
            if (!isStale)
                set_age_tip(c.widget, QString());
        }
    // A panel whose freshness is watched says the age of what it shows at once.
    if (isStale && p->widget && p->widget->property("zent4_fresh_since").isValid())
        show_age(panel);
    return 0;
}

// Each call counts as a fresh read: it records the time, clears stale on the panel's displays and
// restarts the timer. If the timer fires before the next call, the displays turn stale with their
// age. A value of zero or less stops the watch.
int expect_fresh(int panel, double seconds, const char *ageText)
{
    PanelRec *p = panel_rec(panel);
    if (!p || !p->widget)
        return ERR_BAD_PANEL;
    QWidget *w = p->widget;
    auto *t = w->findChild<QTimer *>(QLatin1String(kFreshName), Qt::FindDirectChildrenOnly);
    if (seconds <= 0) {
        delete t;
        w->setProperty("zent4_fresh_since", QVariant());
        return 0;
    }
    if (!t) {
        // A timer of the layer, not a callback: it runs while the link waits too.
        t = new QTimer(w);
        t->setObjectName(QLatin1String(kFreshName));
        // The timer is a child of the panel widget, so it and this connection go away with that
        // widget.
        QObject::connect(t, &QTimer::timeout, t, [panel, t] {
            // start() below resets the interval to the full wait, so each fresh read starts with
            // the configured delay again.
            t->setInterval(1000); // once stale, the age goes on every second
            show_age(panel);
        });
    }
    w->setProperty("zent4_fresh_since", QDateTime::currentDateTime());
    w->setProperty("zent4_age_text", from_program(ageText ? ageText : "%1 s"));
    set_panel_stale(panel, false);
    // The delay is rounded to milliseconds, at least 1: 2.5 gives 2500, and 0.0001 gives 1 rather
    // than 0.
    t->start(std::max(1, static_cast<int>(std::lround(seconds * 1000.0))));
    return 0;
}

void set_value_words(const char *notANumber, const char *plusInfinity, const char *minusInfinity)
{
    // The order of the slots is not-a-number, plus infinity, minus infinity.
    value_words[0] = from_program(notANumber);
    value_words[1] = from_program(plusInfinity);
    value_words[2] = from_program(minusInfinity);
}

std::string age_tooltip(int panel, int control)
{
    ControlRec *c = control_rec(panel, control);
    // Empty when the control is unknown or shows no age.
    return c && c->widget ? to_program(c->widget->property("zent4_age_tip").toString()) : std::string();
}

bool has_value(int panel, int control)
{
    ControlRec *c = control_rec(panel, control);
    auto *n = c ? qobject_cast<NumericDisplay *>(c->widget.data()) : nullptr;
    // True for anything other than a NumericDisplay, unknown controls included.
    return n ? n->hasValue() : true;
}

// ---------------------------------------------------------------- fields read from the meter

bool out_of_range(int panel, int control)
{
    ControlRec *c = control_rec(panel, control);
    return c && c->widget && c->widget->property("outOfRange").toBool();
}

bool is_editable(int panel, int control)
{
    ControlRec *c = control_rec(panel, control);
    auto *spin = c ? qobject_cast<QAbstractSpinBox *>(c->widget.data()) : nullptr;
    // Only a spin box that isn't read-only counts; every other kind of field gives false.
    return spin && !spin->isReadOnly();
}

// Records the field's current value as the read baseline and clears edited. An empty double spin
// box is recorded as an empty string; other fields with no comparable value are a misuse. Change
// signals are connected only once, guarded by zent4_watched.
int mark_as_read(int panel, int control)
{
    ControlRec *c = nullptr;
    if (int e = check(panel, control, &c))
        return e;
    QWidget *w = c->widget;
    QVariant v = field_value(w);
    if (!v.isValid() && !qobject_cast<QDoubleSpinBox *>(w))
        return misuse(ERR_WRONG_KIND, __func__, panel, control);
    bool watched = w->property("zent4_read").isValid() || w->property("zent4_watched").toBool();
    w->setProperty("zent4_read", v.isValid() ? v : QVariant(QString()));
    if (!watched) {
        w->setProperty("zent4_watched", true);
        auto note = [w] { note_user_value(w); };
        if (auto *s = qobject_cast<QSpinBox *>(w))
            QObject::connect(s, &QSpinBox::valueChanged, w, note);
        else if (auto *d = qobject_cast<QDoubleSpinBox *>(w))
            QObject::connect(d, &QDoubleSpinBox::valueChanged, w, note);
        else if (auto *e = qobject_cast<QLineEdit *>(w))
            QObject::connect(e, &QLineEdit::textChanged, w, note);
        else if (auto *r = qobject_cast<QComboBox *>(w))
            QObject::connect(r, &QComboBox::currentIndexChanged, w, note);
        else if (auto *b = qobject_cast<QCheckBox *>(w))
            QObject::connect(b, &QCheckBox::toggled, w, note);
    }
    set_flag(w, "edited", false);
    return 0;
}

bool edited(int panel, int control)
{
    ControlRec *c = control_rec(panel, control);
    if (!c || !c->widget)
        return false;
    // The flag is recomputed before it is read, so it matches the field's current value.
    note_user_value(c->widget);
    return c->widget->property("edited").toBool();
}

// Accepts only line edits and spin boxes. It replaces the whole tooltip and style sheet; clearing
// the mark empties both.
int set_invalid(int panel, int control, bool isInvalid, const char *why)
{
    ControlRec *c = nullptr;
    if (int e = check(panel, control, &c))
        return e;
    QWidget *w = c->widget;
    if (!qobject_cast<QLineEdit *>(w) && !qobject_cast<QAbstractSpinBox *>(w))
        return misuse(ERR_WRONG_KIND, __func__, panel, control);
    w->setToolTip(isInvalid ? from_program(why) : QString());
    w->setStyleSheet(isInvalid ? QStringLiteral("border: 1px solid #c0392b; background: #fdecea;")
                               : QString());
    set_flag(w, "invalid", isInvalid);
    return 0;
}

int set_marked(int panel, int control, bool isMarked, const char *why)
{
    ControlRec *c = nullptr;
    if (int e = check(panel, control, &c))
        return e;
    QWidget *w = c->widget;
    // A null reason becomes an empty tooltip. Any control kind can be marked.
    set_program_tip(w, isMarked ? from_program(why ? why : "") : QString());
    set_flag(w, "marked", isMarked);
    return 0;
}

bool marked(int panel, int control)
{
    ControlRec *c = control_rec(panel, control);
    return c && c->widget && c->widget->property("marked").toBool();
}

bool invalid(int panel, int control)
{
    ControlRec *c = control_rec(panel, control);
    return c && c->widget && c->widget->property("invalid").toBool();
}

// ---------------------------------------------------------------- misuse

std::vector<Misuse> misuses()
{
    // A copy, so later misuses don't alter what the caller holds.
    return g_misuses;
}

void clear_misuses()
{
    g_misuses.clear();
}

} // namespace ui
