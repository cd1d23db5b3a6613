/*
 * Implements the Dialogs interface with Qt message boxes and file dialogs, each parented to the
 * widget given at construction and titled with the application's name. Most calls run the box or
 * dialog modally and turn the clicked button or the chosen file into the interface's plain result.
 * ask alone opens its box without blocking and reports the answer later through a callback.
 * Printing goes through the printing module when there is one, and the text viewer gets a file URL
 * built from the name's system bytes.
 */
#include "dialogs/dialogs.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QUrl>
#include <algorithm>

#include "dialogs/system_path.h"
#include "print/printing.h"

namespace r4 {

void QtDialogs::message(const QString& text) {
    QMessageBox::information(parent_, QApplication::applicationName(), text);
}

Dialogs::Answer QtDialogs::question(const QString& text) {
    QMessageBox box(QMessageBox::Question, QApplication::applicationName(), text,
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, parent_);
    // The program's own words, whatever Qt translations are installed.
    box.button(QMessageBox::Yes)->setText(QStringLiteral("Да"));
    box.button(QMessageBox::No)->setText(QStringLiteral("Нет"));
    box.button(QMessageBox::Cancel)->setText(QStringLiteral("Отмена"));
    box.setDefaultButton(QMessageBox::Yes);
    box.setEscapeButton(QMessageBox::Cancel);
    box.exec();
    // Buttons are compared by pointer instead of reading exec's result, because their texts were
    // replaced; anything other than Да or Нет, Escape included, ends as Cancel.
    if (box.clickedButton() == box.button(QMessageBox::Yes)) return Answer::Yes;
    if (box.clickedButton() == box.button(QMessageBox::No)) return Answer::No;
    return Answer::Cancel;
}

void QtDialogs::error(const QString& text) {
    QMessageBox::warning(parent_, QApplication::applicationName(), text);
}

bool QtDialogs::confirm(const QString& text) {
    // Cancel is the default button, so Enter alone does not confirm.
    return QMessageBox::question(parent_, QApplication::applicationName(), text,
                                 QMessageBox::Ok | QMessageBox::Cancel,
                                 QMessageBox::Cancel) == QMessageBox::Ok;
}

void QtDialogs::ask(const QString& text, std::function<void(bool ok)> answered) {
    auto* box = new QMessageBox(QMessageBox::Question, QApplication::applicationName(), text,
                                QMessageBox::Ok | QMessageBox::Cancel, parent_);
    // The box is heap-allocated and deletes itself once closed, because this method returns before
    // the answer exists.
    box->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(box, &QMessageBox::finished, box, [box, answered = std::move(answered)] {
        // The callback was moved into the lambda, so it lives as long as the box; it gets true
        // only for the OK button.
        answered(box->clickedButton() == box->button(QMessageBox::Ok));
    });
    box->open();
}

QString QtDialogs::openFileName(const QString& filter) {
    return QFileDialog::getOpenFileName(parent_, QString(), QString(), filter);
}

QString QtDialogs::saveFileName(const QString& suggested, const QString& filter,
                                const QString& defaultSuffix) {
    QFileDialog dialog(parent_, QString(), QString(), filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(defaultSuffix);
    dialog.selectFile(suggested);
    dialog.setSizeGripEnabled(true);
    // An accepted dialog with no selected file also gives an empty string, the same result as a
    // cancel.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().first();
}

QString QtDialogs::saveFileAs(const QString& suggested, const QStringList& filters, int& type) {
    QFileDialog dialog(parent_);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters(filters);
    // A type outside the list leaves Qt's own first filter selected.
    if (type >= 0 && type < filters.size()) dialog.selectNameFilter(filters[type]);
    dialog.selectFile(suggested);
    dialog.setSizeGripEnabled(true);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    // indexOf gives -1 when the chosen filter is not one of `filters`; max turns that into 0, so
    // `type` always comes back as a valid index when the list is not empty.
    type = std::max(0, static_cast<int>(filters.indexOf(dialog.selectedNameFilter())));
    return dialog.selectedFiles().first();
}

bool QtDialogs::choosePrinter(QPrinter& printer) {
    const Printing* module = printing();
    // Without a printing module no dialog appears and the result is false, the same as a cancel.
    return module != nullptr && module->choosePrinter(printer, parent_);
}

bool QtDialogs::openTextViewer(const QString& path) {
    // The URL carries the name's bytes, so a name that is not UTF-8 reaches the viewer too.
    const QByteArray bytes = QByteArray::fromStdString(systemPath(path));
    // Slashes stay as separators and other bytes outside the unreserved set are percent-encoded,
    // e.g. a space becomes %20 and byte 0xC0 becomes %C0.
    return QDesktopServices::openUrl(
        QUrl::fromEncoded("file://" + bytes.toPercentEncoding("/"), QUrl::StrictMode));
}

int QtDialogs::showModal(QDialog& dialog) { return dialog.exec(); }

}  // namespace r4
