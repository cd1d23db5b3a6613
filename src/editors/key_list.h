#pragma once

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "editors/workspace.h"
#include "image/keys.h"

namespace r4 {

// "Ключи": the stored keys one line each, by number, by zone or the unassigned ones. A click
// on a line opens that key in the key editor.
class KeyList : public EditorPanel {
    Q_OBJECT
  public:
    KeyList(Workspace& workspace, QWidget* parent);

    // Shows the panel sorted by number; the main window clears the workspace first.
    void open(const QString& module) override;
    void btnNmbClick();
    void btnZonaClick();
    void btnEmptyClick();
    // Appends the line of slot `slot`.
    void AddLine(int slot);
    // Opens the selected line's key.
    void clbKeyClick();

    QListWidget* list() const { return clbKey_; }
    // Shows only the lines holding every word of the filter field (number, code, zone...).
    void applyFilter();

  signals:
    void keyChosen(const r4::KeyId& id);

  private:
    void fill(KeyOrder order);

    QPushButton* btnNmb_;
    QPushButton* btnZona_;
    QPushButton* btnEmpty_;
    QListWidget* clbKey_;
    QLineEdit* filter_;
};

}  // namespace r4
