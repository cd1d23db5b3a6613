#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class QDialog;
class QPrinter;
class QWidget;

namespace r4 {

// Every modal interaction of the program goes through here, so tests can script it.
class Dialogs {
  public:
    virtual ~Dialogs() = default;

    // A modal message box with one text and an OK button.
    virtual void message(const QString& text) = 0;
    // The same for a failure: the box carries the warning icon.
    virtual void error(const QString& text) { message(text); }
    // A question with Да, Нет and Отмена.
    enum class Answer { Yes, No, Cancel };
    virtual Answer question(const QString& text) = 0;
    // A question with OK and Cancel before something that cannot be undone (a write into a
    // device); true for OK. Enter alone answers Cancel.
    virtual bool confirm(const QString& text) = 0;
    // The same question without waiting for the answer: `answered` runs with it later, and
    // the window's thread goes on meanwhile.
    virtual void ask(const QString& text, std::function<void(bool ok)> answered) = 0;
    // Open dialog for an existing file; empty when cancelled.
    virtual QString openFileName(const QString& filter) = 0;
    // Save dialog pre-filled with `suggested`, asking before overwriting; empty when cancelled.
    virtual QString saveFileName(const QString& suggested, const QString& filter,
                                 const QString& defaultSuffix) = 0;
    // Save dialog offering several file types (`filters`); `type` goes in as the type offered
    // first and comes back as the one chosen. Empty when cancelled.
    virtual QString saveFileAs(const QString& suggested, const QStringList& filters, int& type) = 0;
    // The print dialog, setting up `printer`; false when cancelled.
    virtual bool choosePrinter(QPrinter& printer) = 0;
    // Shows a text file in the system's viewer without waiting for it; false when no viewer
    // could be started.
    virtual bool openTextViewer(const QString& path) = 0;
    // Runs one of the program's own dialogs modally; returns its QDialog result code.
    virtual int showModal(QDialog& dialog) = 0;
};

// The production dialogs: Qt's message boxes and file dialogs, parented to `parent`.
class QtDialogs : public Dialogs {
  public:
    explicit QtDialogs(QWidget* parent) : parent_(parent) {}

    void message(const QString& text) override;
    Answer question(const QString& text) override;
    void error(const QString& text) override;
    bool confirm(const QString& text) override;
    void ask(const QString& text, std::function<void(bool ok)> answered) override;
    QString openFileName(const QString& filter) override;
    QString saveFileName(const QString& suggested, const QString& filter,
                         const QString& defaultSuffix) override;
    QString saveFileAs(const QString& suggested, const QStringList& filters, int& type) override;
    bool choosePrinter(QPrinter& printer) override;
    bool openTextViewer(const QString& path) override;
    int showModal(QDialog& dialog) override;

  private:
    QWidget* parent_;
};

}  // namespace r4
