// "Журнал обмена…": the journal window and what its actions do in the main window.
#include <QLabel>

#include "dialogs/system_path.h"
#include "image/settings_file.h"
#include "journal/journal_location.h"
#include "mainwindow/journal_window.h"
#include "mainwindow/main_form.h"
#include "mainwindow/main_menu.h"

namespace r4 {

namespace {

QString entryName(const JournalEntry& entry) {
    return QStringLiteral("запись журнала %1").arg(entry.id);
}

}  // namespace

void TR4irevMainForm::journalClick() {
    if (journalWindow_ == nullptr) {
        auto run = [this](auto method) {
            return [this, method](const JournalEntry& entry, const Image& image) {
                guarded([&] { (this->*method)(entry, image); });
            };
        };
        JournalWindow::Actions actions;
        actions.open = run(&TR4irevMainForm::openJournalEntry);
        actions.compareWithWork = run(&TR4irevMainForm::compareJournalEntry);
        actions.saveAs = run(&TR4irevMainForm::saveJournalEntry);
        actions.write = run(&TR4irevMainForm::writeJournalEntry);
        actions.compareEntries = [this](const JournalEntry& a, const Image& ai,
                                        const JournalEntry& b, const Image& bi) {
            guarded([&] { compareJournalEntries(a, ai, b, bi); });
        };
        actions.error = [this](const QString& message) { dialogs_->error(message); };
        journalWindow_ = new JournalWindow(std::move(actions), this);
        // Each exchange adds its entries: the open window shows them.
        connect(exchanges_, &ExchangeController::finished, journalWindow_, [this] {
            if (journalWindow_->isVisible()) journalWindow_->reload();
        });
    }
    journalWindow_->showJournal(journalLocation());
    journalWindow_->show();
    journalWindow_->raise();
    journalWindow_->activateWindow();
}

// Taken over as a read is: the workspace asked about first, from no file.
void TR4irevMainForm::openJournalEntry(const JournalEntry& entry, const Image& image) {
    if (exchanges_->running()) return;
    if (!mayDiscardWork()) return;
    takeOverImage(image, entryName(entry));
}

void TR4irevMainForm::saveJournalEntry(const JournalEntry& entry, const Image& image) {
    const QString suggested = QStringLiteral("journal-%1.k4").arg(entry.id);
    const QString path = dialogs_->saveFileName(suggested, kSettingsFilter, "k4");
    if (path.isEmpty()) return;
    const std::string bytes = systemPath(path);
    const std::string error = saveSettingsFile(bytes, image);
    if (!error.empty()) {
        dialogs_->error(QStringLiteral("Ошибка записи\n%1: %2")
                            .arg(shownPath(bytes), QString::fromStdString(error)));
        return;
    }
    statusText_->setText(QStringLiteral("Записан файл %1").arg(shownPath(bytes)));
}

// The entry's image goes into the panel as a workspace's would: asked first, its copy kept.
// It is kept under no file: the entry's file (if any) need not hold this image.
void TR4irevMainForm::writeJournalEntry(const JournalEntry& entry, const Image& image) {
    if (exchanges_->running()) return;
    if (!confirmDeviceWrite(false, image, entryName(entry))) return;
    sendImage({QStringLiteral("Запись в прибор"), true, QStringLiteral("Записано в прибор")}, false,
              image, QString(), backupBeforeWrite_);
}

}  // namespace r4
