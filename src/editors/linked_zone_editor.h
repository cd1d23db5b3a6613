#pragma once

#include <QGroupBox>
#include <QListWidget>

#include "editors/workspace.h"
#include "editors/zone_box_grid.h"

namespace r4 {

// "Зоны" of the linked zones: the installer picks a zone and ticks the zones linked to it,
// which makes it a pass-through zone (at most eight). Ticks are stored when the selection
// moves on and when the workspace is cleared.
class LinkedZoneEditor : public EditorPanel {
    Q_OBJECT
  public:
    LinkedZoneEditor(Workspace& workspace, QWidget* parent);

    CommitStep commitStep() const override { return CommitStep::LinkedZone; }
    // Stores the ticks of the selected zone.
    void commit() override;

    // Lists the zones that have loops, trims the pass-through slots to the loops zones still
    // hold and shows the first zone. The main window clears the workspace first.
    void open(const QString& module) override;
    // Stores the previously shown zone, then shows the selected one.
    void lbPZonaClick();
    // Stores the ticks as the linked zones of `zoneIndex` (0..63); refuses a ninth
    // pass-through zone with a message.
    void UpdateEEPROMPZona(int zoneIndex);

    QListWidget* list() const { return lbPZona_; }
    ZoneBoxGrid* boxes() const { return grid_; }

  private:
    QListWidget* lbPZona_;
    ZoneBoxGrid* grid_;
    // The zone index shown before the current selection, or -1.
    int shownZone_ = -1;
};

}  // namespace r4
