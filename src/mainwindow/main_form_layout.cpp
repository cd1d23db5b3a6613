// The main window's widgets: slot strip, editor area with its panels, panel-wide options,
// progress bar and the slot popup.
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <QStatusBar>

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
#include "mainwindow/main_form.h"

namespace r4 {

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

    gbParameter_ = new QGroupBox(kAreaCaption, client);
    gbParameter_->setObjectName("gbParameter");
    gbParameter_->setGeometry(0, 40, 792, 497);
    QGroupBox* area = gbParameter_;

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

    // The editor panels, all in the editor area, hidden until opened.
    const QRect full(4, 16, 784, 450);
    gbExt_ = new ExternalModulesEditor(*this, area);
    gbExt_->setGeometry(8, 16, 320, 130);
    gbZona_ = new ZoneEditor(*this, area);
    gbZona_->setGeometry(full);
    gbRazdel_ = new PartitionEditor(*this, area);
    gbRazdel_->setGeometry(full);
    gbSS_ = new LinkedZoneEditor(*this, area);
    gbSS_->setGeometry(full);
    gbLine_ = new LineEditor(*this, area);
    gbLine_->setGeometry(8, 16, 260, 224);
    gbZO_ = new SounderEditor(*this, area);
    gbZO_->setGeometry(full);
    gbUD_ = new AccessModuleEditor(*this, area);
    gbUD_->move(4, 16);
    gbMShl_ = new LoopEditor(*this, area);
    gbMShl_->setGeometry(full);
    gbMR_ = new RelayEditor(*this, area);
    gbMR_->setGeometry(full);
    gbKey_ = new KeyList(*this, area);
    gbKey_->setGeometry(full);
    gbSKey_ = new KeyEditor(*this, area);
    gbSKey_->setGeometry(full);
    // The clearing commits in this order within a step.
    for (EditorPanel* e :
         std::initializer_list<EditorPanel*>{gbExt_, gbZona_, gbRazdel_, gbSS_, gbLine_, gbZO_,
                                             gbUD_, gbMShl_, gbMR_, gbKey_, gbSKey_})
        addEditor(e);

    connect(gbZona_, &ZoneEditor::reopenRequested, this,
            [this] { guarded([this] { openEditor(gbZona_); }); });
    connect(gbRazdel_, &PartitionEditor::reopenRequested, this,
            [this] { guarded([this] { openEditor(gbRazdel_); }); });
    connect(gbKey_, &KeyList::keyChosen, this,
            [this](const KeyId& id) { guarded([&] { ViewKeyParameter(id); }); });
    connect(gbSKey_, &KeyEditor::addRequested, this,
            [this] { guarded([this] { keyAddClick(); }); });
    connect(gbSKey_, &KeyEditor::listRequested, this,
            [this] { guarded([this] { openEditor(gbKey_); }); });
    keyForm_ = new TKeyForm(this);
    connect(keyForm_, &TKeyForm::codeEntered, this,
            [this](const KeyId& id) { guarded([&] { ViewKeyParameter(id); }); });

    progress_ = new QProgressBar(client);
    progress_->setObjectName("ProgressBar");
    progress_->setGeometry(0, 538, 792, 18);
    progress_->setTextVisible(false);
    progress_->setRange(0, 100);
    progress_->setValue(0);

    // Shown beside the progress bar while an exchange runs; enabled while it may be stopped.
    btnCancel_ = new QPushButton("Отмена", client);
    btnCancel_->setObjectName("btnCancel");
    btnCancel_->setGeometry(792 - 80, 537, 80, 19);
    btnCancel_->hide();
    connect(btnCancel_, &QPushButton::clicked, this, [this] { exchanges_->cancel(); });
    escCancel_ = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escCancel_->setEnabled(false);
    connect(escCancel_, &QShortcut::activated, this, [this] { exchanges_->cancel(); });

    // The menus' hints, a missing adapter, the files written.
    statusBar()->setObjectName("StatusBar");
    statusBar()->setSizeGripEnabled(false);
    statusText_ = new QLabel(statusBar());
    statusText_->setObjectName("StatusText");
    statusBar()->addWidget(statusText_, 1);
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
            if (m.type == g.type) {
                const QString name = QString::fromStdString(m.name());
                sub->addAction(name)->setObjectName("pm" + name);
            }
    }
    pmSlots_->addAction("Удалить")->setObjectName("pmDelete");
    connect(pmSlots_, &QMenu::triggered, this,
            [this](QAction* entry) { guarded([&] { miClick(entry); }); });
}

}  // namespace r4
