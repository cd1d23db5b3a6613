#pragma once

#include <QCheckBox>
#include <QLineEdit>
#include <array>

#include "editors/workspace.h"

namespace r4 {

// "Параметры" of a communication module: its address and the loop modules it serves.
// Edits stay in the controls until the workspace is cleared.
class LineEditor : public EditorPanel {
    Q_OBJECT
  public:
    LineEditor(Workspace& workspace, QWidget* parent);

    CommitStep commitStep() const override { return CommitStep::Line; }
    // Writes the address and the ticked loop modules into the record of the module the
    // editor area's caption names; nothing when it names none.
    void commit() override;
    void slotsChanged() override { TBoxUpdate(ws_.installedModules()); }

    // Shows the record of the communication module named in `name` (МС1 when none is).
    void open(const QString& module) override;
    // Enables the box of each installed loop module; ticks stay.
    void TBoxUpdate(const InstalledModules& installed);
    // Makes the address the user typed (1 to 3 digits) three digits the module accepts; a
    // changed value is noted in the status bar. False: the field is empty.
    bool correctAddress();

  private:
    std::array<QCheckBox*, 8> tz_{};
    QLineEdit* address_ = nullptr;
};

}  // namespace r4
