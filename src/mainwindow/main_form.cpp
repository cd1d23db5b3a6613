/*
 * Builds the main window, connects it to the exchange controller and restores the saved port,
 * verify and backup choices, then keeps the workspace image and its editors in step. ClearDesktop
 * is the one place where open editors write into image_: it commits them in a fixed order, hides
 * them, re-cleans the sheet and records the edit as one history step. The twenty slot buttons
 * mirror the image's slot table: their captions come from it, and the slot popup writes back to
 * it. Most actions call ClearDesktop before they change the image or open another editor.
 */
#include "mainwindow/main_form.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <QStatusBar>
#include <QTimer>
#include <exception>

#include "dialogs/system_path.h"
#include "editors/access_module_editor.h"
#include "editors/external_modules_editor.h"
#include "editors/key_editor.h"
#include "editors/line_editor.h"
#include "editors/loop_editor.h"
#include "editors/relay_editor.h"
#include "image/regions.h"
#include "mainwindow/access_code_editor.h"
#include "mainwindow/accessible_group.h"
#include "mainwindow/slot_words.h"
#include "mainwindow/user_settings.h"
#include "mainwindow/verify_choice.h"

namespace r4 {

TR4irevMainForm::TR4irevMainForm(std::unique_ptr<Dialogs> dialogs, QWidget* parent)
    : QMainWindow(parent), dialogs_(std::move(dialogs)) {
    // With no dialogs given, the window reports through QtDialogs on itself. It is set first
    // because every later error or message goes through dialogs_.
    if (!dialogs_) dialogs_ = std::make_unique<QtDialogs>(this);
    setObjectName("R4irevMainForm");
    announceGroupsByTitle();
    setCaption({});
    buildLayout();
    buildMenus();
    buildKeyboard();

    // Created after the layout and menus, because showExchangeState enables and disables the menu
    // bar and the slot strip.
    exchanges_ = new ExchangeController(this);
    connect(exchanges_, &ExchangeController::stateChanged, this,
            &TR4irevMainForm::showExchangeState);
    connect(exchanges_, &ExchangeController::progressChanged, this,
            &TR4irevMainForm::showExchangeProgress);
    QString unread;  // said in the status bar, not in a box before the window
    // A restore that throws is reported only in the status bar. Each of the three notes below
    // replaces the one before, so only the last that applies is shown.
    try {
        comChoice_.restore();
    } catch (const std::exception& e) {
        unread = QString::fromStdString(e.what()).replace('\n', ' ');
    }
    showComChoice();
    if (!unread.isEmpty()) statusText_->setText(unread + QStringLiteral(", выбран порт COM1"));
    if (!comChoice_.unsaved().empty())
        statusText_->setText(
            QStringLiteral("Выбор порта не сохранится: %1")
                .arg(QString::fromStdString(comChoice_.unsaved()).replace('\n', ' ')));
    if (!comChoice_.missingAdapter().empty())
        statusText_->setText(QStringLiteral("Адаптер %1 не найден, выбран порт COM1")
                                 .arg(shownPath(comChoice_.missingAdapter())));
    verifyWrites_ = readVerifyChoice();
    findChild<QAction*>("mnVerify")->setChecked(verifyWrites_);
    // With no stored value, a copy of the device is made before each write.
    backupBeforeWrite_ = userSettings().value(QStringLiteral("backupBeforeWrite"), true).toBool();
    findChild<QAction*>("mnBackup")->setChecked(backupBeforeWrite_);

    // With a zero interval and single shot, afterInput runs once, after the events now queued are
    // handled.
    modifiedCheck_ = new QTimer(this);
    modifiedCheck_->setSingleShot(true);
    modifiedCheck_->setInterval(0);
    connect(modifiedCheck_, &QTimer::timeout, this, [this] { afterInput(); });
    qApp->installEventFilter(this);
    markUnmodified();
    history_.reset(baseline_);
    showHistory();

    // Fixed size: the client area plus the menu bar and the status bar, not resizable.
    setFixedSize(792, 556 + menuBar()->sizeHint().height() + statusBar()->sizeHint().height());
}

// The exchange's thread ends before the workspace it reports to goes away.
TR4irevMainForm::~TR4irevMainForm() { delete exchanges_; }

// Only std::exception is turned into an error box; anything else passes on to the caller.
void TR4irevMainForm::guarded(const std::function<void()>& action) {
    try {
        action();
    } catch (const std::exception& e) {
        dialogs_->error(QString::fromUtf8(e.what()));
    }
}

// Index n-1 holds slot n's caption. InstalledModules is built from these captions, not from the
// image.
std::vector<std::string> TR4irevMainForm::slotCaptions() const {
    std::vector<std::string> captions;
    for (const QPushButton* b : slotButtons_) captions.push_back(b->text().toStdString());
    return captions;
}

InstalledModules TR4irevMainForm::installedModules() const {
    return InstalledModules(slotCaptions());
}

QString TR4irevMainForm::areaCaption() const { return gbParameter_->title(); }

void TR4irevMainForm::showNote(const QString& text) { statusText_->setText(text); }

void TR4irevMainForm::ClearDesktop() {
    // What is committed here is a step of its own, named for the editor it came from.
    QString editorStep = accessCodeEditor_ ? QStringLiteral("код доступа") : QString();
    for (const EditorPanel* e : editors())
        if (e->isShown() && !e->title().isEmpty())
            editorStep = QStringLiteral("правка «%1»").arg(e->title());

    // The option boxes are set again from bits 0, 1 and 2 of the options region.
    cbAvtovziatie_->setChecked(image_.bit(region::kOptions, 0));
    cbDisableRero_->setChecked(image_.bit(region::kOptions, 1));
    cbDisableAC_->setChecked(image_.bit(region::kOptions, 2));

    auto commitAt = [this](CommitStep step) {
        for (EditorPanel* e : editors())
            if (e->commitStep() == step && e->isShown()) e->commit();
    };
    // Commits run by step in a fixed order: lines, sounders, key roles, the access code, then
    // panels. LinkedZone editors commit last, after the rest are hidden and the area caption is
    // reset.
    commitAt(CommitStep::Line);
    commitAt(CommitStep::Sounder);
    commitAt(CommitStep::KeyRole);
    if (accessCodeEditor_) {
        // An incomplete code still writes whatever code() returns, as a little-endian word. The
        // editor is deleted, so the next call skips this block.
        if (!accessCodeEditor_->complete())
            showNote(QStringLiteral("Код доступа неполный: записан 0000"));
        image_.setWordLE(region::kAccessCode, accessCodeEditor_->code());
        delete accessCodeEditor_;
        accessCodeEditor_ = nullptr;
    }
    commitAt(CommitStep::Panels);

    for (EditorPanel* e : editors())
        if (e->commitStep() != CommitStep::LinkedZone) e->hide();
    gbParameter_->setTitle(kAreaCaption);

    commitAt(CommitStep::LinkedZone);
    for (EditorPanel* e : editors()) e->hide();

    ClearSheet();
    // A step is recorded only when an editor was open, but the modified mark is refreshed each
    // time.
    if (!editorStep.isEmpty()) noteStep(editorStep);
    refreshModified();
}

void TR4irevMainForm::ClearSheet() { r4::ClearSheet(image_, installedModules()); }

void TR4irevMainForm::openEditor(EditorPanel* editor, const QString& module) {
    ClearDesktop();
    editor->open(module);
}

void TR4irevMainForm::Parameter(const QString& name) {
    ClearDesktop();
    // Names of one or two characters, such as the slot numbers "7" or "12", leave the area caption
    // as it is.
    if (name.size() > 2) gbParameter_->setTitle(name);
    for (QPushButton* b : slotButtons_)
        if (b->text() == name) b->setFocus();
    // Editors open by substring: "МШС" loops, "МР" relays, "МД" access modules, "МС" lines.
    if (name.contains(QStringLiteral("МШС"))) editor(gbMShl_)->open(name);
    if (name.contains(QStringLiteral("МР"))) editor(gbMR_)->open(name);
    if (name.contains(QStringLiteral("МД"))) editor(gbUD_)->open(name);
    if (name.contains(QStringLiteral("МС"))) editor(gbLine_)->open(name);
}

void TR4irevMainForm::mClick(const QString& caption) { Parameter(caption); }

void TR4irevMainForm::ViewMShl(const QString& name) { editor(gbMShl_)->open(name); }

void TR4irevMainForm::ViewMRele(const QString& name) { editor(gbMR_)->open(name); }

void TR4irevMainForm::ViewKeyParameter(const KeyId& id) {
    ClearDesktop();
    editor(gbSKey_)->ViewKeyParameter(id);
    // A code not yet in memory was stored just now: that is a step, and the mark shows it.
    noteStep(QStringLiteral("добавление ключа"));
    refreshModified();
}

void TR4irevMainForm::bntSlotsUpdate() {
    // A slot whose table gives no caption keeps its current text. relabelSlots resets every slot
    // to its number first, so such a slot shows, say, "5".
    for (int n = 1; n <= 20; ++n)
        if (auto caption = slotTableCaption(image_, n))
            slotButtons_[n - 1]->setText(QString::fromStdString(*caption));
    describeSlots();
}

void TR4irevMainForm::describeSlots() {
    for (int n = 1; n <= 20; ++n) {
        QPushButton* button = slotButtons_[n - 1];
        const QString words = slotDescription(n, button->text());
        button->setToolTip(words);
        button->setAccessibleDescription(words);
    }
}

void TR4irevMainForm::relabelSlots() {
    for (int n = 1; n <= 20; ++n) slotButtons_[n - 1]->setText(QString::number(n));
    bntSlotsUpdate();
}

void TR4irevMainForm::btnSlotContextPopup(int slot, const QPoint& globalPos) {
    // Kept for miClick, which acts on this slot. An entry is greyed out when its module is already
    // in some slot.
    rememberedSlot_ = slot;
    const InstalledModules installed = installedModules();
    for (QAction* group : slotPopup()->actions())
        if (QMenu* sub = group->menu())
            for (QAction* entry : sub->actions())
                entry->setEnabled(!installed.has(entry->text().toStdString()));
    pmSlots_->popup(globalPos);
}

void TR4irevMainForm::miClick(QAction* entry) {
    const int s = rememberedSlot_;
    // No slot remembered yet, or one out of range: nothing changes.
    if (s < 1 || s > 20) return;
    QPushButton* button = slotButtons_[s - 1];
    const bool remove = entry->objectName() == QLatin1String("pmDelete");
    if (!remove) {
        // When this slot's module is the one shown in the area, its editor is committed before the
        // caption changes.
        if (button->text() == areaCaption()) ClearDesktop();
        button->setText(entry->text());
    } else {
        button->setText(QString());
    }
    // The record holds the type and the number less one, so a module numbered 3 is stored as 2.
    // Text that does not parse leaves the record untouched.
    if (auto module = parseModuleName(button->text().toStdString()))
        setSlotRecord(image_, s,
                      {static_cast<std::uint8_t>(module->type),
                       static_cast<std::uint8_t>(module->number - 1)});
    // A removed module zeroes the record, and the button shows its slot number again.
    if (button->text().isEmpty()) {
        setSlotRecord(image_, s, {0, 0});
        ClearDesktop();
        button->setText(QString::number(s));
    }
    describeSlots();
    // Every editor is told about the change, not just the one shown.
    for (EditorPanel* e : editors()) e->slotsChanged();
    noteStep(remove ? QStringLiteral("удаление модуля из слота %1").arg(s)
                    : QStringLiteral("%1 в слоте %2").arg(entry->text()).arg(s));
    refreshModified();
}

}  // namespace r4
