// The charts' drawing, on any QPainter: a picture control of a panel (ui::set_bar_chart)
// and a page of the commissioning report draw with the same code, so they look alike.
// QtGui only: no widget here.
#pragma once

#include <string>
#include <vector>

#include "platform/ui.h"

class QColor;
class QFont;
class QPainter;
class QRectF;

namespace platform {

// The colours of the series (bars) and of the phases (L1, L2, L3: the first three).
extern const QColor kSeriesColours[6];

// The bar chart of ui::set_bar_chart into `area`: the legend of `series` along the top,
// then one band per entry of `bands`, one above the other, each with its caption and a
// scale from 0 to a round top above its largest value. Texts are the program's
// (Windows-1252 or UTF-8). `font` is the chart's text, `ink` its lines and texts;
// `unit` is a panel's pixel in the painter's coordinates (1 on a panel's picture; a
// page gives what a pixel of a panel should measure on it).
void paint_bar_chart(QPainter &painter, const QRectF &area, const QFont &font, const QColor &ink,
                     const std::vector<ui::Chart_Band> &bands, const std::vector<std::string> &categories,
                     const std::vector<std::string> &series, double unit = 1.0);

// One arrow of a phasor diagram: its length (in its own unit), its angle in degrees
// (counter-clockwise from the positive x axis), its label and colour index (into
// kSeriesColours), and whether it is drawn dashed (currents, on their own scale).
struct Phasor {
    double magnitude = 0;
    double degrees = 0;
    std::string label;
    int colour = 0;
    bool dashed = false;
};

// A phasor diagram into `area`: a circle and axes, each arrow scaled against the longest
// arrow of its kind (solid ones and dashed ones each fill the circle), labelled at its
// tip. A phasor whose magnitude is not a number is left out.
void paint_phasors(QPainter &painter, const QRectF &area, const QFont &font, const QColor &ink,
                   const std::vector<Phasor> &phasors);

} // namespace platform
