// The "COM-порт" menu: COM1..COM9 and the adapters plugged in, the choice kept in
// "R4irev.ini"; and "Проверять запись", kept beside it.
#include <QAction>
#include <QLabel>
#include <QMenu>

#include "dialogs/system_path.h"
#include "mainwindow/main_form.h"
#include "mainwindow/user_settings.h"
#include "mainwindow/verify_choice.h"

namespace r4 {

// Runs on every opening of the menu, so the adapter entries match what is plugged in at that
// moment.
void TR4irevMainForm::ComSelectClick() {
    ClearDesktop();
    refreshAdapterEntries();
}

// Drops last opening's adapter actions and separator before listing again. Entries are named
// COM_adapter1, 2… in listing order, and a separator appears only when at least one adapter is
// found.
void TR4irevMainForm::refreshAdapterEntries() {
    for (auto& [action, path] : adapterEntries_) delete action;
    adapterEntries_.clear();
    delete adapterSeparator_;
    adapterSeparator_ = nullptr;
    const std::vector<SerialAdapter> adapters = listAdapters(adapterFolders_);
    if (!adapters.empty()) adapterSeparator_ = comMenu_->addSeparator();
    for (std::size_t i = 0; i < adapters.size(); ++i) {
        const SerialAdapter& adapter = adapters[i];
        QAction* action = comMenu_->addAction(shownPath(adapter.name));
        action->setObjectName(QStringLiteral("COM_adapter%1").arg(i + 1));
        action->setCheckable(true);
        action->setStatusTip(shownPath(adapter.device));
        connect(action, &QAction::triggered, this,
                [this, path = adapter.path] { guarded([&] { chooseAdapter(path); }); });
        adapterEntries_.emplace_back(action, adapter.path);
    }
    showComChoice();
}

void TR4irevMainForm::chooseAdapter(const std::string& devicePath) {
    choosePort([&] { comChoice_.chooseAdapter(devicePath); });
}

void TR4irevMainForm::COM_Click(int n) {
    choosePort([&] { comChoice_.COM_Click(n); });
}

// The destructor of `sync` calls showComChoice after `choose` returns, and also if it throws, so
// the check marks always match the choice held.
void TR4irevMainForm::choosePort(const std::function<void()>& choose) {
    // The menu shows the choice even when the file could not be written.
    struct Sync {
        TR4irevMainForm* form;
        ~Sync() { form->showComChoice(); }
    } sync{this};
    statusText_->clear();
    choose();
}

void TR4irevMainForm::showComChoice() {
    comChoice_.applyTo(ComPort_);
    const QList<QAction*> entries = comMenu_->actions();
    // Relies on the table placing COM1..COM9 as the menu's first nine actions; a port number
    // outside 1..9 leaves all nine unchecked.
    for (int n = 1; n <= 9; ++n) entries[n - 1]->setChecked(comChoice_.checked() == n);
    for (const auto& [action, path] : adapterEntries_)
        action->setChecked(!comChoice_.adapter().empty() && path == comChoice_.adapter());
}

void TR4irevMainForm::mnVerifyClick() {
    // The action is already toggled when triggered fires, so its check state is the new choice.
    verifyWrites_ = findChild<QAction*>("mnVerify")->isChecked();
    const std::string error = saveVerifyChoice(verifyWrites_);
    // A failed save is reported, but the choice still holds for this session.
    if (!error.empty())
        dialogs_->error(
            QStringLiteral("Ошибка записи\n%1: %2")
                .arg(QString::fromLatin1(kVerifyChoiceFile), QString::fromStdString(error)));
}

void TR4irevMainForm::backupChoiceClick() {
    backupBeforeWrite_ = findChild<QAction*>("mnBackup")->isChecked();
    // Stored in the user settings next to the recent-file list.
    QSettings settings = userSettings();
    settings.setValue(QStringLiteral("backupBeforeWrite"), backupBeforeWrite_);
}

}  // namespace r4
