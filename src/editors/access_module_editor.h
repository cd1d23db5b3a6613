#pragma once

#include <optional>

#include "editors/loop_box_grid.h"
#include "editors/tabbed_record_editor.h"

namespace r4 {

// "Индикатор": the loops that drive each of the eight indicators of an access module
// (МД1..МД8, МДВ1..МДВ4). The module is the one the editor area's caption names; the ticks
// of the shown indicator are stored on a tab change, by the buttons and when the workspace
// is cleared.
class AccessModuleEditor : public TabbedRecordEditor {
    Q_OBJECT
  public:
    AccessModuleEditor(Workspace& workspace, QWidget* parent);

    // Enables the boxes of installed loop modules without reloading them, so loops of a
    // module just removed are dropped at the next store.
    void slotsChanged() override { grid_->SBoxUpdate(ws_.installedModules()); }
    // Opens the module the editor area's caption names, on indicator 1.
    void open(const QString& module) override;

    // Stores the boxes (ticked and enabled) into indicator `index`; other indexes are ignored.
    void MUEEPROMUpdateS(int index);
    // "Выделить": ticks the boxes of installed loop modules and stores them at once.
    void selectAllLoops();
    // "Очистить": unticks every box and stores at once.
    void clearLoops();

  protected:
    void storeTab(int tab) override;
    // Shows the indicator of `tab` (0..7) in the boxes (nothing while hidden) and names it
    // in the caption.
    void loadTab(int tab) override;

  private:
    std::optional<int> base() const;

    LoopBoxGrid* grid_ = nullptr;
};

}  // namespace r4
