#pragma once

#include <QCheckBox>
#include <QWidget>
#include <array>

#include "image/zones.h"

namespace r4 {

// 64 zone check boxes in eight rows of eight, captioned "1".."64" and named prefix + zone
// number (q1..q64, w1..w64).
class ZoneBoxGrid : public QWidget {
    Q_OBJECT
  public:
    ZoneBoxGrid(const QString& prefix, QWidget* parent);

    QCheckBox* box(int zone) const { return boxes_[zone - 1]; }  // zone 1..64

    // The zones whose boxes are ticked (and, with `enabledOnly`, enabled).
    ZoneSet ticked(bool enabledOnly) const;

  signals:
    // The user ticked or unticked the box of `zone`.
    void boxClicked(int zone, bool ticked);

  private:
    std::array<QCheckBox*, kZoneCount> boxes_{};
};

}  // namespace r4
