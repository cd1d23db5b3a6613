// The workspace's saved state: the modified mark, the question before work is replaced, the
// saves, the recent files and the question before a write into a device.
#include <QAction>
#include <QCloseEvent>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QSettings>
#include <QTimer>
#include <filesystem>

#include "dialogs/system_path.h"
#include "image/modules.h"
#include "image/settings_file.h"
#include "mainwindow/main_form.h"
#include "mainwindow/main_menu.h"
#include "mainwindow/user_settings.h"
#include "serial/port_names.h"

namespace r4 {

namespace {

const QString kNoFile = QStringLiteral("Файл не выбран");
const QString kAskSave = QStringLiteral("Настройки изменены. Сохранить их в файл?");
const QString kUnsaved = QStringLiteral("несохраненные настройки");
const QString kNoModules = QStringLiteral(
    "В настройках ни в одном слоте нет модуля: после записи прибор останется без модулей.\n\n");
const QString kRecentKey = QStringLiteral("recentFiles");
// The recent-file list is trimmed to this many paths.
constexpr int kRecentCount = 8;

bool fileExists(const QString& path) {
    std::error_code error;
    // The error_code form makes an unreadable or missing path count as "no file" instead of
    // throwing.
    return std::filesystem::is_regular_file(systemPath(path), error);
}

}  // namespace

QString TR4irevMainForm::caption() const { return filePath_.isEmpty() ? kNoFile : filePath_; }

// "[*]" is where Qt shows the modified mark that setWindowModified toggles.
void TR4irevMainForm::setCaption(const QString& path) {
    filePath_ = path;
    setWindowTitle(caption() + QStringLiteral("[*]"));
}

void TR4irevMainForm::markUnmodified() {
    baseline_ = image_;
    // The baseline is kept purged, so imageModified can compare it with the purged current image.
    r4::ClearSheet(baseline_, installedModules());
    setWindowModified(false);
}

bool TR4irevMainForm::imageModified() const { return differsFrom(baseline_); }

// `purgedBase` must already be purged. Equal images skip the copy; otherwise only differences that
// survive ClearSheet count as changes.
bool TR4irevMainForm::differsFrom(const Image& purgedBase) const {
    if (image_ == purgedBase) return false;
    Image purged = image_;
    r4::ClearSheet(purged, installedModules());
    return purged != purgedBase;
}

void TR4irevMainForm::refreshModified() { setWindowModified(imageModified()); }

bool TR4irevMainForm::eventFilter(QObject* watched, QEvent* event) {
    // Keys the slot handlers consume end here and never start a modified check.
    if (openSlotPopupByKey(watched, event) || tabIntoEditor(watched, event)) return true;
    switch (event->type()) {
        case QEvent::MouseButtonRelease:
        case QEvent::KeyRelease:
        case QEvent::Wheel:
            // The first widget of this window to see the input names it; the check runs
            // once the input has been handled.
            if (auto* widget = qobject_cast<QWidget*>(watched);
                widget && (widget == this || isAncestorOf(widget)) && !modifiedCheck_->isActive()) {
                inputStep_ = inputStepName(widget);
                modifiedCheck_->start();
            }
            break;
        default:
            break;
    }
    return QMainWindow::eventFilter(watched, event);
}

// Yes returns the save's result, so a failed or cancelled save keeps the work. No lets it go, and
// Cancel returns false.
bool TR4irevMainForm::mayDiscardWork() {
    // The open editor's pending values count; with none open, the image stays as it is.
    bool editorOpen = accessCodeEditor_ != nullptr;
    for (const EditorPanel* e : editors()) editorOpen = editorOpen || e->isShown();
    if (editorOpen) ClearDesktop();
    if (!imageModified()) return true;
    switch (dialogs_->question(kAskSave)) {
        case Dialogs::Answer::Yes:
            return filePath_.isEmpty() ? saveAs() : saveTo(filePath_);
        case Dialogs::Answer::No:
            return true;
        case Dialogs::Answer::Cancel:
            break;
    }
    return false;
}

// Shown editors commit before the dialog, so the file gets their pending values. A cancelled
// dialog returns false.
bool TR4irevMainForm::saveAs() {
    for (EditorPanel* e : editors())
        if (e->isShown()) e->commitBeforeSave();
    const QString path = dialogs_->saveFileName(caption(), kSettingsFilter, "k4");
    if (path.isEmpty()) return false;
    return saveTo(path);
}

// Nothing changes on a write error. On success the caption, both baselines and the recent list all
// move to the new path.
bool TR4irevMainForm::saveTo(const QString& path) {
    const std::string bytes = systemPath(path);
    const std::string error = saveSettingsFile(bytes, image_);
    if (!error.empty()) {
        dialogs_->error(QStringLiteral("Ошибка записи\n%1: %2")
                            .arg(shownPath(bytes), QString::fromStdString(error)));
        return false;
    }
    setCaption(path);
    markUnmodified();
    fileBaseline_ = baseline_;
    rememberRecentFile(path);
    statusText_->setText(QStringLiteral("Записан файл %1").arg(shownPath(bytes)));
    return true;
}

void TR4irevMainForm::mnSaveClick() { saveAs(); }

void TR4irevMainForm::saveCurrentClick() {
    // With no file yet this acts like "Записать на диск".
    if (filePath_.isEmpty()) {
        saveAs();
        return;
    }
    for (EditorPanel* e : editors())
        if (e->isShown()) e->commitBeforeSave();
    saveTo(filePath_);
}

void TR4irevMainForm::rememberRecentFile(const QString& given) {
    const QString path = wholePath(given);
    QSettings settings = userSettings();
    QStringList files = settings.value(kRecentKey).toStringList();
    // A path already listed moves to the front instead of appearing twice; a ninth distinct path
    // drops the oldest.
    files.removeAll(path);
    files.prepend(path);
    while (files.size() > kRecentCount) files.removeLast();
    settings.setValue(kRecentKey, files);
}

void TR4irevMainForm::fillRecentMenu() {
    QMenu* menu = findChild<QMenu*>(QStringLiteral("mnRecent"));
    menu->clear();
    QSettings settings = userSettings();
    QStringList files = settings.value(kRecentKey).toStringList();
    // Missing files are pruned and the pruned list is written back.
    files.removeIf([](const QString& path) { return !fileExists(path); });
    settings.setValue(kRecentKey, files);
    for (int n = 0; n < files.size(); ++n) {
        const QString path = files[n];
        // '&' is doubled so a path shows literally instead of making a mnemonic.
        QAction* entry = menu->addAction(QString(path).replace('&', QStringLiteral("&&")));
        entry->setObjectName(QStringLiteral("mnRecent%1").arg(n + 1));
        connect(entry, &QAction::triggered, this,
                [this, path] { guarded([&] { openRecentFile(path); }); });
    }
    menu->setEnabled(true);
    // The disabled "(пусто)" entry keeps the submenu from opening empty.
    if (files.isEmpty()) menu->addAction(QStringLiteral("(пусто)"))->setEnabled(false);
}

void TR4irevMainForm::openRecentFile(const QString& path) {
    if (!mayDiscardWork()) return;
    loadSettings(path);
}

QString TR4irevMainForm::portName() const {
    // A chosen adapter takes precedence over the COM number.
    if (!comChoice_.adapter().empty()) return shownPath(comChoice_.adapter());
    return QString::fromStdString(comPortName(comChoice_.port()));
}

bool TR4irevMainForm::confirmDeviceWrite(bool chip) {
    // A write leaves the workspace unmodified, but not the file: the file is named only
    // while it holds what goes.
    const QString source = filePath_.isEmpty() || differsFrom(fileBaseline_)
                               ? kUnsaved
                               : QStringLiteral("настройки ") + QFileInfo(filePath_).fileName();
    return confirmDeviceWrite(chip, image_, source);
}

bool TR4irevMainForm::confirmDeviceWrite(bool chip, const Image& image, const QString& source) {
    QString text = chip ? QStringLiteral(
                              "Записать %1 в микросхему через %2? Настройки "
                              "микросхемы будут заменены.")
                        : QStringLiteral(
                              "Записать %1 в прибор через %2? Настройки прибора "
                              "будут заменены.");
    text = text.arg(source, portName());
    // The no-modules warning goes in front of the question so it is read first.
    if (!anyModuleInSlots(image)) text.prepend(kNoModules);
    return dialogs_->confirm(text);
}

}  // namespace r4
