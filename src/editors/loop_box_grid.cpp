#include "editors/loop_box_grid.h"

namespace r4 {

LoopBoxGrid::LoopBoxGrid(const QString& prefix, QWidget* parent) : QWidget(parent) {
    for (int m = 1; m <= 8; ++m) {
        auto* group = new QGroupBox(QStringLiteral("МШС %1").arg(m), this);
        groups_[m - 1] = group;
        for (int i = 0; i < 8; ++i) {
            const int loop = 8 * (m - 1) + i + 1;
            auto* box = new QCheckBox(QString::number(loop), group);
            box->setObjectName(prefix + QString::number(loop));
            connect(box, &QCheckBox::clicked, this,
                    [this, loop](bool ticked) { emit boxClicked(loop, ticked); });
            boxes_[loop - 1] = box;
        }
    }
    arrange(8, 40, 20);
}

void LoopBoxGrid::arrange(int columns, int boxWidth, int pitch) {
    constexpr int kGap = 4;
    // Two columns of four boxes in each group box; the margin under the last row shrinks
    // with the pitch (104 high at pitch 20).
    const int groupWidth = 8 + 2 * (boxWidth + 2);
    const int groupHeight = 24 + 4 * pitch;
    for (int m = 1; m <= 8; ++m) {
        const int col = (m - 1) % columns;
        const int row = (m - 1) / columns;
        groups_[m - 1]->setGeometry(col * (groupWidth + kGap), row * (groupHeight + kGap),
                                    groupWidth, groupHeight);
        for (int i = 0; i < 8; ++i)
            box(8 * (m - 1) + i + 1)
                ->setGeometry(8 + (boxWidth + 2) * (i / 4), 18 + pitch * (i % 4), boxWidth, 18);
    }
    const int rows = (8 + columns - 1) / columns;
    resize(columns * (groupWidth + kGap) - kGap, rows * (groupHeight + kGap) - kGap);
}

void LoopBoxGrid::SBoxUpdate(const InstalledModules& installed) {
    for (int loop = 1; loop <= 64; ++loop) box(loop)->setEnabled(installed.loopAvailable(loop));
}

void LoopBoxGrid::showMask(const Image& image, std::size_t offset) {
    for (int loop = 1; loop <= 64; ++loop)
        box(loop)->setChecked(image.bit(offset + (loop - 1) / 8, (loop - 1) % 8));
}

void LoopBoxGrid::storeMask(Image& image, std::size_t offset) const {
    ticked(/*enabledOnly=*/true).write(image, offset);
}

void LoopBoxGrid::untickAll() {
    for (QCheckBox* b : boxes_) b->setChecked(false);
}

void LoopBoxGrid::tickEnabled() {
    for (QCheckBox* b : boxes_)
        if (b->isEnabled()) b->setChecked(true);
}

void LoopBoxGrid::setAllEnabled(bool enabled) {
    for (QCheckBox* b : boxes_) b->setEnabled(enabled);
}

LoopMask LoopBoxGrid::ticked(bool enabledOnly) const {
    LoopMask mask;
    for (int loop = 1; loop <= 64; ++loop) {
        const QCheckBox* b = box(loop);
        mask.set(loop, b->isChecked() && (!enabledOnly || b->isEnabled()));
    }
    return mask;
}

}  // namespace r4
