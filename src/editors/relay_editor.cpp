#include "editors/relay_editor.h"

#include <QSignalBlocker>

#include "image/duration.h"
#include "image/modules.h"
#include "image/relay_modes.h"

namespace r4 {

RelayEditor::RelayEditor(Workspace& workspace, QWidget* parent) : EditorPanel(workspace, parent) {
    setObjectName("gbMR");
    setTitle("Режим работы для реле");

    // The notebook is as wide as the longest mode caption needs; the loop boxes stand
    // beside it in two columns.
    tnRele_ = new QTabWidget(this);
    tnRele_->setObjectName("tnRele");
    tnRele_->setGeometry(6, 20, 594, 424);
    for (int i = 0; i < 4; ++i) tnRele_->addTab(new QWidget, QString::number(i + 1));

    PanelRele_ = new QWidget(tnRele_->widget(0));
    PanelRele_->setObjectName("PanelRele");
    PanelRele_->setGeometry(0, 0, 590, 396);

    QStringList modes;
    for (int mode = 0; mode < 16; ++mode) {
        const std::string_view caption = relayModeCaption(mode);
        modes << QString::fromUtf8(caption.data(), static_cast<qsizetype>(caption.size()));
    }
    rgReleMode_ = new RadioGroup("rgReleMode", "Режим работы", modes, 1, PanelRele_);
    rgReleMode_->setGeometry(2, 2, 584, 300);

    QStringList times;
    for (std::uint8_t code : kOfferedDurations) times << QString::number(code);
    rgReleTime_ = new RadioGroup("rgReleTime", "Время работы, сек.", times, 10, PanelRele_);
    rgReleTime_->setGeometry(2, 306, 584, 42);

    auto* tamper = new QGroupBox(PanelRele_);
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
    Button4_ = new QPushButton("Выделить", driving);
    Button4_->setObjectName("Button4");
    Button4_->setGeometry(6, buttonsAt, 80, 26);
    Button5_ = new QPushButton("Очистить", driving);
    Button5_->setObjectName("Button5");
    Button5_->setGeometry(90, buttonsAt, 80, 26);

    rgReleMode_->setItemIndex(0);
    rgReleTime_->setItemIndex(0);

    connect(Button4_, &QPushButton::clicked, this, [this] { Button4Click(); });
    connect(Button5_, &QPushButton::clicked, this, [this] { Button5Click(); });
    connect(tnRele_, &QTabWidget::currentChanged, this, [this](int tab) { tnReleChange(tab); });
    hide();
}

void RelayEditor::ViewMRele(const QString& name) {
    const std::optional<Module> module = parseModuleName(name.toStdString());
    if (!module || module->type != ModuleType::Relay) return;
    const int first = firstRelayOf(module->number);
    for (int i = 0; i < 4; ++i) tnRele_->setTabText(i, QString::number(first + i));
    show();
    MRBoxUpdate();
    // Selecting tab 0 must not write the panel into the relay of the tab left.
    const QSignalBlocker suppress(tnRele_);
    tnRele_->setCurrentIndex(0);
    MReleUpdate(0);
}

void RelayEditor::resetLoopBoxes() {
    loops_->untickAll();
    for (int loop = 1; loop <= 64; ++loop) loops_->box(loop)->setEnabled(false);
    loops_->SBoxUpdate(ws_.installedModules());
}

void RelayEditor::MRBoxUpdate() {
    if (isShown()) resetLoopBoxes();
}

std::optional<int> RelayEditor::relayOfTab(int tab) const {
    bool ok = false;
    const int relay = tnRele_->tabText(tab).toInt(&ok);
    if (!ok || relay < 1 || relay > 64) return std::nullopt;
    return relay;
}

int RelayEditor::shownTab() const { return tnRele_->indexOf(PanelRele_->parentWidget()); }

void RelayEditor::MReleUpdate(int tab) {
    const std::optional<int> relay = relayOfTab(tab);
    if (!relay) return;
    const RelaySettings s = decodeRelayRecord(ws_.image(), *relay - 1);
    rgReleMode_->setItemIndex(s.mode);
    cbInternal_->setChecked(s.panelTamper);
    cbExternal_->setChecked(s.blockTamper);
    rgReleTime_->setItemIndex(s.timeItem);
    for (int loop = 1; loop <= 64; ++loop) loops_->box(loop)->setChecked(s.loops.has(loop));
    QWidget* page = tnRele_->widget(tab);
    if (PanelRele_->parentWidget() != page) {
        PanelRele_->setParent(page);
        PanelRele_->move(0, 0);
        PanelRele_->show();
    }
}

void RelayEditor::MREEPROMUpdate() {
    if (!isShown()) return;
    if (const std::optional<int> relay = relayOfTab(shownTab())) MREEPROMUpdateS(*relay - 1);
}

void RelayEditor::MREEPROMUpdateS(int index) {
    RelaySettings s;
    s.mode = rgReleMode_->itemIndex();
    s.panelTamper = cbInternal_->isChecked();
    s.blockTamper = cbExternal_->isChecked();
    LoopMask ticked;
    LoopMask enabled;
    for (int loop = 1; loop <= 64; ++loop) {
        ticked.set(loop, loops_->box(loop)->isChecked());
        enabled.set(loop, loops_->box(loop)->isEnabled());
    }
    s.loops = enabledAndTicked(ticked, enabled);
    s.timeItem = rgReleTime_->itemIndex();
    encodeRelayRecord(ws_.image(), index, s);
}

void RelayEditor::tnReleChange(int tab) {
    // The notebook has already switched; the panel still sits on the tab left.
    MREEPROMUpdate();
    MReleUpdate(tab);
}

void RelayEditor::Button4Click() {
    if (!isShown()) return;
    for (int loop = 1; loop <= 64; ++loop)
        if (loops_->box(loop)->isEnabled()) loops_->box(loop)->setChecked(true);
    loops_->SBoxUpdate(ws_.installedModules());
}

void RelayEditor::Button5Click() {
    if (isShown()) resetLoopBoxes();
}

void RelayEditor::slotsChanged() {
    loops_->SBoxUpdate(ws_.installedModules());
    if (isShown()) MReleUpdate(tnRele_->currentIndex());
}

}  // namespace r4
