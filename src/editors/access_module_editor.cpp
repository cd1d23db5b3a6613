/*
 * An editor for the loop masks of indicators. Its eight numbered tabs share one group of loop
 * boxes, and each tab maps to an indicator counted from a base taken from the workspace's area
 * caption. Loading a tab fills the boxes from the image at that indicator's offset, and storing
 * writes them back. Выделить and Очистить tick or untick the boxes and then store the shown tab at
 * once.
 */
#include "editors/access_module_editor.h"

#include <QGroupBox>
#include <QPushButton>
#include <QTabBar>

#include "image/indicators.h"

namespace r4 {

AccessModuleEditor::AccessModuleEditor(Workspace& workspace, QWidget* parent)
    : TabbedRecordEditor(workspace, parent) {
    setObjectName("gbUD");
    setTitle("Индикатор");

    auto* tabs = new QTabWidget(this);
    tabs->setObjectName("tnUD");
    tabs->setDocumentMode(true);
    for (int t = 1; t <= 8; ++t) tabs->addTab(new QWidget, QString::number(t));

    // One group of loop boxes, carried onto whichever tab is shown.
    auto* loops = new QGroupBox("Управляется шлейфами", tabs->widget(0));
    loops->setObjectName("gbSUD");
    grid_ = new LoopBoxGrid("cUD", loops);
    grid_->move(6, 20);
    loops->setGeometry(0, 6, grid_->width() + 12, grid_->height() + 28);
    tabs->setGeometry(4, 20, loops->width(),
                      tabs->tabBar()->sizeHint().height() + loops->height() + 10);

    auto* select = new QPushButton("Выделить", this);
    select->setObjectName("Button9");
    select->setGeometry(tabs->x() + tabs->width() - 188, tabs->y() + tabs->height() + 6, 88, 25);
    connect(select, &QPushButton::clicked, this, [this] { selectAllLoops(); });
    auto* clear = new QPushButton("Очистить", this);
    clear->setObjectName("Button12");
    clear->setGeometry(select->x() + 96, select->y(), 88, 25);
    connect(clear, &QPushButton::clicked, this, [this] { clearLoops(); });

    resize(tabs->width() + 8, clear->y() + clear->height() + 10);
    setNotebook(tabs, loops);
    hide();
}

std::optional<int> AccessModuleEditor::base() const {
    return accessModuleBase(ws_.areaCaption().toStdString());
}

void AccessModuleEditor::open(const QString& /*module*/) {
    show();
    showFirstTab();
    grid_->SBoxUpdate(ws_.installedModules());
}

void AccessModuleEditor::loadTab(int tab) {
    // The boxes are filled only when there is a base, the editor is shown and the indicator has an
    // offset; otherwise the old ticks stay, but the page still moves and the title still changes.
    if (const auto first = base(); first && isShown())
        if (const auto at = indicatorOffset(*first + tab)) grid_->showMask(ws_.image(), *at);
    movePageTo(tab);
    setTitle("Индикатор " + notebook()->tabText(tab));
}

void AccessModuleEditor::storeTab(int tab) {
    const auto first = base();
    // loadTab adds the tab's index while this subtracts one from its number, so both reach the
    // same indicator: with base 5, tab "3" at index 2 gives indicator 7 either way.
    const auto indicator = tabNumber(tab);
    if (first && indicator) MUEEPROMUpdateS(*first + *indicator - 1);
}

void AccessModuleEditor::MUEEPROMUpdateS(int index) {
    if (const auto at = indicatorOffset(index)) grid_->storeMask(ws_.image(), *at);
}

void AccessModuleEditor::selectAllLoops() {
    // Nothing happens while the editor is hidden, so a hidden editor never writes into the image.
    if (!isShown()) return;
    grid_->tickEnabled();
    // The shown tab is stored right away, so the image follows the boxes without waiting for a tab
    // switch.
    storeShownTab();
}

void AccessModuleEditor::clearLoops() {
    if (!isShown()) return;
    grid_->untickAll();
    storeShownTab();
}

}  // namespace r4
