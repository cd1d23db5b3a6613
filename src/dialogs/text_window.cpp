/*
 * Builds a resizable dialog that shows the given lines read-only, unwrapped and in the system's
 * fixed font. Сохранить… calls the function the caller supplied and Закрыть accepts the dialog.
 * text() gives back the shown lines joined by newlines.
 */
#include "dialogs/text_window.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace r4 {

TextWindow::TextWindow(const QString& name, const QString& title, const QStringList& lines,
                       std::function<void()> save, QWidget* parent)
    : QDialog(parent) {
    setObjectName(name);
    setWindowTitle(title);
    setSizeGripEnabled(true);
    resize(680, 440);

    text_ = new QPlainTextEdit(this);
    text_->setObjectName(name + "Text");
    text_->setReadOnly(true);
    text_->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Indented columns line up in a fixed font.
    text_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    text_->setPlainText(lines.join('\n'));

    auto* saveButton = new QPushButton(QStringLiteral("Сохранить…"), this);
    saveButton->setObjectName(name + "Save");
    // With auto-default off and Закрыть set as the default, Enter closes the window instead of
    // saving.
    saveButton->setAutoDefault(false);
    connect(saveButton, &QPushButton::clicked, this, [save = std::move(save)] {
        // An empty save function leaves the button doing nothing.
        if (save) save();
    });
    auto* closeButton = new QPushButton(QStringLiteral("Закрыть"), this);
    closeButton->setObjectName(name + "Close");
    closeButton->setDefault(true);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::accept);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(saveButton);
    buttons->addStretch();
    buttons->addWidget(closeButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text_);
    layout->addLayout(buttons);
}

QString TextWindow::text() const { return text_->toPlainText(); }

}  // namespace r4
