#pragma once

#include <QGroupBox>
#include <QListWidget>
#include <QPushButton>

#include "editors/loop_box_grid.h"
#include "editors/workspace.h"

namespace r4 {

// "Зоны": the loops of each zone, written at every tick. A loop that belongs to another
// zone cannot be ticked.
class ZoneEditor : public EditorPanel {
    Q_OBJECT
  public:
    ZoneEditor(Workspace& workspace, QWidget* parent);

    // Lists the zones that have loops and shows the first; the main window clears the
    // workspace first.
    void open(const QString& module) override;
    // Shows the selected zone's loops; writes nothing.
    void lbZonaClick();
    // A loop box was clicked: the selected zone is rewritten from the boxes.
    void ZoneClick();
    // "Создать зону": the smallest unlisted number, selected, nothing written yet.
    void createZone();
    // "Удалить зону": empties the selected zone and selects a neighbour.
    void deleteZone();

    void slotsChanged() override;

    QListWidget* list() const { return lbZona_; }
    LoopBoxGrid* boxes() const { return grid_; }

  signals:
    // The last zone was deleted: the editor opens anew, workspace clearing included.
    void reopenRequested();

  private:
    // The selected zone number (1..64), or 0.
    int selectedZone() const;

    QListWidget* lbZona_;
    QGroupBox* loopsGroup_;
    LoopBoxGrid* grid_;
};

}  // namespace r4
