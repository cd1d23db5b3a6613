#pragma once

#include <QCheckBox>
#include <QPushButton>
#include <QTabWidget>

#include "editors/loop_box_grid.h"
#include "editors/radio_group.h"
#include "editors/tabbed_record_editor.h"
#include "image/relay_record.h"

namespace r4 {

// "Режим работы для реле": the four relays of one relay module, one tab each. The panel
// keeps the edits of the relay on screen until the tab changes or the workspace is cleared.
class RelayEditor : public TabbedRecordEditor {
    Q_OBJECT
  public:
    RelayEditor(Workspace& workspace, QWidget* parent);

    void slotsChanged() override;
    // Opens the editor for "МР1".."МР16"; any other name leaves it closed.
    void open(const QString& module) override;

    // Writes the panel into relay record `index` (0..63).
    void MREEPROMUpdateS(int index);
    // "Выделить": ticks the boxes of installed loop modules; stored at the next commit.
    void selectAllLoops();
    // "Очистить": unticks every box; stored at the next commit.
    void clearLoops();

  protected:
    void storeTab(int tab) override;
    void loadTab(int tab) override;

  private:
    // Unticks and disables every loop box, then enables those of installed loop modules.
    void resetLoopBoxes();

    RadioGroup* rgReleMode_ = nullptr;
    RadioGroup* rgReleTime_ = nullptr;
    QCheckBox* cbInternal_ = nullptr;
    QCheckBox* cbExternal_ = nullptr;
    LoopBoxGrid* loops_ = nullptr;
};

}  // namespace r4
