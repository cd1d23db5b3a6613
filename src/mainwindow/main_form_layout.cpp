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
#include <algorithm>
#include <type_traits>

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
#include "mainwindow/fitting_font.h"
#include "mainwindow/main_form.h"

namespace r4 {

// Lays out a fixed 792 by 556 client: the slot strip on pixels 0 to 37, the editor area from 40 to
// 537, then the progress bar and cancel button on the last rows. No editor panel is built here;
// editor() builds each one on its first use.
void TR4irevMainForm::buildLayout() {
    auto* client = new QWidget(this);
    client->setFixedSize(792, 556);
    setCentralWidget(client);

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
    // Each bit is the box's bit in region::kOptions. The left edges and widths keep the boxes
    // apart: 8+180 ends at 188, before 196; 196+260 ends at 456, before 464; 464+320 ends at 784,
    // inside the 792 width.
    const Option options[] = {
        {&cbAvtovziatie_, "cbAvtovziatie", "Автовзятие шлейфов", 0, 8, 180},
        {&cbDisableRero_, "cbDisableRero", "Запрет программирования по шине", 1, 196, 260},
        {&cbDisableAC_, "cbDisableAC", "Работа только от внешнего источника 12В.", 2, 464, 320},
    };
    for (const Option& o : options) {
        auto* box = new QCheckBox(QString::fromUtf8(o.caption), area);
        box->setObjectName(o.name);
        box->setGeometry(o.left, 472, o.width, 20);
        // The bit is copied into a local so the lambda keeps an int by value, not a reference into
        // the options array, which is gone once buildLayout returns.
        const int bit = o.bit;
        // Only clicked is used, which Qt emits for the user's action and not for setChecked.
        // Showing the image's bits in the boxes therefore does not write them back into the image.
        connect(box, &QCheckBox::clicked, this,
                [this, bit](bool ticked) { image_.setBit(region::kOptions, bit, ticked); });
        *o.box = box;
    }

    // The slot strip after the options: Tab goes from the open editor to the options, then
    // to the slots. Its face is sized so the widest caption fits a button.
    auto* strip = new QGroupBox("Слоты", client);
    slotStrip_ = strip;
    strip->setObjectName("GroupBox10");
    strip->setGeometry(0, 0, 792, 37);
    // The buttons below the strip's caption, within its frame (37 pixels high).
    const int buttonTop = std::max(12, belowCaption(*strip));
    const int buttonHeight = std::min(20, 37 - 1 - buttonTop);
    const QFont slotFont = fittingFont(font(), QStringLiteral("МШС8"), 39, buttonHeight);
    for (int n = 1; n <= 20; ++n) {
        auto* button = new QPushButton(QString::number(n), strip);
        button->setFont(slotFont);
        button->setObjectName(QStringLiteral("btnSlot%1").arg(n));
        button->setProperty("tag", n);
        // The buttons sit side by side, 39 pixels apart from x = 4. Button 20 starts at 4 + 39*19
        // = 745 and ends at 784, inside the strip.
        button->setGeometry(4 + 39 * (n - 1), buttonTop, 39, buttonHeight);
        button->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(button, &QPushButton::clicked, this,
                [this, button] { guarded([&] { mClick(button->text()); }); });
        connect(button, &QPushButton::customContextMenuRequested, this,
                [this, button, n](const QPoint& pos) {
                    // The request's position is in the button's own coordinates, so it is mapped
                    // to the screen before the popup opens there.
                    guarded([&] { btnSlotContextPopup(n, button->mapToGlobal(pos)); });
                });
        // Stored at n-1, so slotButton() takes slot numbers 1 to 20.
        slotButtons_[n - 1] = button;
    }
    // Runs only after all 20 buttons exist, since it describes each of them.
    describeSlots();

    // The editor panels go below the area's caption, above the options; each is built the
    // first time it opens.
    editorTop_ = std::max(16, area->contentsRect().top() + 2);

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
    // The button and the Esc shortcut both stop the exchange. exchanges_ is dereferenced only when
    // they fire, so it need not exist yet when the layout is built.
    connect(btnCancel_, &QPushButton::clicked, this, [this] { exchanges_->cancel(); });
    escCancel_ = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escCancel_->setEnabled(false);
    connect(escCancel_, &QShortcut::activated, this, [this] { exchanges_->cancel(); });

    // The menus' hints, a missing adapter, the files written.
    statusBar()->setObjectName("StatusBar");
    statusBar()->setSizeGripEnabled(false);
    statusText_ = new QLabel(statusBar());
    statusText_->setObjectName("StatusText");
    // Stretch 1 lets the lasting text take the bar's free width.
    statusBar()->addWidget(statusText_, 1);
}

// Returns the panel already in `built`; otherwise it builds, places and connects it. Each type's
// connections are therefore made once. With a top of 20, the full rectangle is 446 high and ends
// at 466, above the options at 472. AccessModuleEditor is only moved and keeps its own size.
template <class T>
T* TR4irevMainForm::editor(T*& built) {
    if (built) return built;
    auto* e = new T(*this, gbParameter_);
    built = e;
    const int top = editorTop_;
    const QRect full(4, top, 784, 466 - top);
    if constexpr (std::is_same_v<T, ExternalModulesEditor>)
        e->setGeometry(8, top, 320, 130);
    else if constexpr (std::is_same_v<T, LineEditor>)
        e->setGeometry(8, top, 260, 224);
    else if constexpr (std::is_same_v<T, AccessModuleEditor>)
        e->move(4, top);
    else
        e->setGeometry(full);

    if constexpr (std::is_same_v<T, ZoneEditor> || std::is_same_v<T, PartitionEditor>)
        connect(e, &T::reopenRequested, this, [this, e] { guarded([&] { openEditor(e); }); });
    if constexpr (std::is_same_v<T, KeyList>)
        connect(e, &KeyList::keyChosen, this,
                [this](const KeyId& id) { guarded([&] { ViewKeyParameter(id); }); });
    if constexpr (std::is_same_v<T, KeyEditor>) {
        connect(e, &KeyEditor::addRequested, this, [this] { guarded([this] { keyAddClick(); }); });
        // editor(gbKey_) here builds the key list if it was never opened.
        connect(e, &KeyEditor::listRequested, this,
                [this] { guarded([this] { openEditor(editor(gbKey_)); }); });
    }
    // Left hidden; openEditor is what shows a panel.
    e->hide();
    return e;
}

// The template is defined only in this file, so these instantiations are what other files link
// against. A type left out here cannot be used with editor() elsewhere.
template ExternalModulesEditor* TR4irevMainForm::editor(ExternalModulesEditor*&);
template ZoneEditor* TR4irevMainForm::editor(ZoneEditor*&);
template PartitionEditor* TR4irevMainForm::editor(PartitionEditor*&);
template LinkedZoneEditor* TR4irevMainForm::editor(LinkedZoneEditor*&);
template LineEditor* TR4irevMainForm::editor(LineEditor*&);
template SounderEditor* TR4irevMainForm::editor(SounderEditor*&);
template AccessModuleEditor* TR4irevMainForm::editor(AccessModuleEditor*&);
template LoopEditor* TR4irevMainForm::editor(LoopEditor*&);
template RelayEditor* TR4irevMainForm::editor(RelayEditor*&);
template KeyList* TR4irevMainForm::editor(KeyList*&);
template KeyEditor* TR4irevMainForm::editor(KeyEditor*&);

// Built once; later calls return the same dialog, so its codeEntered handler is connected only
// once.
TKeyForm* TR4irevMainForm::keyForm() {
    if (!keyForm_) {
        keyForm_ = new TKeyForm(this);
        connect(keyForm_, &TKeyForm::codeEntered, this,
                [this](const KeyId& id) { guarded([&] { ViewKeyParameter(id); }); });
    }
    return keyForm_;
}

// Panels not built yet are skipped, so the list holds between zero and eleven panels.
std::vector<EditorPanel*> TR4irevMainForm::editors() const {
    // The clearing commits in this order within a step.
    std::vector<EditorPanel*> built;
    for (EditorPanel* e :
         std::initializer_list<EditorPanel*>{gbExt_, gbZona_, gbRazdel_, gbSS_, gbLine_, gbZO_,
                                             gbUD_, gbMShl_, gbMR_, gbKey_, gbSKey_})
        if (e) built.push_back(e);
    return built;
}

// Each call builds only what is missing, so calling this again changes nothing.
void TR4irevMainForm::buildAllEditors() {
    editor(gbExt_);
    editor(gbZona_);
    editor(gbRazdel_);
    editor(gbSS_);
    editor(gbLine_);
    editor(gbZO_);
    editor(gbUD_);
    editor(gbMShl_);
    editor(gbMR_);
    editor(gbKey_);
    editor(gbSKey_);
}

QMenu* TR4irevMainForm::slotPopup() {
    if (!pmSlots_) buildSlotPopup();
    return pmSlots_;
}

// The popup holds one submenu per module family, then "Удалить". Every entry, the submenus'
// modules included, reaches miClick through one connection on the top menu.
void TR4irevMainForm::buildSlotPopup() {
    pmSlots_ = new QMenu(this);
    pmSlots_->setObjectName("pmSlots");
    pmSlots_->setAccessibleName(QStringLiteral("Модуль в слоте"));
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
        // The title is trimmed, so a trailing space in a caption does not reach the accessible
        // name.
        sub->setAccessibleName(sub->title().trimmed());
        // Each module of allModules whose type matches goes into the group's submenu, with "pm"
        // plus its name as the entry's object name. A module of any other type appears in no
        // submenu.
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
