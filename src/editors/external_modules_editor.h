#pragma once

#include <QCheckBox>
#include <array>

#include "editors/workspace.h"

namespace r4 {

// "Внешние модули": presence bits of the units on the panel's bus, written at the click.
class ExternalModulesEditor : public EditorPanel {
    Q_OBJECT
  public:
    ExternalModulesEditor(Workspace& workspace, QWidget* parent);

    // Ticks each box from its bit and shows the panel.
    void open(const QString& module) override;
    // The МДВn box (n = 1..4); the access-module menu follows its tick.
    bool mdvTicked(int n) const { return boxes_[n - 1]->isChecked(); }

  private:
    std::array<QCheckBox*, 12> boxes_{};
};

}  // namespace r4
