/*
 * Draws an archive's event counts as two bar charts: one column per day, stacked by event group
 * under a legend, and a strip of 64 loops with faults stacked on alarms. setCounts stores the
 * counts and the two maxima that scale every bar, then repaints. Layout rectangles are recomputed
 * from the widget size on each call, and the same column geometry serves painting, clicks and
 * tooltips, so a click or hover maps back to the bar drawn there. A left click emits dayClicked or
 * loopClicked.
 */
#include "mainwindow/archive_chart.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>
#include <algorithm>
#include <cmath>

namespace r4 {

namespace {

constexpr int kMargin = 4;
constexpr int kAxis = 30;      // room for the scale left of the columns
constexpr int kLabels = 14;    // room for the labels under the columns
constexpr int kLoopBars = 44;  // height of the loop strip's columns
// Height of the legend line at the top.
constexpr int kLegendRow = 16;
// Side of each colour square in the legend.
constexpr int kSwatch = 10;

// These two are also the colours of the first and third groups in groupColor, so the loop strip
// matches the day bars.
const QColor kAlarmColor(0xD6, 0x27, 0x28);
const QColor kFaultColor(0xE6, 0xB8, 0x00);

// Day then month, each zero-padded to two digits: day 5, month 3 gives "05.03".
QString dayText(MonthDay date) {
    return QStringLiteral("%1.%2")
        .arg(date.day, 2, 10, QChar('0'))
        .arg(date.month, 2, 10, QChar('0'));
}

// Where column `i` of `count` lies in `area`.
QRect column(const QRect& area, int i, int count) {
    // Edges are floored fractions of the width, so columns cover the area without gaps: 100 px in
    // 3 columns gives 0..32, 33..65, 66..99.
    const double width = static_cast<double>(area.width()) / count;
    const int left = area.left() + static_cast<int>(std::floor(i * width));
    const int right = area.left() + static_cast<int>(std::floor((i + 1) * width)) - 1;
    // When a column is narrower than a pixel its right edge falls before its left and is raised to
    // it, keeping each column one pixel wide.
    return QRect(QPoint(left, area.top()), QPoint(std::max(left, right), area.bottom()));
}

int columnAt(const QRect& area, int x, int count) {
    // -1 when there are no columns or x lies outside the area horizontally.
    if (count <= 0 || x < area.left() || x > area.right()) return -1;
    // The inverse of column(): width 100, count 3, offset 50 gives 1.5, so column 1.
    const int i = static_cast<int>((x - area.left()) * static_cast<double>(count) / area.width());
    return std::clamp(i, 0, count - 1);
}

// A bar of `value` out of `max` standing on the bottom of `slot`, `from` units up.
QRect bar(const QRect& slot, int from, int value, int max) {
    // One unit is the slot height over max (at least 1), so a value equal to max fills the slot.
    const double unit = static_cast<double>(slot.height()) / std::max(1, max);
    // from is the sum of the bars already stacked below, so this bar starts that many units up.
    const int bottom = slot.bottom() - static_cast<int>(std::round(from * unit));
    // Every bar is at least a pixel high, so a small nonzero count stays visible.
    const int height = std::max(1, static_cast<int>(std::round(value * unit)));
    // Slots wider than 4 px lose an eighth plus one on each side: a 16 px slot gives a 10 px bar.
    const int inset = slot.width() > 4 ? slot.width() / 8 + 1 : 0;
    return QRect(slot.left() + inset, bottom - height + 1, std::max(1, slot.width() - 2 * inset),
                 height);
}

}  // namespace

ArchiveChart::ArchiveChart(QWidget* parent) : QWidget(parent) {
    // Click and tooltip events arrive without mouse tracking.
    setMouseTracking(false);
    setCursor(Qt::PointingHandCursor);
}

QColor ArchiveChart::groupColor(EventGroup group) {
    // Indexed by the group's enumeration value, so the order here must follow EventGroup.
    static const QColor kColors[kEventGroupCount] = {
        kAlarmColor,
        QColor(0xFF, 0x7F, 0x0E),
        kFaultColor,
        QColor(0x2C, 0xA0, 0x2C),
        QColor(0x1F, 0x77, 0xB4),
        QColor(0x94, 0x67, 0xBD),
        QColor(0x8C, 0x56, 0x4B),
        QColor(0x17, 0xBE, 0xCF),
        QColor(0xAA, 0xAA, 0xAA),
    };
    return kColors[static_cast<std::size_t>(group)];
}

void ArchiveChart::setCounts(ArchiveCounts counts) {
    counts_ = std::move(counts);
    maxDay_ = 0;
    // maxDay_ tops the day scale; each day's stacked groups are scaled against it.
    for (const ArchiveDayCount& d : counts_.days) maxDay_ = std::max(maxDay_, d.total);
    maxLoop_ = 0;
    // A loop's two bars stack, so its scale top is the largest alarms plus faults of one loop;
    // index 0 is loop 1.
    for (std::size_t i = 0; i < 64; ++i)
        maxLoop_ = std::max(maxLoop_, counts_.alarms[i] + counts_.faults[i]);
    update();
}

QRect ArchiveChart::legendArea() const {
    return QRect(kMargin, kMargin, width() - 2 * kMargin, kLegendRow);
}

QRect ArchiveChart::loopArea() const {
    // The loop strip is pinned to the bottom above its labels; its columns start right of the
    // scale.
    const int top = height() - kMargin - kLabels - kLoopBars;
    return QRect(kMargin + kAxis, top, width() - 2 * kMargin - kAxis, kLoopBars);
}

QRect ArchiveChart::dayArea() const {
    // The days take whatever height remains between the legend and the loop strip.
    const int top = legendArea().bottom() + 6;
    // Below the days: their labels, then the strip's title.
    const int bottom = loopArea().top() - 2 * kLabels - 10;
    // On a short widget the bottom is held at top, giving a flat area instead of an inverted one.
    return QRect(QPoint(kMargin + kAxis, top),
                 QPoint(width() - kMargin - 1, std::max(top, bottom)));
}

QRect ArchiveChart::dayColumn(int i) const {
    return column(dayArea(), i, static_cast<int>(counts_.days.size()));
}

// Loop numbers start at 1, so loop 1 is column 0.
QRect ArchiveChart::loopColumn(int loop) const { return column(loopArea(), loop - 1, 64); }

int ArchiveChart::dayAt(const QPoint& point) const {
    // The hit area reaches down over the date labels, so clicking a date picks its day.
    const QRect area = dayArea().adjusted(0, 0, 0, kLabels);
    if (point.y() < area.top() || point.y() > area.bottom()) return -1;
    return columnAt(area, point.x(), static_cast<int>(counts_.days.size()));
}

int ArchiveChart::loopAt(const QPoint& point) const {
    const QRect area = loopArea().adjusted(0, 0, 0, kLabels);
    // 0 means no loop; columnAt's -1 also becomes 0 here.
    if (point.y() < area.top() || point.y() > area.bottom()) return 0;
    return columnAt(area, point.x(), 64) + 1;
}

void ArchiveChart::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), palette().base());
    paintLegend(p);
    paintDays(p);
    paintLoops(p);
}

void ArchiveChart::paintLegend(QPainter& p) const {
    const QRect area = legendArea();
    const QFontMetrics fm = p.fontMetrics();
    // Entries start above the columns, right of the scale.
    int x = area.left() + kAxis;
    // Only the groups present: the legend stays one line.
    for (const EventGroupName& g : kEventGroups) {
        if (counts_.groups[static_cast<std::size_t>(g.group)] == 0) continue;
        const QString title = QString::fromUtf8(g.title.data(), static_cast<int>(g.title.size()));
        // Swatch, a 4 px gap, the title and 10 px of spacing before the next entry.
        const int w = kSwatch + 4 + fm.horizontalAdvance(title) + 10;
        // An entry that would pass the right edge ends the legend, and the groups after it are not
        // shown.
        if (x + w > area.right()) break;
        p.fillRect(x, area.center().y() - kSwatch / 2, kSwatch, kSwatch, groupColor(g.group));
        p.setPen(palette().color(QPalette::Text));
        p.drawText(QRect(x + kSwatch + 4, area.top(), w, area.height()),
                   Qt::AlignLeft | Qt::AlignVCenter, title);
        x += w;
    }
}

void ArchiveChart::paintDays(QPainter& p) const {
    const QRect area = dayArea();
    const QColor text = palette().color(QPalette::Text);
    p.setPen(QColor(0xC8, 0xC8, 0xC8));
    p.drawLine(area.bottomLeft(), area.bottomRight());
    p.setPen(text);
    // With no dated events only the baseline and a notice are drawn, so no column is laid out over
    // zero days.
    if (counts_.days.empty()) {
        p.drawText(area, Qt::AlignCenter, QStringLiteral("Нет событий с датой"));
        return;
    }
    // The scale shows only the maximum at the top and 0 at the bottom.
    p.drawText(QRect(kMargin, area.top(), kAxis - 4, 14), Qt::AlignRight | Qt::AlignTop,
               QString::number(maxDay_));
    p.drawText(QRect(kMargin, area.bottom() - 14, kAxis - 4, 14), Qt::AlignRight | Qt::AlignBottom,
               QStringLiteral("0"));
    const int count = static_cast<int>(counts_.days.size());
    const int labelWidth = p.fontMetrics().horizontalAdvance(QStringLiteral("00.00")) + 6;
    // Labels go on every n-th day, n being how many columns one label needs: 40 px labels, 100
    // days in 500 px gives every 8th day.
    const int every = std::max(
        1, static_cast<int>(std::ceil(labelWidth * count / std::max(1.0, 1.0 * area.width()))));
    for (int i = 0; i < count; ++i) {
        const ArchiveDayCount& day = counts_.days[static_cast<std::size_t>(i)];
        const QRect slot = dayColumn(i);
        int from = 0;
        // Segments stack in kEventGroups order, each starting where the previous ended, all
        // against maxDay_.
        for (const EventGroupName& g : kEventGroups) {
            const int n = day.groups[static_cast<std::size_t>(g.group)];
            if (n == 0) continue;
            p.fillRect(bar(slot, from, n, maxDay_), groupColor(g.group));
            from += n;
        }
        if (i % every == 0) {
            p.setPen(text);
            p.drawText(
                QRect(slot.center().x() - labelWidth / 2, area.bottom() + 2, labelWidth, kLabels),
                Qt::AlignHCenter | Qt::AlignTop, dayText(day.date));
        }
    }
}

void ArchiveChart::paintLoops(QPainter& p) const {
    const QRect area = loopArea();
    const QColor text = palette().color(QPalette::Text);
    p.setPen(text);
    // The title sits in the gap dayArea leaves below the day labels.
    p.drawText(QRect(area.left(), area.top() - kLabels - 6, area.width(), kLabels),
               Qt::AlignLeft | Qt::AlignBottom,
               QStringLiteral("Шлейфы: тревоги (красным) и неисправности (желтым)"));
    // Eight groups of eight loops, each labelled with its first loop number: 1, 9, 17 and so on.
    for (int m = 0; m < 8; ++m) {
        const QRect first = loopColumn(8 * m + 1);
        const QRect last = loopColumn(8 * m + 8);
        // Alternate shading marks each loop module's eight loops.
        if (m % 2 == 1)
            p.fillRect(QRect(first.topLeft(), last.bottomRight()), QColor(0xF2, 0xF2, 0xF2));
        p.setPen(text);
        p.drawText(QRect(first.left(), area.bottom() + 2, last.right() - first.left(), kLabels),
                   Qt::AlignLeft | Qt::AlignTop, QString::number(8 * m + 1));
    }
    p.setPen(QColor(0xC8, 0xC8, 0xC8));
    p.drawLine(area.bottomLeft(), area.bottomRight());
    // With no alarms or faults the strip stays empty and without a scale.
    if (maxLoop_ == 0) return;
    p.setPen(text);
    p.drawText(QRect(kMargin, area.top(), kAxis - 4, 14), Qt::AlignRight | Qt::AlignTop,
               QString::number(maxLoop_));
    for (int loop = 1; loop <= 64; ++loop) {
        const auto i = static_cast<std::size_t>(loop - 1);
        const QRect slot = loopColumn(loop);
        if (counts_.alarms[i] > 0)
            p.fillRect(bar(slot, 0, counts_.alarms[i], maxLoop_), kAlarmColor);
        // Faults stand on top of the same loop's alarms.
        if (counts_.faults[i] > 0)
            p.fillRect(bar(slot, counts_.alarms[i], counts_.faults[i], maxLoop_), kFaultColor);
    }
}

void ArchiveChart::mousePressEvent(QMouseEvent* event) {
    // Other buttons keep the default handling.
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    const QPoint at = event->position().toPoint();
    // The day strip is tested first, so it wins wherever both hit areas match.
    if (const int day = dayAt(at); day >= 0) {
        emit dayClicked(counts_.days[static_cast<std::size_t>(day)].date);
    } else if (const int loop = loopAt(at); loop > 0) {
        emit loopClicked(loop);
    }
}

bool ArchiveChart::event(QEvent* event) {
    // Only tooltip events are handled here; all others keep Qt's handling.
    if (event->type() != QEvent::ToolTip) return QWidget::event(event);
    const auto* help = static_cast<QHelpEvent*>(event);
    QString tip;
    if (const int i = dayAt(help->pos()); i >= 0) {
        const ArchiveDayCount& day = counts_.days[static_cast<std::size_t>(i)];
        // The day's total, then each group present with its count, one per line.
        tip = QStringLiteral("%1: событий %2").arg(dayText(day.date)).arg(day.total);
        for (const EventGroupName& g : kEventGroups)
            if (const int n = day.groups[static_cast<std::size_t>(g.group)]; n > 0)
                tip += QStringLiteral("\n%1: %2")
                           .arg(QString::fromUtf8(g.title.data(), static_cast<int>(g.title.size())))
                           .arg(n);
    } else if (const int loop = loopAt(help->pos()); loop > 0) {
        const auto l = static_cast<std::size_t>(loop - 1);
        tip = QStringLiteral("Шлейф %1: тревог %2, неисправностей %3")
                  .arg(loop)
                  .arg(counts_.alarms[l])
                  .arg(counts_.faults[l]);
    }
    // Off any bar a shown tip is hidden; true is returned either way, marking the event handled.
    if (tip.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(help->globalPos(), tip, this);
    return true;
}

}  // namespace r4
