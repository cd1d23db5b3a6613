// The window's exchanges in the journal, the copy of the device before a write, the read's
// status line and the journal window, over the simulated panel and a journal of the test's.
#include <QCheckBox>
#include <QFile>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include "dialogs/text_window.h"
#include "form_fixture.h"
#include "journal/journal.h"
#include "mainwindow/journal_model.h"
#include "mainwindow/user_settings.h"
#include "panel_sim.h"

using r4::test::Form;

namespace {

r4::Image filled(std::uint8_t value) {
    r4::Image image;
    image.fill(0, r4::Image::kSize, value);
    return image;
}

}  // namespace

class ExchangeJournalTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    r4::test::PanelSim sim;
    QString journalPath;

    QString writeImage(const QString& name, const r4::Image& image) {
        QFile file(dir.filePath(name));
        file.open(QIODevice::WriteOnly);
        file.write(reinterpret_cast<const char*>(image.data()), r4::Image::kSize);
        return file.fileName();
    }
    std::vector<r4::JournalEntry> entries() {
        r4::Journal journal(journalPath.toStdString());
        std::vector<r4::JournalEntry> listed;
        if (!journal.list({}, listed)) qFatal("the journal does not list");
        std::reverse(listed.begin(), listed.end());  // oldest first
        return listed;
    }
    r4::Image entryImage(std::int64_t id) {
        r4::Journal journal(journalPath.toStdString());
        r4::Image image;
        if (!journal.loadImage(id, image)) qFatal("no image for entry %lld", qlonglong(id));
        return image;
    }
    QString status(Form& f) { return f.find<QLabel>("StatusText")->text(); }

  private slots:
    void init() {
        QDir::setCurrent(dir.path());
        journalPath = dir.filePath("journal.sqlite3");
        QFile::remove(journalPath);
        qputenv("R4IREV_JOURNAL", QFile::encodeName(journalPath));
    }
    void cleanup() {
        sim.stop();
        qunsetenv("R4IREV_JOURNAL");
        QFile::remove(dir.filePath("R4irev.ini"));
        QFile::remove(dir.filePath("R4irev.verify"));
    }

    // Reads and the compare each leave one entry with the image that came; the read's status
    // line relates it to the earlier entries.
    void readsAndCompareAreKept() {
        const r4::Image panel = filled(0x5A);
        R4_START_SIMULATOR(sim, "--image", writeImage("panel.k4", panel));
        const std::string device = qgetenv("R4IREV_COM1").toStdString();
        Form f;
        f.trigger("mnRead");
        QVERIFY2(status(f).endsWith("В журнале обмена нет более ранних записей этого прибора"),
                 qPrintable(status(f)));
        f.trigger("mnRead");
        QVERIFY2(status(f).contains(". Совпадает с чтением с микросхемы от "),
                 qPrintable(status(f)));
        f.trigger("ReadFromK4");
        f.trigger("mnComparePanel");

        const std::vector<r4::JournalEntry> kept = entries();
        QCOMPARE(kept.size(), std::size_t(4));
        const char* operations[] = {"read-chip", "read-chip", "read-panel", "compare-panel"};
        for (std::size_t n = 0; n < kept.size(); ++n) {
            QCOMPARE(kept[n].operation, std::string(operations[n]));
            QCOMPARE(kept[n].portName, std::string("COM1"));
            QCOMPARE(kept[n].device, device);
            QCOMPARE(kept[n].result, std::string("ok"));
            QVERIFY(entryImage(kept[n].id) == panel);
        }
    }

    // A read that got nothing: one failed entry without an image, the message kept.
    void aFailedReadIsKeptWithoutImage() {
        R4_START_SIMULATOR(sim, "--silent", "R");
        Form f;
        f.trigger("mnRead");
        const std::vector<r4::JournalEntry> kept = entries();
        QCOMPARE(kept.size(), std::size_t(1));
        QCOMPARE(kept[0].operation, std::string("read-chip"));
        QCOMPARE(kept[0].result, std::string("failed"));
        QCOMPARE(kept[0].message, std::string("Нет связи с МВ4"));
        QVERIFY(!kept[0].hasImage());
    }

    // A journal that cannot be written changes no read: the status bar says so.
    void aJournalFaultLeavesTheReadDone() {
        R4_START_SIMULATOR(sim, "--image", writeImage("panel.k4", filled(0x21)));
        qputenv("R4IREV_JOURNAL", QFile::encodeName(dir.filePath("no-folder/journal.sqlite3")));
        QFile blocker(dir.filePath("no-folder"));  // a file where the folder would be
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        Form f;
        f.trigger("mnRead");
        QVERIFY(f.dialogs->messages.isEmpty());
        QCOMPARE(f.form.image().byte(0x7FFF), quint8(0x21));
        QVERIFY2(status(f).contains("Журнал обмена не записан"), qPrintable(status(f)));
        QFile::remove(blocker.fileName());
    }

    // The copy of the chip is kept before the write, the write after it, then its read-back.
    void aWriteKeepsTheDeviceFirst() {
        const r4::Image chip = filled(0x33);
        const QString out = dir.filePath("written.bin");
        R4_START_SIMULATOR(sim, "--image", writeImage("chip.k4", chip), "--out", out);
        Form f;
        f.trigger("mnVerify");
        f.form.image().setByte(0x10, 0x44);
        f.trigger("mnWrite");
        QVERIFY2(sim.log().contains("W: received 12288 bytes"), qPrintable(sim.log()));
        const std::vector<r4::JournalEntry> kept = entries();
        QCOMPARE(kept.size(), std::size_t(3));
        QCOMPARE(kept[0].operation, std::string("backup-chip"));
        QCOMPARE(kept[0].result, std::string("ok"));
        QVERIFY(entryImage(kept[0].id) == chip);
        QCOMPARE(kept[1].operation, std::string("write-chip"));
        QCOMPARE(kept[1].result, std::string("ok"));
        QCOMPARE(entryImage(kept[1].id).byte(0x10), quint8(0x44));
        QCOMPARE(kept[2].operation, std::string("verify-chip"));
        QCOMPARE(kept[2].result, std::string("ok"));
        QCOMPARE(entryImage(kept[2].id).byte(0x10), quint8(0x44));
        QVERIFY2(status(f).endsWith(", запись проверена"), qPrintable(status(f)));
        // The copy's read ended before the first block went.
        const QString log = sim.log();
        QVERIFY(log.indexOf("R") >= 0 && log.indexOf("R") < log.indexOf("W: received"));
    }

    // Closing the window while the panel's copy is read asks, as during any wait; stopped
    // then, the write does not start at all, and the window closes.
    void closingDuringTheCopyStopsTheWriteBeforeItsBlocks() {
        R4_START_SIMULATOR(sim, "--reply-delay", "0");
        Form f;
        f.form.show();
        f.form.image().setByte(0x10, 0x44);
        f.dialogs->answers = {true, true};  // write: yes; stop: yes
        QString copying;
        QTimer::singleShot(150, &f.form, [&] { copying = status(f); });
        QTimer::singleShot(900, &f.form, [&] { f.form.close(); });
        f.trigger("WriteToK4");
        QTRY_VERIFY(!f.form.isVisible());
        QCOMPARE(copying, QString("Копия настроек перед записью…"));
        QCOMPARE(f.dialogs->confirmations.size(), 2);
        QCOMPARE(f.dialogs->confirmations[1], QString("Идет обмен с прибором. Прервать?"));
        QCOMPARE(f.dialogs->messages, QStringList({"Операция прервана"}));
        QVERIFY2(!sim.log().contains("E:"), qPrintable(sim.log()));
        const std::vector<r4::JournalEntry> kept = entries();
        QCOMPARE(kept.size(), std::size_t(1));
        QCOMPARE(kept[0].operation, std::string("backup-panel"));
    }

    // A chip that gives no copy: nothing is sent, and the window offers the write without it.
    void noCopyNoWrite() {
        R4_START_SIMULATOR(sim, "--silent", "R");
        Form f;
        f.dialogs->answers = {true, false};  // write: yes; without a copy: no
        f.trigger("mnWrite");
        QTRY_COMPARE(f.dialogs->confirmations.size(), 2);
        QVERIFY2(f.dialogs->confirmations[1].startsWith(
                     "Запись не начата: копия микросхемы не прочитана.\nНет связи с МВ4"),
                 qPrintable(f.dialogs->confirmations[1]));
        QVERIFY(f.dialogs->confirmations[1].endsWith("Записать без копии?"));
        QVERIFY(f.dialogs->messages.isEmpty());
        QVERIFY(!sim.log().contains("W:"));
        QVERIFY(!f.form.exchanges().running());
        const std::vector<r4::JournalEntry> kept = entries();
        QCOMPARE(kept.size(), std::size_t(1));
        QCOMPARE(kept[0].operation, std::string("backup-chip"));
        QCOMPARE(kept[0].result, std::string("failed"));
    }

    void theCopyChoiceIsRemembered() {
        {
            Form f;
            QVERIFY(f.find<QAction>("mnBackup")->isChecked());  // on by default
            f.trigger("mnBackup");
            QVERIFY(!f.form.backupBeforeWrite());
        }
        Form g;
        QVERIFY(!g.find<QAction>("mnBackup")->isChecked());
        QVERIFY(!g.form.backupBeforeWrite());
        g.trigger("mnBackup");
        QVERIFY(r4::userSettings().value("backupBeforeWrite").toBool());
    }

    // The journal window: newest first, the filter, and the actions on the selection.
    void theJournalWindowActs() {
        const r4::Image older = filled(0x11);
        r4::Image newer = filled(0x11);
        newer.setByte(0x2BC6, 0x00);  // the general options
        {
            r4::Journal journal(journalPath.toStdString());
            r4::JournalRecord record;
            record.portName = "COM2";
            record.file = "/work/site1.k4";
            record.image = &older;
            QVERIFY(journal.append(record));
            record.operation = r4::JournalOperation::WritePanel;
            record.file.clear();
            record.image = &newer;
            QVERIFY(journal.append(record));
        }
        Form f;
        f.trigger("mnJournal");
        auto* table = f.find<QTableView>("journalTable");
        const auto& model = static_cast<const r4::JournalTableModel&>(*table->model());
        QCOMPARE(model.rowCount(), 2);
        QCOMPARE(model.data(model.index(0, 1), Qt::DisplayRole).toString(),
                 QString("Запись в прибор"));
        QCOMPARE(model.data(model.index(1, 4), Qt::DisplayRole).toString(),
                 QString("/work/site1.k4"));
        f.find<QLineEdit>("journalFilter")->setText("SITE1");
        QCOMPARE(model.rowCount(), 1);
        f.find<QLineEdit>("journalFilter")->clear();
        QCOMPARE(model.rowCount(), 2);

        // Two entries: compared between themselves; one: compared with the workspace.
        table->selectAll();
        QVERIFY(!f.find<QPushButton>("journalOpen")->isEnabled());
        QString shown;
        f.dialogs->onModal = [&shown](QDialog& d) {
            shown = static_cast<r4::TextWindow&>(d).text();
        };
        QTest::mouseClick(f.find<QPushButton>("journalCompareEntries"), Qt::LeftButton);
        QVERIFY2(shown.startsWith("Сравнение: запись журнала 1 (Чтение из прибора"),
                 qPrintable(shown));
        QVERIFY2(!shown.contains("Отличий нет"), qPrintable(shown));
        table->selectRow(1);
        QTest::mouseClick(f.find<QPushButton>("journalCompareWork"), Qt::LeftButton);
        QVERIFY2(shown.contains("-> запись журнала 1"), qPrintable(shown));

        // "Открыть" asks about modified work first, then takes the image from no file.
        QTest::mouseClick(f.find<QCheckBox>("cbAvtovziatie"), Qt::LeftButton);
        QCoreApplication::processEvents();
        QVERIFY(f.form.isWindowModified());
        f.dialogs->choices = {r4::Dialogs::Answer::Cancel};
        QTest::mouseClick(f.find<QPushButton>("journalOpen"), Qt::LeftButton);
        QCOMPARE(f.dialogs->questions.size(), 1);
        QCOMPARE(f.form.image().byte(0x7FFF), quint8(0));
        QTest::mouseClick(f.find<QPushButton>("journalOpen"), Qt::LeftButton);  // "Нет"
        QCOMPARE(f.dialogs->questions.size(), 2);
        QCOMPARE(f.form.image().byte(0x7FFF), quint8(0x11));
        QCOMPARE(f.form.caption(), QString("Файл не выбран"));
        QVERIFY(!f.form.isWindowModified());

        // "Сохранить как…" writes the entry's image.
        const QString saved = dir.filePath("entry.k4");
        f.dialogs->fileNames = {saved};
        QTest::mouseClick(f.find<QPushButton>("journalSaveAs"), Qt::LeftButton);
        QFile file(saved);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray(32768, 0x11));

        // The note is kept in the journal.
        auto* note = f.find<QLineEdit>("journalNote");
        QVERIFY(note->isEnabled());
        note->setText("объект 7");
        emit note->editingFinished();
        QCOMPARE(entries()[0].note, std::string("объект 7"));
        QCOMPARE(model.data(model.index(1, 5), Qt::DisplayRole).toString(), QString("объект 7"));

        // "Записать в прибор" is the normal confirmed write: declined, nothing starts.
        f.dialogs->answers = {false};
        QTest::mouseClick(f.find<QPushButton>("journalWrite"), Qt::LeftButton);
        QVERIFY2(f.dialogs->confirmations.last().contains(
                     "Записать запись журнала 1 в прибор через COM1?"),
                 qPrintable(f.dialogs->confirmations.last()));
        QVERIFY(!f.form.exchanges().running());
    }
};

QTEST_MAIN(ExchangeJournalTest)
#include "tst_exchange_journal.moc"
