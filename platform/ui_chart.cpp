// Bar charts drawn into picture controls.
#include "platform/ui.h"
#include "platform/ui_internal.h"

#include <QLabel>
#include <QPainter>
#include <QPixmap>

#include <algorithm>
#include <cmath>

namespace ui {

using namespace detail;

namespace {

const QColor Series_Colours[] = {QColor(0x8c, 0x5a, 0x2b), QColor(0x33, 0x33, 0x33),
                                 QColor(0x80, 0x80, 0x80), QColor(0x2b, 0x6c, 0xb0),
                                 QColor(0xc0, 0x39, 0x2b), QColor(0x27, 0xae, 0x60)};

// A round top for a scale: 1, 2 or 5 times a power of ten, at or above v.
double Round_Top(double v)
{
    if (!(v > 0) || !std::isfinite(v))
        return 1.0;
    double p = std::pow(10.0, std::floor(std::log10(v)));
    for (double m : {1.0, 2.0, 5.0, 10.0})
        if (m * p >= v)
            return m * p;
    return 10 * p;
}

} // namespace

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
    QPixmap pm(size * ratio);
    pm.setDevicePixelRatio(ratio);
    pm.fill(Qt::transparent);
    QPainter g(&pm);
    g.setRenderHint(QPainter::Antialiasing, false);
    QFont f = l->font();
    f.setPointSizeF(f.pointSizeF() * 0.8);
    g.setFont(f);
    QFontMetrics fm(f);

    const int left = fm.horizontalAdvance(QStringLiteral("000.0")) + 6, right = 6, legend = fm.height() + 6;
    const int n = static_cast<int>(categories.size());
    const int band_h = bands.empty() ? 0 : (size.height() - legend) / static_cast<int>(bands.size());
    const QColor ink = l->palette().color(QPalette::WindowText);

    // Legend along the top.
    int x = left;
    for (size_t s = 0; s < series.size(); ++s) {
        g.fillRect(x, 4, 10, 10, Series_Colours[s % 6]);
        g.setPen(ink);
        QString t = from_program(series[s]);
        g.drawText(x + 14, 4 + fm.ascent() - 1, t);
        x += 14 + fm.horizontalAdvance(t) + 12;
    }

    for (size_t b = 0; b < bands.size(); ++b) {
        const Chart_Band &band = bands[b];
        int top = legend + static_cast<int>(b) * band_h + fm.height() + 2;
        int bottom = legend + static_cast<int>(b + 1) * band_h - fm.height() - 4;
        int h = std::max(bottom - top, 1);
        double most = 0;
        for (const auto &sv : band.values)
            for (double v : sv)
                if (std::isfinite(v))
                    most = std::max(most, v);
        double scale_top = Round_Top(most);

        g.setPen(ink);
        g.drawText(left, top - 3, from_program(band.caption));
        g.drawText(0, top + fm.ascent() / 2, QString::number(scale_top, 'g', 4));
        g.drawText(0, bottom + fm.ascent() / 2, QStringLiteral("0"));
        g.setPen(QPen(ink.lighter(250), 0, Qt::DotLine));
        g.drawLine(left, top, size.width() - right, top);
        g.setPen(ink);
        g.drawLine(left, bottom, size.width() - right, bottom);

        if (n == 0)
            continue;
        double slot = double(size.width() - left - right) / n;
        int per = std::max<int>(1, static_cast<int>(band.values.size()));
        double bar = std::max(1.0, (slot - 2) / per);
        for (int k = 0; k < n; ++k) {
            double x0 = left + k * slot + 1;
            for (int s = 0; s < static_cast<int>(band.values.size()); ++s) {
                const auto &sv = band.values[static_cast<size_t>(s)];
                if (k >= static_cast<int>(sv.size()) || !std::isfinite(sv[static_cast<size_t>(k)]))
                    continue;
                double v = std::clamp(sv[static_cast<size_t>(k)], 0.0, scale_top);
                int bh = static_cast<int>(std::lround(v / scale_top * h));
                g.fillRect(QRectF(x0 + s * bar, bottom - bh, bar, bh), Series_Colours[s % 6]);
            }
            // Every other order is named, so the names never overlap.
            if (k % 2 == 1 || n <= 16) {
                QString t = from_program(categories[static_cast<size_t>(k)]);
                g.drawText(QRectF(x0 - 4, bottom + 2, slot + 8, fm.height()), Qt::AlignHCenter, t);
            }
        }
    }
    g.end();
    l->setPixmap(pm);
    return 0;
}

} // namespace ui
