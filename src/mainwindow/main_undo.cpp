// Undo and redo: every change of the image is a step with its snapshot. Undo commits the open
// editor first; it never touches a device or a file.
#include <QAbstractButton>
#include <QAction>
#include <QTimer>

#include "dialogs/system_path.h"
#include "mainwindow/main_form.h"

namespace r4 {

namespace {

const QString kUndo = QStringLiteral("Отменить");
const QString kRedo = QStringLiteral("Повторить");

}  // namespace

void TR4irevMainForm::noteStep(const QString& name) {
    if (history_.record(name.toStdString(), image_)) showHistory();
}

void TR4irevMainForm::noteReplacement(const QString& name, const QString& before) {
    if (history_.record(name.toStdString(), image_,
                        ImageHistory::FileMove{systemPath(before), systemPath(filePath_)}))
        showHistory();
}

QString TR4irevMainForm::inputStepName(const QWidget* widget) const {
    QString control;
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
        control = button->text().remove('&');
    QString editor;
    for (const EditorPanel* e : editors())
        if (e->isShown()) editor = e->title();
    if (editor.isEmpty()) return control.isEmpty() ? QStringLiteral("изменение настроек") : control;
    return control.isEmpty() ? QStringLiteral("правка «%1»").arg(editor)
                             : QStringLiteral("%1: %2").arg(editor, control);
}

void TR4irevMainForm::flushInputStep() {
    modifiedCheck_->stop();
    noteStep(inputStep_.isEmpty() ? QStringLiteral("изменение настроек") : inputStep_);
}

void TR4irevMainForm::afterInput() {
    if (!exchanges_->running()) noteStep(inputStep_);
    refreshModified();
}

void TR4irevMainForm::undoClick() {
    ClearDesktop();  // the open editor's edits are the last step
    flushInputStep();
    if (const std::optional<Image> image = history_.undo()) restoreStep(*image);
}

void TR4irevMainForm::redoClick() {
    ClearDesktop();
    flushInputStep();
    // Edits committed just now are a new step, after which there is nothing to redo.
    if (const std::optional<Image> image = history_.redo()) restoreStep(*image);
}

void TR4irevMainForm::restoreStep(const Image& image) {
    image_ = image;
    // Undoing a load or a read takes the workspace back to its earlier file, so that a save
    // does not write over the file just loaded.
    if (const auto& file = history_.movedTo()) setCaption(fromSystemPath(*file));
    relabelSlots();
    for (EditorPanel* e : editors()) e->slotsChanged();
    ClearDesktop();
    history_.reset(image_);
    refreshModified();
    showHistory();
}

void TR4irevMainForm::showHistory() {
    auto* undo = findChild<QAction*>(QStringLiteral("mnUndo"));
    auto* redo = findChild<QAction*>(QStringLiteral("mnRedo"));
    if (!undo || !redo) return;  // the menus are not built yet
    undo->setEnabled(history_.canUndo());
    undo->setText(history_.canUndo() ? kUndo + ": " + QString::fromStdString(history_.undoName())
                                     : kUndo);
    redo->setEnabled(history_.canRedo());
    redo->setText(history_.canRedo() ? kRedo + ": " + QString::fromStdString(history_.redoName())
                                     : kRedo);
}

}  // namespace r4
