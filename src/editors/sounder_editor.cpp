#include "editors/sounder_editor.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "image/duration.h"
#include "image/loop_mask.h"

namespace r4 {

namespace {

const char* const kTabCaptions[kSounderCount] = {
    "Реле СЗО",
    "ВЗО на МЦ-4",
    "ЗО на БИ-4 (шлейфы 1-32)",
    "ЗО на БИ-4 (шлейфы 33-64)",
};

// Item captions of the offered durations, in the order of the duration codes.
const char* const kDurationItems[10] = {
    "отключено", "1 сек.", "5 сек.", "10 сек.", "30 сек.",
    "1 мин.",    "2 мин.", "3 мин.", "4 мин.",  "без ограничения",
};

const char* const kFlagCaptions[5] = {
    "Дублировать работу реле СЗО при тревоге",
    "Дублировать работу реле СЗУ при пожаре",
    "Дублировать работу реле СЗУ при неисправности",
    "Сработка  тампера МЦ-4 воспринимается, как неисправность ",
    "Сработка  тампера БИ-4 воспринимается, как неисправность ",
};

// Control names of each tab: the duration groups (alarm, fire, fault) and the flag boxes by
// flag bit, null where the tab has no box.
struct TabControls {
    const char* durations[3];
    const char* flags[5];
};

const TabControls kTabs[kSounderCount] = {
    {{"RadioGroup6", "RadioGroup16", "RadioGroup17"},
     {nullptr, nullptr, nullptr, "CheckBox76", "CheckBox77"}},
    {{"RadioGroup18", "RadioGroup19", "RadioGroup20"},
     {"CheckBox78", "CheckBox79", "CheckBox80", "CheckBox81", "CheckBox82"}},
    {{"RadioGroup21", "RadioGroup22", "RadioGroup24"},
     {"CheckBox85", "CheckBox86", "CheckBox87", "CheckBox83", "CheckBox84"}},
    {{"RadioGroup25", "RadioGroup26", "RadioGroup27"},
     {"CheckBox90", "CheckBox91", "CheckBox92", "CheckBox88", "CheckBox89"}},
};

}  // namespace

SounderEditor::SounderEditor(Workspace& workspace, QWidget* parent)
    : EditorPanel(workspace, parent) {
    setObjectName("gbZO");
    setTitle("Звуковые оповещатели");

    tabs_ = new QTabWidget(this);
    tabs_->setObjectName("TabbedNotebook4");
    for (int tab = 0; tab < kSounderCount; ++tab)
        tabs_->addTab(buildTab(tab), QString::fromUtf8(kTabCaptions[tab]));
    connect(tabs_, &QTabWidget::currentChanged, this, [this](int tab) { tabChanged(tab); });

    auto* loops = new QGroupBox("Управляется шлейфами", this);
    grid_ = new LoopBoxGrid("cbZO", loops);
    grid_->setFixedSize(grid_->size());
    grid_->setAllEnabled(false);
    connect(grid_, &LoopBoxGrid::boxClicked, this, [this] { UpdateBeeperShlsEEPROM(); });
    auto* select = new QPushButton("Выделить", loops);
    select->setObjectName("Button6");
    connect(select, &QPushButton::clicked, this, [this] { selectAllLoops(); });
    auto* clear = new QPushButton("Очистить", loops);
    clear->setObjectName("Button8");
    connect(clear, &QPushButton::clicked, this, [this] { clearLoops(); });

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(select);
    buttons->addWidget(clear);
    auto* loopsLayout = new QVBoxLayout(loops);
    loopsLayout->setContentsMargins(3, 4, 3, 6);
    loopsLayout->addWidget(grid_, 0, Qt::AlignHCenter);
    loopsLayout->addLayout(buttons);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(tabs_, 1);
    layout->addWidget(loops);
    hide();
}

QWidget* SounderEditor::buildTab(int tab) {
    const int record = *sounderRecordOfTab(tab);
    const TabControls& names = kTabs[tab];
    auto* page = new QWidget;

    QStringList durationItems;
    for (const char* item : kDurationItems) durationItems << QString::fromUtf8(item);
    auto* groups = new QHBoxLayout;
    const struct {
        const char* name;
        const char* caption;
        SounderEvent event;
    } kinds[] = {
        {names.durations[0], "При тревоге", SounderEvent::Alarm},
        {names.durations[1], "При пожаре", SounderEvent::Fire},
        {names.durations[2], "При неисправности", SounderEvent::Fault},
    };
    for (const auto& kind : kinds) {
        // Two columns of five items, filled column by column.
        auto* box =
            new RadioGroup(kind.name, QString::fromUtf8(kind.caption), durationItems, 2, page);
        box->setItemIndex(0);
        durations_.push_back({box, record, kind.event});
        const DurationGroup group = durations_.back();
        connect(box, &RadioGroup::itemChosen, this,
                [this, group](int item) { durationChosen(group, item); });
        groups->addWidget(box);
    }

    auto* flagsLayout = new QGridLayout;
    flagsLayout->setVerticalSpacing(4);
    for (int bit = 0; bit < 5; ++bit) {
        if (!names.flags[bit]) continue;
        auto* box = new QCheckBox(QString::fromUtf8(kFlagCaptions[bit]), page);
        box->setObjectName(names.flags[bit]);
        // Relay repeats on the left, tamper options on the right.
        if (bit < 3)
            flagsLayout->addWidget(box, bit, 0);
        else
            flagsLayout->addWidget(box, bit - 3, 1);
        flags_.push_back({box, record, bit});
        if (record == kExternalSounderRecord) {
            // The relay's tamper options are written at the click.
            connect(box, &QCheckBox::clicked, this, [this, record, bit](bool ticked) {
                ws_.image().setBit(sounderFlagOffset(record), bit, ticked);
            });
        }
    }
    flagsLayout->setColumnStretch(0, 1);
    flagsLayout->setColumnStretch(1, 1);

    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addLayout(groups);
    layout->addLayout(flagsLayout);
    layout->addStretch();
    return page;
}

void SounderEditor::open(const QString& /*module*/) {
    show();
    filling_ = true;
    UpdateBeeperBox();
    UpdateBeeperShlsBox(0);
    grid_->SBoxUpdate(ws_.installedModules());
    tabs_->setCurrentIndex(0);
    filling_ = false;
}

void SounderEditor::UpdateBeeperBox() {
    if (!isShown()) return;
    const Image& image = ws_.image();
    for (const DurationGroup& g : durations_) {
        const int item = SetBeeperParameter(image.byte(sounderDurationOffset(g.record, g.event)));
        g.items->setItemIndex(item);
    }
    for (const FlagBox& f : flags_)
        f.box->setChecked(image.bit(sounderFlagOffset(f.record), f.bit));
}

void SounderEditor::UpdateBeeperEEPROM() {
    if (!isShown()) return;
    for (const FlagBox& f : flags_)
        ws_.image().setBit(sounderFlagOffset(f.record), f.bit, f.box->isChecked());
}

void SounderEditor::UpdateBeeperShlsBox(int tab) {
    if (const auto record = sounderRecordOfTab(tab))
        grid_->showMask(ws_.image(), sounderRecordOffset(*record));
    else
        grid_->untickAll();
}

void SounderEditor::UpdateBeeperShlsEEPROM() {
    if (filling_ || !isShown()) return;
    const auto record = sounderRecordOfTab(tabs_->currentIndex());
    if (!record) return;
    grid_->ticked(/*enabledOnly=*/false).write(ws_.image(), sounderRecordOffset(*record));
}

void SounderEditor::tabChanged(int tab) {
    if (!filling_) UpdateBeeperShlsBox(tab);
}

void SounderEditor::durationChosen(const DurationGroup& group, int item) {
    if (filling_) return;
    ws_.image().setByte(sounderDurationOffset(group.record, group.event), durationCode(item));
}

void SounderEditor::selectAllLoops() {
    if (!isShown()) return;
    grid_->tickEnabled();
    UpdateBeeperShlsEEPROM();
}

void SounderEditor::clearLoops() {
    if (!isShown()) return;
    grid_->untickAll();
    UpdateBeeperShlsEEPROM();
}

}  // namespace r4
