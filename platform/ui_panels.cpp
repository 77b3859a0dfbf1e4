// The user-interface layer: panels loaded, placed, shown, discarded; controls built in code.
#include "platform/ui.h"
#include "platform/ui_internal.h"
#include "platform/ui_widgets.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QFontMetrics>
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
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QSpinBox>
#include <QStyleFactory>
#include <QTableWidget>
#include <QTextStream>

#include <QLayout>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace ui {

using namespace detail;

namespace detail {

void keep_on_screen(QWidget *w);

class PanelWatcher : public QObject {
    bool adjusting_ = false;

public:
    using QObject::QObject;
    bool eventFilter(QObject *obj, QEvent *ev) override
    {
        int h = obj->property("zent4_handle").toInt();
        PanelRec *p = panel_rec(h);
        if (!p || obj != p->widget)
            return false;
        switch (ev->type()) {
        case QEvent::Close:
            if (p->discarding)
                return false;
            ev->ignore();
            // A panel without a callback of its own hands its close box to a long loop
            // looking into the user-event queue, as a commit of control 0.
            if (p->callback)
                post_event(Target::Panel, h, 0, EVENT_CLOSE);
            else
                post_user_commit(h, 0);
            return true;
        case QEvent::Resize:
            // A shown panel that grew (longer texts, a layout asking for more) stays on its
            // screen, scrolling when it would not fit.
            if (p->placed && p->widget->isVisible() && !adjusting_) {
                adjusting_ = true;
                fit_to_screen(p);
                keep_on_screen(p->widget);
                adjusting_ = false;
            }
            return false;
        case QEvent::WindowActivate:
            if (p->callback)
                post_event(Target::Panel, h, 0, EVENT_GOT_FOCUS);
            return false;
        case QEvent::WindowDeactivate:
            if (p->callback)
                post_event(Target::Panel, h, 0, EVENT_LOST_FOCUS);
            return false;
        default:
            return false;
        }
    }
};

PanelWatcher *watcher()
{
    static PanelWatcher *w = new PanelWatcher(qApp);
    return w;
}

PanelRec *new_panel_rec(QWidget *w, int parent)
{
    auto rec = std::make_unique<PanelRec>();
    rec->handle = g_nextPanel++;
    rec->parent = parent;
    rec->widget = w;
    w->setProperty("zent4_handle", rec->handle);
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    PanelRec *parentRec = panel_rec(parent);
    if (parentRec && parentRec->widget)
        w->setParent(parentRec->widget, Qt::Dialog);
    else
        w->setWindowFlags(w->windowFlags() | Qt::Window);
    w->installEventFilter(watcher());
    PanelRec *raw = rec.get();
    wire_keyboard(raw);
    g_panels[raw->handle] = std::move(rec);
    return raw;
}

namespace {

// The widget whose layout holds a panel's content (a main window's central widget).
QWidget *content_of(QWidget *w)
{
    if (auto *mw = qobject_cast<QMainWindow *>(w))
        return mw->centralWidget() ? mw->centralWidget() : w;
    return w;
}

// True when `item` is `target` or holds it (in a nested layout or as a child widget).
bool item_holds(QLayoutItem *item, QWidget *target)
{
    if (!item || !target)
        return false;
    if (QWidget *w = item->widget())
        return w == target || w->isAncestorOf(target);
    if (QLayout *l = item->layout()) {
        for (int i = 0; i < l->count(); ++i)
            if (item_holds(l->itemAt(i), target))
                return true;
    }
    return false;
}

// The panel's exit button (the form's `exitControl`, else SALIR), or nullptr.
QWidget *exit_widget(QWidget *w)
{
    QVariant v = w->property("exitControl");
    QString name = v.isValid() ? v.toString() : QStringLiteral("SALIR");
    return name.isEmpty() ? nullptr : w->findChild<QWidget *>(name);
}

// Moves the content of a panel that does not fit its screen into a scroll area: from
// its top down to the row of its exit button; that row and the status strip stay below
// it, always in view. False when the panel's layout does not allow it.
bool wrap_in_scroll_area(QWidget *w)
{
    QWidget *top = content_of(w);
    if (top->findChild<QScrollArea *>(QLatin1String(kScrollName), Qt::FindDirectChildrenOnly))
        return true;
    auto *box = qobject_cast<QBoxLayout *>(top->layout());
    if (!box)
        return false;
    QWidget *strip = top->findChild<QWidget *>(QLatin1String(kStripName), Qt::FindDirectChildrenOnly);
    QWidget *exit = box->direction() == QBoxLayout::TopToBottom ? exit_widget(w) : nullptr;
    int keep = box->count();
    for (int i = 0; i < box->count(); ++i)
        if (item_holds(box->itemAt(i), exit) || item_holds(box->itemAt(i), strip)) {
            keep = i;
            break;
        }
    if (keep == 0)
        return false;
    auto *inner = new QWidget;
    inner->setObjectName(QStringLiteral("zent4_scrolled_content"));
    auto *innerBox = new QBoxLayout(box->direction(), inner);
    innerBox->setContentsMargins(0, 0, 0, 0);
    innerBox->setSpacing(box->spacing());
    for (int i = 0; i < keep; ++i) {
        int stretch = box->stretch(0);
        QLayoutItem *it = box->takeAt(0);
        if (QWidget *cw = it->widget()) {
            innerBox->addWidget(cw, stretch, it->alignment());
            delete it;
        } else if (QLayout *l = it->layout()) {
            l->setParent(nullptr);
            innerBox->addLayout(l, stretch);
        } else {
            innerBox->addItem(it);
        }
    }
    auto *area = new QScrollArea(top);
    area->setObjectName(QLatin1String(kScrollName));
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    area->setWidget(inner);
    box->insertWidget(0, area, 1);
    inner->show();
    return true;
}

} // namespace

QRect room_on_screen(QWidget *w)
{
    QScreen *s = w && w->screen() ? w->screen() : QGuiApplication::primaryScreen();
    if (!s)
        return QRect(0, 0, QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    QRect avail = s->availableGeometry();
    // The window frame: as the window system drew it once the window was shown, else a
    // title bar and thin borders (nothing on the offscreen platform, which draws none).
    QMargins frame;
    if (w && w->isVisible() && w->frameGeometry() != w->geometry()) {
        QRect f = w->frameGeometry(), g = w->geometry();
        frame =
            QMargins(g.left() - f.left(), g.top() - f.top(), f.right() - g.right(), f.bottom() - g.bottom());
    } else if (QGuiApplication::platformName() != QLatin1String("offscreen")) {
        frame = QMargins(4, 32, 4, 4);
    }
    return avail.marginsRemoved(frame);
}

void fit_to_screen(PanelRec *p)
{
    QWidget *w = p->widget;
    if (!w)
        return;
    QRect room = room_on_screen(w);
    QSize need = w->size().expandedTo(w->minimumSizeHint());
    if (need.width() <= room.width() && need.height() <= room.height())
        return;
    if (!wrap_in_scroll_area(w))
        return;
    // The panel's own minimum (its form's, or its layout's) no longer holds: what does not
    // fit scrolls. The layout sets the minimum of what is left outside the scroll area.
    w->setMinimumSize(0, 0);
    if (QLayout *l = w->layout()) {
        l->invalidate();
        l->activate();
    }
    int bar = w->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 2;
    QSize want = need;
    if (need.height() > room.height())
        want.rwidth() += bar;
    if (need.width() > room.width())
        want.rheight() += bar;
    w->resize(want.boundedTo(room.size()).expandedTo(w->minimumSizeHint().boundedTo(room.size())));
}

void place(PanelRec *p)
{
    QWidget *w = p->widget;
    if (p->placed || !w)
        return;
    p->placed = true;
    w->adjustSize();
    fit_to_screen(p);
    QPoint centre;
    PanelRec *parent = panel_rec(p->parent);
    if (parent && parent->widget && parent->widget->isVisible()) {
        centre = parent->widget->frameGeometry().center();
    } else if (g_haveLastCentre) {
        centre = g_lastCentre;
    } else {
        QScreen *s = QGuiApplication::primaryScreen();
        centre = s ? s->availableGeometry().center() : QPoint(400, 300);
    }
    QRect r(QPoint(0, 0), w->size());
    r.moveCenter(centre);
    w->move(r.topLeft());
    keep_on_screen(w);
}

void keep_on_screen(QWidget *w)
{
    QScreen *s = w->screen() ? w->screen() : QGuiApplication::primaryScreen();
    if (!s)
        return;
    QRect avail = s->availableGeometry();
    QRect f = w->frameGeometry();
    QPoint to = f.topLeft();
    to.setX(std::max(avail.left(), std::min(f.left(), avail.right() + 1 - f.width())));
    to.setY(std::max(avail.top(), std::min(f.top(), avail.bottom() + 1 - f.height())));
    if (to != f.topLeft())
        w->move(w->pos() + (to - f.topLeft()));
}

namespace {

// The control of a panel that `w` is (the panel's own records), or nullptr.
ControlRec *control_of(PanelRec *p, QWidget *w)
{
    if (!w)
        return nullptr;
    for (auto &[id, c] : p->controls)
        if (c.widget == w)
            return &c;
    return nullptr;
}

bool is_destructive(PanelRec *p, QWidget *w)
{
    ControlRec *c = control_of(p, w);
    return c && is_destructive_callback(c->callback);
}

// A widget the Tab key can give the focus to, now that its window is shown.
bool takes_tab_focus(QWidget *window, QWidget *w)
{
    return w && w != window && w->window() == window && (w->focusPolicy() & Qt::TabFocus) && w->isEnabled() &&
           w->isVisible();
}

// Where the focus of a shown panel would rest: the control that held it, else the first
// of the Tab order (where the window system puts it when the window becomes active). On
// a destructive control it moves on along the Tab order to the first other one; with
// none, the panel itself takes it.
void keep_focus_off_destructive(PanelRec *p)
{
    QWidget *window = p->widget;
    if (!window)
        return;
    QWidget *f = window->focusWidget();
    if (!f) {
        for (QWidget *w = window->nextInFocusChain(); w && w != window; w = w->nextInFocusChain())
            if (takes_tab_focus(window, w)) {
                f = w;
                break;
            }
    }
    if (!f || !is_destructive(p, f))
        return;
    for (QWidget *w = f->nextInFocusChain(); w && w != f; w = w->nextInFocusChain())
        if (takes_tab_focus(window, w) && !is_destructive(p, w)) {
            w->setFocus(Qt::OtherFocusReason);
            return;
        }
    window->setFocus(Qt::OtherFocusReason);
}

} // namespace

} // namespace detail

// ---------------------------------------------------------------- panels

int load_panel(int parent, const char *resourceFile, int panelId)
{
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return ERR_BAD_PANEL;
    if (parent != 0 && !panel_rec(parent))
        return ERR_BAD_PANEL;
    if (open_resource_file(resourceFile) < 0)
        return ERR_NO_FILE;
    auto it = g_resource.forms.find(panelId);
    if (it == g_resource.forms.end())
        return ERR_BAD_PANEL;
    const FormInfo &form = it->second;
    QFile f(QStringLiteral(":%1/%2").arg(QLatin1String(kMount), form.file));
    if (!f.open(QIODevice::ReadOnly))
        return ERR_NO_FILE;
    FormLoader loader;
    QWidget *w = loader.load(&f, nullptr);
    if (!w) {
        std::fprintf(stderr, "ui: form %s: %s\n", qPrintable(form.file), qPrintable(loader.errorString()));
        return ERR_NO_FILE;
    }
    w->hide();
    PanelRec *p = new_panel_rec(w, parent);
    p->resourceId = panelId;
    QString panelCb = w->property("callback").toString();
    if (!panelCb.isEmpty()) {
        p->callback = find_callback(panelCb.toUtf8().constData());
        if (!p->callback)
            p->unbound.push_back(panelCb.toStdString());
    }
    for (auto &[name, id] : form.controls) {
        QWidget *cw = w->findChild<QWidget *>(name);
        if (!cw)
            continue;
        ControlRec &c = p->controls[id];
        c.widget = cw;
        c.kind = kind_of(cw);
        c.name = name;
        QString cb = cw->property("callback").toString();
        if (!cb.isEmpty()) {
            c.callback = find_callback(cb.toUtf8().constData());
            if (!c.callback)
                p->unbound.push_back(cb.toStdString());
        }
        wire_control(p, id);
    }
    for (auto &[name, id] : form.menus) {
        QAction *a = w->findChild<QAction *>(name);
        if (!a)
            continue;
        MenuRec &m = p->menus[id];
        m.action = a;
        m.name = name;
        QString cb = a->property("callback").toString();
        if (!cb.isEmpty()) {
            m.callback = find_menu_callback(cb.toUtf8().constData());
            if (!m.callback)
                p->unbound.push_back(cb.toStdString());
        }
        int h = p->handle;
        int item = id;
        QObject::connect(a, &QAction::triggered, w, [h, item] {
            PanelRec *pr = panel_rec(h);
            if (!pr)
                return;
            auto mi = pr->menus.find(item);
            if (mi != pr->menus.end() && mi->second.callback)
                post_event(Target::Menu, h, item, EVENT_COMMIT);
            else
                post_user_commit(h, item);
        });
    }
    for (const std::string &n : p->unbound)
        std::fprintf(stderr, "ui: form %s names the callback %s, which nobody registered\n",
                     qPrintable(form.file), n.c_str());
    attach_status_strip(p);
    return p->handle;
}

namespace {
// What a title bar takes beside its title: the window icon and three buttons, with room.
constexpr int TITLE_BAR_EXTRA = 150;
} // namespace

int new_panel(int parent, const char *title, int top, int left, int height, int width)
{
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return ERR_BAD_PANEL;
    if (parent != 0 && !panel_rec(parent))
        return ERR_BAD_PANEL;
    auto *w = new QWidget;
    w->hide();
    PanelRec *p = new_panel_rec(w, parent);
    w->setWindowTitle(from_program(title));
    // Wide enough for the whole title beside the title bar's icon and buttons.
    QFont bold = QApplication::font();
    bold.setBold(true);
    int needed = QFontMetrics(bold).horizontalAdvance(w->windowTitle()) + TITLE_BAR_EXTRA;
    // ...but never wider than the screen for a long title: the title bar cuts it.
    needed = std::min(needed, std::max(width, room_on_screen(w).width()));
    w->setMinimumWidth(std::max(width, needed));
    w->resize(std::max({width, needed, 1}), std::max(height, 1));
    if (top >= 0 && left >= 0) {
        w->move(left, top);
        p->placed = true;
    }
    return p->handle;
}

int display_panel(int panel)
{
    PanelRec *p = panel_rec(panel);
    if (!p || !p->widget)
        return ERR_BAD_PANEL;
    place(p);
    p->widget->show();
    // Shown, the window's frame is known: the panel and its frame fit the screen.
    fit_to_screen(p);
    keep_on_screen(p->widget);
    keep_focus_off_destructive(p);
    if (QGuiApplication::platformName() != QLatin1String("offscreen"))
        p->widget->raise();
    p->widget->activateWindow();
    return 0;
}

int hide_panel(int panel)
{
    PanelRec *p = panel_rec(panel);
    if (!p || !p->widget)
        return ERR_BAD_PANEL;
    if (p->widget->isVisible()) {
        g_lastCentre = p->widget->frameGeometry().center();
        g_haveLastCentre = true;
    }
    p->widget->hide();
    return 0;
}

int discard_panel(int panel)
{
    PanelRec *p = panel_rec(panel);
    if (!p)
        return ERR_BAD_PANEL;
    // Child panels go first.
    std::vector<int> children;
    for (auto &[h, rec] : g_panels)
        if (rec->parent == panel)
            children.push_back(h);
    for (int c : children)
        discard_panel(c);
    p->discarding = true;
    for (auto &[id, c] : p->controls)
        if (auto *t = qobject_cast<TimerControl *>(c.widget.data()))
            t->setActive(false);
    forget_panel(panel);
    g_popups.erase(std::remove(g_popups.begin(), g_popups.end(), panel), g_popups.end());
    if (QWidget *w = p->widget) {
        if (w->isVisible()) {
            g_lastCentre = w->frameGeometry().center();
            g_haveLastCentre = true;
        }
        w->hide();
        w->removeEventFilter(watcher());
        // The panel may be discarded by a callback of one of its own controls: the
        // widgets go when control is back in the event loop.
        w->deleteLater();
    }
    g_panels.erase(panel);
    return 0;
}

bool panel_exists(int panel)
{
    return panel_rec(panel) != nullptr;
}

bool panel_visible(int panel)
{
    PanelRec *p = panel_rec(panel);
    return p && p->widget && p->widget->isVisible();
}

int set_panel_title(int panel, const char *title)
{
    PanelRec *p = panel_rec(panel);
    if (!p || !p->widget)
        return ERR_BAD_PANEL;
    p->widget->setWindowTitle(from_program(title));
    return 0;
}

int fit_panel(int panel)
{
    PanelRec *p = panel_rec(panel);
    if (!p || !p->widget)
        return ERR_BAD_PANEL;
    QWidget *w = p->widget;
    // Texts just set wait in posted layout requests, inner layouts first: take them in,
    // so the size below is the one the new texts need.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    if (QLayout *l = w->layout()) {
        l->invalidate();
        l->activate();
        QSize need = w->sizeHint();
        if (l->hasHeightForWidth())
            need.setHeight(
                std::max(need.height(), l->totalHeightForWidth(std::max(w->width(), need.width()))));
        w->resize(w->size().expandedTo(need));
    }
    if (p->placed)
        fit_to_screen(p);
    return 0;
}

std::string panel_title(int panel)
{
    PanelRec *p = panel_rec(panel);
    return p && p->widget ? to_program(p->widget->windowTitle()) : std::string();
}

int install_popup(int panel)
{
    PanelRec *p = panel_rec(panel);
    if (!p || !p->widget)
        return ERR_BAD_PANEL;
    QWidget *w = p->widget;
    if (w->isVisible())
        w->hide();
    w->setWindowModality(Qt::ApplicationModal);
    g_popups.push_back(panel);
    return display_panel(panel);
}

int remove_popup(int panel)
{
    if (panel == 0 && !g_popups.empty())
        panel = g_popups.back();
    PanelRec *p = panel_rec(panel);
    if (!p || !p->widget)
        return ERR_BAD_PANEL;
    p->widget->hide();
    p->widget->setWindowModality(Qt::NonModal);
    g_popups.erase(std::remove(g_popups.begin(), g_popups.end(), panel), g_popups.end());
    return 0;
}

int panel_resource_id(int panel)
{
    PanelRec *p = panel_rec(panel);
    return p ? p->resourceId : ERR_BAD_PANEL;
}

int set_panel_callback(int panel, ControlCallback fn, void *callbackData)
{
    PanelRec *p = panel_rec(panel);
    if (!p)
        return ERR_BAD_PANEL;
    p->callback = fn;
    p->callbackData = callbackData;
    return 0;
}

std::vector<std::string> unbound_callbacks(int panel)
{
    PanelRec *p = panel_rec(panel);
    return p ? p->unbound : std::vector<std::string>{};
}

namespace {
// Beside a panel's picture, the texts its visible controls show, one "name<TAB>text" line
// each in UTF-8 sorted by name: what two builds showed can be compared without their
// fonts (the Windows build's tests compare them with the Linux build's).
void save_panel_texts(QWidget *panel, const QString &path)
{
    QStringList lines;
    const auto children = panel->findChildren<QWidget *>();
    for (QWidget *w : children) {
        if (w->objectName().isEmpty() || !w->isVisibleTo(panel))
            continue;
        QString text;
        if (auto *l = qobject_cast<QLabel *>(w))
            text = l->text();
        else if (auto *e = qobject_cast<QLineEdit *>(w))
            text = e->text();
        else if (auto *b = qobject_cast<QAbstractButton *>(w))
            text = b->text();
        else if (auto *c = qobject_cast<QComboBox *>(w))
            text = c->currentText();
        else
            continue;
        lines << w->objectName() + QLatin1Char('\t') + text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    }
    lines.sort();
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write((lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
}
} // namespace

int save_panel_image(int panel, const char *pngPath)
{
    PanelRec *p = panel_rec(panel);
    if (!p || !p->widget)
        return ERR_BAD_PANEL;
    QPixmap pm = p->widget->grab();
    if (!pm.save(QString::fromLocal8Bit(pngPath), "PNG"))
        return ERR_NO_FILE;
    if (qEnvironmentVariableIsSet("ZENT4_PANEL_TEXTS"))
        save_panel_texts(p->widget, QString::fromLocal8Bit(pngPath) + QStringLiteral(".txt"));
    return 0;
}

bool destructive(int panel, int control)
{
    ControlRec *c = control_rec(panel, control);
    return c && is_destructive_callback(c->callback);
}

int focus_control(int panel)
{
    PanelRec *p = panel_rec(panel);
    if (!p || !p->widget)
        return 0;
    // The focus may rest on a part of a control (the editor of a field).
    for (QWidget *f = p->widget->focusWidget(); f && f != p->widget; f = f->parentWidget())
        for (auto &[id, c] : p->controls)
            if (c.widget == f)
                return id;
    return 0;
}

int set_focus(int panel, int control)
{
    ControlRec *c = control_rec(panel, control);
    if (!c || !c->widget)
        return misuse(ERR_BAD_CONTROL, __func__, panel, control);
    c->widget->setFocus(Qt::OtherFocusReason);
    return 0;
}

QWidget *detail::panel_widget(int panel)
{
    PanelRec *p = panel_rec(panel);
    return p ? p->widget.data() : nullptr;
}

// ---------------------------------------------------------------- controls built in code

int new_control(int panel, ControlKind kind, const char *label, int top, int left)
{
    PanelRec *p = panel_rec(panel);
    if (!p || !p->widget)
        return ERR_BAD_PANEL;
    QWidget *parent = p->widget;
    if (auto *mw = qobject_cast<QMainWindow *>(parent))
        parent = mw->centralWidget() ? mw->centralWidget() : parent;
    QString text = from_program(label);
    QWidget *w = nullptr;
    bool ownCaption = false;
    switch (kind) {
    case KIND_NUMERIC:
        w = new QSpinBox(parent);
        static_cast<QSpinBox *>(w)->setRange(INT_MIN, INT_MAX);
        break;
    case KIND_STRING:
        w = new QLineEdit(parent);
        break;
    case KIND_TEXT_MESSAGE:
        w = new QLabel(text, parent);
        ownCaption = true;
        break;
    case KIND_CHECK_BOX:
        w = new QCheckBox(text, parent);
        ownCaption = true;
        break;
    case KIND_TOGGLE:
        w = new ToggleSwitch(parent);
        static_cast<ToggleSwitch *>(w)->setText(text);
        ownCaption = true;
        break;
    case KIND_RING:
        w = new QComboBox(parent);
        w->setProperty("zent4_values_set", true);
        break;
    case KIND_LIST_BOX:
        w = new QListWidget(parent);
        break;
    case KIND_COMMAND_BUTTON:
        w = new QPushButton(text, parent);
        ownCaption = true;
        break;
    case KIND_PICTURE:
        w = new QLabel(parent);
        w->setProperty("kind", QStringLiteral("picture"));
        break;
    case KIND_TABLE:
        w = new QTableWidget(parent);
        break;
    case KIND_TIMER:
        w = new TimerControl(parent);
        ownCaption = true;
        break;
    case KIND_DECORATION:
        w = new QGroupBox(text, parent);
        ownCaption = true;
        break;
    case KIND_STRIP:
        w = new StripChart(parent);
        break;
    default:
        return misuse(ERR_WRONG_KIND, __func__, panel, 0);
    }
    int id = p->nextCodeControl++;
    while (p->controls.count(id))
        id = p->nextCodeControl++;
    ControlRec &c = p->controls[id];
    c.widget = w;
    c.kind = kind;
    c.name = QStringLiteral("CTRL%1").arg(id);
    if (kind != KIND_TIMER) {
        QSize hint = w->sizeHint();
        if (kind == KIND_LIST_BOX)
            hint = QSize(150, 60);
        w->setGeometry(left, top, hint.width(), hint.height());
        w->show();
    }
    if (!ownCaption && !text.isEmpty()) {
        auto *cap = new QLabel(text, parent);
        cap->adjustSize();
        cap->move(left, std::max(0, top - cap->height() - 2));
        cap->setBuddy(w);
        cap->show();
    }
    wire_control(p, id);
    return id;
}

int set_control_width(int panel, int control, int width)
{
    ControlRec *c = nullptr;
    if (int e = check(panel, control, &c))
        return e;
    c->widget->resize(std::max(width, 1), c->widget->height());
    return 0;
}

int set_control_callback(int panel, int control, ControlCallback fn, void *callbackData)
{
    ControlRec *c = nullptr;
    if (int e = check(panel, control, &c))
        return e;
    c->callback = fn;
    c->callbackData = callbackData;
    return 0;
}

ControlCallback control_callback(int panel, int control)
{
    ControlRec *c = control_rec(panel, control);
    return c ? c->callback : nullptr;
}

ControlKind control_kind(int panel, int control)
{
    ControlRec *c = control_rec(panel, control);
    return c && c->widget ? c->kind : KIND_UNKNOWN;
}

std::vector<int> control_ids(int panel)
{
    std::vector<int> out;
    if (PanelRec *p = panel_rec(panel))
        for (auto &[id, c] : p->controls)
            out.push_back(id);
    return out;
}

std::string control_name(int panel, int control)
{
    ControlRec *c = control_rec(panel, control);
    return c ? c->name.toStdString() : std::string();
}

} // namespace ui
