#include "editors/loop_box_grid.h"

namespace r4 {

LoopBoxGrid::LoopBoxGrid(const QString& prefix, QWidget* parent) : QWidget(parent) {
    constexpr int kGroupWidth = 92;
    constexpr int kGroupHeight = 104;
    for (int m = 1; m <= 8; ++m) {
        auto* group = new QGroupBox(QStringLiteral("МШС %1").arg(m), this);
        group->setGeometry((m - 1) * (kGroupWidth + 4), 0, kGroupWidth, kGroupHeight);
        groups_[m - 1] = group;
        for (int i = 0; i < 8; ++i) {
            const int loop = 8 * (m - 1) + i + 1;
            auto* box = new QCheckBox(QString::number(loop), group);
            box->setObjectName(prefix + QString::number(loop));
            box->setGeometry(8 + 42 * (i / 4), 18 + 20 * (i % 4), 40, 18);
            connect(box, &QCheckBox::clicked, this,
                    [this, loop](bool ticked) { emit boxClicked(loop, ticked); });
            boxes_[loop - 1] = box;
        }
    }
    resize(8 * (kGroupWidth + 4) - 4, kGroupHeight);
}

void LoopBoxGrid::SBoxUpdate(const InstalledModules& installed) {
    for (int loop = 1; loop <= 64; ++loop) box(loop)->setEnabled(installed.loopAvailable(loop));
}

void LoopBoxGrid::showMask(const Image& image, std::size_t offset) {
    for (int loop = 1; loop <= 64; ++loop)
        box(loop)->setChecked(image.bit(offset + (loop - 1) / 8, (loop - 1) % 8));
}

void LoopBoxGrid::storeMask(Image& image, std::size_t offset) const {
    for (int loop = 1; loop <= 64; ++loop) {
        const QCheckBox* b = box(loop);
        image.setBit(offset + (loop - 1) / 8, (loop - 1) % 8, b->isEnabled() && b->isChecked());
    }
}

void LoopBoxGrid::untickAll() {
    for (QCheckBox* b : boxes_) b->setChecked(false);
}

}  // namespace r4
