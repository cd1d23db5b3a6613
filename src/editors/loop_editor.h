#pragma once

#include <QCheckBox>
#include <QPushButton>
#include <QTabWidget>
#include <array>

#include "editors/loop_box_grid.h"
#include "editors/radio_group.h"
#include "editors/tabbed_record_editor.h"
#include "image/loop_record.h"

namespace r4 {

// "Параметры шлейфа": the eight loops of one loop module, one tab each. The panel keeps the
// edits of the loop on screen until the tab changes or the workspace is cleared.
class LoopEditor : public TabbedRecordEditor {
    Q_OBJECT
  public:
    LoopEditor(Workspace& workspace, QWidget* parent);

    void commitBeforeSave() override { storeShownTab(); }
    void slotsChanged() override;
    // Shows the editor for a module name such as "МШС3" and loads its first loop.
    void open(const QString& module) override;
    // While open on loop n's module: goes to loop n's tab, as a click on it would.
    void showLoop(int n);

    // Writes the panel into loop record `index` (0..63).
    void MSEEPROMUpdateS(int index);
    // The user picked a type: every control takes that type's default.
    void rgTSClick();
    // "OK": writes the panel into every loop whose copy box is ticked.
    void copyToTickedLoops();

  protected:
    void storeTab(int tab) override;
    // Also unticks the copy boxes and ticks (and locks) the box of the loop loaded.
    void loadTab(int tab) override;

  private:
    LoopSettings panelSettings() const;
    // Puts the values into the controls and applies the type's enabling and caption.
    void showSettings(const LoopSettings& settings);

    QWidget* p1_ = nullptr;
    RadioGroup* rgTS1_ = nullptr;
    std::array<RadioGroup*, 4> radios_{};  // delay, reaction, confirmation, detectors
    std::array<QCheckBox*, 7> checks_{};   // in LoopControl order from the trip limit on
    LoopBoxGrid* copy_ = nullptr;
};

}  // namespace r4
