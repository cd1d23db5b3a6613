// Work is not lost: the modified mark, the questions before work is replaced and before a
// device write, "Сохранить", recent files, the caption after a read and the endings.
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include "form_fixture.h"
#include "image/regions.h"
#include "panel_sim.h"
#include "widget_helpers.h"

using r4::test::Form;
using Answer = r4::Dialogs::Answer;
namespace region = r4::region;

Q_DECLARE_METATYPE(r4::Dialogs::Answer)

namespace {

const QString kAskSave = "Настройки изменены. Сохранить их в файл?";

QByteArray bytesOf(const r4::Image& image) {
    return QByteArray(reinterpret_cast<const char*>(image.data()), int(r4::Image::kSize));
}

QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

class WorkKeptTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    r4::test::PanelSim sim;

    // A settings file with МШС3 in slot 3 and the access code `code`.
    QString settingsFile(const QString& name, quint16 code = 0) {
        QByteArray bytes(32768, 0);
        bytes[region::kSlotTable + 4] = 3;
        bytes[region::kSlotTable + 5] = 2;
        bytes[region::kAccessCode] = char(code & 0xFF);
        bytes[region::kAccessCode + 1] = char(code >> 8);
        const QString path = dir.filePath(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return path;
    }
    // The workspace changed by the user: "Автовзятие шлейфов" ticked.
    static void modify(Form& f) {
        QTest::mouseClick(f.find<QCheckBox>("cbAvtovziatie"), Qt::LeftButton);
        QCoreApplication::processEvents();
    }
    static QStringList recentEntries(Form& f) {
        f.openMenu("mnRecent");
        QStringList entries;
        for (QAction* a : f.find<QMenu>("mnRecent")->actions())
            if (a->objectName().startsWith("mnRecent")) entries << a->text();
        return entries;
    }

  private slots:
    void initTestCase() {
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir.filePath("config"));
    }
    void init() {
        QDir::setCurrent(dir.path());
        QSettings(QSettings::IniFormat, QSettings::UserScope, "r4irev", "r4irev").clear();
        // No copy before the writes here: tst_exchange_journal has it.
        qputenv("R4IREV_JOURNAL", "off");
    }
    void cleanup() {
        sim.stop();
        qunsetenv("R4IREV_COM1");
    }

    // The mark follows the image, the caption text stays the file's name.
    void modifiedMarkFollowsTheImage() {
        Form f;
        QVERIFY(!f.form.isWindowModified());
        f.openMenu("mnEEPROM");  // the first clearing purges: not a change of the user's
        QVERIFY(!f.form.isWindowModified());
        modify(f);
        QVERIFY(f.form.isWindowModified());
        QCOMPARE(f.form.caption(), QString("Файл не выбран"));
        QCOMPARE(f.form.windowTitle(), QString("Файл не выбран[*]"));
        modify(f);  // back as it was
        QVERIFY(!f.form.isWindowModified());

        modify(f);
        const QString path = dir.filePath("marked.k4");
        f.dialogs->fileNames = {path};
        f.trigger("mnSave");
        QVERIFY(!f.form.isWindowModified());
        QCOMPARE(f.form.caption(), path);
        QCOMPARE(fileBytes(path), bytesOf(f.form.image()));
    }

    // Every action that replaces the workspace, modified or not, answered each way.
    void discardingActionsAsk_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("modified");
        QTest::addColumn<Answer>("answer");
        QTest::addColumn<bool>("saveDialogAnswered");
        QTest::addColumn<bool>("goesOn");
        for (const char* action : {"mnLoad", "mnRead", "ReadFromK4", "mnExit", "recent"}) {
            const QString a = action;
            QTest::newRow(qPrintable(a + ", not modified"))
                << a << false << Answer::No << false << true;
            QTest::newRow(qPrintable(a + ", Нет")) << a << true << Answer::No << false << true;
            QTest::newRow(qPrintable(a + ", Отмена"))
                << a << true << Answer::Cancel << false << false;
            QTest::newRow(qPrintable(a + ", Да, saved"))
                << a << true << Answer::Yes << true << true;
            // A workspace from a file is saved back to it, without a dialog.
            if (a != "recent")
                QTest::newRow(qPrintable(a + ", Да, dialog cancelled"))
                    << a << true << Answer::Yes << false << false;
        }
    }
    void discardingActionsAsk() {
        QFETCH(QString, action);
        QFETCH(bool, modified);
        QFETCH(Answer, answer);
        QFETCH(bool, saveDialogAnswered);
        QFETCH(bool, goesOn);
        // No device: a read that goes on ends in the port's error.
        qputenv("R4IREV_COM1", QFile::encodeName(dir.filePath("no-such-device")));
        const QString loaded = settingsFile("next.k4");
        const bool fromFile = action == "recent";
        const QString saved = fromFile ? loaded : dir.filePath("saved.k4");
        if (!fromFile) QFile::remove(saved);

        Form f;
        f.form.show();
        if (fromFile) {  // the recent file is the one that replaces the workspace
            f.dialogs->fileNames = {loaded};
            f.trigger("mnLoad");
        }
        f.openMenu("mnEEPROM");
        if (modified) modify(f);
        const QByteArray before = bytesOf(f.form.image());
        f.dialogs->choices = {answer};
        if (modified && answer == Answer::Yes && !fromFile)
            f.dialogs->fileNames.push_back(saveDialogAnswered ? saved : QString());
        if (action == "mnLoad") f.dialogs->fileNames.push_back(loaded);
        const QString previousCaption = f.form.caption();

        if (fromFile) {
            recentEntries(f);
            f.trigger("mnRecent1");
        } else {
            f.trigger(action);
        }

        QCOMPARE(f.dialogs->questions, modified ? QStringList{kAskSave} : QStringList{});
        if (!fromFile) QCOMPARE(QFile::exists(saved), saveDialogAnswered);
        QCOMPARE(fileBytes(saved) == before, saveDialogAnswered);
        if (action == "mnLoad" || action == "recent") {
            QCOMPARE(f.form.caption(), goesOn ? loaded : previousCaption);
            if (goesOn) QVERIFY(!f.form.isWindowModified());
            // The edit is gone, unless it went into the file that was loaded.
            if (goesOn && modified && !fromFile) QVERIFY(bytesOf(f.form.image()) != before);
            if (action == "mnLoad") QCOMPARE(f.dialogs->fileNames.empty(), goesOn);
            if (!goesOn) QCOMPARE(bytesOf(f.form.image()), before);
        } else if (action == "mnExit") {
            QCOMPARE(f.form.isVisible(), !goesOn);
        } else {
            QCOMPARE(f.dialogs->messages.size(), goesOn ? 1 : 0);  // the port's error
            QCOMPARE(bytesOf(f.form.image()), before);
        }
        if (!goesOn) QVERIFY(f.form.isWindowModified());
    }

    // "Сохранить" writes back to the workspace's file without a dialog; with no file it
    // is "Записать на диск". The keys of the entries.
    void saveWritesBackToItsFile() {
        Form f;
        QCOMPARE(f.find<QAction>("mnSaveCurrent")->shortcut(), QKeySequence("Ctrl+S"));
        QCOMPARE(f.find<QAction>("mnSave")->shortcut(), QKeySequence("Ctrl+Shift+S"));
        QCOMPARE(f.find<QAction>("mnLoad")->shortcut(), QKeySequence("Ctrl+O"));

        const QString first = dir.filePath("first.k4");
        f.dialogs->fileNames = {first};
        f.trigger("mnSaveCurrent");
        QCOMPARE(f.dialogs->saveSuggestions, QStringList({"Файл не выбран"}));
        QCOMPARE(f.form.caption(), first);

        modify(f);
        QVERIFY(f.form.isWindowModified());
        f.trigger("mnSaveCurrent");
        QCOMPARE(f.dialogs->saveSuggestions.size(), 1);  // no second dialog
        QCOMPARE(fileBytes(first), bytesOf(f.form.image()));
        QVERIFY(!f.form.isWindowModified());
        QVERIFY(f.dialogs->messages.isEmpty());
    }

    // The list keeps the newest first, eight at most, drops missing files and opens a file
    // through the load path, access-code check included.
    void recentFilesAreKeptAndOpened() {
        Form f;
        QCOMPARE(recentEntries(f), QStringList());
        QStringList paths;
        for (int n = 1; n <= 10; ++n) {
            paths.prepend(settingsFile(QString("r%1.k4").arg(n)));
            f.form.loadSettings(paths.first());
        }
        QCOMPARE(recentEntries(f), paths.mid(0, 8));

        QFile::remove(paths[1]);
        QCOMPARE(recentEntries(f), QStringList({paths[0], paths[2], paths[3], paths[4], paths[5],
                                                paths[6], paths[7]}));

        // Another code in the file: refused as a load is.
        settingsFile("r5.k4", 0x1234);
        f.trigger("mnRecent5");  // r5
        QCOMPARE(f.dialogs->messages, QStringList({"Не тот код доступа"}));
        QCOMPARE(f.dialogs->errors, f.dialogs->messages);  // with the warning icon
        QCOMPARE(f.form.caption(), paths[0]);
        f.trigger("mnRecent2");  // r8
        QCOMPARE(f.form.caption(), paths[2]);

        Form later;  // kept for the next run
        QCOMPARE(recentEntries(later).first(), paths[2]);

        // A name given relative to the current folder is kept whole, so that the entry opens
        // the same file when the program is started elsewhere.
        const QString current = QDir::currentPath();
        QVERIFY(QDir::setCurrent(dir.path()));
        later.form.loadSettings("r4.k4");
        QVERIFY(QDir::setCurrent(current));
        QCOMPARE(recentEntries(later).first(), paths[6]);  // r4
    }

    // The question names the source and the port; "Нет" sends nothing; a workspace without
    // modules is warned about; a write ends with its words in the status bar.
    void deviceWriteIsConfirmed() {
        const QString out = dir.filePath("written.bin");
        QFile::remove(out);
        R4_START_SIMULATOR(sim, "--out", out);
        Form f;
        f.form.loadSettings(settingsFile("site1.k4"));
        f.dialogs->answers = {false};
        f.trigger("WriteToK4");
        QCOMPARE(f.dialogs->confirmations,
                 QStringList({"Записать настройки site1.k4 в прибор через COM1? Настройки "
                              "прибора будут заменены."}));
        QVERIFY(!QFile::exists(out));
        QVERIFY(f.dialogs->messages.isEmpty());
        QTest::qWait(200);
        QCOMPARE(sim.log(), QString());  // not a byte on the line

        modify(f);
        f.trigger("mnWrite");
        QCOMPARE(f.dialogs->confirmations.last(),
                 QString("Записать несохраненные настройки в микросхему через COM1? Настройки "
                         "микросхемы будут заменены."));
        QCOMPARE(fileBytes(out), bytesOf(f.form.image()).left(0x3000));
        QVERIFY(!f.form.isWindowModified());  // the chip holds the workspace now
        QVERIFY2(QRegularExpression("^Записано в микросхему \\(COM1\\) за \\d+,\\d с$")
                     .match(f.find<QLabel>("StatusText")->text())
                     .hasMatch(),
                 qPrintable(f.find<QLabel>("StatusText")->text()));
        // The chip holds it, the file does not: the next question still says so.
        f.dialogs->answers = {false};
        f.trigger("WriteToK4");
        QVERIFY(f.dialogs->confirmations.last().startsWith(
            "Записать несохраненные настройки в прибор"));

        f.placeModule(3, "Удалить");
        f.dialogs->answers = {false};
        f.trigger("WriteToK4");
        QVERIFY(f.dialogs->confirmations.last().startsWith(
            "В настройках ни в одном слоте нет модуля: после записи прибор останется без "
            "модулей."));
    }

    // Undo and redo restore the image byte for byte across a load, a module placed, an
    // editor's commit and a module removed with its purge; the entries name the steps.
    void undoAndRedoRestoreEachStep() {
        Form f;
        QCOMPARE(f.find<QAction>("mnUndo")->shortcut(), QKeySequence("Ctrl+Z"));
        QCOMPARE(f.find<QAction>("mnRedo")->shortcuts(),
                 QList<QKeySequence>({QKeySequence("Ctrl+Shift+Z"), QKeySequence("Ctrl+Y")}));
        QVERIFY(!f.find<QAction>("mnUndo")->isEnabled());
        f.openMenu("mnEEPROM");
        const QByteArray start = bytesOf(f.form.image());

        f.form.loadSettings(settingsFile("site.k4"));
        const QByteArray loaded = bytesOf(f.form.image());
        QCOMPARE(f.find<QAction>("mnUndo")->text(), QString("Отменить: чтение файла site.k4"));
        f.placeModule(1, "МС1");
        f.form.ClearDesktop();
        const QByteArray placed = bytesOf(f.form.image());
        QCOMPARE(f.find<QAction>("mnUndo")->text(), QString("Отменить: МС1 в слоте 1"));

        f.clickSlot(1);
        // Kept in the editor for now.
        f.find<QLineEdit>("MaskEdit1")->setText("123");
        QCOMPARE(bytesOf(f.form.image()), placed);
        f.trigger("mnUndo");  // commits the edit, then undoes it
        QCOMPARE(bytesOf(f.form.image()), placed);
        QCOMPARE(f.find<QAction>("mnRedo")->text(), QString("Повторить: правка «Параметры»"));
        f.trigger("mnRedo");
        const QByteArray edited = bytesOf(f.form.image());
        QVERIFY(edited != placed);

        f.placeModule(3, "Удалить");  // МШС3's loops are purged
        const QByteArray removed = bytesOf(f.form.image());
        f.trigger("mnUndo");
        QCOMPARE(bytesOf(f.form.image()), edited);
        QCOMPARE(f.form.slotButton(3)->text(), QString("МШС3"));
        f.trigger("mnRedo");
        QCOMPARE(bytesOf(f.form.image()), removed);
        QCOMPARE(f.form.slotButton(3)->text(), QString("3"));

        for (const QByteArray& expected : {edited, placed, loaded, start}) {
            f.trigger("mnUndo");
            QCOMPARE(bytesOf(f.form.image()), expected);
        }
        QVERIFY(!f.find<QAction>("mnUndo")->isEnabled());
        QCOMPARE(f.form.slotButton(1)->text(), QString("1"));
        // Back before the load, the workspace names no file: "Сохранить" asks where, and
        // site.k4 is not written over with what was there before it.
        QCOMPARE(f.form.caption(), QString("Файл не выбран"));
        QVERIFY(f.form.isWindowModified());
        const QByteArray siteBytes = fileBytes(dir.filePath("site.k4"));
        f.trigger("mnSaveCurrent");  // the dialog is cancelled
        QCOMPARE(f.dialogs->saveSuggestions, QStringList{"Файл не выбран"});
        QCOMPARE(fileBytes(dir.filePath("site.k4")), siteBytes);
        for (int n = 0; n < 4; ++n) f.trigger("mnRedo");
        QCOMPARE(bytesOf(f.form.image()), removed);
        QCOMPARE(f.form.caption(), dir.filePath("site.k4"));
        QVERIFY(!f.find<QAction>("mnRedo")->isEnabled());
        // The menu bar still fits the window.
        // The menu bar still fits the window, in the program's font.
        QApplication::setStyle("Fusion");
        QApplication::setFont(QFont("DejaVu Sans", 8));
        Form g;
        g.form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&g.form));
        QVERIFY2(g.form.menuBar()->actionGeometry(g.find<QAction>("mnExit")).right() < 792,
                 qPrintable(QString::number(
                     g.form.menuBar()->actionGeometry(g.find<QAction>("mnExit")).right())));
    }

    // After a read the caption names no file, so a save does not offer the loaded one.
    void readLeavesNoFileInTheCaption() {
        const QString panel = settingsFile("panel.k4");
        R4_START_SIMULATOR(sim, "--image", panel);
        Form f;
        f.form.loadSettings(settingsFile("site1.k4"));
        f.trigger("ReadFromK4");
        QVERIFY2(f.dialogs->messages.isEmpty(), qPrintable(f.dialogs->messages.join("; ")));
        QCOMPARE(f.form.caption(), QString("Файл не выбран"));
        QVERIFY(!f.form.isWindowModified());
        const QString status = f.find<QLabel>("StatusText")->text();
        QVERIFY2(QRegularExpression("^Прочитано из прибора \\(COM1\\) за \\d+,\\d с$")
                     .match(status)
                     .hasMatch(),
                 qPrintable(status));
        f.trigger("mnSave");
        QCOMPARE(f.dialogs->saveSuggestions, QStringList({"Файл не выбран"}));
    }
};

QTEST_MAIN(WorkKeptTest)
#include "tst_work_kept.moc"
