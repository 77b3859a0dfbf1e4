// Bar charts drawn into picture controls.
#include "platform/chart_paint.h"
#include "platform/ui.h"
#include "platform/ui_internal.h"

#include <QLabel>
#include <QPainter>
#include <QPixmap>

namespace ui {

using namespace detail;

// Returns the error code from check, or ERR_WRONG_KIND unless the control is a picture label;
// otherwise it draws the chart into a new pixmap and puts it in the label.
int set_bar_chart(int panel, int control, const std::vector<Chart_Band> &bands,
                  const std::vector<std::string> &categories, const std::vector<std::string> &series)
{
    ControlRec *c = nullptr;
    if (int e = check(panel, control, &c))
        return e;
    auto *l = qobject_cast<QLabel *>(c->widget.data());
    if (!l || c->kind != KIND_PICTURE)
        return misuse(ERR_WRONG_KIND, __func__, panel, control);

    QSize size = l->size().expandedTo(l->minimumSize());
    qreal ratio = l->devicePixelRatioF();
    // Pixels scale by the device ratio: a 200x100 label at ratio 2 gets a 400x200 pixmap, while
    // painting still uses 200x100 logical units.
    QPixmap pm(size * ratio);
    pm.setDevicePixelRatio(ratio);
    pm.fill(Qt::transparent);
    QPainter g(&pm);
    g.setRenderHint(QPainter::Antialiasing, false);
    QFont f = l->font();
    // Labels use 80% of the label's font size, so 10 pt becomes 8 pt.
    f.setPointSizeF(f.pointSizeF() * 0.8);
    platform::paint_bar_chart(g, QRectF(QPointF(0, 0), QSizeF(size)), f,
                              l->palette().color(QPalette::WindowText), bands, categories, series);
    // Painting must end before the pixmap is handed to the label.
    g.end();
    l->setPixmap(pm);
    return 0;
}

} // namespace ui
