#pragma once

#include <QWidget>

#include "textout/archive_counts.h"

namespace r4 {

// The shown archive records drawn: events per day, stacked by group, and a strip of the 64
// loops with their alarm and fault counts. Clicking a day or a loop asks for it as a filter.
class ArchiveChart : public QWidget {
    Q_OBJECT
  public:
    explicit ArchiveChart(QWidget* parent = nullptr);

    void setCounts(ArchiveCounts counts);
    const ArchiveCounts& counts() const { return counts_; }

    // Where day `i` of counts().days and loop `loop` (1..64) are drawn, their whole column.
    QRect dayColumn(int i) const;
    QRect loopColumn(int loop) const;
    // The day (index into counts().days) or loop at `point`, or -1 / 0 for none.
    int dayAt(const QPoint& point) const;
    int loopAt(const QPoint& point) const;

    QSize sizeHint() const override { return {640, 230}; }
    QSize minimumSizeHint() const override { return {320, 170}; }

    // The colour of each group's part of a day's column.
    static QColor groupColor(EventGroup group);

  signals:
    void dayClicked(MonthDay date);
    void loopClicked(int loop);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;

  private:
    QRect legendArea() const;
    QRect dayArea() const;
    QRect loopArea() const;
    void paintDays(QPainter& p) const;
    void paintLoops(QPainter& p) const;
    void paintLegend(QPainter& p) const;

    ArchiveCounts counts_;
    int maxDay_ = 0;   // the highest day column
    int maxLoop_ = 0;  // the highest loop column
};

}  // namespace r4
