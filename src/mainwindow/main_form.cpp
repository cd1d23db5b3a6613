#include "mainwindow/main_form.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <exception>

#include "editors/access_module_editor.h"
#include "editors/external_modules_editor.h"
#include "editors/key_editor.h"
#include "editors/key_form.h"
#include "editors/key_list.h"
#include "editors/line_editor.h"
#include "editors/linked_zone_editor.h"
#include "editors/loop_editor.h"
#include "editors/partition_editor.h"
#include "editors/relay_editor.h"
#include "editors/sounder_editor.h"
#include "editors/zone_editor.h"
#include "image/regions.h"
#include "image/settings_file.h"
#include "mainwindow/access_code_editor.h"
#include "textout/archive.h"
#include "textout/report.h"
#include "textout/text_file.h"

namespace r4 {

namespace {

const QString kSettingsFilter = QStringLiteral("Файл настройки Ордан-4(*.k4)");
const QString kNoFile = QStringLiteral("Файл не выбран");
const QString kAreaCaption = QStringLiteral("Параметры");

QString q(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

TR4irevMainForm::TR4irevMainForm(std::unique_ptr<Dialogs> dialogs, QWidget* parent)
    : QMainWindow(parent), dialogs_(std::move(dialogs)) {
    if (!dialogs_) dialogs_ = std::make_unique<QtDialogs>(this);
    setObjectName("R4irevMainForm");
    setWindowTitle(kNoFile);
    buildLayout();
    buildMenus();
    buildSlotPopup();

    configureForPanel(ComPort_);
    // Line events are handed to this thread; the port waits until they have run.
    ComPort_.setDispatcher([this](std::function<void()> event) {
        QMetaObject::invokeMethod(this, std::move(event), Qt::QueuedConnection);
    });
    portLink_ = std::make_unique<ComPortLink>(ComPort_);
    linkEnv_ = std::make_unique<GuiLinkEnvironment>(progress_, *dialogs_, [this] {
        relabelSlots();
        ClearDesktop();
    });
    link_ = std::make_unique<PanelLink>(*portLink_, *linkEnv_);
    guarded([this] { comChoice_.restore(); });
    showComChoice();

    // Fixed size: the client area plus the menu bar, not resizable.
    setFixedSize(792, 556 + menuBar()->sizeHint().height());
}

TR4irevMainForm::~TR4irevMainForm() = default;

void TR4irevMainForm::buildLayout() {
    auto* client = new QWidget(this);
    client->setFixedSize(792, 556);
    setCentralWidget(client);

    auto* strip = new QGroupBox("Слоты", client);
    slotStrip_ = strip;
    strip->setObjectName("GroupBox10");
    strip->setGeometry(0, 0, 792, 37);
    for (int n = 1; n <= 20; ++n) {
        auto* button = new QPushButton(QString::number(n), strip);
        button->setObjectName(QStringLiteral("btnSlot%1").arg(n));
        button->setProperty("tag", n);
        button->setGeometry(4 + 39 * (n - 1), 12, 39, 20);
        button->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(button, &QPushButton::clicked, this,
                [this, button] { guarded([&] { mClick(button->text()); }); });
        connect(button, &QPushButton::customContextMenuRequested, this,
                [this, button, n](const QPoint& pos) {
                    guarded([&] { btnSlotContextPopup(n, button->mapToGlobal(pos)); });
                });
        slotButtons_[n - 1] = button;
    }

    auto* area = new QGroupBox(kAreaCaption, client);
    area->setObjectName("gbParameter");
    area->setGeometry(0, 40, 792, 497);
    gbParameter_ = area;

    // The three panel-wide options, always visible along the bottom of the editor area.
    struct Option {
        QCheckBox** box;
        const char* name;
        const char* caption;
        int bit;
        int left;
        int width;
    };
    const Option options[] = {
        {&cbAvtovziatie_, "cbAvtovziatie", "Автовзятие шлейфов", 0, 8, 180},
        {&cbDisableRero_, "cbDisableRero", "Запрет программирования по шине", 1, 196, 260},
        {&cbDisableAC_, "cbDisableAC", "Работа только от внешнего источника 12В.", 2, 464, 320},
    };
    for (const Option& o : options) {
        auto* box = new QCheckBox(QString::fromUtf8(o.caption), area);
        box->setObjectName(o.name);
        box->setGeometry(o.left, 472, o.width, 20);
        const int bit = o.bit;
        connect(box, &QCheckBox::clicked, this,
                [this, bit](bool ticked) { image_.setBit(region::kOptions, bit, ticked); });
        *o.box = box;
    }

    gbExt_ = new ExternalModulesEditor(*this, area);
    gbExt_->setGeometry(8, 16, 320, 130);
    addEditor(gbExt_);

    gbZona_ = new ZoneEditor(*this, area);
    gbZona_->setGeometry(4, 16, 784, 450);
    connect(gbZona_, &ZoneEditor::reopenRequested, this,
            [this] { guarded([this] { mGRZonaClick(); }); });
    addEditor(gbZona_);
    gbRazdel_ = new PartitionEditor(*this, area);
    gbRazdel_->setGeometry(4, 16, 784, 450);
    connect(gbRazdel_, &PartitionEditor::reopenRequested, this,
            [this] { guarded([this] { mGRRazdelClick(); }); });
    addEditor(gbRazdel_);
    gbSS_ = new LinkedZoneEditor(*this, area);
    gbSS_->setGeometry(4, 16, 784, 450);
    addEditor(gbSS_);

    gbLine_ = new LineEditor(*this, area);
    gbLine_->setGeometry(8, 16, 260, 224);
    addEditor(gbLine_);
    gbZO_ = new SounderEditor(*this, area);
    gbZO_->setGeometry(4, 16, 784, 450);
    addEditor(gbZO_);
    gbUD_ = new AccessModuleEditor(*this, area);
    gbUD_->move(4, 16);
    addEditor(gbUD_);

    gbMShl_ = new LoopEditor(*this, area);
    gbMShl_->setGeometry(4, 16, 784, 450);
    addEditor(gbMShl_);
    gbMR_ = new RelayEditor(*this, area);
    gbMR_->setGeometry(4, 16, 784, 450);
    addEditor(gbMR_);

    gbKey_ = new KeyList(*this, area);
    gbKey_->setGeometry(4, 16, 784, 450);
    connect(gbKey_, &KeyList::keyChosen, this,
            [this](const KeyId& id) { guarded([&] { ViewKeyParameter(id); }); });
    addEditor(gbKey_);
    gbSKey_ = new KeyEditor(*this, area);
    gbSKey_->setGeometry(4, 16, 784, 450);
    connect(gbSKey_, &KeyEditor::addRequested, this,
            [this] { guarded([this] { keyAddClick(); }); });
    connect(gbSKey_, &KeyEditor::listRequested, this, [this] { guarded([this] { N22Click(); }); });
    addEditor(gbSKey_);
    keyForm_ = new TKeyForm(this);
    connect(keyForm_, &TKeyForm::codeEntered, this,
            [this](const KeyId& id) { guarded([&] { ViewKeyParameter(id); }); });

    progress_ = new QProgressBar(client);
    progress_->setObjectName("ProgressBar");
    progress_->setGeometry(0, 538, 792, 18);
    progress_->setTextVisible(false);
    progress_->setRange(0, 100);
    progress_->setValue(0);
}

QAction* TR4irevMainForm::addEntry(QMenu* menu, const QString& caption, const char* name,
                                   std::function<void()> handler) {
    QAction* action = menu ? menu->addAction(caption) : menuBar()->addAction(caption);
    action->setObjectName(name);
    connect(action, &QAction::triggered, this,
            [this, handler = std::move(handler)] { guarded(handler); });
    return action;
}

void TR4irevMainForm::buildMenus() {
    QMenuBar* bar = menuBar();
    // Narrow items, so the whole menu tree fits the fixed window width.
    bar->setStyleSheet(
        "QMenuBar::item { padding: 2px 4px; margin: 0px; } QMenuBar { spacing: 0px; }");

    QAction* code =
        addEntry(nullptr, "Код доступа", "mmKodDostupa", [this] { mmKodDostupaClick(); });
    code->setStatusTip("Код доступа к программированию прибора");

    QMenu* com = bar->addMenu("COM-порт");
    com->setObjectName("ComSelect");
    com->menuAction()->setStatusTip("Выбор COM-порта, к которому подключен МВ-4.");
    connect(com, &QMenu::aboutToShow, this, [this] { guarded([this] { ComSelectClick(); }); });
    comMenu_ = com;
    for (int n = 1; n <= 9; ++n) {
        QAction* entry =
            addEntry(com, QStringLiteral("COM%1").arg(n),
                     qPrintable(QStringLiteral("COM_%1").arg(n)), [this, n] { COM_Click(n); });
        entry->setCheckable(true);
        entry->setChecked(n == 1);
    }

    QMenu* file = bar->addMenu("Файл настроек");
    file->setObjectName("mnEEPROM");
    connect(file, &QMenu::aboutToShow, this, [this] { guarded([this] { mnEEPROMClick(); }); });
    addEntry(file, "Прочитать с  диска", "mnLoad", [this] { mnLoadClick(); });
    addEntry(file, "Записать на диск", "mnSave", [this] { mnSaveClick(); });
    addEntry(file, "Прочитать из прибора", "ReadFromK4", [this] { ReadFromK4Click(); });
    addEntry(file, "Записать в прибор", "WriteToK4", [this] { WriteToK4Click(); });
    addEntry(file, "Прочитать с микросхемы", "mnRead", [this] { mnReadClick(); });
    addEntry(file, "Записать в микросхему", "mnWrite", [this] { mnWriteClick(); });

    // Module menus: each entry opens its module's editor; opening the menu enables the
    // entries of installed modules.
    auto moduleMenu = [&](const QString& title, const char* name, ModuleType type,
                          const QString& entryName, void (TR4irevMainForm::*onOpen)()) {
        QMenu* menu = bar->addMenu(title);
        menu->setObjectName(name);
        connect(menu, &QMenu::aboutToShow, this,
                [this, onOpen] { guarded([&] { (this->*onOpen)(); }); });
        for (const Module& m : allModules())
            if (m.type == type) {
                const QString caption = q(m.name());
                QAction* entry = menu->addAction(caption);
                entry->setObjectName(entryName + QString::number(m.number));
                connect(entry, &QAction::triggered, this,
                        [this, caption] { guarded([&] { mClick(caption); }); });
            }
        return menu;
    };
    mShls_ = moduleMenu("МШС", "mShls", ModuleType::Loop, "mmiShl", &TR4irevMainForm::mShlsClick);
    mRele_ = moduleMenu("МР", "mRele", ModuleType::Relay, "mmiRele", &TR4irevMainForm::mReleClick);
    mUD_ = moduleMenu("МД(В)", "mUD", ModuleType::Access, "mmiUD", &TR4irevMainForm::mUDClick);
    for (int n = 1; n <= 4; ++n) {
        const QString caption = QStringLiteral("МДВ%1").arg(n);
        QAction* entry = mUD_->addAction(caption);
        entry->setObjectName(QStringLiteral("mmiUDV%1").arg(n));
        connect(entry, &QAction::triggered, this,
                [this, caption] { guarded([&] { mClick(caption); }); });
    }
    MLine_ = moduleMenu("МС", "MLine", ModuleType::Line, "mmiLine", &TR4irevMainForm::MLineClick);

    addEntry(nullptr, "ЗО", "mZO", [this] { mZOClick(); });
    addEntry(nullptr, "Внешнние модули", "mExt", [this] { mExtClick(); });

    QMenu* groups = bar->addMenu("Группы ШС");
    groups->setObjectName("mGR");
    addEntry(groups, "Зоны", "mGRZona", [this] { mGRZonaClick(); });
    addEntry(groups, "Разделы", "mGRRazdel", [this] { mGRRazdelClick(); });
    addEntry(groups, "Связанные зоны", "mGRSZona", [this] { mGRSZonaClick(); });

    QMenu* keys = bar->addMenu("Ключи");
    keys->setObjectName("mKeys");
    addEntry(keys, "Добавить", "keyAdd", [this] { keyAddClick(); });
    addEntry(keys, "Редактировать", "N22", [this] { N22Click(); });
    addEntry(keys, "Переписать из пульта ввода", "N16", [this] { N16Click(); });
    addEntry(keys, "Ввести код", "N1", [this] { N1Click(); });

    addEntry(nullptr, "Архив", "mArj", [this] { mArjClick(); });
    addEntry(nullptr, "Отчет", "mR", [this] { mRClick(); });
    addEntry(nullptr, "Выход", "mnExit", [this] { mnExitClick(); });
}

void TR4irevMainForm::buildSlotPopup() {
    pmSlots_ = new QMenu(this);
    pmSlots_->setObjectName("pmSlots");
    struct Group {
        const char* caption;
        ModuleType type;
    };
    const Group groups[] = {
        {"Модуль шлейфов сигнализации (МШС)", ModuleType::Loop},
        {"Модуль реле (МР) ", ModuleType::Relay},
        {"Модуль доступа (МД)", ModuleType::Access},
        {"Модуль связи (МС)", ModuleType::Line},
    };
    for (const Group& g : groups) {
        QMenu* sub = pmSlots_->addMenu(QString::fromUtf8(g.caption));
        for (const Module& m : allModules())
            if (m.type == g.type) sub->addAction(q(m.name()))->setObjectName("pm" + q(m.name()));
    }
    pmSlots_->addAction("Удалить")->setObjectName("pmDelete");
    connect(pmSlots_, &QMenu::triggered, this,
            [this](QAction* entry) { guarded([&] { miClick(entry); }); });
}

void TR4irevMainForm::addEditor(EditorPanel* editor) { editors_.push_back(editor); }

void TR4irevMainForm::guarded(const std::function<void()>& action) {
    try {
        action();
    } catch (const std::exception& e) {
        dialogs_->message(QString::fromUtf8(e.what()));
    }
}

std::vector<std::string> TR4irevMainForm::slotCaptions() const {
    std::vector<std::string> captions;
    for (const QPushButton* b : slotButtons_) captions.push_back(b->text().toStdString());
    return captions;
}

InstalledModules TR4irevMainForm::installedModules() const {
    return InstalledModules(slotCaptions());
}

QString TR4irevMainForm::areaCaption() const {
    return static_cast<QGroupBox*>(gbParameter_)->title();
}

void TR4irevMainForm::ClearDesktop() {
    cbAvtovziatie_->setChecked(image_.bit(region::kOptions, 0));
    cbDisableRero_->setChecked(image_.bit(region::kOptions, 1));
    cbDisableAC_->setChecked(image_.bit(region::kOptions, 2));

    auto commitAt = [this](CommitStep step) {
        for (EditorPanel* e : editors_)
            if (e->commitStep() == step && e->isShown()) e->commit();
    };
    commitAt(CommitStep::Line);
    commitAt(CommitStep::Sounder);
    commitAt(CommitStep::KeyRole);
    if (accessCodeEditor_) {
        image_.setWordLE(region::kAccessCode, accessCodeEditor_->FGetData());
        delete accessCodeEditor_;
        accessCodeEditor_ = nullptr;
    }
    commitAt(CommitStep::Panels);

    for (EditorPanel* e : editors_)
        if (e->commitStep() != CommitStep::LinkedZone) e->hide();
    static_cast<QGroupBox*>(gbParameter_)->setTitle(kAreaCaption);

    commitAt(CommitStep::LinkedZone);
    for (EditorPanel* e : editors_) e->hide();

    ClearSheet();
}

void TR4irevMainForm::ClearSheet() { r4::ClearSheet(image_, installedModules()); }

void TR4irevMainForm::Parameter(const QString& name) {
    ClearDesktop();
    if (name.size() > 2) static_cast<QGroupBox*>(gbParameter_)->setTitle(name);
    for (QPushButton* b : slotButtons_)
        if (b->text() == name) b->setFocus();
    // Editors open by substring: "МШС" loops, "МР" relays, "МД" access modules, "МС" lines.
    if (name.contains(QStringLiteral("МШС"))) ViewMShl(name);
    if (name.contains(QStringLiteral("МР"))) ViewMRele(name);
    if (name.contains(QStringLiteral("МД"))) gbUD_->ViewMUD();
    if (name.contains(QStringLiteral("МС"))) gbLine_->ViewMLine(name);
}

void TR4irevMainForm::mClick(const QString& caption) { Parameter(caption); }

void TR4irevMainForm::ViewMShl(const QString& name) { gbMShl_->ViewMShl(name); }

void TR4irevMainForm::ViewMRele(const QString& name) { gbMR_->ViewMRele(name); }

void TR4irevMainForm::bntSlotsUpdate() {
    for (int n = 1; n <= 20; ++n)
        if (auto caption = slotTableCaption(image_, n)) slotButtons_[n - 1]->setText(q(*caption));
}

void TR4irevMainForm::relabelSlots() {
    for (int n = 1; n <= 20; ++n) slotButtons_[n - 1]->setText(QString::number(n));
    bntSlotsUpdate();
}

void TR4irevMainForm::loadSettings(const QString& path) {
    const LoadStatus status = loadSettingsFile(path.toStdString(), image_);
    if (status != LoadStatus::Loaded) {
        dialogs_->message(q(loadStatusMessage(status)));
        return;
    }
    setWindowTitle(path);
    relabelSlots();
    ClearDesktop();
}

void TR4irevMainForm::mnLoadClick() {
    const QString path = dialogs_->openFileName(kSettingsFilter);
    if (!path.isEmpty()) {
        loadSettings(path);
        return;
    }
    relabelSlots();
    ClearDesktop();
}

void TR4irevMainForm::mnSaveClick() {
    for (EditorPanel* e : editors_)
        if (e->isShown()) e->commitBeforeSave();
    const QString path = dialogs_->saveFileName(windowTitle(), kSettingsFilter, "k4");
    if (path.isEmpty()) return;
    const std::string error = saveSettingsFile(path.toStdString(), image_);
    if (!error.empty()) {
        dialogs_->message(QStringLiteral("Ошибка записи\n%1: %2").arg(path, q(error)));
        return;
    }
    setWindowTitle(path);
}

void TR4irevMainForm::mnEEPROMClick() { ClearDesktop(); }

void TR4irevMainForm::ComSelectClick() { ClearDesktop(); }

void TR4irevMainForm::COM_Click(int n) {
    // The menu shows the choice even when the file could not be written.
    struct Sync {
        TR4irevMainForm* form;
        ~Sync() { form->showComChoice(); }
    } sync{this};
    comChoice_.COM_Click(n);
}

void TR4irevMainForm::showComChoice() {
    ComPort_.setPort(comChoice_.port());
    const QList<QAction*> entries = comMenu_->actions();
    for (int n = 1; n <= entries.size(); ++n) entries[n - 1]->setChecked(comChoice_.checked() == n);
}

void TR4irevMainForm::exchange(const std::function<void()>& run) {
    struct Lock {
        QWidget* bar;
        QWidget* strip;
        Lock(QWidget* b, QWidget* s) : bar(b), strip(s) {
            bar->setEnabled(false);
            strip->setEnabled(false);
        }
        ~Lock() {
            bar->setEnabled(true);
            strip->setEnabled(true);
        }
    } lock(menuBar(), slotStrip_);
    run();
}

void TR4irevMainForm::ReadFromK4Click() {
    exchange([this] { link_->readFromPanel(image_); });
}

void TR4irevMainForm::WriteToK4Click() {
    exchange([this] { link_->writeToPanel(image_); });
}

void TR4irevMainForm::mnReadClick() {
    exchange([this] { link_->readFromChip(image_); });
}

void TR4irevMainForm::mnWriteClick() {
    exchange([this] { link_->writeToChip(image_); });
}

void TR4irevMainForm::mmKodDostupaClick() {
    ClearDesktop();
    accessCodeEditor_ = new Ttemp_gbKD(gbParameter_);
    accessCodeEditor_->FSetData(image_.wordLE(region::kAccessCode));
}

void TR4irevMainForm::mExtClick() {
    ClearDesktop();
    gbExt_->open();
}

void TR4irevMainForm::mZOClick() {
    ClearDesktop();
    gbZO_->open();
}

void TR4irevMainForm::mGRZonaClick() {
    ClearDesktop();
    gbZona_->open();
}

void TR4irevMainForm::mGRRazdelClick() {
    ClearDesktop();
    gbRazdel_->open();
}

void TR4irevMainForm::mGRSZonaClick() {
    ClearDesktop();
    gbSS_->open();
}

void TR4irevMainForm::enableModuleEntries(QMenu* menu) {
    const InstalledModules installed = installedModules();
    for (QAction* entry : menu->actions()) {
        const QString name = entry->text();
        if (name.startsWith(QStringLiteral("МДВ")))
            entry->setEnabled(gbExt_->mdvTicked(name.right(1).toInt()));
        else
            entry->setEnabled(installed.has(name.toStdString()));
    }
}

void TR4irevMainForm::mShlsClick() { enableModuleEntries(mShls_); }
void TR4irevMainForm::mReleClick() { enableModuleEntries(mRele_); }
void TR4irevMainForm::mUDClick() { enableModuleEntries(mUD_); }
void TR4irevMainForm::MLineClick() { enableModuleEntries(MLine_); }

void TR4irevMainForm::btnSlotContextPopup(int slot, const QPoint& globalPos) {
    rememberedSlot_ = slot;
    const InstalledModules installed = installedModules();
    for (QAction* group : pmSlots_->actions())
        if (QMenu* sub = group->menu())
            for (QAction* entry : sub->actions())
                entry->setEnabled(!installed.has(entry->text().toStdString()));
    pmSlots_->popup(globalPos);
}

void TR4irevMainForm::miClick(QAction* entry) {
    const int s = rememberedSlot_;
    if (s < 1 || s > 20) return;
    QPushButton* button = slotButtons_[s - 1];
    const bool remove = entry->objectName() == QLatin1String("pmDelete");
    if (!remove) {
        if (button->text() == areaCaption()) ClearDesktop();
        button->setText(entry->text());
    } else {
        button->setText(QString());
    }
    if (auto module = parseModuleName(button->text().toStdString()))
        setSlotRecord(image_, s,
                      {static_cast<std::uint8_t>(module->type),
                       static_cast<std::uint8_t>(module->number - 1)});
    if (button->text().isEmpty()) {
        setSlotRecord(image_, s, {0, 0});
        ClearDesktop();
        button->setText(QString::number(s));
    }
    for (EditorPanel* e : editors_) e->slotsChanged();
    QApplication::processEvents();
}

void TR4irevMainForm::keyAddClick() {
    exchange([this] {
        KeyReply reply;
        try {
            reply =
                link_->readKey({[this] { ClearDesktop(); }, [this] { gbSKey_->showWaiting(); }});
        } catch (...) {
            ClearDesktop();  // no editor left waiting for a key that cannot come
            throw;
        }
        if (reply.outcome == KeyReply::Key) ViewKeyParameter(reply.id);
    });
}

void TR4irevMainForm::N22Click() {
    ClearDesktop();
    gbKey_->open();
}

void TR4irevMainForm::N16Click() {
    exchange([this] {
        const KeypadReply reply = link_->copyKeypad([this] { dialogs_->message(kKeypadPrompt); });
        if (reply.outcome == KeypadReply::Complete) storeKeypadBlock(image_, reply.block);
    });
}

void TR4irevMainForm::N1Click() {
    ClearDesktop();
    keyForm_->reset();
    dialogs_->showModal(*keyForm_);
}

void TR4irevMainForm::ViewKeyParameter(const KeyId& id) {
    ClearDesktop();
    gbSKey_->ViewKeyParameter(id);
}

void TR4irevMainForm::writeText(const QString& fileName, const std::vector<std::string>& lines) {
    const std::string path = QDir::current().absoluteFilePath(fileName).toStdString();
    const std::string error = writeTextFile(path, lines);
    if (!error.empty()) {
        dialogs_->message(q(textFileErrorMessage(path, error)));
        return;
    }
    dialogs_->openTextViewer(q(path));
}

void TR4irevMainForm::mArjClick() { writeText("arj.txt", archiveLines(image_)); }

void TR4irevMainForm::mRClick() {
    ClearDesktop();
    ClearSheet();
    writeText("report.txt", reportLines(image_));
}

void TR4irevMainForm::mnExitClick() { close(); }

}  // namespace r4
