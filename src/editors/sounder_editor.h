#pragma once

#include <QCheckBox>
#include <QGroupBox>
#include <QTabWidget>
#include <array>
#include <vector>

#include "editors/loop_box_grid.h"
#include "editors/radio_group.h"
#include "editors/workspace.h"
#include "image/sounder_record.h"

namespace r4 {

// "Звуковые оповещатели": the four sound outputs, one tab each. Durations, loop masks and
// the two tamper boxes of "Реле СЗО" reach the image at the click; the other flag boxes when
// the workspace is cleared.
class SounderEditor : public EditorPanel {
    Q_OBJECT
  public:
    SounderEditor(Workspace& workspace, QWidget* parent);

    CommitStep commitStep() const override { return CommitStep::Sounder; }
    void commit() override { UpdateBeeperEEPROM(); }
    void slotsChanged() override { grid_->SBoxUpdate(ws_.installedModules()); }

    // Shows the editor filled from the records, on tab "Реле СЗО" (the workspace is clear).
    void open(const QString& module) override;
    // Fills the duration groups and flag boxes of all four tabs; nothing while hidden.
    void UpdateBeeperBox();
    // Writes the flag boxes into the flag bytes, one bit at a time; nothing while hidden.
    void UpdateBeeperEEPROM();
    // Ticks the loop boxes from the mask of tab `tab`'s record (none for another tab).
    void UpdateBeeperShlsBox(int tab);
    // Stores the ticked loop boxes, disabled ones included, into the active tab's record.
    void UpdateBeeperShlsEEPROM();
    // The user picked tab `tab`: the loop boxes show its record's mask.
    void tabChanged(int tab);
    // "Выделить": ticks the boxes of installed loop modules and stores them at once.
    void selectAllLoops();
    // "Очистить": unticks every box and stores at once.
    void clearLoops();

  private:
    struct DurationGroup {
        RadioGroup* items;
        int record;
        SounderEvent event;
    };
    struct FlagBox {
        QCheckBox* box;
        int record;
        int bit;
    };

    QWidget* buildTab(int tab);
    void durationChosen(const DurationGroup& group, int item);

    QTabWidget* tabs_ = nullptr;
    LoopBoxGrid* grid_ = nullptr;
    std::vector<DurationGroup> durations_;
    std::vector<FlagBox> flags_;
    // Set while the editor fills itself on opening: nothing is stored then.
    bool filling_ = false;
};

}  // namespace r4
