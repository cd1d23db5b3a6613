#pragma once

#include <QStringList>
#include <deque>

#include "dialogs/dialogs.h"

namespace r4::test {

// Records every modal interaction and answers from a script, so no test ever blocks.
class FakeDialogs : public Dialogs {
public:
    QStringList messages;        // every message box text, in order
    QStringList confirmations;   // every question asked
    QStringList viewed;          // files handed to the text viewer
    QStringList saveSuggestions; // the names the save dialog was pre-filled with
    std::deque<QString> fileNames;  // answers of the next file dialogs; "" = cancel
    std::deque<bool> answers;       // answers of the next questions (default: OK)

    void message(const QString& text) override { messages << text; }
    bool confirm(const QString& text) override {
        confirmations << text;
        if (answers.empty()) return true;
        const bool a = answers.front();
        answers.pop_front();
        return a;
    }
    QString openFileName(const QString&) override { return next(); }
    QString saveFileName(const QString& suggested, const QString&, const QString&) override {
        saveSuggestions << suggested;
        return next();
    }
    void openTextViewer(const QString& path) override { viewed << path; }

private:
    QString next() {
        if (fileNames.empty()) return {};
        QString f = fileNames.front();
        fileNames.pop_front();
        return f;
    }
};

}  // namespace r4::test
