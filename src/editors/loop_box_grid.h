#pragma once

#include <QCheckBox>
#include <QGroupBox>
#include <QWidget>
#include <array>
#include <cstddef>

#include "image/image.h"
#include "image/loop_mask.h"
#include "image/modules.h"

namespace r4 {

// The 64 loop check boxes of an editor: eight group boxes "МШС 1".."МШС 8" with the boxes
// captioned "1".."64" and named prefix + loop number (s1..s64, cR1..cR64, ...).
class LoopBoxGrid : public QWidget {
    Q_OBJECT
  public:
    LoopBoxGrid(const QString& prefix, QWidget* parent);

    QCheckBox* box(int loop) const { return boxes_[loop - 1]; }  // loop 1..64

    // Enables each box exactly when its loop module is installed; ticks stay.
    void SBoxUpdate(const InstalledModules& installed);
    // Ticks the boxes from the 8-byte loop mask at `offset` (without user signals).
    void showMask(const Image& image, std::size_t offset);
    // Writes the 8-byte loop mask at `offset`: a bit is set only for a ticked, enabled box.
    void storeMask(Image& image, std::size_t offset) const;
    void untickAll();
    // "Выделить": ticks every enabled box; disabled boxes keep their state.
    void tickEnabled();
    void setAllEnabled(bool enabled);
    // The loops whose boxes are ticked (and, with `enabledOnly`, enabled).
    LoopMask ticked(bool enabledOnly) const;
    // Lays the eight group boxes out in `columns` columns, with boxes `boxWidth` wide and
    // `pitch` pixels from one row of boxes to the next; as built: arrange(8, 40, 20).
    void arrange(int columns, int boxWidth, int pitch);

  signals:
    // The user ticked or unticked the box of `loop`.
    void boxClicked(int loop, bool ticked);

  private:
    std::array<QCheckBox*, 64> boxes_{};
    std::array<QGroupBox*, 8> groups_{};
};

}  // namespace r4
