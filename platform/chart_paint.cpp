/*
 * Draws the bar chart and the phasor diagram with any QPainter, so a panel's picture and a report
 * page share the same drawing. Both functions save the painter's state first and restore it at the
 * end, so the caller's pen, font and transform come back unchanged. Colours come from
 * kSeriesColours by index modulo 6, and program texts pass through ui::utf8_text before Qt sees
 * them.
 */
#include "platform/chart_paint.h"

#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QRectF>
#include <QString>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace platform {

const QColor kSeriesColours[6] = {QColor(0x8c, 0x5a, 0x2b), QColor(0x33, 0x33, 0x33),
                                  QColor(0x80, 0x80, 0x80), QColor(0x2b, 0x6c, 0xb0),
                                  QColor(0xc0, 0x39, 0x2b), QColor(0x27, 0xae, 0x60)};

namespace {

// Program texts are turned into a QString through ui::utf8_text, so both single-byte and UTF-8
// texts reach Qt the same way.
QString text_of(const std::string &program_text)
{
    return QString::fromStdString(ui::utf8_text(program_text));
}

// A round top for a scale: 1, 2 or 5 times a power of ten, at or above v.
double round_top(double v)
{
    // Zero, negative, NaN and infinite maxima all give a scale of 0 to 1, so the later division by
    // the top never divides by zero. Examples: 37 gives p = 10 and returns 50; 0.3 gives p = 0.1
    // and returns 0.5; 100 returns 100 at m = 1.
    if (!(v > 0) || !std::isfinite(v))
        return 1.0;
    double p = std::pow(10.0, std::floor(std::log10(v)));
    for (double m : {1.0, 2.0, 5.0, 10.0})
        if (m * p >= v)
            return m * p;
    return 10 * p;
}

} // namespace

void paint_bar_chart(QPainter &g, const QRectF &area, const QFont &font, const QColor &ink,
                     const std::vector<ui::Chart_Band> &bands, const std::vector<std::string> &categories,
                     const std::vector<std::string> &series, double unit)
{
    // Every length below is in the panel's pixels times `unit`; with unit 1 on a panel's
    // picture every line and square falls on whole pixels.
    const double u = unit;
    g.save();
    // From here on every coordinate is relative to the area's top left corner.
    g.translate(area.topLeft());
    g.setFont(font);
    QFontMetrics fm(font, g.device());
    const double width = area.width(), height = area.height(), line = fm.height();
    // The left margin is wide enough for a label such as "000.0" plus a gap, and the scale numbers
    // are drawn in it.
    const double left = fm.horizontalAdvance(QStringLiteral("000.0")) + 6 * u, right = 6 * u,
                 legend = line + 6 * u;
    const int n = static_cast<int>(categories.size());
    // The space under the legend is shared equally by the bands, floored to whole units. Example:
    // height 300, legend 20 and two bands give 140 each at unit 1.
    const double band_h =
        bands.empty() ? 0 : std::floor((height - legend) / static_cast<double>(bands.size()) / u) * u;

    // Legend along the top.
    double x = left;
    for (size_t s = 0; s < series.size(); ++s) {
        g.fillRect(QRectF(x, 4 * u, 10 * u, 10 * u), kSeriesColours[s % 6]);
        g.setPen(ink);
        QString t = text_of(series[s]);
        g.drawText(QPointF(x + 14 * u, 4 * u + fm.ascent() - u), t);
        x += 14 * u + fm.horizontalAdvance(t) + 12 * u;
    }

    for (size_t b = 0; b < bands.size(); ++b) {
        const ui::Chart_Band &band = bands[b];
        // Each band keeps one text line above its plot for the caption and one line below it for
        // the category names.
        double top = legend + static_cast<double>(b) * band_h + line + 2 * u;
        double bottom = legend + static_cast<double>(b + 1) * band_h - line - 4 * u;
        // A band too short for its texts still gets a plot one unit high, so bar heights never go
        // negative.
        double h = std::max(bottom - top, u);
        double most = 0;
        // Each band's scale is set by its own largest finite value, so bands of very different
        // sizes each fill their height.
        for (const auto &sv : band.values)
            for (double v : sv)
                if (std::isfinite(v))
                    most = std::max(most, v);
        double scale_top = round_top(most);

        g.setPen(ink);
        g.drawText(QPointF(left, top - 3 * u), text_of(band.caption));
        g.drawText(QPointF(0, top + fm.ascent() / 2), QString::number(scale_top, 'g', 4));
        g.drawText(QPointF(0, bottom + fm.ascent() / 2), QStringLiteral("0"));
        g.setPen(QPen(ink.lighter(250), 0, Qt::DotLine));
        g.drawLine(QPointF(left, top), QPointF(width - right, top));
        g.setPen(QPen(ink, 0));
        g.drawLine(QPointF(left, bottom), QPointF(width - right, bottom));

        if (n == 0)
            continue;
        // Each category gets an equal slot, and the series' bars sit side by side inside it with
        // one unit spare at each side. Example: a 454-unit plot with 10 categories gives slots of
        // 45.4, and with 3 series bars of about 14.5 each.
        double slot = (width - left - right) / n;
        int per = std::max<int>(1, static_cast<int>(band.values.size()));
        double bar = std::max(u, (slot - 2 * u) / per);
        for (int k = 0; k < n; ++k) {
            double x0 = left + k * slot + u;
            for (int s = 0; s < static_cast<int>(band.values.size()); ++s) {
                const auto &sv = band.values[static_cast<size_t>(s)];
                // A series with fewer values than there are categories, or with a non-finite
                // value, simply leaves that bar out.
                if (k >= static_cast<int>(sv.size()) || !std::isfinite(sv[static_cast<size_t>(k)]))
                    continue;
                double v = std::clamp(sv[static_cast<size_t>(k)], 0.0, scale_top);
                // A value is clamped to the scale, and its height is rounded to whole units so the
                // bar's top edge falls on a pixel.
                double bh = std::round(v / scale_top * h / u) * u;
                g.fillRect(QRectF(x0 + s * bar, bottom - bh, bar, bh), kSeriesColours[s % 6]);
            }
            // Every other order is named, so the names never overlap.
            if (k % 2 == 1 || n <= 16) {
                QString t = text_of(categories[static_cast<size_t>(k)]);
                g.drawText(QRectF(x0 - 4 * u, bottom + 2 * u, slot + 8 * u, line), Qt::AlignHCenter, t);
            }
        }
    }
    g.restore();
}

void paint_phasors(QPainter &g, const QRectF &area, const QFont &font, const QColor &ink,
                   const std::vector<Phasor> &phasors)
{
    g.save();
    g.setRenderHint(QPainter::Antialiasing, true);
    g.setFont(font);
    QFontMetricsF fm(font, g.device());
    // About 1.6 text lines are left around the circle for the labels drawn beyond the arrow tips.
    const double margin = fm.height() * 1.6;
    const double radius = std::max(1.0, std::min(area.width(), area.height()) / 2 - margin);
    const QPointF centre = area.center();

    g.setPen(QPen(ink.lighter(250), 0, Qt::DotLine));
    g.drawEllipse(centre, radius, radius);
    g.drawLine(QPointF(centre.x() - radius, centre.y()), QPointF(centre.x() + radius, centre.y()));
    g.drawLine(QPointF(centre.x(), centre.y() - radius), QPointF(centre.x(), centre.y() + radius));

    // The longest finite magnitude is found separately for solid (index 0) and dashed (index 1)
    // arrows, so each kind is scaled on its own.
    double longest[2] = {0, 0};
    for (const Phasor &p : phasors)
        if (std::isfinite(p.magnitude) && std::isfinite(p.degrees))
            longest[p.dashed] = std::max(longest[p.dashed], std::fabs(p.magnitude));

    for (const Phasor &p : phasors) {
        if (!std::isfinite(p.magnitude) || !std::isfinite(p.degrees))
            continue;
        double scale = longest[p.dashed] > 0 ? radius / longest[p.dashed] : 0;
        // Dashed arrows stop at 80% of the radius, so their tips and labels do not sit on top of
        // the solid ones.
        double length = std::fabs(p.magnitude) * scale * (p.dashed ? 0.8 : 1.0);
        double a = p.degrees * std::numbers::pi / 180;
        // Screen y grows downwards, so the sine is subtracted to keep the angles
        // counter-clockwise.
        QPointF tip(centre.x() + length * std::cos(a), centre.y() - length * std::sin(a));
        QColor colour = kSeriesColours[p.colour % 6];
        g.setPen(QPen(colour, std::max(1.0, fm.height() * 0.12), p.dashed ? Qt::DashLine : Qt::SolidLine,
                      Qt::RoundCap));
        g.drawLine(centre, tip);
        if (length > 0) {
            // The arrow head.
            double head = fm.height() * 0.5;
            QPainterPath path;
            path.moveTo(tip);
            // The two back corners of the head lie 0.4 radians either side of the arrow, stepping
            // back from the tip by half a text line.
            path.lineTo(tip.x() - head * std::cos(a - 0.4), tip.y() + head * std::sin(a - 0.4));
            path.lineTo(tip.x() - head * std::cos(a + 0.4), tip.y() + head * std::sin(a + 0.4));
            path.closeSubpath();
            g.fillPath(path, colour);
        }
        QString t = text_of(p.label);
        double tw = fm.horizontalAdvance(t);
        // The label is centred 0.6 text lines beyond the tip, along the arrow's own direction.
        QPointF at(tip.x() + (fm.height() * 0.6) * std::cos(a), tip.y() - (fm.height() * 0.6) * std::sin(a));
        g.setPen(colour);
        g.drawText(QPointF(at.x() - tw / 2, at.y() + fm.ascent() / 2 - 1), t);
    }
    g.restore();
}

} // namespace platform
