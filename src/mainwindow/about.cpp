#include "mainwindow/about.h"

#include <QDir>
#include <QFileInfo>
#include <QtGlobal>

#include "mainwindow/version.h"

namespace r4 {

QString journalPath() {
    const QString chosen = qEnvironmentVariable("R4IREV_JOURNAL");
    if (!chosen.isEmpty()) return chosen;
    QString data = qEnvironmentVariable("XDG_DATA_HOME");
    if (data.isEmpty()) data = QDir::homePath() + "/.local/share";
    return data + "/r4irev/journal.sqlite3";
}

QString aboutText() {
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
    if (const QString journal = journalPath(); QFileInfo(journal).isFile())
        text += QStringLiteral("\nжурнал обменов: %1").arg(QDir::toNativeSeparators(journal));
    return text;
}

}  // namespace r4
