#include "editors/zone_box_grid.h"

namespace r4 {

namespace {
constexpr int kColumnWidth = 46;
constexpr int kRowHeight = 22;
}  // namespace

ZoneBoxGrid::ZoneBoxGrid(const QString& prefix, QWidget* parent) : QWidget(parent) {
    for (int zone = 1; zone <= kZoneCount; ++zone) {
        auto* b = new QCheckBox(QString::number(zone), this);
        b->setObjectName(prefix + QString::number(zone));
        b->setGeometry(kColumnWidth * ((zone - 1) % 8), kRowHeight * ((zone - 1) / 8),
                       kColumnWidth - 2, kRowHeight - 2);
        connect(b, &QCheckBox::clicked, this,
                [this, zone](bool ticked) { emit boxClicked(zone, ticked); });
        boxes_[zone - 1] = b;
    }
    resize(8 * kColumnWidth, 8 * kRowHeight);
}

ZoneSet ZoneBoxGrid::ticked(bool enabledOnly) const {
    ZoneSet zones;
    for (int zone = 1; zone <= kZoneCount; ++zone) {
        const QCheckBox* b = box(zone);
        if (b->isChecked() && (!enabledOnly || b->isEnabled()))
            zones.set(static_cast<std::size_t>(zone - 1));
    }
    return zones;
}

}  // namespace r4
