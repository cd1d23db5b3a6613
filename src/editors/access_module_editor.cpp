#include "editors/access_module_editor.h"

#include <QTabBar>

#include "image/indicators.h"

namespace r4 {

AccessModuleEditor::AccessModuleEditor(Workspace& workspace, QWidget* parent)
    : EditorPanel(workspace, parent) {
    setObjectName("gbUD");
    setTitle("Индикатор");

    tnUD_ = new QTabWidget(this);
    tnUD_->setObjectName("tnUD");
    tnUD_->setDocumentMode(true);
    for (int t = 1; t <= 8; ++t) tnUD_->addTab(new QWidget, QString::number(t));

    // One group of loop boxes, carried onto whichever tab is shown.
    gbSUD_ = new QGroupBox("Управляется шлейфами", tnUD_->widget(0));
    gbSUD_->setObjectName("gbSUD");
    grid_ = new LoopBoxGrid("cUD", gbSUD_);
    grid_->move(6, 20);
    gbSUD_->setGeometry(0, 6, grid_->width() + 12, grid_->height() + 28);
    tnUD_->setGeometry(4, 20, gbSUD_->width(),
                       tnUD_->tabBar()->sizeHint().height() + gbSUD_->height() + 10);

    auto* select = new QPushButton("Выделить", this);
    select->setObjectName("Button9");
    select->setGeometry(tnUD_->x() + tnUD_->width() - 188, tnUD_->y() + tnUD_->height() + 6, 88,
                        25);
    connect(select, &QPushButton::clicked, this, [this] { Button9Click(); });
    auto* clear = new QPushButton("Очистить", this);
    clear->setObjectName("Button12");
    clear->setGeometry(select->x() + 96, select->y(), 88, 25);
    connect(clear, &QPushButton::clicked, this, [this] { Button12Click(); });

    resize(tnUD_->width() + 8, clear->y() + clear->height() + 10);
    connect(tnUD_, &QTabWidget::currentChanged, this, [this](int tab) { tnUDChange(tab); });
    hide();
}

std::optional<int> AccessModuleEditor::base() const {
    return accessModuleBase(ws_.areaCaption().toStdString());
}

void AccessModuleEditor::showTab(int tab) {
    if (gbSUD_->parentWidget() != tnUD_->widget(tab)) {
        const QPoint at = gbSUD_->pos();
        gbSUD_->setParent(tnUD_->widget(tab));
        gbSUD_->move(at);
        gbSUD_->show();
    }
    setTitle("Индикатор " + tnUD_->tabText(tab));
}

void AccessModuleEditor::ViewMUD() {
    tnUD_->setCurrentIndex(0);
    shownTab_ = 0;
    showTab(0);
    show();
    MUDUpdate(0);
    grid_->SBoxUpdate(ws_.installedModules());
}

void AccessModuleEditor::MUDUpdate(int tab) {
    if (!isShown()) return;
    const auto first = base();
    if (!first) return;
    if (const auto at = indicatorOffset(*first + tab)) grid_->showMask(ws_.image(), *at);
}

void AccessModuleEditor::MUEEPROMUpdate() {
    if (!isShown()) return;
    const auto first = base();
    if (!first) return;
    MUEEPROMUpdateS(*first + tnUD_->tabText(shownTab_).toInt() - 1);
}

void AccessModuleEditor::MUEEPROMUpdateS(int index) {
    if (const auto at = indicatorOffset(index)) grid_->storeMask(ws_.image(), *at);
}

void AccessModuleEditor::tnUDChange(int tab) {
    MUEEPROMUpdate();
    shownTab_ = tab;
    MUDUpdate(tab);
    showTab(tab);
}

void AccessModuleEditor::Button9Click() {
    if (!isShown()) return;
    for (int loop = 1; loop <= 64; ++loop)
        if (grid_->box(loop)->isEnabled()) grid_->box(loop)->setChecked(true);
    MUEEPROMUpdate();
}

void AccessModuleEditor::Button12Click() {
    if (!isShown()) return;
    grid_->untickAll();
    MUEEPROMUpdate();
}

}  // namespace r4
