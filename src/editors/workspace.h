#pragma once

#include <QGroupBox>
#include <QString>

#include "dialogs/dialogs.h"
#include "image/image.h"
#include "image/modules.h"

namespace r4 {

// What an editor panel may use of the main window: the one image, which modules the slot
// buttons show, the editor area's caption and the dialogs.
class Workspace {
  public:
    virtual ~Workspace() = default;

    virtual Image& image() = 0;
    virtual InstalledModules installedModules() const = 0;
    // The editor area's caption: the module being edited, or "Параметры".
    virtual QString areaCaption() const = 0;
    virtual Dialogs& dialogs() = 0;
    // A line in the status bar: what an editor did with the user's input.
    virtual void showNote(const QString& text) = 0;
};

// Where a panel's pending edits are written during the workspace clearing. The clearing
// runs these steps in this order, then hides every panel and purges absent modules.
enum class CommitStep {
    Line,        // the line editor
    Sounder,     // the sounder flags
    KeyRole,     // the key editor's role
    Panels,      // loop, relay and access-module pages, after the access code
    LinkedZone,  // the linked-zone panel, after the other panels are hidden
    None,        // writes at the click only
};

// An editor panel inside the editor area. The main window hides it, asks it to commit at
// its step and tells it when the slot buttons change.
class EditorPanel : public QGroupBox {
    Q_OBJECT
  public:
    EditorPanel(Workspace& workspace, QWidget* parent) : QGroupBox(parent), ws_(workspace) {}

    virtual CommitStep commitStep() const { return CommitStep::None; }
    // Writes the controls' pending values into the image; called only while the panel shows.
    virtual void commit() {}
    // Writes what must reach the image before a settings file is saved (the loop page).
    virtual void commitBeforeSave() {}
    // The slot buttons changed: enable the loop boxes of installed modules, redraw if shown.
    virtual void slotsChanged() {}
    // Shows the editor filled from the image; `module` is the module name the editor area
    // shows ("МШС3", "МР12", "МД2", "МС1"), empty for editors of no module. The main window
    // has cleared the workspace first.
    virtual void open(const QString& /*module*/) { show(); }

    // Shown inside the editor area, whatever the top-level window does.
    bool isShown() const { return !isHidden(); }

  protected:
    // Enter that no control took presses the panel's default button, if it has one.
    void keyPressEvent(QKeyEvent* event) override;

    Workspace& ws_;
};

}  // namespace r4
