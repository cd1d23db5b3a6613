/*
 * Builds the text of the about box from the build's version and licence, the running and compiled
 * Qt versions, and the paths of the files the program uses.
 */
#include "mainwindow/about.h"

#include <QDir>
#include <QFileInfo>
#include <QtGlobal>

#include "dialogs/system_path.h"
#include "journal/journal_location.h"
#include "mainwindow/version.h"

namespace r4 {

// Where the journal is, by the same rule the journal itself follows.
QString journalPath() {
    const JournalLocation location = journalLocation();
    // Empty when the journal is switched off; otherwise its path, passed through fromSystemPath.
    return location.off ? QString() : fromSystemPath(location.path);
}

QString aboutText() {
    // The port-selection file is listed in the current folder whether or not it exists there.
    QString text =
        QStringLiteral(
            "R4irev %1\n"
            "Программа настройки прибора Ордан-4.\n\n"
            "Qt %2 (сборка с Qt %3)\n"
            "Лицензия: %4\n\n"
            "Файлы программы:\n"
            "выбор порта: %5")
            .arg(QString::fromUtf8(kVersion), QString::fromLatin1(qVersion()),
                 QStringLiteral(QT_VERSION_STR), QString::fromUtf8(kLicence),
                 QDir::toNativeSeparators(QDir::current().absoluteFilePath("R4irev.ini")));
    // The journal line appears only when a path is known and a file already exists at it.
    if (const QString journal = journalPath(); !journal.isEmpty() && QFileInfo(journal).isFile())
        text += QStringLiteral("\nжурнал обменов: %1").arg(QDir::toNativeSeparators(journal));
    return text;
}

}  // namespace r4
