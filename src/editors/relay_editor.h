#pragma once

#include <QCheckBox>
#include <QPushButton>
#include <QTabWidget>
#include <optional>

#include "editors/loop_box_grid.h"
#include "editors/radio_group.h"
#include "editors/workspace.h"
#include "image/relay_record.h"

namespace r4 {

// "Режим работы для реле": the four relays of one relay module, one tab each. The panel
// keeps the edits of the relay on screen until the tab changes or the workspace is cleared.
class RelayEditor : public EditorPanel {
    Q_OBJECT
  public:
    RelayEditor(Workspace& workspace, QWidget* parent);

    CommitStep commitStep() const override { return CommitStep::Panels; }
    void commit() override { MREEPROMUpdate(); }
    void slotsChanged() override;

    // Opens the editor for "МР1".."МР16"; any other name leaves it closed.
    void ViewMRele(const QString& name);
    // While shown: unticks every loop box and enables those of installed loop modules.
    void MRBoxUpdate();
    // Fills the panel from the relay named by tab `tab` and moves the panel onto that tab.
    void MReleUpdate(int tab);
    // While shown: writes the panel into the relay on screen.
    void MREEPROMUpdate();
    // Writes the panel into relay record `index` (0..63).
    void MREEPROMUpdateS(int index);
    // The user picked tab `tab`: commits the relay left, then loads the new one.
    void tnReleChange(int tab);
    void Button4Click();  // "Выделить"
    void Button5Click();  // "Очистить"

    LoopBoxGrid* loopBoxes() const { return loops_; }

  private:
    int shownTab() const;  // the tab that carries the panel: the relay on screen
    std::optional<int> relayOfTab(int tab) const;
    void resetLoopBoxes();

    QTabWidget* tnRele_ = nullptr;
    QWidget* PanelRele_ = nullptr;
    RadioGroup* rgReleMode_ = nullptr;
    RadioGroup* rgReleTime_ = nullptr;
    QCheckBox* cbInternal_ = nullptr;
    QCheckBox* cbExternal_ = nullptr;
    LoopBoxGrid* loops_ = nullptr;
    QPushButton* Button4_ = nullptr;
    QPushButton* Button5_ = nullptr;
};

}  // namespace r4
