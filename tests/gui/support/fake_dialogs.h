#pragma once

#include <QDialog>
#include <QPrinter>
#include <QStringList>
#include <deque>
#include <functional>

#include "dialogs/dialogs.h"

namespace r4::test {

// Records every modal interaction and answers from a script, so no test ever blocks.
class FakeDialogs : public Dialogs {
  public:
    QStringList messages;           // every message box text, in order
    QStringList errors;             // those of them shown with the warning icon
    QStringList confirmations;      // every question asked
    QStringList viewed;             // files handed to the text viewer
    QStringList saveSuggestions;    // the names the save dialog was pre-filled with
    std::deque<QString> fileNames;  // answers of the next file dialogs; "" = cancel
    std::deque<bool> answers;       // answers of the next questions (default: OK)
    QStringList questions;          // every Да / Нет / Отмена question asked
    // Answers of the next Да / Нет / Отмена questions (default: Нет, the work is let go).
    std::deque<Answer> choices;
    bool viewerStarts = true;   // whether the text viewer can be started
    std::deque<int> fileTypes;  // the types chosen in the next typed save dialogs (default 0)
    QString printTo;            // where a print goes, as PDF; "" = the print is cancelled
    int printDialogs = 0;       // how many print dialogs were shown
    QStringList printedNames;   // the document name each print dialog was given
    QStringList modals;         // objectNames of the dialogs run modally
    // What the user does in a modal dialog (type, click); without it the dialog is closed.
    std::function<void(QDialog&)> onModal;
    // Runs while a message box is up, before the user dismisses it.
    std::function<void(const QString&)> onMessage;

    void message(const QString& text) override {
        messages << text;
        if (onMessage) onMessage(text);
    }
    void error(const QString& text) override {
        errors << text;
        message(text);
    }
    Answer question(const QString& text) override {
        questions << text;
        if (choices.empty()) return Answer::No;
        const Answer a = choices.front();
        choices.pop_front();
        return a;
    }
    bool confirm(const QString& text) override {
        confirmations << text;
        if (answers.empty()) return true;
        const bool a = answers.front();
        answers.pop_front();
        return a;
    }
    void ask(const QString& text, std::function<void(bool)> answered) override {
        answered(confirm(text));
    }
    QString openFileName(const QString&) override { return next(); }
    QString saveFileName(const QString& suggested, const QString&, const QString&) override {
        saveSuggestions << suggested;
        return next();
    }
    QString saveFileAs(const QString& suggested, const QStringList&, int& type) override {
        saveSuggestions << suggested;
        if (!fileTypes.empty()) {
            type = fileTypes.front();
            fileTypes.pop_front();
        }
        return next();
    }
    bool choosePrinter(QPrinter& printer) override {
        ++printDialogs;
        printedNames << printer.docName();
        if (printTo.isEmpty()) return false;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(printTo);
        return true;
    }
    bool openTextViewer(const QString& path) override {
        viewed << path;
        return viewerStarts;
    }
    int showModal(QDialog& dialog) override {
        modals << dialog.objectName();
        dialog.setResult(QDialog::Rejected);
        if (onModal) onModal(dialog);
        return dialog.result();
    }

  private:
    QString next() {
        if (fileNames.empty()) return {};
        QString f = fileNames.front();
        fileNames.pop_front();
        return f;
    }
};

}  // namespace r4::test
