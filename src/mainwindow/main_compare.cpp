// "Сравнить с файлом…" and "Сравнить с прибором": the workspace against another
// configuration, told in the report's words in a text window that can be saved.
#include <QFileInfo>
#include <QStringList>
#include <QTimer>
#include <memory>

#include "dialogs/system_path.h"
#include "dialogs/text_window.h"
#include "image/settings_file.h"
#include "journal/journal_time.h"
#include "journal/journal_words.h"
#include "mainwindow/exchange_journal.h"
#include "mainwindow/main_form.h"
#include "mainwindow/main_menu.h"
#include "textout/diff.h"
#include "textout/text_file.h"

namespace r4 {

namespace {

constexpr const char* kNoDifferences = "Отличий нет";

// The header naming the two sides, then the differences (or the one line saying none).
std::vector<std::string> comparisonLines(const std::string& from, const std::string& against,
                                         const Image& first, const Image& other) {
    std::vector<std::string> lines = {"Сравнение: " + from + " -> " + against, ""};
    const std::vector<std::string> differences = differenceLines(compareLoadedImages(first, other));
    if (differences.empty()) lines.push_back(kNoDifferences);
    lines.insert(lines.end(), differences.begin(), differences.end());
    return lines;
}

std::vector<std::string> comparisonLines(const std::string& against, const Image& workspace,
                                         const Image& other) {
    return comparisonLines("настройки в программе", against, workspace, other);
}

// An entry as the comparison's header names it: "запись журнала 12 (Чтение из прибора
// 12.12.2026 10:05)".
std::string entryName(const JournalEntry& entry) {
    return "запись журнала " + std::to_string(entry.id) + " (" + operationWords(entry.operation) +
           " " + journalShortTime(entry.timeUtc) + ")";
}

// Shows `lines` modally; "Сохранить…" writes them as the program's other text files.
void showComparison(QWidget* parent, Dialogs& dialogs, const std::vector<std::string>& lines) {
    QStringList shown;
    for (const std::string& line : lines) shown << QString::fromStdString(line);
    auto save = [&dialogs, &lines] {
        const QString path = dialogs.saveFileName(
            QStringLiteral("compare.txt"), QStringLiteral("Текст (*.txt)"), QStringLiteral("txt"));
        if (path.isEmpty()) return;
        const std::string error = writeTextFile(systemPath(path), lines);
        if (!error.empty())
            dialogs.error(QString::fromStdString(textFileErrorMessage(systemPath(path), error)));
    };
    TextWindow window("compare", QStringLiteral("Сравнение"), shown, save, parent);
    dialogs.showModal(window);
}

}  // namespace

void TR4irevMainForm::compareFile() {
    const QString path = dialogs_->openFileName(kSettingsFilter);
    if (path.isEmpty()) return;
    // Loaded as a load would be, against the workspace's access code, into a copy.
    Image file = image_;
    std::string reason;
    const LoadStatus status = loadSettingsFile(systemPath(path), file, reason);
    if (status != LoadStatus::Loaded) {
        dialogs_->error(QString::fromStdString(loadStatusMessage(status, reason)));
        return;
    }
    const std::string against = "файл " + QFileInfo(path).fileName().toUtf8().toStdString();
    showComparison(this, *dialogs_, comparisonLines(against, image_, file));
}

void TR4irevMainForm::comparePanel() {
    auto panel = std::make_shared<Image>();
    auto note = std::make_shared<std::string>();
    exchange(
        {QStringLiteral("Чтение прибора для сравнения"), false,
         QStringLiteral("Прибор прочитан для сравнения")},
        [panel, note, site = exchangeSite(filePath_)](PanelLink& link) {
            const LinkOutcome outcome = link.readFromPanel(*panel);
            ExchangeJournal journal(site);
            journal.keep(JournalOperation::ComparePanel, outcome,
                         outcome.ok() ? panel.get() : nullptr);
            *note = journal.fault();
            return outcome;
        },
        [this, panel, note](const LinkOutcome& outcome) {
            exchangeNote_ = QString::fromStdString(*note);
            // Shown once the exchange is over and the menus are back.
            if (outcome.ok())
                QTimer::singleShot(0, this, [this, panel] {
                    showComparison(this, *dialogs_, comparisonLines("прибор", image_, *panel));
                });
        });
}

void TR4irevMainForm::compareJournalEntry(const JournalEntry& entry, const Image& image) {
    ClearDesktop();
    showComparison(this, *dialogs_, comparisonLines(entryName(entry), image_, image));
}

void TR4irevMainForm::compareJournalEntries(const JournalEntry& first, const Image& firstImage,
                                            const JournalEntry& second, const Image& secondImage) {
    showComparison(this, *dialogs_,
                   comparisonLines(entryName(first), entryName(second), firstImage, secondImage));
}

}  // namespace r4
