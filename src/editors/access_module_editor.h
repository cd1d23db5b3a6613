#pragma once

#include <QGroupBox>
#include <QPushButton>
#include <QTabWidget>
#include <optional>

#include "editors/loop_box_grid.h"
#include "editors/workspace.h"

namespace r4 {

// "Индикатор": the loops that drive each of the eight indicators of an access module
// (МД1..МД8, МДВ1..МДВ4). The module is the one the editor area's caption names; the ticks
// of the shown indicator are stored on a tab change, by the buttons and when the workspace
// is cleared.
class AccessModuleEditor : public EditorPanel {
    Q_OBJECT
  public:
    AccessModuleEditor(Workspace& workspace, QWidget* parent);

    CommitStep commitStep() const override { return CommitStep::Panels; }
    void commit() override { MUEEPROMUpdate(); }
    // Enables the boxes of installed loop modules without reloading them, so loops of a
    // module just removed are dropped at the next store.
    void slotsChanged() override { grid_->SBoxUpdate(ws_.installedModules()); }

    // Opens the module the editor area's caption names, on indicator 1.
    void ViewMUD();
    // Shows the indicator of tab `tab` (0..7) in the boxes; nothing while hidden.
    void MUDUpdate(int tab);
    // Stores the boxes into the indicator of the shown tab; nothing while hidden.
    void MUEEPROMUpdate();
    // Stores the boxes (ticked and enabled) into indicator `index`; other indexes are ignored.
    void MUEEPROMUpdateS(int index);
    void tnUDChange(int tab);
    void Button9Click();   // "Выделить"
    void Button12Click();  // "Очистить"

    LoopBoxGrid* grid() const { return grid_; }

  private:
    std::optional<int> base() const;
    void showTab(int tab);

    QTabWidget* tnUD_ = nullptr;
    QGroupBox* gbSUD_ = nullptr;
    LoopBoxGrid* grid_ = nullptr;
    // The tab whose indicator the boxes hold; the notebook has moved on when it reports.
    int shownTab_ = 0;
};

}  // namespace r4
