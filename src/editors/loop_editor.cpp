#include "editors/loop_editor.h"

namespace r4 {

namespace {

constexpr int kRadioCount = 4;  // LoopControl values below this are radio groups

const QString kLoopModule = QStringLiteral("МШС");

}  // namespace

LoopEditor::LoopEditor(Workspace& workspace, QWidget* parent)
    : TabbedRecordEditor(workspace, parent) {
    setObjectName("gbMShl");
    setTitle("Параметры шлейфа");

    auto* tabs = new QTabWidget(this);
    tabs->setObjectName("tnShl");
    tabs->setGeometry(8, 20, 768, 236);
    for (int i = 0; i < 8; ++i) tabs->addTab(new QWidget, QString::number(i + 1));

    p1_ = new QWidget(tabs->widget(0));
    p1_->setObjectName("p1");
    p1_->setGeometry(0, 0, 762, 206);

    rgTS1_ =
        new RadioGroup("rgTS1", "Тип шлейфа",
                       {"пожарный", "охранный", "тревожный", "контрольный", "отключен"}, 1, p1_);
    rgTS1_->setGeometry(6, 4, 128, 112);
    const auto delay = new RadioGroup("rgDS1", "Задержка на вход/выход",
                                      {" нет", "30 с", "60 с ", "90 с"}, 1, p1_);
    delay->setGeometry(140, 4, 168, 112);
    const auto reaction = new RadioGroup("rgVR1", "Время реакции",
                                         {"  60  мс", "250  мс", "500  мс", "     1 с"}, 1, p1_);
    reaction->setGeometry(314, 4, 128, 112);
    const auto confirmation =
        new RadioGroup("rgPS1", "Подтверждение снятия", {"нет", "1 мин", "2 мин", "3 мин"}, 1, p1_);
    confirmation->setGeometry(448, 4, 152, 112);
    const auto detectors = new RadioGroup("rgVS1", "Выделение сработки",
                                          {"нет", "1 извещатель", "2 извещателя"}, 1, p1_);
    detectors->setGeometry(606, 4, 150, 112);
    radios_ = {delay, reaction, confirmation, detectors};

    auto* options = new QGroupBox(p1_);
    options->setObjectName("gbO1");
    options->setGeometry(6, 122, 750, 78);
    struct Option {
        const char* name;
        const char* caption;
        LoopControl control;
    };
    // In the panel's order; three to a row, the last column wide enough for the longest.
    constexpr int kColumns[3] = {12, 222, 432};
    const Option list[] = {
        {"cbLS1", "Лимит сработок", LoopControl::TripLimit},
        {"cbK1", "Круглосуточный", LoopControl::AllDay},
        {"cbV1", "Верификация", LoopControl::Verification},
        {"cbP1", "Шлейф работает в паре", LoopControl::Pair},
        {"cbT1", "Контроль тампера", LoopControl::Tamper},
        {"cbPZ1", "Подтверждение звуком взятия\\снятия", LoopControl::SoundConfirm},
        {"cbSZU", "Контроль СЗУ", LoopControl::Szu},
    };
    for (int i = 0; i < 7; ++i) {
        auto* box = new QCheckBox(QString::fromUtf8(list[i].caption), options);
        box->setObjectName(list[i].name);
        box->setGeometry(kColumns[i % 3], 8 + 22 * (i / 3), 740 - kColumns[i % 3], 20);
        checks_[static_cast<std::size_t>(list[i].control) - kRadioCount] = box;
    }

    auto* copyGroup = new QGroupBox("Дублировать для шлейфов", this);
    copyGroup->setObjectName("GroupBox1");
    copyGroup->setGeometry(4, 262, 776, 160);
    copy_ = new LoopBoxGrid("s", copyGroup);
    copy_->move(6, 20);
    copy_->setAllEnabled(false);
    auto* ok = new QPushButton("OK", copyGroup);
    ok->setObjectName("Button1");
    ok->setGeometry(6, 128, 80, 26);

    showSettings(decodeLoopRecord({0, 0, 0x20}));

    connect(rgTS1_, &RadioGroup::itemChosen, this, [this] { rgTSClick(); });
    connect(ok, &QPushButton::clicked, this, [this] { copyToTickedLoops(); });
    setNotebook(tabs, p1_);
    hide();
}

void LoopEditor::open(const QString& module) {
    show();
    const int at = module.indexOf(kLoopModule);
    if (at < 0) return;
    const int digit = at + kLoopModule.size();
    const int m = digit < module.size() ? module.at(digit).digitValue() : -1;
    if (m < 1 || m > 8) return;
    for (int i = 0; i < 8; ++i) notebook()->setTabText(i, QString::number(8 * m - 7 + i));
    showFirstTab();
}

void LoopEditor::showLoop(int n) {
    const int tab = (n - 1) % 8;
    if (isShown() && tabNumber(tab) == n) notebook()->setCurrentIndex(tab);
}

void LoopEditor::loadTab(int tab) {
    copy_->untickAll();
    copy_->SBoxUpdate(ws_.installedModules());
    const std::optional<int> loop = tabNumber(tab);
    if (!loop) return;
    // Only user choices reach rgTSClick, so filling the controls writes nothing.
    showSettings(shownLoop(ws_.image(), *loop - 1));
    movePageTo(tab);
    copy_->box(*loop)->setEnabled(false);
    copy_->box(*loop)->setChecked(true);
}

LoopSettings LoopEditor::panelSettings() const {
    LoopSettings s;
    s.type = static_cast<LoopType>(rgTS1_->itemIndex());
    for (int c = 0; c < kRadioCount; ++c)
        s.set(static_cast<LoopControl>(c), radios_[static_cast<std::size_t>(c)]->itemIndex());
    for (std::size_t i = 0; i < checks_.size(); ++i)
        s.set(static_cast<LoopControl>(kRadioCount + static_cast<int>(i)),
              checks_[i]->isChecked() ? 1 : 0);
    return s;
}

void LoopEditor::showSettings(const LoopSettings& s) {
    const LoopTypeRules& rules = loopTypeRules(s.type);
    rgTS1_->setItemIndex(static_cast<int>(s.type));
    for (int c = 0; c < kRadioCount; ++c) {
        RadioGroup* group = radios_[static_cast<std::size_t>(c)];
        group->setItemIndex(s.value(static_cast<LoopControl>(c)));
        group->setEnabled(rules[static_cast<LoopControl>(c)].enabled);
    }
    for (std::size_t i = 0; i < checks_.size(); ++i) {
        const auto c = static_cast<LoopControl>(kRadioCount + static_cast<int>(i));
        checks_[i]->setChecked(s.value(c) != 0);
        checks_[i]->setEnabled(rules[c].enabled);
    }
    radios_[0]->setTitle(QString::fromUtf8(rules.delayCaption.data(),
                                           static_cast<qsizetype>(rules.delayCaption.size())));
}

void LoopEditor::storeTab(int tab) {
    if (const std::optional<int> loop = tabNumber(tab)) MSEEPROMUpdateS(*loop - 1);
}

void LoopEditor::MSEEPROMUpdateS(int index) {
    writeLoopRecord(ws_.image(), index, encodeLoopRecord(panelSettings()));
}

void LoopEditor::rgTSClick() {
    LoopSettings s = panelSettings();
    applyChoiceRules(s);
    showSettings(s);
}

void LoopEditor::copyToTickedLoops() {
    for (int loop = 1; loop <= 64; ++loop)
        if (copy_->box(loop)->isChecked()) MSEEPROMUpdateS(loop - 1);
}

void LoopEditor::slotsChanged() {
    copy_->SBoxUpdate(ws_.installedModules());
    if (isShown()) loadTab(notebook()->currentIndex());
}

}  // namespace r4
