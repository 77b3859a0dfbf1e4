// The widgets of the layer that Qt does not have as such: the on/off switch, the numeric
// read-out, the timer control and the cell formats of tables. Forms name the first three
// as custom widgets (class ToggleSwitch, NumericDisplay, TimerControl).
#pragma once

#include <QCheckBox>
#include <QLabel>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QUiLoader>
#include <QWidget>

#include "platform/ui.h"

namespace ui::detail {

// An on/off switch: a check box drawn as a sliding switch with its caption beside it.
class ToggleSwitch : public QCheckBox {
    Q_OBJECT
public:
    explicit ToggleSwitch(QWidget *parent = nullptr);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    bool hitButton(const QPoint &pos) const override;
};

// A read-only numeric value, shown with a printf-style format and a unit.
class NumericDisplay : public QLabel {
    Q_OBJECT
    Q_PROPERTY(QString format READ format WRITE setFormat)
    Q_PROPERTY(QString unit READ unit WRITE setUnit)
public:
    explicit NumericDisplay(QWidget *parent = nullptr);
    QString format() const { return format_; }
    void setFormat(const QString &format);
    QString unit() const { return unit_; }
    void setUnit(const QString &unit);
    double value() const { return value_; }
    void setValue(double value);
    // True once a value was set; until then the display shows "---".
    bool hasValue() const { return has_value_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // The tooltip again (the age of a stale value, property zent4_age_tip, changed).
    void refreshTip() { render(); }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void render();
    QString withUnit(const QString &number) const;
    int room() const; // the width a value's text may take
    double value_ = 0.0;
    bool has_value_ = false;
    QString format_ = QStringLiteral("%g");
    QString unit_;
};

// The timer control: an invisible widget that owns a QTimer. Its interval is in seconds.
class TimerControl : public QWidget {
    Q_OBJECT
    Q_PROPERTY(double interval READ interval WRITE setInterval)
    Q_PROPERTY(bool active READ active WRITE setActive)
public:
    explicit TimerControl(QWidget *parent = nullptr);
    double interval() const { return interval_; }
    void setInterval(double seconds);
    bool active() const { return active_; }
    void setActive(bool on);
    void restart(); // count the interval again from now

signals:
    void tick();

private:
    QTimer timer_;
    double interval_ = 1.0;
    bool active_ = false;
};

// Coloured segments along a scale, in bands one above the other, with a legend of the
// six values' colours and ticks under the bands (ui::set_strip fills it).
class StripChart : public QWidget {
    Q_OBJECT
public:
    explicit StripChart(QWidget *parent = nullptr);
    void setStrip(int length, const std::vector<Strip_Band> &bands, const std::vector<Strip_Tick> &ticks,
                  const QString &legendPrefix);
    const std::vector<Strip_Band> &bands() const { return bands_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // The colour of value 1..6 (an invalid colour for any other).
    static QColor colour(int value);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int captionWidth() const;
    int length_ = 1;
    std::vector<Strip_Band> bands_;
    std::vector<Strip_Tick> ticks_;
    QString prefix_;
};

// Shows a table's numbers with the printf format of their column.
class CellDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;
};

// Loads forms, making our custom widgets.
class FormLoader : public QUiLoader {
    Q_OBJECT
public:
    using QUiLoader::QUiLoader;
    QWidget *createWidget(const QString &className, QWidget *parent, const QString &name) override;
};

// printf-style formatting of one number with a format holding one conversion. NaN,
// infinities and numbers no conversion holds give the overflow mark.
QString format_number(const QString &format, double value);
constexpr const char *overflow_mark = "####";
// What a numeric display's tooltip says for NaN, +infinity and -infinity (ui::set_value_words).
extern QString value_words[3];
// Sets the tooltip the program gives a control; a numeric display shows it beside what it
// says itself of its value (the age of a stale value, the digits behind "####").
void set_program_tip(QWidget *w, const QString &tip);

} // namespace ui::detail
