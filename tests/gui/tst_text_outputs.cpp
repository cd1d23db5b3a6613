// "Архив" and "Отчет": files in the current folder, the viewer, errors, and the same bytes
// as the command line writes.
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QtTest>
#include <sstream>

#include "app/cli.h"
#include "dialogs/system_path.h"
#include "form_fixture.h"
#include "image/regions.h"

using r4::test::Form;
namespace region = r4::region;

class TextOutputsTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir;

    static QByteArray readFile(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // A settings file with a few modules, groups, keys and archive records.
    QString sampleFile() {
        QByteArray b(32768, 0);
        const int placed[][2] = {{3, 0}, {3, 1}, {2, 0}, {1, 0}, {4, 0}};
        for (int i = 0; i < 5; ++i) {
            b[int(region::kSlotTable) + 2 * i] = char(placed[i][0]);
            b[int(region::kSlotTable) + 2 * i + 1] = char(placed[i][1]);
        }
        b[int(region::kGroupTable)] = char(0x0F);  // zone 1: loops 1-4
        b[int(region::kKeyTable)] = char(0x12);    // key 1 in zone 1
        b[int(region::kKeyTable) + 6] = 0;
        b[int(region::kKeyTable) + 8] = char(0x34);  // key 2 of an empty zone 5
        b[int(region::kKeyTable) + 8 + 6] = 4;
        b[int(region::kArchivePointer)] = 0x30;  // newest record: index 1
        b[int(region::kArchivePointer) + 1] = 0x10;
        for (int r = 0; r < 2; ++r) {
            const int at = int(region::kArchive) + 16 * r;
            b[at] = char(12);
            b[at + 1] = char(6 + r);
            b[at + 5] = char(r == 0 ? 131 : 3);
            b[at + 6] = char(5);
        }
        const QString path = dir.filePath("sample.k4");
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(b);
        return path;
    }

    QByteArray cliOutput(const char* command, const QString& file) {
        const QString out = dir.filePath(QString("cli-%1.txt").arg(command));
        std::ostringstream stdOut, stdErr;
        bool handled = false;
        const int rc = r4::runCommandLine({command, file.toStdString(), "-o", out.toStdString()},
                                          handled, stdOut, stdErr);
        if (rc != 0) qWarning("%s", stdErr.str().c_str());
        return readFile(out);
    }

  private slots:
    void init() { QDir::setCurrent(dir.path()); }

    void reportClearsFirstAndMatchesTheCommandLine() {
        const QString file = sampleFile();
        Form f;
        f.dialogs->fileNames = {file};
        f.trigger("mnLoad");
        f.trigger("mExt");
        f.trigger("mR");
        QVERIFY(!f.find<QWidget>("gbExt")->isVisibleTo(&f.form));
        const QString report = dir.filePath("report.txt");
        QCOMPARE(f.dialogs->viewed, QStringList({report}));
        const QByteArray bytes = readFile(report);
        QVERIFY(bytes.contains("\r\n"));
        QCOMPARE(bytes, cliOutput("report", file));
        // The key of the empty zone was unassigned by the clearing before the report.
        QCOMPARE(f.form.image().byte(region::kKeyTable + 8 + 6), quint8(255));
    }

    void archiveMatchesTheCommandLine() {
        const QString file = sampleFile();
        Form f;
        f.dialogs->fileNames = {file};
        f.trigger("mnLoad");
        f.trigger("mArj");
        const QString arj = dir.filePath("arj.txt");
        // The program's own archive window shows it; the system's viewer only on request.
        QVERIFY(f.find<QWidget>("archiveWindow")->isVisible());
        QVERIFY(f.dialogs->viewed.isEmpty());
        const QByteArray bytes = readFile(arj);
        QVERIFY(bytes.startsWith("\xcf"));  // "Последняя запись - 1" in code page 1251
        QCOMPARE(bytes, cliOutput("archive", file));
    }

    // No viewer: the user is told where the file is; the status bar names it either way.
    void writtenFileIsNamedWhenNoViewerStarts() {
        Form f;
        f.trigger("mArj");
        const QString arj = dir.filePath("arj.txt");
        QVERIFY(f.dialogs->messages.isEmpty());
        QCOMPARE(f.find<QLabel>("StatusText")->text(), "Записан файл " + arj);
        f.dialogs->viewerStarts = false;
        f.trigger("mR");
        const QString report = dir.filePath("report.txt");
        QCOMPARE(
            f.dialogs->messages,
            QStringList({"Не удалось запустить программу просмотра.\nФайл записан: " + report}));
        QCOMPARE(f.find<QLabel>("StatusText")->text(), "Записан файл " + report);
    }

    // The current folder's name is CP1251, not UTF-8: both files are written into it.
    void textFilesAreWrittenInANonUtf8Folder() {
        const QByteArray folder = QFile::encodeName(dir.path()) + "/\xce\xf2\xf7\xe5\xf2";
        QCOMPARE(::mkdir(folder.constData(), 0700), 0);
        QCOMPARE(::chdir(folder.constData()), 0);
        Form f;
        f.trigger("mR");
        f.trigger("mArj");
        QTest::mouseClick(f.find<QPushButton>("archiveViewer"), Qt::LeftButton);
        QVERIFY2(f.dialogs->messages.isEmpty(), qPrintable(f.dialogs->messages.join("; ")));
        for (const char* name : {"report.txt", "arj.txt"}) {
            const QByteArray file = folder + "/" + name;
            QVERIFY2(::access(file.constData(), R_OK) == 0, name);
            QVERIFY(f.dialogs->viewed.contains(r4::fromSystemPath(file.toStdString())));
            ::unlink(file.constData());
        }
        QVERIFY(QDir::setCurrent(dir.path()));
        ::unlink((folder + "/R4irev.ini").constData());  // the window's start wrote it there
        QCOMPARE(::rmdir(folder.constData()), 0);
    }

    void unwritableFileIsShownAndNoViewerStarts() {
        QFile::remove(dir.filePath("report.txt"));
        QVERIFY(QDir(dir.path()).mkpath("report.txt"));  // a folder where the file should go
        Form f;
        f.trigger("mR");
        QCOMPARE(f.dialogs->messages.size(), 1);
        QVERIFY(f.dialogs->messages[0].contains(dir.filePath("report.txt")));
        QVERIFY(f.dialogs->viewed.isEmpty());
        QDir(dir.path()).rmdir("report.txt");
    }
};

QTEST_MAIN(TextOutputsTest)
#include "tst_text_outputs.moc"
