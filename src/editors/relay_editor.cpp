#include "editors/relay_editor.h"

#include "image/duration.h"
#include "image/modules.h"
#include "image/relay_modes.h"

namespace r4 {

RelayEditor::RelayEditor(Workspace& workspace, QWidget* parent)
    : TabbedRecordEditor(workspace, parent) {
    setObjectName("gbMR");
    setTitle("Режим работы для реле");

    // The notebook is as wide as the longest mode caption needs; the loop boxes stand
    // beside it in two columns.
    auto* tabs = new QTabWidget(this);
    tabs->setObjectName("tnRele");
    tabs->setGeometry(6, 20, 594, 424);
    for (int i = 0; i < 4; ++i) tabs->addTab(new QWidget, QString::number(i + 1));

    auto* page = new QWidget(tabs->widget(0));
    page->setObjectName("PanelRele");
    page->setGeometry(0, 0, 590, 396);

    QStringList modes;
    for (int mode = 0; mode < 16; ++mode) {
        const std::string_view caption = relayModeCaption(mode);
        modes << QString::fromUtf8(caption.data(), static_cast<qsizetype>(caption.size()));
    }
    rgReleMode_ = new RadioGroup("rgReleMode", "Режим работы", modes, 1, page);
    rgReleMode_->setGeometry(2, 2, 584, 300);

    QStringList times;
    for (std::uint8_t code : kOfferedDurations) times << QString::number(code);
    rgReleTime_ = new RadioGroup("rgReleTime", "Время работы, сек.", times, 10, page);
    rgReleTime_->setGeometry(2, 306, 584, 42);

    auto* tamper = new QGroupBox(page);
    tamper->setObjectName("gbTamper");
    tamper->setGeometry(2, 352, 584, 40);
    cbInternal_ = new QCheckBox("Контроль тампера МЦ-4", tamper);
    cbInternal_->setObjectName("cbInternal");
    cbInternal_->setGeometry(12, 10, 240, 20);
    cbExternal_ = new QCheckBox("Контроль тампера БИ-4", tamper);
    cbExternal_->setObjectName("cbExternal");
    cbExternal_->setGeometry(292, 10, 240, 20);

    auto* driving = new QGroupBox("Управляется шлейфами", this);
    driving->setObjectName("gbReleLoops");
    driving->setGeometry(604, 16, 176, 430);
    loops_ = new LoopBoxGrid("cR", driving);
    loops_->arrange(2, 34, 17);
    loops_->move(6, 18);
    const int buttonsAt = 18 + loops_->height() + 6;
    auto* select = new QPushButton("Выделить", driving);
    select->setObjectName("Button4");
    select->setGeometry(6, buttonsAt, 80, 26);
    auto* clear = new QPushButton("Очистить", driving);
    clear->setObjectName("Button5");
    clear->setGeometry(90, buttonsAt, 80, 26);

    rgReleMode_->setItemIndex(0);
    rgReleTime_->setItemIndex(0);

    connect(select, &QPushButton::clicked, this, [this] { selectAllLoops(); });
    connect(clear, &QPushButton::clicked, this, [this] { clearLoops(); });
    setNotebook(tabs, page);
    hide();
}

void RelayEditor::open(const QString& module) {
    const std::optional<Module> relays = parseModuleName(module.toStdString());
    if (!relays || relays->type != ModuleType::Relay) return;
    const int first = firstRelayOf(relays->number);
    for (int i = 0; i < 4; ++i) notebook()->setTabText(i, QString::number(first + i));
    show();
    resetLoopBoxes();
    showFirstTab();
}

void RelayEditor::resetLoopBoxes() {
    loops_->untickAll();
    loops_->setAllEnabled(false);
    loops_->SBoxUpdate(ws_.installedModules());
}

void RelayEditor::loadTab(int tab) {
    const std::optional<int> relay = tabNumber(tab);
    if (!relay) return;
    const RelaySettings s = decodeRelayRecord(ws_.image(), *relay - 1);
    rgReleMode_->setItemIndex(s.mode);
    cbInternal_->setChecked(s.panelTamper);
    cbExternal_->setChecked(s.blockTamper);
    rgReleTime_->setItemIndex(s.timeItem);
    for (int loop = 1; loop <= 64; ++loop) loops_->box(loop)->setChecked(s.loops.has(loop));
    movePageTo(tab);
}

void RelayEditor::storeTab(int tab) {
    if (const std::optional<int> relay = tabNumber(tab)) MREEPROMUpdateS(*relay - 1);
}

void RelayEditor::MREEPROMUpdateS(int index) {
    RelaySettings s;
    s.mode = rgReleMode_->itemIndex();
    s.panelTamper = cbInternal_->isChecked();
    s.blockTamper = cbExternal_->isChecked();
    s.loops = loops_->ticked(/*enabledOnly=*/true);
    s.timeItem = rgReleTime_->itemIndex();
    encodeRelayRecord(ws_.image(), index, s);
}

void RelayEditor::selectAllLoops() {
    if (!isShown()) return;
    loops_->tickEnabled();
    loops_->SBoxUpdate(ws_.installedModules());
}

void RelayEditor::clearLoops() {
    if (isShown()) resetLoopBoxes();
}

void RelayEditor::slotsChanged() {
    loops_->SBoxUpdate(ws_.installedModules());
    if (isShown()) loadTab(notebook()->currentIndex());
}

}  // namespace r4
