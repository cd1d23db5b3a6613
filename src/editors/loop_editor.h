#pragma once

#include <QCheckBox>
#include <QPushButton>
#include <QTabWidget>
#include <array>
#include <optional>

#include "editors/loop_box_grid.h"
#include "editors/radio_group.h"
#include "editors/workspace.h"
#include "image/loop_record.h"

namespace r4 {

// "Параметры шлейфа": the eight loops of one loop module, one tab each. The panel keeps the
// edits of the loop on screen until the tab changes or the workspace is cleared.
class LoopEditor : public EditorPanel {
    Q_OBJECT
  public:
    LoopEditor(Workspace& workspace, QWidget* parent);

    CommitStep commitStep() const override { return CommitStep::Panels; }
    void commit() override { MSEEPROMUpdate(); }
    void commitBeforeSave() override { MSEEPROMUpdate(); }
    void slotsChanged() override;

    // Shows the editor for a module name such as "МШС3" and loads its first loop.
    void ViewMShl(const QString& name);
    // While shown: loads the loop of tab 0 and makes tab 0 active, without committing.
    void MSBoxUpdate();
    // Fills the panel from the loop named by tab `tab` and moves the panel onto that tab.
    void MShlsUpdate(int tab);
    // While shown: writes the panel into the loop on screen.
    void MSEEPROMUpdate();
    // Writes the panel into loop record `index` (0..63).
    void MSEEPROMUpdateS(int index);
    // The user picked tab `tab`: commits the loop left, then loads the new one.
    void tnShlChange(int tab);
    // The user picked a type: every control takes that type's default.
    void rgTSClick();
    // "OK": writes the panel into every loop whose copy box is ticked.
    void Button1Click();

    LoopBoxGrid* copyBoxes() const { return copy_; }

  private:
    // The tab that carries the panel: the loop on screen.
    int shownTab() const;
    std::optional<int> loopOfTab(int tab) const;
    LoopSettings panelSettings() const;
    // Puts the values into the controls and applies the type's enabling and caption.
    void showSettings(const LoopSettings& settings);

    QTabWidget* tnShl_ = nullptr;
    QWidget* p1_ = nullptr;
    RadioGroup* rgTS1_ = nullptr;
    std::array<RadioGroup*, 4> radios_{};  // delay, reaction, confirmation, detectors
    std::array<QCheckBox*, 7> checks_{};   // in LoopControl order from the trip limit on
    LoopBoxGrid* copy_ = nullptr;
    QPushButton* Button1_ = nullptr;
};

}  // namespace r4
