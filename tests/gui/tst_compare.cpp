// "Сравнить с файлом…" and "Сравнить с прибором": the differences in a text window, the
// workspace untouched, the refusals of a load, and saving the text.
#include <QDir>
#include <QFile>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>

#include "form_fixture.h"
#include "image/regions.h"
#include "panel_sim.h"

using r4::test::Form;
namespace region = r4::region;

namespace {

// The line the difference list is expected to show for fireLoop1's change, under the МШС1 heading;
// three tests compare against it.
const QString kLoopTypeLine = QStringLiteral("  шлейф 1: тип \"охранный\" -> \"пожарный\"");

// Copies the image's kSize bytes into a QByteArray, so a snapshot taken before an action can be
// compared byte for byte after it; every compare must leave the workspace unchanged.
QByteArray bytesOf(r4::Image& image) {
    return QByteArray(reinterpret_cast<const char*>(image.data()), int(r4::Image::kSize));
}

}  // namespace

// Each test builds settings files in the temporary folder and drives the main window through the
// fixture's dialog stubs: fileNames answers file choosers in order, onModal runs inside each
// modal, and messages and modals record what was shown.
class CompareTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    // The simulated panel for the two "Сравнить с прибором" tests; cleanup stops it after every
    // test.
    r4::test::PanelSim sim;

    // A settings file with МШС1 in slot 1; `change` alters it further.
    QString settingsFile(const QString& name, const std::function<void(QByteArray&)>& change = {}) {
        // 32768 zero bytes, the size a full settings file has; the "short file" row writes one
        // byte fewer and is refused with "Ошибка чтения".
        QByteArray b(32768, 0);
        b[int(region::kSlotTable)] = 3;
        if (change) change(b);
        const QString path = dir.filePath(name);
        QFile f(path);
        // qFatal ends the whole run, since no test can go on without its file.
        if (!f.open(QIODevice::WriteOnly) || f.write(b) != b.size())
            qFatal("cannot write %s", qPrintable(path));
        return path;
    }
    // The one difference that other.k4 and panel.k4 carry; the compare is expected to report it as
    // kLoopTypeLine.
    static void fireLoop1(QByteArray& b) { b[int(region::kLoopTable) + 1] = 0x10; }

    // A window holding the workspace from "work.k4", the "Файл настроек" menu opened.
    void loadWorkspace(Form& f) {
        // Loaded through the same path a user's load takes, so the workspace is purged as a load
        // purges it, and every later compare starts from that state.
        f.form.loadSettings(settingsFile("work.k4"));
        QVERIFY(f.dialogs->messages.isEmpty());
        QCOMPARE(f.form.slotButton(1)->text(), QString("МШС1"));
        f.openMenu("mnEEPROM");
    }

    // Runs `entry`, keeping what the compare window showed.
    static QString compareText(Form& f, const QString& entry) {
        QString shown;
        // The text can only be taken from inside the modal, since the handler is the only place
        // the test gets hold of the dialog.
        f.dialogs->onModal = [&](QDialog& d) {
            shown = d.findChild<QPlainTextEdit*>("compareText")->toPlainText();
        };
        f.trigger(entry);
        // Stays empty if no modal opened, and the caller then finds its expected lines missing.
        return shown;
    }

  private slots:
    // Keeps every relative path a test uses inside the temporary folder.
    void init() { QDir::setCurrent(dir.path()); }
    // Stops the simulator after each test, so the next test's start is not affected by it.
    void cleanup() { sim.stop(); }

    void fileCompareShowsTheDifferenceAndLeavesTheWorkspace() {
        Form f;
        loadWorkspace(f);
        const QByteArray before = bytesOf(f.form.image());

        f.dialogs->fileNames = {settingsFile("other.k4", fireLoop1)};
        const QStringList lines = compareText(f, "mnCompareFile").split('\n');
        QVERIFY2(f.dialogs->messages.isEmpty(), qPrintable(f.dialogs->messages.join("; ")));
        QCOMPARE(f.dialogs->modals, QStringList({"compare"}));
        QCOMPARE(lines.value(0), QString("Сравнение: настройки в программе -> файл other.k4"));
        QCOMPARE(lines.mid(2), QStringList({"МШС1", kLoopTypeLine}));
        // The compared file is read into a buffer of its own, so the workspace bytes and the
        // caption are still those of work.k4.
        QCOMPARE(bytesOf(f.form.image()), before);
        QCOMPARE(f.form.caption(), dir.filePath("work.k4"));

        // The same file as the workspace, purged as a load purges it: nothing differs.
        f.dialogs->fileNames = {settingsFile("same.k4")};
        // same.k4 is built exactly like work.k4, so the difference part is the single line
        // "Отличий нет".
        QCOMPARE(compareText(f, "mnCompareFile").split('\n').mid(2), QStringList({"Отличий нет"}));
        QCOMPARE(bytesOf(f.form.image()), before);
    }

    void refusedFileShowsWhyAndNoWindow_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("messages");
        // An empty file name stands for a cancelled chooser: no message is shown and no window
        // opens.
        QTest::newRow("cancelled") << QString() << QStringList();
        // This access code byte differs from work.k4's, so the load is refused with "Не тот код
        // доступа".
        QTest::newRow("other access code")
            << settingsFile("code.k4", [](QByteArray& b) { b[int(region::kAccessCode)] = 0x34; })
            << QStringList({"Не тот код доступа"});
        QFile shortFile(dir.filePath("short.k4"));
        QVERIFY(shortFile.open(QIODevice::WriteOnly));
        // One byte short of the 32768 a settings file has, so the load is refused with "Ошибка
        // чтения".
        shortFile.write(QByteArray(32767, 0));
        shortFile.close();
        QTest::newRow("short file") << shortFile.fileName() << QStringList({"Ошибка чтения"});
    }
    void refusedFileShowsWhyAndNoWindow() {
        QFETCH(QString, file);
        QFETCH(QStringList, messages);
        Form f;
        loadWorkspace(f);
        const QByteArray before = bytesOf(f.form.image());
        f.dialogs->fileNames = {file};
        f.trigger("mnCompareFile");
        // Each refusal shows exactly the row's messages, opens no compare window and leaves the
        // workspace bytes as they were.
        QCOMPARE(f.dialogs->messages, messages);
        QVERIFY(f.dialogs->modals.isEmpty());
        QCOMPARE(bytesOf(f.form.image()), before);
    }

    void saveWritesTheShownTextInCp1251() {
        Form f;
        loadWorkspace(f);
        // The three names are taken in order: the file to compare, then the first save's name in a
        // folder that does not exist, then the second save's name.
        f.dialogs->fileNames = {settingsFile("other.k4", fireLoop1),
                                dir.filePath("no-such-folder/compare.txt"),
                                dir.filePath("compare.txt")};
        QString shown;
        f.dialogs->onModal = [&](QDialog& d) {
            shown = d.findChild<QPlainTextEdit*>("compareText")->toPlainText();
            auto* save = d.findChild<QPushButton*>("compareSave");
            QTest::mouseClick(save, Qt::LeftButton);  // into a folder that is not there
            // The failed save reports one "Ошибка записи файла " message and keeps the window
            // open, so the same button can be clicked again.
            QCOMPARE(f.dialogs->messages.size(), 1);
            QVERIFY2(f.dialogs->messages[0].startsWith("Ошибка записи файла "),
                     qPrintable(f.dialogs->messages[0]));
            // The second click takes the third name and writes compare.txt.
            QTest::mouseClick(save, Qt::LeftButton);
        };
        f.trigger("mnCompareFile");
        QVERIFY(shown.contains(kLoopTypeLine));
        // Both clicks asked for a name, the failed one included.
        QCOMPARE(f.dialogs->saveSuggestions.size(), 2);

        QFile saved(dir.filePath("compare.txt"));
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QStringEncoder cp1251("windows-1251");
        // Every "\n" of the shown text becomes "\r\n" and a final "\r\n" is added before encoding
        // in windows-1251; for example, "a\nb" is written as "a\r\nb\r\n".
        const QByteArray expected = cp1251.encode(QString(shown).replace('\n', "\r\n") + "\r\n");
        QCOMPARE(saved.readAll(), expected);
        // Still only the message from the failed save, so the second save reported nothing.
        QCOMPARE(f.dialogs->messages.size(), 1);
    }

    void panelCompareReadsIntoItsOwnBuffer() {
        // The simulator serves panel.k4, built like other.k4, so the panel compare expects the
        // same difference list as the file compare.
        R4_START_SIMULATOR(sim, "--image", settingsFile("panel.k4", fireLoop1));
        Form f;
        loadWorkspace(f);
        const QByteArray before = bytesOf(f.form.image());
        const QStringList lines = compareText(f, "mnComparePanel").split('\n');
        QVERIFY2(f.dialogs->messages.isEmpty(), qPrintable(f.dialogs->messages.join("; ")));
        QCOMPARE(lines.value(0), QString("Сравнение: настройки в программе -> прибор"));
        QCOMPARE(lines.mid(2), QStringList({"МШС1", kLoopTypeLine}));
        // The panel is read into a buffer of its own: the workspace bytes and slot 1's module are
        // untouched, and after the exchange the progress bar is hidden and the menu bar is enabled
        // again.
        QCOMPARE(bytesOf(f.form.image()), before);
        QCOMPARE(f.form.slotButton(1)->text(), QString("МШС1"));
        QVERIFY(f.find<QProgressBar>("ProgressBar")->isHidden());
        QVERIFY(f.form.menuBar()->isEnabled());
    }

    void panelLostMidReadShowsNoWindow() {
        // The simulator stops answering partway through the panel read.
        R4_START_SIMULATOR(sim, "--image", settingsFile("panel.k4", fireLoop1), "--hang-up-after",
                           "100");
        Form f;
        loadWorkspace(f);
        const QByteArray before = bytesOf(f.form.image());
        f.trigger("mnComparePanel");
        // Exactly one message, starting "Нет связи с МВ4"; no compare window opens, the workspace
        // is unchanged and the menu bar is enabled again.
        QCOMPARE(f.dialogs->messages.size(), 1);
        QVERIFY2(f.dialogs->messages[0].startsWith("Нет связи с МВ4"),
                 qPrintable(f.dialogs->messages[0]));
        QVERIFY(f.dialogs->modals.isEmpty());
        QCOMPARE(bytesOf(f.form.image()), before);
        QVERIFY(f.form.menuBar()->isEnabled());
    }
};

QTEST_MAIN(CompareTest)
#include "tst_compare.moc"
