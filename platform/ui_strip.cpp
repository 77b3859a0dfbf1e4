// Strips: coloured segments along a scale (the hours of a day, the days of a year).
#include "platform/ui.h"
#include "platform/ui_internal.h"
#include "platform/ui_widgets.h"

#include <QPainter>
#include <QPaintEvent>

#include <algorithm>

namespace ui {

using namespace detail;

namespace detail {

namespace {

constexpr int kLegendHeight = 18; // a row of six coloured squares and their names
// From top to bottom: the legend, one band per Strip_Band with a gap under each, then a row of
// tick labels.
constexpr int kBandHeight = 22;
constexpr int kBandGap = 4;
constexpr int kTickHeight = 16;

} // namespace

StripChart::StripChart(QWidget *parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// Values 1 to 6 index the table. Any other value gives an invalid QColor, which paintEvent skips
// and leaves unfilled.
QColor StripChart::colour(int value)
{
    static const QColor colours[] = {QColor(0x2e, 0xa0, 0x43), QColor(0x2b, 0x6c, 0xb0),
                                     QColor(0xe0, 0xa1, 0x00), QColor(0xc0, 0x39, 0x2b),
                                     QColor(0x8e, 0x44, 0xad), QColor(0x16, 0xa0, 0x85)};
    return value >= 1 && value <= 6 ? colours[value - 1] : QColor();
}

void StripChart::setStrip(int length, const std::vector<Strip_Band> &bands,
                          const std::vector<Strip_Tick> &ticks, const QString &legendPrefix)
{
    // A length of at least 1 keeps the scale division in paintEvent from dividing by zero.
    // updateGeometry is needed because the size hint depends on the bands and their captions.
    length_ = std::max(length, 1);
    bands_ = bands;
    ticks_ = ticks;
    prefix_ = legendPrefix;
    updateGeometry();
    update();
}

// The widest caption plus 8 px. It is 0 when every caption is empty, so the bands start at the
// left edge.
int StripChart::captionWidth() const
{
    int w = 0;
    for (const Strip_Band &b : bands_)
        w = std::max(w, fontMetrics().horizontalAdvance(from_program(b.caption)));
    return w > 0 ? w + 8 : 0;
}

QSize StripChart::sizeHint() const
{
    // Room for at least one band is kept even with none: 3 bands give 18 + 3·26 + 16 + 2 = 114 px.
    int n = std::max<int>(1, static_cast<int>(bands_.size()));
    return {captionWidth() + 320, kLegendHeight + n * (kBandHeight + kBandGap) + kTickHeight + 2};
}

QSize StripChart::minimumSizeHint() const
{
    QSize s = sizeHint();
    return {captionWidth() + 160, s.height()};
}

void StripChart::paintEvent(QPaintEvent *)
{
    QPainter g(this);
    // A stale chart draws lighter colours and text in the disabled palette.
    const bool stale = property("stale").toBool();
    const QColor ink = palette().color(stale ? QPalette::Disabled : QPalette::Active, QPalette::WindowText);
    const QFontMetrics fm = fontMetrics();

    // Legend: the six colours and their names.
    int x = captionWidth();
    for (int v = 1; v <= 6; ++v) {
        QColor c = colour(v);
        if (stale)
            c = c.lighter(160);
        g.fillRect(x, 4, 10, 10, c);
        g.setPen(ink);
        QString t = prefix_ + QString::number(v);
        g.drawText(x + 14, 4 + fm.ascent() - 2, t);
        x += 14 + fm.horizontalAdvance(t) + 12;
    }

    const int left = captionWidth(), right = width() - 6;
    // Pixels per unit. With a width of 500 and captions 60 px wide, the span is 434 and length 24
    // gives about 18.08, so at(6) = 60 + int(108.5 + 0.5) = 169.
    const double scale = double(std::max(right - left, 1)) / length_;
    auto at = [&](int unit) { return left + static_cast<int>(unit * scale + 0.5); };
    int top = kLegendHeight;
    for (const Strip_Band &b : bands_) {
        g.setPen(ink);
        g.drawText(QRect(0, top, left - 6, kBandHeight), Qt::AlignRight | Qt::AlignVCenter,
                   from_program(b.caption));
        for (const Strip_Segment &s : b.segments) {
            QColor c = colour(s.value);
            if (!c.isValid())
                continue;
            if (stale)
                c = c.lighter(160);
            // Each segment is at least 1 px wide, even when `to` does not lie beyond `from`.
            g.fillRect(QRect(at(s.from), top, std::max(at(s.to) - at(s.from), 1), kBandHeight), c);
        }
        g.setPen(ink.lighter(180));
        g.drawRect(QRect(left, top, right - left, kBandHeight).adjusted(0, 0, -1, -1));
        top += kBandHeight + kBandGap;
    }
    // Ticks under the bands.
    g.setPen(ink);
    for (const Strip_Tick &t : ticks_) {
        int tx = at(t.at);
        // The tick runs 3 px down from the bottom edge of the last band.
        g.drawLine(tx, top - kBandGap, tx, top - kBandGap + 3);
        QString text = from_program(t.text);
        int w = fm.horizontalAdvance(text);
        // The label is centred on the tick, but never starts left of the bands or runs past the
        // right edge. A label wider than the widget starts at `left`.
        int tx0 = std::clamp(tx - w / 2, left, std::max(left, width() - w));
        g.drawText(tx0, top + fm.ascent(), text);
    }
}

} // namespace detail

int set_strip(int panel, int control, int length, const std::vector<Strip_Band> &bands,
              const std::vector<Strip_Tick> &ticks, const char *legendPrefix)
{
    ControlRec *c = nullptr;
    if (int e = check(panel, control, &c))
        return e;
    auto *s = qobject_cast<StripChart *>(c->widget.data());
    if (!s)
        return misuse(ERR_WRONG_KIND, __func__, panel, control);
    // A null prefix becomes empty. Any widget other than a StripChart is a wrong-kind misuse.
    s->setStrip(length, bands, ticks, from_program(legendPrefix ? legendPrefix : ""));
    return 0;
}

std::vector<Strip_Band> strip_bands(int panel, int control)
{
    auto *s = widget_as<StripChart>(panel, control);
    // Empty when the control is missing or isn't a strip chart.
    return s ? s->bands() : std::vector<Strip_Band>{};
}

} // namespace ui
