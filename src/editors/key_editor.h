#pragma once

#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include "editors/clickable_label.h"
#include "editors/radio_group.h"
#include "editors/workspace.h"
#include "image/keys.h"

namespace r4 {

// "Ключ": one key with its slot number, code, zone or partition, monitoring number and role.
// The role is written when the workspace is cleared; zone, partition and number are
// written at the click through their choosers, which sit beside the key and hide with it.
class KeyEditor : public EditorPanel {
    Q_OBJECT
  public:
    KeyEditor(Workspace& workspace, QWidget* parent);

    // The role selector goes into the current key's group byte.
    CommitStep commitStep() const override { return CommitStep::KeyRole; }
    void commit() override;
    void setVisible(bool visible) override;

    // Waiting for the reader: only "Введите ключ" shows.
    void showWaiting();
    // Shows the key of identifier `id` (bytes 1..6 are the code), adding it to the first
    // empty slot when it is new; the main window clears the workspace first.
    void ViewKeyParameter(const KeyId& id);

    // The key chooser: the zones and partitions that have loops.
    void LabelZoneClick();
    // A zone or partition was chosen: it becomes the key's group.
    void chooseGroup();
    // The number chooser: monitoring numbers 1..15.
    void LabelIrvelaClick();
    void rgIrvelaNmbClick(int item);
    // Empties the current key's record, then asks for the key list.
    void bDeleteClick();

  signals:
    // "Добавить": read the next key.
    void addRequested();
    // "Следующий", and after "Удалить": back to the key list.
    void listRequested();

  private:
    void setCurrentKey(int slot);
    // The zone text and role of a group byte.
    void showGroup(std::uint8_t group);

    int currentKey_ = kNoKey;
    QLabel* LabelNmb_;
    QLabel* LabelKey_;
    ClickableLabel* LabelZone_;
    ClickableLabel* LabelIrvela_;
    RadioGroup* rgFunction_;
    QLabel* stWait_;
    QPushButton* ButtonAgain_;
    QPushButton* bDelete_;
    QPushButton* nextButton_;
    QGroupBox* gbKeyZone_;
    QListWidget* groupChoices_;  // zones and partitions to choose from
    RadioGroup* rgIrvelaNmb_;
};

}  // namespace r4
