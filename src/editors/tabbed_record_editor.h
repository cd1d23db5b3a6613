#pragma once

#include <QTabWidget>
#include <optional>

#include "editors/workspace.h"

namespace r4 {

// An editor whose notebook shows one record a tab through a single page of controls, carried
// onto whichever tab is active (loops, relays, indicators). Changing the tab stores the page
// into the record of the tab left, then loads the record of the tab entered; clearing the
// workspace stores the tab on screen.
class TabbedRecordEditor : public EditorPanel {
    Q_OBJECT
  public:
    TabbedRecordEditor(Workspace& workspace, QWidget* parent) : EditorPanel(workspace, parent) {}

    CommitStep commitStep() const override { return CommitStep::Panels; }
    void commit() override { storeShownTab(); }

    // While shown: writes the page into the record of the tab it sits on.
    void storeShownTab();

  protected:
    // The notebook and the page on its first tab; tab changes are handled from here on.
    void setNotebook(QTabWidget* tabs, QWidget* page);
    QTabWidget* notebook() const { return tabs_; }
    // The tab the page sits on: the record on screen.
    int shownTab() const { return tabs_->indexOf(page_->parentWidget()); }
    // The number the caption of `tab` shows (1..64), if any.
    std::optional<int> tabNumber(int tab) const;
    // Carries the page onto `tab`, where it keeps its position.
    void movePageTo(int tab);
    // Makes the first tab active and loads it without storing the page into the tab left:
    // the page may show another module's record.
    void showFirstTab();

    // Writes the page into the record of `tab`.
    virtual void storeTab(int tab) = 0;
    // Fills the page from the record of `tab` and carries it onto that tab.
    virtual void loadTab(int tab) = 0;

  private:
    QTabWidget* tabs_ = nullptr;
    QWidget* page_ = nullptr;
};

}  // namespace r4
