#include "platform/ui_widgets.h"

#include <QStringList>
#include "platform/ui_internal.h"

#include <QApplication>
#include <QDoubleSpinBox>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>
#include <QSpinBox>
#include <QStyle>
#include <QTableWidget>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>

namespace ui::detail {

// ---------------------------------------------------------------- numbers

namespace {

// Thousands grouped with blanks in the integer part of a formatted number: "38 274 205".
QString group_thousands(const QString &text)
{
    qsizetype first = 0;
    while (first < text.size() && !text[first].isDigit())
        ++first;
    qsizetype end = first;
    while (end < text.size() && text[end].isDigit())
        ++end;
    QString grouped = text.left(first);
    for (qsizetype i = first; i < end; ++i) {
        if (i > first && (end - i) % 3 == 0)
            grouped += QLatin1Char(' ');
        grouped += text[i];
    }
    return grouped + text.mid(end);
}

} // namespace

QString format_number(const QString &format, double value)
{
    // One conversion, optional flags, width and precision; "%%" stands for a percent sign.
    // The flag ' groups the integer part by thousands.
    static const QRegularExpression conv(
        QStringLiteral("^([^%]|%%)*%([-+ 0#']*)(\\d*)(\\.\\d+)?([diufeEgG])([^%]|%%)*$"));
    // No number to show (NaN, infinities) or one no conversion can hold: the overflow mark.
    if (!std::isfinite(value))
        return QString::fromLatin1(overflow_mark);
    auto m = conv.match(format);
    char buf[160];
    if (!m.hasMatch()) {
        std::snprintf(buf, sizeof buf, "%g", value);
        return QString::fromUtf8(buf);
    }
    QString flags = m.captured(2);
    bool grouped = flags.contains(QLatin1Char('\''));
    QString f = format;
    if (grouped)
        f.replace(m.capturedStart(2), m.capturedLength(2), flags.remove(QLatin1Char('\'')));
    auto n = conv.match(f);
    QChar c = n.captured(5).at(0);
    qsizetype at = n.capturedStart(5);
    if (c == 'd' || c == 'i' || c == 'u') {
        // Widen the conversion to long long so any double in range prints.
        QByteArray w = f.left(at).toUtf8() + "lld" + f.mid(at + 1).toUtf8();
        if (std::fabs(value) >= 9.2e18)
            return QString::fromLatin1(overflow_mark);
        std::snprintf(buf, sizeof buf, w.constData(), std::llround(value));
    } else if (std::snprintf(buf, sizeof buf, f.toUtf8().constData(), value) >= int(sizeof buf)) {
        return QString::fromLatin1(overflow_mark);
    }
    QString t = QString::fromUtf8(buf);
    return grouped ? group_thousands(t) : t;
}

// ---------------------------------------------------------------- ToggleSwitch

ToggleSwitch::ToggleSwitch(QWidget *parent) : QCheckBox(parent)
{
    setCursor(Qt::PointingHandCursor);
}

QSize ToggleSwitch::sizeHint() const
{
    QFontMetrics fm(font());
    int h = fm.height() + 6;
    int w = 2 * h;
    if (!text().isEmpty())
        w += 8 + fm.horizontalAdvance(text());
    return {w + 2, h + 2};
}

bool ToggleSwitch::hitButton(const QPoint &pos) const
{
    return rect().contains(pos);
}

void ToggleSwitch::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QFontMetrics fm(font());
    int h = fm.height() + 6;
    int w = 2 * h;
    QRectF track(1, (height() - h) / 2.0, w, h);
    bool on = isChecked();
    bool enabled = isEnabled();
    QColor onColor(0x2f, 0x6f, 0xb0);
    QColor offColor(0xb4, 0xbc, 0xc6);
    QColor fill = on ? onColor : offColor;
    if (!enabled)
        fill = on ? QColor(0xa9, 0xc2, 0xdb) : QColor(0xdc, 0xe0, 0xe5);
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawRoundedRect(track, h / 2.0, h / 2.0);
    qreal d = h - 6;
    qreal x = on ? track.right() - 3 - d : track.left() + 3;
    p.setBrush(QColor(Qt::white));
    p.setPen(QPen(QColor(0, 0, 0, 40), 1));
    p.drawEllipse(QRectF(x, track.top() + 3, d, d));
    if (hasFocus()) {
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(onColor.lighter(140), 1.5));
        p.drawRoundedRect(track.adjusted(-1, -1, 1, 1), h / 2.0 + 1, h / 2.0 + 1);
    }
    if (!text().isEmpty()) {
        p.setPen(palette().color(enabled ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
        QRectF tr(track.right() + 8, 0, width() - track.right() - 8, height());
        p.drawText(tr, Qt::AlignLeft | Qt::AlignVCenter, text());
    }
}

// ---------------------------------------------------------------- NumericDisplay

QString value_words[3] = {QStringLiteral("not a number"), QStringLiteral("+infinity"),
                          QStringLiteral("-infinity")};

void set_program_tip(QWidget *w, const QString &tip)
{
    if (auto *n = qobject_cast<NumericDisplay *>(w)) {
        n->setProperty("zent4_program_tip", tip);
        n->refreshTip();
    } else {
        w->setToolTip(tip);
    }
}

NumericDisplay::NumericDisplay(QWidget *parent) : QLabel(parent)
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setTextInteractionFlags(Qt::TextSelectableByMouse);
    render();
}

void NumericDisplay::setFormat(const QString &format)
{
    format_ = format;
    render();
}

void NumericDisplay::setUnit(const QString &unit)
{
    unit_ = unit;
    render();
}

void NumericDisplay::setValue(double value)
{
    value_ = value;
    has_value_ = true;
    render();
}

QString NumericDisplay::withUnit(const QString &number) const
{
    return unit_.isEmpty() ? number : number + QLatin1Char(' ') + unit_;
}

int NumericDisplay::room() const
{
    // At least the room of the widest value the display is made for; more once the layout
    // has given it more.
    int made_for = QFontMetrics(font()).horizontalAdvance(withUnit(format_number(format_, -88888.888)));
    return std::max(made_for, isVisible() ? contentsRect().width() - 2 : 0);
}

void NumericDisplay::render()
{
    // A value never read is not a zero. A value that does not fit the display shows as the
    // overflow mark (its digits in the tool tip): a display never grows for a value.
    // The tooltip always says what the meter holds behind the overflow mark: no number, an
    // infinity, or the digits that did not fit.
    QString number = has_value_ ? format_number(format_, value_) : QStringLiteral("---");
    QString t = withUnit(number);
    QString tip;
    if (has_value_ && !std::isfinite(value_)) {
        tip = std::isnan(value_) ? value_words[0] : value_ > 0 ? value_words[1] : value_words[2];
    } else if (has_value_ && number == QLatin1String(overflow_mark)) {
        tip = withUnit(QString::number(value_, 'g', 15));
    } else if (has_value_ && QFontMetrics(font()).horizontalAdvance(t) > room()) {
        tip = t;
        t = withUnit(QString::fromLatin1(overflow_mark));
    }
    // The age of a stale value first, then what the value is, then what the program said
    // (ui::set_tooltip).
    QStringList parts;
    for (const QString &part :
         {property("zent4_age_tip").toString(), tip, property("zent4_program_tip").toString()})
        if (!part.isEmpty())
            parts << part;
    tip = parts.join(QLatin1Char('\n'));
    if (t != text())
        setText(t);
    if (tip != toolTip())
        setToolTip(tip);
}

void NumericDisplay::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    render(); // a value that did not fit may fit now, and the other way round
}

QSize NumericDisplay::sizeHint() const
{
    // The widest value the display is made for, never the value it shows now.
    QSize s = QLabel::sizeHint();
    QFontMetrics fm(font());
    int frame = std::max(20, s.width() - fm.horizontalAdvance(text()));
    return {fm.horizontalAdvance(withUnit(format_number(format_, -88888.888))) + frame, s.height()};
}

QSize NumericDisplay::minimumSizeHint() const
{
    QSize s = sizeHint();
    return {s.width() * 3 / 4, s.height()};
}

// ---------------------------------------------------------------- TimerControl

TimerControl::TimerControl(QWidget *parent) : QWidget(parent)
{
    setFixedSize(0, 0);
    setVisible(false);
    timer_.setInterval(1000);
    connect(&timer_, &QTimer::timeout, this, &TimerControl::tick);
}

void TimerControl::setInterval(double seconds)
{
    interval_ = seconds;
    int ms = static_cast<int>(std::lround(seconds * 1000.0));
    timer_.setInterval(std::max(1, ms));
}

void TimerControl::setActive(bool on)
{
    active_ = on;
    if (on) {
        if (!timer_.isActive())
            timer_.start();
    } else {
        timer_.stop();
    }
}

void TimerControl::restart()
{
    if (active_)
        timer_.start();
}

// ---------------------------------------------------------------- tables

namespace {

QString column_format(const QTableWidget *table, int column)
{
    if (!table)
        return {};
    QVariant v = table->property("formats");
    QStringList list = v.typeId() == QMetaType::QStringList
                           ? v.toStringList()
                           : v.toString().split(QLatin1Char(','), Qt::KeepEmptyParts);
    if (column < 0 || column >= list.size())
        return {};
    return list.at(column).trimmed();
}

bool is_number(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

} // namespace

void CellDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    // A cell the user changed since it was read is marked until it is sent.
    if (cell_differs_from_read(index)) {
        option->backgroundBrush = QBrush(QColor(0xea, 0xf3, 0xfb));
        option->palette.setColor(QPalette::Text, QColor(0x1f, 0x5f, 0x99));
        option->font.setBold(true);
    }
    QVariant v = index.data(Qt::EditRole);
    if (!is_number(v))
        return;
    QString fmt = column_format(qobject_cast<const QTableWidget *>(parent()), index.column());
    if (fmt.isEmpty())
        fmt = v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float ? QStringLiteral("%g")
                                                                                : QStringLiteral("%d");
    option->text = format_number(fmt, v.toDouble());
    // A number wider than its cell shows the overflow mark, never a cut row of digits.
    if (option->rect.width() > 0) {
        const QWidget *w = option->widget;
        QStyle *style = w ? w->style() : QApplication::style();
        int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, w) + 1;
        if (QFontMetrics(option->font).horizontalAdvance(option->text) > option->rect.width() - 2 * margin)
            option->text = QString::fromLatin1(overflow_mark);
    }
    option->displayAlignment = Qt::AlignRight | Qt::AlignVCenter;
    // A value outside the column's range (as read from the meter) is marked.
    double lo = 0, hi = 0;
    if (column_range(qobject_cast<const QTableWidget *>(parent()), index.column(), &lo, &hi) &&
        (v.toDouble() < lo || v.toDouble() > hi)) {
        option->backgroundBrush = QBrush(QColor(0xfd, 0xec, 0xd2));
        option->palette.setColor(QPalette::Text, QColor(0xb0, 0x4a, 0x00));
    }
}

QWidget *CellDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                    const QModelIndex &index) const
{
    QVariant v = index.data(Qt::EditRole);
    const auto *table = qobject_cast<const QTableWidget *>(this->parent());
    double lo = 0, hi = 0;
    bool ranged = column_range(table, index.column(), &lo, &hi);
    // The editor takes the column's range, widened to the value the cell holds, so opening
    // and leaving a cell never changes a value read from the meter.
    if (ranged && is_number(v)) {
        lo = std::min(lo, v.toDouble());
        hi = std::max(hi, v.toDouble());
    }
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float) {
        auto *e = new QDoubleSpinBox(parent);
        e->setFrame(false);
        e->setRange(ranged ? lo : -1e12, ranged ? hi : 1e12);
        QString fmt = column_format(qobject_cast<const QTableWidget *>(this->parent()), index.column());
        static const QRegularExpression prec(QStringLiteral("\\.(\\d+)[feEgG]"));
        auto m = prec.match(fmt);
        e->setDecimals(m.hasMatch() ? m.captured(1).toInt() : 3);
        return e;
    }
    if (is_number(v)) {
        auto *e = new QSpinBox(parent);
        e->setFrame(false);
        if (ranged)
            e->setRange(static_cast<int>(std::floor(lo)), static_cast<int>(std::ceil(hi)));
        else
            e->setRange(INT_MIN, INT_MAX);
        return e;
    }
    return QStyledItemDelegate::createEditor(parent, option, index);
}

// ---------------------------------------------------------------- loader

QWidget *FormLoader::createWidget(const QString &className, QWidget *parent, const QString &name)
{
    QWidget *w = nullptr;
    if (className == QLatin1String("ToggleSwitch"))
        w = new ToggleSwitch(parent);
    else if (className == QLatin1String("NumericDisplay"))
        w = new NumericDisplay(parent);
    else if (className == QLatin1String("TimerControl"))
        w = new TimerControl(parent);
    else if (className == QLatin1String("StripChart"))
        w = new StripChart(parent);
    else
        return QUiLoader::createWidget(className, parent, name);
    w->setObjectName(name);
    return w;
}

} // namespace ui::detail
