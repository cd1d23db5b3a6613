#pragma once

#include <QGroupBox>
#include <QListWidget>
#include <QPushButton>

#include "editors/workspace.h"
#include "editors/zone_box_grid.h"

namespace r4 {

// "Раздел": partitions made of zones. A partition is stored as the loops of its ticked
// zones, written at every tick; its zones are worked out again from the loops.
class PartitionEditor : public EditorPanel {
    Q_OBJECT
  public:
    PartitionEditor(Workspace& workspace, QWidget* parent);

    // Lists the partitions that have loops and enables the boxes of the zones that have
    // loops; selects nothing. The main window clears the workspace first.
    void open(const QString& module) override;
    // Ticks every zone that shares a loop with the selected partition; writes nothing.
    void lbRazdelClick();
    // A zone box was clicked: the selected partition becomes the loops of the ticked zones.
    void qClick();
    // "Создать раздел": the smallest unlisted number, selected, nothing written yet.
    void createPartition();
    // "Удалить раздел": empties the selected partition and selects a neighbour.
    void deletePartition();

    QListWidget* list() const { return lbRazdel_; }
    ZoneBoxGrid* boxes() const { return grid_; }

  signals:
    // The last partition was deleted: the editor opens anew, workspace clearing included.
    void reopenRequested();

  private:
    // The selected partition number (1..32), or 0.
    int selectedPartition() const;

    QListWidget* lbRazdel_;
    ZoneBoxGrid* grid_;
};

}  // namespace r4
